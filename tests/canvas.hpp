#pragma once

// A room-sized picture in memory with SDL's software renderer on it, for
// tests that look at what the scene renderer draws.
#include <cstdint>
#include <vector>

#include <SDL.h>

namespace testsupport {

struct Canvas {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // RGBA, row by row.
    std::vector<std::uint8_t> pixels() const {
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels);
        return {p, p + std::size_t(surface->pitch) * std::size_t(surface->h)};
    }
};

}  // namespace testsupport
