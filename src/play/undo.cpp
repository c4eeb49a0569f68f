#include "play/undo.hpp"

#include "board/rotation.hpp"

namespace play {

namespace {

bool live(core::Game& game) {
    const core::StageDef* here = core::stageOfRoom(game.engine.room());
    return game.puzzle.running() && game.state.look == 1 && here && here->stage == game.puzzle.stage();
}

// Takes back the last turn through the one move of a line: the same line
// the other way.
bool takeBack(core::Game& game, core::TurnedBy by) {
    const auto t = game.puzzle.toUndo();
    if (t) board::turnLine(game, game.puzzle.stage(), core::reversed(*t), by);
    return t.has_value();
}

}  // namespace

bool undoTurn(core::Game& game) {
    if (!live(game)) return false;
    if (const int took = game.puzzle.restartTook(); took > 0) {  // undoing a restart: every turn again
        for (int i = 0; i < took; ++i) redoTurn(game);
        return true;
    }
    return takeBack(game, core::TurnedBy::Undo);
}

bool redoTurn(core::Game& game) {
    if (!live(game)) return false;
    const auto t = game.puzzle.toRedo();
    if (t) board::turnLine(game, game.puzzle.stage(), *t, core::TurnedBy::Redo);
    return t.has_value();
}

bool restartPuzzle(core::Game& game) {
    game.puzzle.restarted(0);
    if (!live(game)) return false;
    int took = 0;
    while (takeBack(game, core::TurnedBy::Restart)) ++took;
    game.puzzle.restarted(took);
    return took > 0;
}

}  // namespace play
