#pragma once

namespace core {
class Game;
}

namespace board {

// Defines the tile and swipe-handle object types.
void define(core::Game& game);

}  // namespace board
