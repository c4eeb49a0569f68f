/*
 * Registers the tile object types with the game, then the handles.
 */
#include "board/board.hpp"

#include "board/swipe.hpp"
#include "board/tiles.hpp"

namespace board {

void define(core::Game& game) {
    defineTiles(game);
    defineHandles(game);
}

}  // namespace board
