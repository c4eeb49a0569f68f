#pragma once

namespace core {
class Game;
}

namespace screens {

inline constexpr const char* kFirstRoom = "splash_room";
inline constexpr const char* kMenuRoom = "menu_room";

// Where things stand: the stage cards on the menu (the first one's middle,
// and the step to the next) in a column under the title; in a stage room,
// Go Back under START, both centred on the board.
inline constexpr int kFirstStageButtonY = 540;
inline constexpr int kStageButtonPitch = 190;
inline constexpr int kGoBackY = 1120;

// Defines the splash, the title and the navigation objects.
void define(core::Game& game);

}  // namespace screens
