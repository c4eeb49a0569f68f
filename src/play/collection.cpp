/*
 * Counts a stage's solved and in-par puzzles from the records, words the in-par count for display,
 * and compares two sets of records to tell what a win has just completed.
 */
#include "play/collection.hpp"

namespace play {

namespace {

template <bool core::PuzzleRecord::*Field>
int count(const core::Records& records, core::Stage stage) {
    int n = 0;
    for (const core::PuzzleRecord& p : records.puzzles[std::size_t(stage)]) n += p.*Field ? 1 : 0;
    return n;
}

int allInPar(const core::Records& records) {
    int n = 0;
    for (const core::StageDef& s : core::kStages) n += inParCount(records, s.stage);
    return n;
}

}  // namespace

int solvedCount(const core::Records& records, core::Stage stage) {
    return count<&core::PuzzleRecord::solved>(records, stage);
}

int inParCount(const core::Records& records, core::Stage stage) {
    return count<&core::PuzzleRecord::inPar>(records, stage);
}

std::string inParText(const core::Records& records, core::Stage stage) {
    return std::to_string(inParCount(records, stage)) + " of " + std::to_string(core::kPuzzlesPerStage) + " in par";
}

Completed completedBy(const core::Records& before, const core::Records& after, core::Stage stage) {
    Completed c;
    // Both sides are needed: 35 before and 36 after sets the flag, while 36 before and after, a
    // replay in a finished stage, leaves it false.
    c.stage = inParCount(before, stage) < core::kPuzzlesPerStage && inParCount(after, stage) == core::kPuzzlesPerStage;
    c.all = allInPar(before) < core::kPuzzles && allInPar(after) == core::kPuzzles;
    return c;
}

}  // namespace play
