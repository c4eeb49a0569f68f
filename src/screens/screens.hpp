#pragma once

namespace core {
class Game;
}

namespace screens {

inline constexpr const char* kFirstRoom = "splash_room";

// The stage cards on the menu: the first one's middle, and the step to the next.
inline constexpr int kFirstStageButtonY = 540;
inline constexpr int kStageButtonPitch = 190;

// Defines the splash, the menu and the navigation objects and their rooms.
void define(core::Game& game);

}  // namespace screens
