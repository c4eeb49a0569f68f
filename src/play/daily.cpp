/*
 * Turns a date into a puzzle for each stage, keeps the streak of days on which one was won, and
 * words times and results for display. Days are compared through core::dayNumber. Nothing is
 * stored here: dailyWon returns a changed copy of the record, and currentStreak and dailySolved
 * read such a record.
 */
#include "play/daily.hpp"

#include <algorithm>
#include <array>

#include "core/state.hpp"

namespace play {

namespace {

// Each stage's order of its 36 puzzles (by core::puzzleIndex), one a day.
// Fixed for good: every player's day depends on it. Neighbouring days,
// the last and the first included, never share a layout or a pattern, and
// on no day do two stages stand at the same place of their order.
constexpr std::array<std::array<int, core::kPuzzlesPerStage>, 3> kDailyOrder{{
    {20, 26, 29, 2, 11, 32, 3, 8, 18, 7, 34, 27, 10, 19, 13, 4, 33, 0,
     17, 28, 9, 15, 1, 6, 25, 14, 23, 5, 16, 30, 24, 22, 12, 35, 21, 31},
    {10, 21, 28, 19, 32, 9, 30, 4, 3, 8, 31, 13, 0, 15, 5, 12, 26, 1,
     18, 35, 25, 7, 14, 24, 29, 22, 16, 6, 20, 33, 11, 2, 27, 34, 17, 23},
    {6, 25, 10, 7, 21, 30, 23, 5, 34, 9, 22, 15, 33, 11, 20, 35, 16, 27,
     13, 4, 17, 2, 12, 29, 18, 0, 26, 31, 14, 24, 1, 32, 19, 8, 3, 28},
}};

constexpr bool ordersArePermutations() {
    for (const auto& order : kDailyOrder) {
        std::array<bool, core::kPuzzlesPerStage> seen{};
        for (int p : order) {
            // The range is tested first, since p then indexes seen. With 36 places and no repeat,
            // no puzzle can be missing.
            if (p < 0 || p >= core::kPuzzlesPerStage || seen[std::size_t(p)]) return false;
            seen[std::size_t(p)] = true;
        }
    }
    return true;
}
static_assert(ordersArePermutations(), "each stage's daily order holds each of its 36 puzzles once");

}  // namespace

DailyPuzzle dailyPuzzle(const core::Date& date, core::Stage stage) {
    long at = core::dayNumber(date) % core::kPuzzlesPerStage;
    // % keeps the sign of a negative day number: -1 leaves -1, which becomes 35, the last place.
    if (at < 0) at += core::kPuzzlesPerStage;
    const int p = kDailyOrder[std::size_t(stage)][std::size_t(at)];
    // With four patterns to a stage, index 26 gives layout 26 / 4 + 1 = 7 and pattern 26 % 4 + 1 =
    // 3.
    return {p / core::kPatternsPerStage + 1, p % core::kPatternsPerStage + 1};
}

core::DailyRecord dailyWon(const core::DailyRecord& record, const core::Date& date, core::Stage stage) {
    core::DailyRecord r = record;
    const long today = core::dayNumber(date);
    if (r.day && today < core::dayNumber(*r.day)) return r;
    if (!r.day || today != core::dayNumber(*r.day)) {
        // Worked out before r.day is overwritten below. From a streak of 4 on day 100, a win on
        // day 101 gives 5 and one on day 103 gives 1. A second stage won on the same day skips
        // this block, so the streak and the other stages' marks stay.
        const bool yesterday = r.day && today == core::dayNumber(*r.day) + 1;
        r.streak = yesterday ? std::min<long>(r.streak + 1, core::kMaxCount) : 1;
        r.day = date;
        r.solved = {};
    }
    r.streak = std::max(r.streak, 1L);
    r.solved[std::size_t(stage)] = true;
    r.bestStreak = std::max(r.bestStreak, r.streak);
    return r;
}

long currentStreak(const core::DailyRecord& record, const core::Date& today) {
    if (!record.day) return 0;
    const long since = core::dayNumber(today) - core::dayNumber(*record.day);
    // A negative gap, with today before the recorded day, also gives 0.
    return since == 0 || since == 1 ? record.streak : 0;
}

bool dailySolved(const core::DailyRecord& record, const core::Date& date, core::Stage stage) {
    // The marks belong to the latest recorded day alone, so an earlier date gives false, as does a
    // record with no day.
    return record.day == date && record.solved[std::size_t(stage)];
}

std::string clockFace(long s) {
    // Negative times show as 0:00, and minutes are not folded into hours: 3661 seconds read 61:01.
    s = std::max(0L, s);
    const long sec = s % 60;
    return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

std::string dailyShareText(const core::Date& date, const core::WinSummary& win, const std::string& address) {
    std::string s = "Quorvane daily " + core::dateText(date) + " \u00b7 " + core::stageDef(win.stage).label + " \u00b7 " +
                    std::to_string(win.moves) + (win.moves == 1 ? " move" : " moves");
    if (win.par) s += std::string(win.parProved ? " (par " : " (par \u2264 ") + std::to_string(*win.par) + ")";
    s += " \u00b7 " + clockFace(win.seconds);
    if (win.assisted) s += " \u00b7 with a hint";
    if (!address.empty()) s += " " + address;
    return s;
}

}  // namespace play
