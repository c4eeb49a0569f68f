#include "session/keeper.hpp"

#include <algorithm>

#include "core/state.hpp"

namespace session {

Saved mergeRecords(const Saved& stored, const Saved& base, const Saved& mine) {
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
        r.bestSeconds = better(r.bestSeconds, now.bestSeconds);
        r.fewestMoves = better(r.fewestMoves, now.fewestMoves);
    }
    if (mine.muted != base.muted) out.muted = mine.muted;
    return out;
}

}  // namespace session
