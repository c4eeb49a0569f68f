#include "board/rotation.hpp"

#include <utility>
#include <vector>

#include "board/tiles.hpp"

namespace board {

void rotateLine(engine::Engine& engine, core::Stage stage, Axis axis, int line, Direction direction) {
    const core::StageDef& s = core::stageDef(stage);
    const int n = s.size;
    if (line < 1 || line > n) return;
    // The line's cells c1..cn in order of increasing coordinate along it.
    std::vector<Cell> cells;
    for (int k = 1; k <= n; ++k) cells.push_back(axis == Axis::Row ? cell(stage, line, k) : cell(stage, k, line));
    const int step = direction == Direction::Forward ? 1 : n - 1;

    // Decide every move from the positions before the turn, then apply them,
    // so no tile is moved twice.
    std::vector<std::pair<engine::Instance*, Cell>> moves;
    for (const Kind& kind : kindSet(stage))
        forEachTile(engine, kind, [&](engine::Instance& t) {
            for (int k = 0; k < n; ++k)
                if (t.x == cells[k].x && t.y == cells[k].y) {
                    moves.emplace_back(&t, cells[(k + step) % n]);
                    break;
                }
        });
    for (auto& [tile, to] : moves) {
        tile->x = to.x;
        tile->y = to.y;
    }
}

void turnLine(core::Game& game, core::Stage stage, const core::Turn& t, core::TurnedBy by) {
    rotateLine(game.engine, stage, t.row ? Axis::Row : Axis::Column, t.line,
               t.forward ? Direction::Forward : Direction::Backward);
    game.puzzle.moved(t, by);
    game.tell(core::Turned{t, by});
}

}  // namespace board
