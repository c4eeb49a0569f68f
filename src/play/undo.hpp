#pragma once

#include "core/game.hpp"

namespace play {

// Undo, redo and restart of the running puzzle (after START's board is
// laid and before the win, on its stage). A turn taken back is the
// opposite turn of the same line, so the win test sees the board as always.
// Each returns false, changing nothing, when there is nothing to do.
bool undoTurn(core::Game& game);
bool redoTurn(core::Game& game);
// Back to this puzzle's scrambled board (every turn taken back, and each
// can be redone; an undo straight after brings them all back); not a new
// START.
bool restartPuzzle(core::Game& game);

}  // namespace play
