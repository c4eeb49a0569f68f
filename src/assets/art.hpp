#pragma once

#include <string>

#include "core/stages.hpp"
#include "engine/catalogue.hpp"

namespace assets {

// Adds every picture of the game, drawn as SVG.
void addArt(engine::Catalogue& catalogue);

// The room background of the splash and the menu: nothing over the backdrop.
inline constexpr const char* kBackground = "bg_s";

// The backdrop: a gradient behind every room, stretched over the whole
// window or screen (a narrow picture, the full height of the room).
inline constexpr const char* kBackdrop = "backdrop_s";
inline constexpr int kBackdropWidth = 16;

// The goal pictures: kGoalSize square, drawn this far above their sample's
// position, so that a clear gap stays between them and the board's well,
// with room above for their caption.
inline constexpr int kGoalSize = 150;
constexpr int goalLift(core::Stage s) { return s == core::Stage::Three ? 40 : 63; }
inline constexpr const char* kGoalCaption = "Match the goal";
inline constexpr int kGoalCaptionGap = 38;  // from the caption's top to the picture's

}  // namespace assets
