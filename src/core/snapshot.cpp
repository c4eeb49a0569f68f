#include "core/snapshot.hpp"

#include <limits>

namespace core {

Snapshot takeSnapshot(const Game& game) { return {game.engine.snapshot(), game.state, game.puzzle.history()}; }

StateRange stateRange(int GameState::*member) {
    if (member == &GameState::look || member == &GameState::timelock) return {0, 1};
    if (member == &GameState::horz || member == &GameState::vert) return {0, kMaxSize};
    if (member == &GameState::num) return {0, 9};
    if (member == &GameState::admoby) return {0, 3};
    return {0, kMaxCount};  // time1
}

std::optional<std::string> restoreSnapshot(Game& game, const Snapshot& s, engine::RestoreScope scope) {
    for (const StateField& f : kStateFields) {
        const StateRange r = stateRange(f.member);
        const int v = s.state.*f.member;
        if (v < r.lo || v > r.hi)
            return std::string("global ") + f.name + " is " + std::to_string(v) + ", outside " + std::to_string(r.lo) +
                   " to " + std::to_string(r.hi);
    }
    // On a stage, a running puzzle is that stage's: entering a stage clears
    // the puzzle, and only its START lays one.
    if (const StageDef* room = stageOfRoom(s.engine.room); room && s.puzzle.running && s.puzzle.stage != room->stage)
        return std::string("the running puzzle is a ") + stageDef(s.puzzle.stage).label + " one, but the room is " +
               s.engine.room;
    if (auto e = game.engine.restore(s.engine, scope)) return e;
    const GameState live = game.state;
    game.state = s.state;
    if (scope == engine::RestoreScope::Room) {
        game.state.admoby = live.admoby;  // the run's cadence is never rolled back
        // No line comes back armed: the finger that held one is gone, and a
        // release now (the tap that opened the stage lifting) is not its end.
        game.state.horz = live.horz;
        game.state.vert = live.vert;
    }
    game.puzzle.restore(s.puzzle);
    return std::nullopt;
}

}  // namespace core
