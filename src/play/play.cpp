/*
 * Has each of the four roles register its types with the game.
 */
#include "play/play.hpp"

#include "play/objects.hpp"

namespace play {

void define(core::Game& game) {
    defineTimers(game);
    defineWinCelebrations(game);
    defineSamples(game);
    defineStartButtons(game);
}

}  // namespace play
