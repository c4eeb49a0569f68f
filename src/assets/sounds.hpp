#pragma once

#include "engine/catalogue.hpp"

namespace assets {

// Adds the game's sounds, synthesised from notes.
void addSounds(engine::Catalogue& catalogue);

}  // namespace assets
