#pragma once

#include "core/game.hpp"
#include "core/stages.hpp"
#include "engine/engine.hpp"

namespace board {

enum class Axis { Row, Column };
// Forward is right along a row and down along a column.
enum class Direction { Forward, Backward };

// Turns one line of the stage by one cell: every tile of the stage's kinds
// on the line moves one cell in the direction, the one pushed off an end
// coming back at the other. Each tile is tested once, against where it stood
// before the turn; tiles off the line, and tiles of other kinds, stay.
void rotateLine(engine::Engine& engine, core::Stage stage, Axis axis, int line, Direction direction);

// The one move of the game: turns `t`'s line of the stage, writes it into
// the puzzle's history and tells it (core::Turned). A swipe, undo, redo
// and restart all move this way.
void turnLine(core::Game& game, core::Stage stage, const core::Turn& t, core::TurnedBy by);

}  // namespace board
