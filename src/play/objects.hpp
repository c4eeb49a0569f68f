#pragma once

namespace core {
class Game;
}

namespace play {

// Each defines one role's object types, one per stage.
void defineTimers(core::Game& game);
void defineWinCelebrations(core::Game& game);
// How long a solved board shows white, in frames.
inline constexpr int kFlashFrames = 10;
void defineSamples(core::Game& game);
// The pattern number the stage's sample drew (0: none on the board).
int samplePattern(const core::Game& game, const char* sampleType);
void defineStartButtons(core::Game& game);

}  // namespace play
