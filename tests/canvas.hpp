#pragma once

// A room-sized picture in memory with SDL's software renderer on it, for
// tests that look at what the scene renderer draws.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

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

// A PNG the runner wrote, read back as RGBA; `img` is null when it cannot be read.
struct Shot {
    SDL_Surface* img = nullptr;
    explicit Shot(const std::string& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    ~Shot() { SDL_FreeSurface(img); }
    const Uint8* at(int x, int y) const { return static_cast<const Uint8*>(img->pixels) + y * img->pitch + x * 4; }
};

}  // namespace testsupport
