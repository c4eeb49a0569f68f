#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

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
    // `outputFormat` is the pixel format drawn into (a software renderer's
    // surface): pictures that are copied, not blended, are kept in it, so
    // a copy is a plain copy of memory. Unknown: the window's, if any.
    SceneRenderer(SDL_Renderer* renderer, const engine::Catalogue& catalogue, std::string fontPath,
                  Uint32 outputFormat = SDL_PIXELFORMAT_UNKNOWN);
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
    // Every picture blended whole, as on a GPU renderer: the same pixels,
    // slower on a software renderer. For comparing the two; set before the
    // first render.
    void setPlain(bool plain) { software_ = !plain && softwareRenderer_; }

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // its size in pixels
        // On a software renderer, a picture with a large opaque middle (a
        // tile) keeps a copy that is not blended: its `opaque` parts are
        // copied from that, and only the `blended` rest of it is blended.
        SDL_Texture* solid = nullptr;
        std::vector<SDL_Rect> opaque, blended;  // in the picture's pixels
    };
    // One copy of a render, one to one unless `scaled` (a stand-in).
    struct Copy {
        SDL_Texture* texture;
        SDL_Rect src, dst;
        bool opaque = false;  // covers every pixel of dst
        bool scaled = false;
        Uint8 dim = 255;  // its colour darkened to this (a pressed button)
        Uint8 add = 0;    // added with this alpha, not blended (a lit one)
        bool backdrop = false;  // the backdrop's bands, filled
    };
    // An opaque copy of `s` in the output's format, copied without blending.
    SDL_Texture* solidTexture(SDL_Surface* s);
    // The rasterised picture, at exactly pw x ph; null when it has nothing in it.
    SDL_Surface* rasterise(const std::string& name, int image, int pw, int ph);
    // A translucent picture that lies over the backdrop alone, composed with
    // the backdrop beneath it into one opaque texture: copied, not blended.
    // Made the second time a picture is drawn at one place, so that a moving
    // one is not composed afresh at every frame.
    SDL_Texture* flatTexture(const std::string& name, int image, const SDL_Rect& dst);
    // The picture at pw x ph, or, with the budget spent, the one at the
    // old scale.
    const Texture* spriteTexture(const std::string& name, int image, int pw, int ph);
    // Runs a render's copies, each less what later opaque ones cover.
    void runCopies();
    SDL_Texture* textTexture(const std::string& text, int pointSize, int& w, int& h);
    // The backdrop at the output's size: on a large output of a software
    // renderer, bands of rows of one colour, filled (nothing read, nothing
    // kept at the output's size); else a texture in the output's own
    // format, drawn by a plain copy. Made again at a new size.
    struct Band {
        SDL_Rect rows;
        SDL_Color colour;
    };
    struct Backdrop {
        std::tuple<std::string, int, int, int> key;  // sprite, image, width, height
        SDL_Texture* texture = nullptr;
        std::vector<Band> bands;
        bool drawn() const { return texture || !bands.empty(); }
    };
    const Backdrop& backdrop(const std::string& name, int image, int outW, int outH);
    // Draws the backdrop's `parts`, or into `into` (at `at` in the output).
    void fillBackdrop(const std::vector<SDL_Rect>& parts);
    void fillBackdrop(SDL_Surface* into, const SDL_Rect& at);
    TTF_Font* font(int pointSize);
    // An outline of w x h output pixels (the keyboard's cursor or focus).
    SDL_Texture* frameTexture(int w, int h, int style, double scale);
    void clearCaches();
    void dropStale();

    SDL_Renderer* renderer_;
    const engine::Catalogue& catalogue_;
    std::string fontPath_;
    double lastScale_ = 0;
    std::map<std::tuple<std::string, int, int, int>, Texture> sprites_;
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
    Backdrop backdrop_;
    // Blending, and drawing what is then covered, are the software
    // renderer's main costs; a GPU's are nothing.
    bool software_ = false;
    bool softwareRenderer_ = false;
    Uint32 outFormat_ = SDL_PIXELFORMAT_ARGB8888;
    struct Flat {
        std::string sprite;
        int image = 0;
        SDL_Rect at{};
        SDL_Texture* texture = nullptr;  // none until seen twice at `at`
        bool seen = false;               // in this render
        bool fresh = false;              // first seen in this render
        bool tried = false;              // its making was tried
    };
    std::vector<Flat> flats_;
    void dropFlats();
    // What this render draws, in order; a picture over none of those since
    // the backdrop lies over the backdrop alone.
    std::vector<Copy> copies_;
    std::vector<SDL_Rect> parts_, scratch_;  // a copy less what covers it
    std::vector<SDL_Rect> bandParts_;
};

}  // namespace platform
