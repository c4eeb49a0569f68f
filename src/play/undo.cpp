/*
 * Moves the puzzle's turn history back or forth and rotates the board to match. Each step passes
 * live first, then takes a turn from the history and applies it, reversed for an undo. Restart is
 * repeated undo, and undoing a restart is repeated redo.
 */
#include "play/undo.hpp"

#include "board/rotation.hpp"

namespace play {

namespace {

bool live(core::Game& game) {
    const core::StageDef* here = core::stageOfRoom(game.engine.room());
    return game.puzzle.running() && game.state.look == 1 && here && here->stage == game.puzzle.stage();
}

void turn(core::Game& game, const core::Turn& t, bool forward) {
    board::rotateLine(game.engine, game.puzzle.stage(), t.row ? board::Axis::Row : board::Axis::Column, t.line,
                      forward ? board::Direction::Forward : board::Direction::Backward);
}

}  // namespace

bool undoTurn(core::Game& game) {
    if (!live(game)) return false;
    if (const int took = game.puzzle.restartTook(); took > 0) {  // undoing a restart: every turn again
        for (int i = 0; i < took; ++i) redoTurn(game);
        return true;
    }
    const auto t = game.puzzle.undo();
    if (t) turn(game, *t, !t->forward);
    return t.has_value();
}

bool redoTurn(core::Game& game) {
    if (!live(game)) return false;
    const auto t = game.puzzle.redo();
    if (t) turn(game, *t, t->forward);
    return t.has_value();
}

bool restartPuzzle(core::Game& game) {
    // Cleared first, because a count left from an earlier restart would make undoTurn replay turns
    // instead of taking them back.
    game.puzzle.restarted(0);
    int took = 0;
    while (undoTurn(game)) ++took;
    game.puzzle.restarted(took);
    return took > 0;
}

}  // namespace play
