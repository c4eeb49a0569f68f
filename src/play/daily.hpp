#pragma once

#include <string>

#include "core/date.hpp"
#include "core/events.hpp"
#include "core/puzzle.hpp"
#include "core/stages.hpp"

namespace play {

// The day's puzzle of a stage: the same for every player on that date.
struct DailyPuzzle {
    int layout = 1, pattern = 1;
    bool operator==(const DailyPuzzle&) const = default;
};
// Drawn from the date by a fixed order of the stage's 36 puzzles, one a
// day, so none comes back within 36 days; each stage has an order of its own.
DailyPuzzle dailyPuzzle(const core::Date& date, core::Stage stage);
// Whether layout `layout` against pattern `pattern` is the day's puzzle of `stage`.
inline bool isDailyPuzzle(const core::Date& date, core::Stage stage, int layout, int pattern) {
    return dailyPuzzle(date, stage) == DailyPuzzle{layout, pattern};
}

// The dailies' record after a daily of `stage` is won on `date`: the day's
// stages marked, the streak carried on from the day before, started again
// after a missed day, and the best kept. A win on a day before the latest
// one recorded (a clock set back) changes nothing.
core::DailyRecord dailyWon(const core::DailyRecord& record, const core::Date& date, core::Stage stage);
// The streak as it stands on `today`: the days in a row up to today, or up
// to yesterday while today's is still to play; 0 once a day was missed.
long currentStreak(const core::DailyRecord& record, const core::Date& today);
// Whether the daily of `stage` was solved on `date`.
bool dailySolved(const core::DailyRecord& record, const core::Date& date, core::Stage stage);

// A time as the game's clocks show it: "0:41", "12:05".
std::string clockFace(long seconds);
// A won daily as a line to send a friend: "Quorvane daily 2027-01-03 · 4x4 ·
// 9 moves (par 9) · 0:41", "· with a hint" after it when a hint was asked
// for, and the game's address last when there is one.
std::string dailyShareText(const core::Date& date, const core::WinSummary& win, const std::string& address = {});

}  // namespace play
