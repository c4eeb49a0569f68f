#pragma once

#include <map>
#include <string>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/catalogue.hpp"
#include "engine/draw_list.hpp"
#include "engine/geometry.hpp"
#include "present/motion.hpp"

namespace platform {

// Font 0: its size in room pixels.
inline constexpr int kFontRoomPixels = 30;

// Turns the presentation layer's picture into pixels on any SDL renderer: a window's,
// or a software renderer on a surface for screenshots. Sprites are SVG,
// rasterised at the size they are shown at and cached per scale.
class SceneRenderer {
public:
    // Throws std::runtime_error naming the file when the font cannot be opened.
    SceneRenderer(SDL_Renderer* renderer, const engine::Catalogue& catalogue, std::string fontPath);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws a picture of the presentation layer into an output of outW x
    // outH pixels, the room placed by `vp` (room pixels to output pixels).
    void render(const present::Picture& picture, int outW, int outH, const engine::Viewport& vp);
    // Draws white text centred on x with its top at y, in output pixels.
    void text(const std::string& text, int x, int y, int pointSize);

private:
    SDL_Texture* spriteTexture(const std::string& name, int image, int pw, int ph);
    SDL_Texture* textTexture(const std::string& text, int pointSize, int& w, int& h);
    TTF_Font* font(int pointSize);
    void clearCaches();

    SDL_Renderer* renderer_;
    const engine::Catalogue& catalogue_;
    std::string fontPath_;
    double lastScale_ = 0;
    std::map<std::tuple<std::string, int, int, int>, SDL_Texture*> sprites_;
    struct Text {
        SDL_Texture* texture;
        int w, h;
    };
    std::map<std::pair<std::string, int>, Text> texts_;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace platform
