#pragma once

// Plays the game with arbitrary input: drags on the board, presses and
// releases anywhere, START at any moment, navigation and waiting. Draws its
// choices from `next`, so a seeded generator (the soak test) or a fuzzer's
// bytes can drive it alike.
#include <cstdint>

#include "core/game.hpp"
#include "core/stages.hpp"
#include "engine/engine.hpp"
#include "play/play.hpp"

namespace testsupport {

// Queues one action's pointer input and returns how many frames to run
// after it (at least 1).
template <class Next>
int queueAction(core::Game& game, Next&& next) {
    engine::Engine& eng = game.engine;
    auto point = [&]() -> engine::Point {
        return {int(next() % engine::kRoomWidth), int(next() % engine::kRoomHeight)};
    };
    const core::StageDef* stage = core::stageOfRoom(eng.room());
    switch (next() % 8) {
        case 0:
            eng.pointer(engine::PointerKind::Press, point());
            break;
        case 1:
            eng.pointer(engine::PointerKind::Release, point());
            break;
        case 2:
        case 3: {  // a drag along a line of the board, any length either way
            const int n = stage ? stage->size : 5;
            const int line = int(next() % n);
            const int d = int(next() % 301) - 150;
            const bool row = next() % 2 == 0;
            const int x = (stage ? stage->columnX[row ? next() % n : line] : 150) + 50;
            const int y = (stage ? stage->rowY[row ? line : next() % n] : 300) + 50;
            eng.pointer(engine::PointerKind::Press, {x, y});
            eng.pointer(engine::PointerKind::Release, {row ? x + d : x, row ? y : y + d});
            break;
        }
        case 4:
            if (stage) {
                const engine::Placement p = play::startPlacement(stage->stage);
                eng.pointer(engine::PointerKind::Press, {p.x, p.y});
            }
            break;
        case 5:  // Go Back, or a stage button on the menu
            if (stage)
                eng.pointer(engine::PointerKind::Press, {360, 1120});
            else
                eng.pointer(engine::PointerKind::Press, {360, int(540 + 190 * (next() % 3))});
            break;
        default:
            return 1 + int(next() % 45);
    }
    return 1;
}

}  // namespace testsupport
