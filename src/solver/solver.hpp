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

namespace solver {

// One turn: a row (else a column), its number from 1, and the way it goes:
// forward is right for a row, down for a column.
struct Move {
    bool row = true;
    int line = 1;
    bool forward = true;
    bool operator==(const Move&) const = default;
};
// "r1+", "c3-": r or c, the line, + (right, down) or - (left, up).
std::string text(const Move& m);
std::optional<Move> parseMove(std::string_view s, int size);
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

// The par of a puzzle: the shortest solution where it was proved, else the
// best found with the lower bound the search proved.
struct Par {
    core::Stage stage = core::Stage::Three;
    int layout = 1, pattern = 1;
    std::vector<Move> moves;  // a solution: its length is the best known
    int lowerBound = 0;       // equal to the moves' count where proved shortest
    double seconds = 0;       // what the search took
    bool proved() const { return int(moves.size()) == lowerBound; }
};
class LowerBound;
// Finds a puzzle's par. On 3x3 and 4x4: a search from both ends within
// `budget` boards. On 5x5: a solution by a beam search, then, given the
// proofs' tables (`proofs`, LowerBound::Use::Proofs), an IDA* search
// within `budget` boards for a shorter one or the proof that there is none;
// without them the lower bound of a search from both ends.
Par findPar(core::Stage stage, int layout, int pattern, long budget = 20'000'000, LowerBound* proofs = nullptr);

// One line of the par table: "3x3 1 1 5 5 0.002 r1+ c2- r3+ c1+ r2-"
// (stage, layout, pattern, best, lower bound, seconds, the moves).
std::string parLine(const Par& p);
// Reads a line; none (and `error` says why) when it is not one.
std::optional<Par> parseParLine(const std::string& line, std::string& error);
// Reads a whole table (a line each, `#` comments); none and `error` (with
// the line's number) at the first bad line.
std::optional<std::vector<Par>> parseParTable(const std::string& text, std::string& error);
// True when `p`'s moves take its puzzle's board to its goal.
bool replays(const Par& p);

// The table built into the game.
const std::vector<Par>& parTable();
// One puzzle's par from it; none when the table lacks it.
const Par* par(core::Stage stage, int layout, int pattern);

}  // namespace solver
