#pragma once

#include <optional>
#include <string>

#include "core/game.hpp"
#include "engine/snapshot.hpp"

namespace core {

// Bumped whenever what a snapshot holds, or what the rules make of it,
// changes: a snapshot of another version is refused.
inline constexpr int kSnapshotVersion = 1;

// The whole game between two frames: the engine (room, instances with their
// fields and alarms, the generator, waiting input, the last draw list), the
// game-wide state and the running puzzle's history. The records are not in
// it: they are the device's, kept on their own.
struct Snapshot {
    engine::EngineSnapshot engine;
    GameState state;
    Puzzle::History puzzle;
};

Snapshot takeSnapshot(const Game& game);

// Rebuilds `s` in `game`, or says what is wrong with it and changes
// nothing. RestoreScope::Room puts back the room, its instances, the
// game-wide state and the puzzle, and keeps the run's own objects that
// live across rooms, its frame count, its generator, its ad cadence
// (`admoby`) and its armed lines (`horz`, `vert`): a kept puzzle comes back
// with no line held.
std::optional<std::string> restoreSnapshot(Game& game, const Snapshot& s,
                                           engine::RestoreScope scope = engine::RestoreScope::Whole);

// What the rules allow each game-wide field to hold; a snapshot outside
// them is refused.
struct StateRange {
    int lo, hi;
};
StateRange stateRange(int GameState::*member);

}  // namespace core
