#pragma once

// Shortest ways to solve the game's puzzles. A board is the colour on each
// cell (the win test looks at colours only), a move turns one line by one
// cell either way, as a swipe does. No SDL, no engine: the model is the
// game's rules on a plain array, checked against the game itself by the
// tests.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stages.hpp"
#include "core/turn.hpp"
#include "play/par.hpp"

namespace solver {

// A move is the game's own turn of a line.
using Move = core::Turn;
using core::text;
inline std::optional<Move> parseMove(std::string_view s, int size) { return core::parseTurn(s, size); }
// Every turn of a board of size n.
std::vector<Move> allMoves(int n);

// The colour of each cell, row by row (cell (r, c) at (r-1)*n + c-1), as
// indices into board::kColours.
struct Board {
    int n = 3;
    std::array<std::uint8_t, 25> colour{};
    bool operator==(const Board&) const = default;
};
Board turned(const Board& b, const Move& m);

// A target pattern: each colour fills one line, all rows or all columns.
struct Goal {
    bool rows = true;
    std::array<int, 5> lineOf{};  // the line (from 1) of each colour
};
bool solved(const Board& b, const Goal& g);
// The board every colour of the goal fills (there is exactly one).
Board target(int n, const Goal& g);

// The boards the game lays out and the goals it shows, from its own tables.
Board layoutBoard(core::Stage stage, int layout);
Goal patternGoal(core::Stage stage, int pattern);

struct Solution {
    std::vector<Move> moves;
    int lowerBound = 0;   // no solution is shorter than this
    bool proved = false;  // the moves are a shortest solution (their count is the lower bound)
    long visited = 0;     // boards the search looked at
};

// A shortest solution by a search from both ends at once, looking at no
// more than `budget` boards; without a solution within it, the best lower
// bound it proved (and no moves).
Solution shortest(const Board& from, const Goal& goal, long budget = 20'000'000);

// The par of a puzzle: the game's own par table's entry.
using Par = play::ParEntry;
using play::parLine;
using play::parseParLine;
using play::parseParTable;
using play::parTable;
inline const Par* par(core::Stage stage, int layout, int pattern) { return play::parEntry(stage, layout, pattern); }

// True when `p`'s moves take its puzzle's board to its goal.
bool replays(const Par& p);

}  // namespace solver
