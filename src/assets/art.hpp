#pragma once

#include <string>

#include "core/stages.hpp"
#include "engine/catalogue.hpp"

namespace assets {

// Adds every picture of the game, drawn as SVG.
void addArt(engine::Catalogue& catalogue);

// The plain background of the splash and the menu.
inline constexpr const char* kBackground = "bg_s";

}  // namespace assets
