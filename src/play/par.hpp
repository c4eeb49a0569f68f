#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/puzzle.hpp"
#include "core/stages.hpp"
#include "core/turn.hpp"

namespace play {

// One puzzle's entry in the par table: the shortest solution where it was
// proved, else the best found with the lower bound the search proved.
struct ParEntry {
    core::Stage stage = core::Stage::Three;
    int layout = 1, pattern = 1;
    std::vector<core::Turn> moves;  // a solution: its length is the best known
    int lowerBound = 0;             // equal to the moves' count where proved shortest
    double seconds = 0;             // what the search took
    bool proved() const { return int(moves.size()) == lowerBound; }
};

// One line of the par table: "3x3 1 1 5 5 0.002 r1+ c2- r3+ c1+ r2-"
// (stage, layout, pattern, best, lower bound, seconds, the moves).
std::string parLine(const ParEntry& p);
// Reads a line; none (and `error` says why) when it is not one.
std::optional<ParEntry> parseParLine(const std::string& line, std::string& error);
// Reads a whole table (a line each, `#` comments); none and `error` (with
// the line's number) at the first bad line.
std::optional<std::vector<ParEntry>> parseParTable(const std::string& text, std::string& error);

// The table built into the game (par_table.txt beside this file).
const std::vector<ParEntry>& parTable();
// One puzzle's entry; none when the table lacks it.
const ParEntry* parEntry(core::Stage stage, int layout, int pattern);
// The par a puzzle is played against; none when the table lacks it.
std::optional<core::Par> parOf(core::Stage stage, int layout, int pattern);

}  // namespace play
