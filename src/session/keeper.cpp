/*
 * Merges records three ways: what is stored, what this copy last synced and what it holds now.
 * Counts carry over as the difference between the last two, bests and flags combine without the
 * base, and the sound and settings move across only where this copy changed them. The result
 * starts as `stored`, so what another copy added stays in it.
 */
#include "session/keeper.hpp"

#include <algorithm>

#include "core/stages.hpp"
#include "core/state.hpp"
#include "play/daily.hpp"

namespace session {

namespace {

// This copy's dailies won since `base`, won again on what is stored: the
// streak goes on from the stored days, and where this copy knows of a
// longer run up to the same day (days another copy never saw), that one.
core::DailyRecord mergeDaily(const core::DailyRecord& stored, const core::DailyRecord& base,
                             const core::DailyRecord& mine) {
    if (mine == base) return stored;
    core::DailyRecord out = stored;
    if (mine.day) {
        for (const core::StageDef& s : core::kStages) {
            const std::size_t i = std::size_t(s.stage);
            // A win already in `base` went through an earlier sync and is not won again; a base of
            // another day hides none of this day's wins.
            const bool before = base.day == mine.day && base.solved[i];
            if (mine.solved[i] && !before) out = play::dailyWon(out, *mine.day, s.stage);
        }
        if (out.day == mine.day) out.streak = std::max(out.streak, mine.streak);
    }
    out.bestStreak = std::max({out.bestStreak, mine.bestStreak, out.streak});
    return out;
}

}  // namespace

Saved mergeRecords(const Saved& stored, const Saved& base, const Saved& mine) {
    // With 5 in `base`, 7 in `mine` and 6 stored, the 2 new ones give 8, capped at kMaxCount. A
    // count below its base adds nothing instead of taking wins away.
    auto added = [](long now, long before, long to) {
        return std::min<long>(core::kMaxCount, to + std::max(0L, now - before));
    };
    auto better = [](const std::optional<long>& a, const std::optional<long>& b) {
        if (!a) return b;
        if (!b) return a;
        return std::optional<long>(std::min(*a, *b));
    };
    Saved out = stored;
    for (std::size_t i = 0; i < out.records.size(); ++i) {
        core::Record& r = out.records[i];
        const core::Record &was = base.records[i], &now = mine.records[i];
        r.solved = added(now.solved, was.solved, r.solved);
        r.inPar = added(now.inPar, was.inPar, r.inPar);
        // Taking the smaller twice changes nothing, so bests need no base; adding a count twice
        // would.
        r.bestSeconds = better(r.bestSeconds, now.bestSeconds);
        r.fewestMoves = better(r.fewestMoves, now.fewestMoves);
    }
    for (std::size_t s = 0; s < out.records.puzzles.size(); ++s) {
        for (std::size_t i = 0; i < out.records.puzzles[s].size(); ++i) {
            core::PuzzleRecord& p = out.records.puzzles[s][i];
            const core::PuzzleRecord& now = mine.records.puzzles[s][i];
            p.solved = p.solved || now.solved;
            p.inPar = p.inPar || now.inPar;
            p.bestSeconds = better(p.bestSeconds, now.bestSeconds);
            p.fewestMoves = better(p.fewestMoves, now.fewestMoves);
        }
        for (std::size_t b = 0; b < out.records.overPar[s].size(); ++b)
            out.records.overPar[s][b] =
                added(mine.records.overPar[s][b], base.records.overPar[s][b], out.records.overPar[s][b]);
    }
    out.records.daily = mergeDaily(stored.records.daily, base.records.daily, mine.records.daily);
    // Compared with `base`, not `stored`: a copy that left the sound alone must not undo another's
    // change.
    if (mine.muted != base.muted) out.muted = mine.muted;
    out.helpSeen = out.helpSeen || mine.helpSeen;
    if (mine.settings != base.settings) out.settings = mine.settings;
    return out;
}

}  // namespace session
