#pragma once

#include "engine/catalogue.hpp"

namespace assets {

// Adds every picture of the game, drawn as SVG.
void addArt(engine::Catalogue& catalogue);

}  // namespace assets
