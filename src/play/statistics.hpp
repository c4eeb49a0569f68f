#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/date.hpp"
#include "core/puzzle.hpp"

namespace play {

// The figures of the statistics, for one stage or for all three.
struct StageStatistics {
    int puzzles = core::kPuzzlesPerStage;  // how many there are: 36, or 108 in all
    int solved = 0;                        // of them, solved
    int inPar = 0;                         // of them, solved in par
    int inParPercent = 0;                  // inPar of `puzzles`, rounded down
    long wins = 0;                         // every win, the same puzzle's again too
    std::optional<long> bestSeconds, fewestMoves;
    core::OverPar overPar{};  // the bars: wins by moves over par
    bool operator==(const StageStatistics&) const = default;
};

struct Statistics {
    std::array<StageStatistics, 3> stages;  // in the order of kStages
    StageStatistics overall;
    long streak = 0;  // the daily streak as it stands today
    long bestStreak = 0;
    bool operator==(const Statistics&) const = default;
};

Statistics statistics(const core::Records& records, const core::Date& today);
// The statistics as a few plain sentences, for a screen reader: "3 by 3:
// 27 of 36 puzzles solved, 20 in par (55%), best time 0:12, fewest moves
// 4." and so on, then the streak and the bars of all three stages.
std::string statisticsText(const Statistics& s);

}  // namespace play
