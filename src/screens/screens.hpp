#pragma once

namespace core {
class Game;
}

namespace screens {

inline constexpr const char* kFirstRoom = "splash_room";

// Defines the splash, the menu and the navigation objects and their rooms.
void define(core::Game& game);

}  // namespace screens
