#pragma once

#include <SDL.h>

namespace platform {

struct ChosenRenderer {
    SDL_Renderer* renderer = nullptr;
    bool software = false;  // SDL's own software renderer, drawing on the window surface
};

// The cheapest renderer that draws this window well. GL only where the
// display offers direct rendering: a GL driver that rasterises on the CPU
// (no GPU, as under Xvfb or in a VM) costs far more per frame, and far more
// to start, than SDL's own software renderer blitting ready-made textures.
// Throws std::runtime_error when no renderer can be had.
ChosenRenderer chooseRenderer(SDL_Window* window);

}  // namespace platform
