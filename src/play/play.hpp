#pragma once

#include <vector>

#include "core/stages.hpp"
#include "engine/engine.hpp"

namespace core {
class Game;
}

namespace play {

// Defines the START buttons, timers, samples and win celebrations.
void define(core::Game& game);

// The stage's START button, as a room placement.
engine::Placement startPlacement(core::Stage stage);

}  // namespace play
