#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/snapshot.hpp"

namespace session {

// What every copy of the game (windows, tabs) shares of the puzzles in
// progress, and when it keeps them: once a turn, a START, a win or a stage
// left has changed them, within kKeepPuzzlesWithinMs, and whenever the copy
// goes away or is hidden.
inline constexpr double kKeepPuzzlesWithinMs = 10'000;

// The kept puzzles by stage, each as its snapshot's text (empty: none), as a
// copy last read or wrote them, or holds them now.
using KeptTexts = std::array<std::string, 3>;

// One copy's save into what another may have stored meanwhile: for each
// stage, this copy's puzzle where it changed that stage since `base`, and
// otherwise the stored one, left as another copy kept it. None when this
// copy changed nothing, so a copy that changed nothing writes nothing.
inline std::optional<std::vector<core::Snapshot>> mergeKept(const std::vector<core::Snapshot>& stored,
                                                            const std::vector<core::Snapshot>& mine,
                                                            const KeptTexts& base, const KeptTexts& mineTexts) {
    if (mineTexts == base) return std::nullopt;
    std::vector<core::Snapshot> out;
    auto stageOf = [](const core::Snapshot& s) { return static_cast<std::size_t>(s.puzzle.stage); };
    for (std::size_t stage = 0; stage < base.size(); ++stage) {
        const bool changed = mineTexts[stage] != base[stage];
        for (const core::Snapshot& s : changed ? mine : stored)
            if (stageOf(s) == stage) {
                out.push_back(s);
                break;
            }
    }
    return out;
}

// When a copy's changed puzzles fall due to be kept.
class KeepClock {
public:
    // Told of what the session's puzzles stand at (its revision) at `nowMs`.
    void follow(long revision, double nowMs) {
        if (revision != kept_ && dirtyAt_ < 0) dirtyAt_ = nowMs;
    }
    bool due(double nowMs) const { return dirtyAt_ >= 0 && nowMs - dirtyAt_ >= kKeepPuzzlesWithinMs; }
    // Milliseconds until due; negative when nothing waits.
    double untilDueMs(double nowMs) const { return dirtyAt_ < 0 ? -1 : std::max(0.0, dirtyAt_ + kKeepPuzzlesWithinMs - nowMs); }
    // They were kept as they stood at `revision`.
    void kept(long revision) {
        kept_ = revision;
        dirtyAt_ = -1;
    }

private:
    long kept_ = 0;
    double dirtyAt_ = -1;
};

}  // namespace session
