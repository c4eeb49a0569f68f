#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/catalogue.hpp"
#include "engine/draw_list.hpp"
#include "engine/geometry.hpp"
#include "present/layout.hpp"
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
    // Each item through its slot's view of `layout` (in output pixels).
    void render(const present::Picture& picture, int outW, int outH, const present::Layout& layout);
    // The whole picture through one view.
    void render(const present::Picture& picture, int outW, int outH, const engine::Viewport& vp);
    // Draws white text centred on x with its top at y, in output pixels.
    void text(const std::string& text, int x, int y, int pointSize);

    // At a new scale every picture is rasterised again, which for a whole
    // screen can take longer than a frame. With a budget, a render
    // rasterises pictures only until it has spent `ms` on them, and draws
    // the rest from their textures at the old scale, stretched; complete()
    // then says false, and the next renders go on. No budget (0, the
    // default): everything at once.
    void setRasterBudget(double ms) { budgetMs_ = ms; }
    // False when the last render drew some picture from an old scale.
    bool complete() const { return !usedStale_; }
    // What the last render spent making pictures, in milliseconds.
    double rasterisedMs() const { return madeMs_; }

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // its size in pixels
    };
    // The picture at pw x ph, or, with the budget spent, the one at the
    // old scale.
    Texture spriteTexture(const std::string& name, int image, int pw, int ph);
    SDL_Texture* textTexture(const std::string& text, int pointSize, int& w, int& h);
    // The backdrop at the output's size, in the renderer's own pixel
    // format: drawn by a plain copy, with nothing stretched or converted
    // (and nothing allocated) at each render. Made again at a new size.
    SDL_Texture* backdropTexture(const std::string& name, int image, int outW, int outH);
    TTF_Font* font(int pointSize);
    // An outline of w x h output pixels (the keyboard's cursor or focus).
    SDL_Texture* frameTexture(int w, int h, int style, double scale);
    void clearCaches();
    void dropStale();

    SDL_Renderer* renderer_;
    const engine::Catalogue& catalogue_;
    std::string fontPath_;
    double lastScale_ = 0;
    std::map<std::tuple<std::string, int, int, int>, SDL_Texture*> sprites_;
    std::map<std::pair<std::string, int>, Texture> stale_;  // at the last whole scale
    double budgetMs_ = 0;
    double spentMs_ = 0;     // rasterising, in this render, against the budget
    double madeMs_ = 0;      // rasterising, in this render, as it was
    bool usedStale_ = false;  // in this render
    struct Text {
        SDL_Texture* texture;
        int w, h;
    };
    // By size and text; looked up with the text as a view, so drawing a
    // text already made allocates nothing.
    struct TextLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return a.first != b.first ? a.first < b.first : std::string_view(a.second) < std::string_view(b.second);
        }
    };
    std::map<std::pair<int, std::string>, Text, TextLess> texts_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::tuple<int, int, int>, SDL_Texture*> frames_;
    struct Backdrop {
        std::tuple<std::string, int, int, int> key;  // sprite, image, width, height
        SDL_Texture* texture = nullptr;
    } backdrop_;
};

}  // namespace platform
