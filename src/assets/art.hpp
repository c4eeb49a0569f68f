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

}  // namespace assets
