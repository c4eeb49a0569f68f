#pragma once

#include <string>

#include "core/puzzle.hpp"
#include "core/stages.hpp"

namespace play {

// How many of a stage's 36 puzzles are solved, and solved in par.
int solvedCount(const core::Records& records, core::Stage stage);
int inParCount(const core::Records& records, core::Stage stage);
// What a stage's menu card says of its collection: "27 of 36 in par".
std::string inParText(const core::Records& records, core::Stage stage);

// What a win completed, to be celebrated once on the card after it: every
// puzzle of its stage in par, and every one of the 108. Only a win that
// made it so counts: the records before the win and after it.
struct Completed {
    bool stage = false;
    bool all = false;
    bool operator==(const Completed&) const = default;
};
Completed completedBy(const core::Records& before, const core::Records& after, core::Stage stage);

}  // namespace play
