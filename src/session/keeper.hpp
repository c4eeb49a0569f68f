#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/snapshot.hpp"
#include "session/saved.hpp"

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

// --- the records -------------------------------------------------------------

// The records stored now (`stored`, perhaps written by another window, tab
// or runner since) with this copy's own changes applied: the wins it added
// since `base` (what it last read or wrote) are added (the bars of moves
// over par too), the better bests kept, each puzzle solved or in par in
// either stays so, the dailies this copy won are won on the stored ones,
// and the sound setting taken from `mine` only if it changed. Never a stale
// whole copy: two players' wins both count.
Saved mergeRecords(const Saved& stored, const Saved& base, const Saved& mine);

// Where a copy keeps its records, shared with every other copy: the records
// file (read and written under its flock), the page's localStorage (under
// navigator.locks). The store says what went wrong itself, once.
class RecordsStore {
public:
    enum class Found {
        Fresh,  // nothing stored (or a broken entry, kept aside): fresh records
        Ok,     // `out` holds what is stored
        Stop,   // not to be written over (a newer version's, or one that could not be kept aside)
    };
    virtual ~RecordsStore() = default;
    // What is stored now; called with the store's lock held.
    virtual Found read(Saved& out) = 0;
    // Writes `saved` whole; false when it failed. Called with the lock held.
    virtual bool write(const Saved& saved) = 0;
};

// The one way every copy keeps its records: under the store's lock it
// reads what is there, applies this copy's changes since its last sync
// (mergeRecords) and writes that back; what another copy added is then
// shown here too, with this copy's later changes on top.
class RecordsKeeper {
public:
    // The records as this copy last read or wrote them.
    const Saved& base() const { return base_; }
    void rebase(const Saved& base) { base_ = base; }
    // With the store's lock held: the records stored now, `mine` applied.
    // None when nothing could be read or written (the next sync tries again).
    std::optional<Saved> sync(RecordsStore& store, const Saved& mine) {
        Saved stored;
        const RecordsStore::Found found = store.read(stored);
        if (found == RecordsStore::Found::Stop) return std::nullopt;
        const Saved merged = mergeRecords(stored, base_, mine);
        // Written when it changes what is stored, or starts a store afresh
        // with something of this copy's; a copy that changed nothing writes nothing.
        const bool fresh = found != RecordsStore::Found::Ok && !(mine == base_);
        if ((fresh || merged != stored) && !store.write(merged)) return std::nullopt;
        base_ = mine;
        return merged;
    }
    // A sync sent `sent` and found `stored`: the records to show now, with
    // `current` (the session's, perhaps changed since) on top. The keeper
    // goes on from `stored`.
    Saved adopt(const Saved& stored, const Saved& sent, const Saved& current) {
        base_ = stored;
        return mergeRecords(stored, sent, current);
    }

private:
    Saved base_;
};

}  // namespace session
