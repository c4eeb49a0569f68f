/*
 * Turns the kept records into figures for each stage and for all stages together, and those
 * figures into plain sentences. statistics() makes one pass over the stages, filling each stage's
 * entry and folding it into the overall one as it goes. statisticsText() works from the finished
 * struct alone, so it needs neither the records nor a date.
 */
#include "play/statistics.hpp"

#include <algorithm>

#include "core/stages.hpp"
#include "core/state.hpp"
#include "play/collection.hpp"
#include "play/daily.hpp"

namespace play {

namespace {

// An absent value means no best yet and gives way to the other; the result is absent only when
// both are.
std::optional<long> least(std::optional<long> a, std::optional<long> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// Multiplies before dividing, in long, so the fraction isn't lost: 20 of 36 is 2000 / 36 = 55. A
// whole of 0 gives 0 instead of a division by zero.
int percent(int part, int whole) { return whole > 0 ? int(long(part) * 100 / whole) : 0; }

std::string days(long n) { return std::to_string(n) + (n == 1 ? " day" : " days"); }

std::string figures(const std::string& name, const StageStatistics& s) {
    if (s.solved == 0) return name + ": no puzzle solved yet.";
    std::string t = name + ": " + std::to_string(s.solved) + " of " + std::to_string(s.puzzles) + " puzzles solved, " +
                    std::to_string(s.inPar) + " in par (" + std::to_string(s.inParPercent) + "%)";
    if (s.bestSeconds) t += ", best time " + clockFace(*s.bestSeconds);
    if (s.fewestMoves) t += ", fewest moves " + std::to_string(*s.fewestMoves);
    return t + ".";
}

}  // namespace

Statistics statistics(const core::Records& records, const core::Date& today) {
    Statistics out;
    StageStatistics& all = out.overall;
    // The field's default is one stage's count, which would make the overall percentage far too
    // high.
    all.puzzles = core::kPuzzles;
    for (const core::StageDef& def : core::kStages) {
        const std::size_t i = std::size_t(def.stage);
        const core::Record& r = records[i];
        StageStatistics& s = out.stages[i];
        s.solved = solvedCount(records, def.stage);
        s.inPar = inParCount(records, def.stage);
        s.inParPercent = percent(s.inPar, s.puzzles);
        // The record's `solved` counts wins, repeats included, unlike `s.solved`, which counts
        // puzzles.
        s.wins = r.solved;
        s.bestSeconds = r.bestSeconds;
        s.fewestMoves = r.fewestMoves;
        s.overPar = records.overPar[i];
        all.solved += s.solved;
        all.inPar += s.inPar;
        // Totals held to the game's bound on counts: a long is 32 bits in the page.
        all.wins = std::min<long>(core::kMaxCount, all.wins + s.wins);
        all.bestSeconds = least(all.bestSeconds, s.bestSeconds);
        all.fewestMoves = least(all.fewestMoves, s.fewestMoves);
        for (std::size_t b = 0; b < all.overPar.size(); ++b)
            all.overPar[b] = std::min<long>(core::kMaxCount, all.overPar[b] + s.overPar[b]);
    }
    // Worked out after the loop, once the summed count is complete.
    all.inParPercent = percent(all.inPar, all.puzzles);
    out.streak = currentStreak(records.daily, today);
    out.bestStreak = records.daily.bestStreak;
    return out;
}

std::string statisticsText(const Statistics& s) {
    std::string t;
    for (const core::StageDef& def : core::kStages)
        t += figures(std::to_string(def.size) + " by " + std::to_string(def.size), s.stages[std::size_t(def.stage)]) +
             " ";
    t += figures("In all", s.overall) + " ";
    t += "Daily streak: " + days(s.streak) + ", best " + days(s.bestStreak) + ". ";
    static constexpr const char* kBars[] = {"in par", "1 over", "2 over", "3 over", "4 or more over"};
    t += "Wins by moves over par: ";
    // Bars and labels are paired by index, so kBars needs a label for each bar of OverPar.
    for (std::size_t b = 0; b < s.overall.overPar.size(); ++b)
        t += std::to_string(s.overall.overPar[b]) + " " + kBars[b] + (b + 1 < s.overall.overPar.size() ? ", " : ".");
    return t;
}

}  // namespace play
