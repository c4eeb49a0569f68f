#pragma once

namespace core {
class Game;
}

namespace play {

// Each defines one role's object types, one per stage.
void defineTimers(core::Game& game);
void defineWinCelebrations(core::Game& game);
void defineSamples(core::Game& game);
void defineStartButtons(core::Game& game);

}  // namespace play
