#include "platform/render/scene_renderer.hpp"

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <SDL_image.h>

#include "engine/engine.hpp"
#include "present/controls.hpp"

namespace platform {

namespace {
constexpr SDL_Color kBars{8, 10, 18, 255};      // under a picture that brings no backdrop
constexpr std::size_t kMaxTexts = 256;          // the timer makes a new text every second
}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const engine::Catalogue& catalogue, std::string fontPath)
    : renderer_(renderer), catalogue_(catalogue), fontPath_(std::move(fontPath)) {
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("cannot start font rendering: ") + TTF_GetError());
    font(kFontRoomPixels);  // fail now, not at the first text
}

SceneRenderer::~SceneRenderer() {
    clearCaches();
    dropStale();
    if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
}

void SceneRenderer::clearCaches() {
    if (budgetMs_ > 0 && stale_.empty()) {
        // Kept, one per picture, to stand in while the new scale is made.
        for (auto& [key, t] : sprites_) {
            auto& [name, image, w, h] = key;
            if (!t || !stale_.emplace(std::make_pair(name, image), Texture{t, w, h}).second) SDL_DestroyTexture(t);
        }
    } else {
        for (auto& [key, t] : sprites_) SDL_DestroyTexture(t);
    }
    sprites_.clear();
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    texts_.clear();
    // The sizes of type follow the scale too: a window resized again and
    // again must not keep a font open for every size it passed through.
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    for (auto& [key, t] : frames_) SDL_DestroyTexture(t);
    frames_.clear();
}

void SceneRenderer::dropStale() {
    for (auto& [key, t] : stale_) SDL_DestroyTexture(t.texture);
    stale_.clear();
}

TTF_Font* SceneRenderer::font(int pointSize) {
    auto it = fonts_.find(pointSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pointSize);
    if (!f) throw std::runtime_error("cannot open the font file " + fontPath_ + ": " + TTF_GetError());
    fonts_[pointSize] = f;
    return f;
}

namespace {
// True when every pixel's alpha is `alpha` (the mask's all-ones, or 0).
bool allAlpha(SDL_Surface* s, bool opaque) {
    if (!s->format->Amask) return opaque;
    if (SDL_LockSurface(s) != 0) return false;
    const Uint32 want = opaque ? s->format->Amask : 0;
    bool all = true;
    for (int y = 0; y < s->h && all; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w && all; ++x) {
            Uint32 px = 0;
            std::memcpy(&px, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
            all = (px & s->format->Amask) == want;
        }
    }
    SDL_UnlockSurface(s);
    return all;
}
// A picture whose every row is one colour (the backdrop's bands), stretched
// onto `out` a row at a time: each row of the output blends the two rows of
// the source about it, as a linear stretch does, and is filled at once.
// False, drawing nothing, for any other picture.
bool fillRows(SDL_Surface* src, SDL_Surface* out) {
    if (src->format->BytesPerPixel != 4 || out->format->format != src->format->format || src->h < 1) return false;
    if (SDL_LockSurface(src) != 0) return false;
    const auto pixel = [src](int x, int y) {
        Uint32 p = 0;
        std::memcpy(&p, static_cast<const Uint8*>(src->pixels) + y * src->pitch + x * 4, 4);
        return p;
    };
    bool rows = true;
    for (int y = 0; y < src->h && rows; ++y)
        for (int x = 1; x < src->w && rows; ++x) rows = pixel(x, y) == pixel(0, y);
    if (rows) {
        for (int y = 0; y < out->h; ++y) {
            const double at = std::clamp((y + 0.5) * src->h / out->h - 0.5, 0.0, double(src->h - 1));
            const int a = int(at), b = std::min(a + 1, src->h - 1);
            const double f = at - a;
            Uint32 mixed = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const double ca = double(pixel(0, a) >> shift & 0xff), cb = double(pixel(0, b) >> shift & 0xff);
                mixed |= Uint32(std::lround(ca + (cb - ca) * f)) << shift;
            }
            const SDL_Rect row{0, y, out->w, 1};
            SDL_FillRect(out, &row, mixed);
        }
    }
    SDL_UnlockSurface(src);
    return rows;
}

}  // namespace

SceneRenderer::Texture SceneRenderer::spriteTexture(const std::string& name, int image, int pw, int ph) {
    const auto key = std::make_tuple(name, image, pw, ph);
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return {it->second, pw, ph};
    if (budgetMs_ > 0 && spentMs_ >= budgetMs_) {
        auto old = stale_.find({name, image});
        if (old != stale_.end()) {
            usedStale_ = true;
            return old->second;
        }
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_Texture* tex = nullptr;
    const engine::SpriteDef* def = catalogue_.sprite(name);
    if (def && def->svg) {
        const std::string svg = def->svg(image);
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
        // A picture with nothing in it is not drawn at all.
        SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, pw, ph);
        // The rasteriser keeps the picture's own shape, so a size rounded
        // one way across and the other down comes out a pixel short; made
        // to the size asked, every copy is one to one (a scaled copy on a
        // software renderer goes through temporary surfaces each time).
        if (s && (s->w != pw || s->h != ph)) {
            SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, s->format->format);
            if (sized && SDL_SoftStretchLinear(s, nullptr, sized, nullptr) == 0) std::swap(s, sized);
            SDL_FreeSurface(sized);
        }
        if (s && !allAlpha(s, false)) {
            tex = SDL_CreateTextureFromSurface(renderer_, s);
            // A picture with no transparent pixel (the backdrop) is copied,
            // not blended: much cheaper on a software renderer.
            if (tex && allAlpha(s, true)) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_FreeSurface(s);
        } else if (s) {
            SDL_FreeSurface(s);
        }
        SDL_RWclose(rw);
    }
    sprites_[key] = tex;  // a picture that fails to load is remembered as none
    const double ms = double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency());
    spentMs_ += ms;
    madeMs_ += ms;
    return {tex, pw, ph};
}

SDL_Texture* SceneRenderer::backdropTexture(const std::string& name, int image, int outW, int outH) {
    auto key = std::make_tuple(name, image, outW, outH);
    if (backdrop_.key == key) return backdrop_.texture;
    if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
    backdrop_ = {std::move(key), nullptr};
    const engine::SpriteDef* def = catalogue_.sprite(name);
    if (!def || !def->svg || outW <= 0 || outH <= 0) return nullptr;
    // Made at its own size (a smooth gradient needs no more) and stretched
    // smoothly once to the output's, so no output size rounds its bands apart.
    const std::string svg = def->svg(image);
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    SDL_Surface* art = IMG_LoadSizedSVG_RW(rw, def->width, def->height);
    SDL_RWclose(rw);
    if (!art) return nullptr;
    SDL_RendererInfo info{};
    const Uint32 format = SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0
                              ? info.texture_formats[0]
                              : Uint32(SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* small = SDL_ConvertSurfaceFormat(art, format, 0);
    SDL_FreeSurface(art);
    if (!small) return nullptr;
    // Drawn straight into the texture's own pixels: no surface of the
    // output's size to make and copy.
    backdrop_.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, outW, outH);
    SDL_Surface* out = nullptr;
    if (backdrop_.texture && SDL_LockTextureToSurface(backdrop_.texture, nullptr, &out) == 0) {
        if (!fillRows(small, out)) SDL_SoftStretchLinear(small, nullptr, out, nullptr);
        SDL_UnlockTexture(backdrop_.texture);
        SDL_SetTextureBlendMode(backdrop_.texture, SDL_BLENDMODE_NONE);
    } else if (backdrop_.texture) {
        SDL_DestroyTexture(backdrop_.texture);
        backdrop_.texture = nullptr;
    }
    SDL_FreeSurface(small);
    return backdrop_.texture;
}

SDL_Texture* SceneRenderer::frameTexture(int w, int h, int style, double scale) {
    const auto key = std::make_tuple(w, h, style);
    if (auto it = frames_.find(key); it != frames_.end()) return it->second;
    // A bright line on a dark one, seen on every background.
    const double t = std::max(2.0, 5 * scale), r = 3 * t;
    const char* colour = style == present::kFocusFrame ? "#ffffff" : style == present::kHintFrame ? "#7dd3fc" : "#ffd23f";
    char svg[640];
    std::snprintf(svg, sizeof svg,
                  "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d'>"
                  "<rect x='%.1f' y='%.1f' width='%.1f' height='%.1f' rx='%.1f' fill='none' stroke='#0b0d14' "
                  "stroke-width='%.1f'/>"
                  "<rect x='%.1f' y='%.1f' width='%.1f' height='%.1f' rx='%.1f' fill='none' stroke='%s' "
                  "stroke-width='%.1f'/></svg>",
                  w, h, t, t, w - 2 * t, h - 2 * t, r, 2 * t, t, t, w - 2 * t, h - 2 * t, r, colour, t);
    SDL_Texture* tex = nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(svg, int(std::strlen(svg)));
    if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h)) {
        tex = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
    }
    SDL_RWclose(rw);
    frames_[key] = tex;
    return tex;
}

SDL_Texture* SceneRenderer::textTexture(const std::string& text, int pointSize, int& w, int& h) {
    auto it = texts_.find(std::pair<int, std::string_view>{pointSize, text});
    if (it == texts_.end()) {
        if (texts_.size() >= kMaxTexts) {
            for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
            texts_.clear();
        }
        SDL_Texture* tex = nullptr;
        int tw = 0, th = 0;
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font(pointSize), text.c_str(), SDL_Color{255, 255, 255, 255})) {
            tex = SDL_CreateTextureFromSurface(renderer_, s);
            tw = s->w;
            th = s->h;
            SDL_FreeSurface(s);
        }
        it = texts_.emplace(std::pair<int, std::string>{pointSize, text}, Text{tex, tw, th}).first;
    }
    w = it->second.w;
    h = it->second.h;
    return it->second.texture;
}

void SceneRenderer::render(const present::Picture& picture, int outW, int outH, const engine::Viewport& vp) {
    present::Layout one;
    one.base = vp;
    render(picture, outW, outH, one);
}

void SceneRenderer::render(const present::Picture& picture, int outW, int outH, const present::Layout& layout) {
    if (layout.base.scale != lastScale_) {  // textures are made for one scale
        clearCaches();
        lastScale_ = layout.base.scale;
        // The first picture at a new scale costs the most to show (a new
        // window surface, all of it sent): it makes nothing that has a
        // stand-in, and the renders after it make the rest.
        spentMs_ = budgetMs_;
    } else {
        spentMs_ = 0;
    }
    usedStale_ = false;
    madeMs_ = 0;
    const auto* first = picture.empty() ? nullptr : std::get_if<present::Sprite>(&picture.front());
    if (!first || !first->fill) {
        // A filled rectangle rather than a clear, so a clip rectangle holds.
        SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
        SDL_RenderFillRect(renderer_, nullptr);
    }

    // Place each picture on whole output pixels so edges stay sharp. A
    // picture between room pixels (mid-slide) keeps the size it has at the
    // nearest whole one, so one texture serves the whole slide.
    for (const present::Item& item : picture) {
        const engine::Viewport& vp = layout.viewOf(item, catalogue_);
        auto px = [&](double roomX, double offset) { return std::lround(offset + roomX * vp.scale); };
        const int pointSize = std::max(1, int(std::lround(kFontRoomPixels * vp.scale)));
        if (const auto* s = std::get_if<present::Sprite>(&item)) {
            const engine::SpriteDef* def = catalogue_.sprite(s->sprite);
            if (!def || def->height <= 0) continue;
            if (s->fill) {
                // The backdrop: made once at its own size (a smooth gradient
                // needs no more) and stretched over the whole output, so no
                // output size rounds its bands apart.
                if (SDL_Texture* tex = backdropTexture(s->sprite, s->image, outW, outH)) {
                    const SDL_Rect dst{0, 0, outW, outH};
                    SDL_RenderCopy(renderer_, tex, nullptr, &dst);
                }
                continue;
            }
            const double x0 = std::round(s->x) - def->originX, y0 = std::round(s->y) - def->originY;
            const int pw = int(px(x0 + def->width, vp.offsetX) - px(x0, vp.offsetX));
            const int ph = int(px(y0 + def->height, vp.offsetY) - px(y0, vp.offsetY));
            if (pw <= 0 || ph <= 0) continue;
            const Texture made = spriteTexture(s->sprite, s->image, pw, ph);
            SDL_Texture* tex = made.texture;
            if (!tex) continue;
            SDL_Rect dst{int(px(s->x - def->originX, vp.offsetX)), int(px(s->y - def->originY, vp.offsetY)), pw, ph};
            SDL_Rect src{0, 0, pw, ph};
            if (s->clip) {  // cut to the clip, the source with it
                const int cl = int(px(s->clip->left, vp.offsetX)), ct = int(px(s->clip->top, vp.offsetY));
                const int cr = int(px(s->clip->right, vp.offsetX)), cb = int(px(s->clip->bottom, vp.offsetY));
                const int l = std::max(dst.x, cl), t = std::max(dst.y, ct);
                const int r = std::min(dst.x + dst.w, cr), b = std::min(dst.y + dst.h, cb);
                if (r <= l || b <= t) continue;
                src = {l - dst.x, t - dst.y, r - l, b - t};
                dst = {l, t, r - l, b - t};
            }
            if (made.w != pw || made.h != ph) {  // a stand-in from the old scale
                src = {src.x * made.w / pw, src.y * made.h / ph, std::max(1, src.w * made.w / pw),
                       std::max(1, src.h * made.h / ph)};
            }
            if (s->tint == present::kPressed) {  // sunk a little, and darker
                dst.y += int(std::lround(3 * vp.scale));
                SDL_SetTextureColorMod(tex, 190, 190, 190);
                SDL_RenderCopy(renderer_, tex, &src, &dst);
                SDL_SetTextureColorMod(tex, 255, 255, 255);
            } else {
                SDL_RenderCopy(renderer_, tex, &src, &dst);
                if (s->tint == present::kHover || s->glow > 0) {  // lit: the picture added once more, faintly
                    SDL_BlendMode mode;
                    SDL_GetTextureBlendMode(tex, &mode);
                    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
                    SDL_SetTextureAlphaMod(tex, Uint8(s->glow > 0 ? std::min(255, s->glow) : 40));
                    SDL_RenderCopy(renderer_, tex, &src, &dst);
                    SDL_SetTextureAlphaMod(tex, 255);
                    SDL_SetTextureBlendMode(tex, mode);
                }
            }
        } else if (const auto* t = std::get_if<engine::TextDraw>(&item)) {
            text(t->text, int(px(t->x, vp.offsetX)), int(px(t->y, vp.offsetY)), pointSize);
        } else if (const auto* f = std::get_if<present::Frame>(&item)) {
            const int l = int(px(f->box.left, vp.offsetX)), t = int(px(f->box.top, vp.offsetY));
            const int w = int(px(f->box.right, vp.offsetX)) - l, h = int(px(f->box.bottom, vp.offsetY)) - t;
            if (w <= 0 || h <= 0) continue;
            if (SDL_Texture* tex = frameTexture(w, h, f->style, vp.scale)) {
                const SDL_Rect dst{l, t, w, h};
                SDL_RenderCopy(renderer_, tex, nullptr, &dst);
            }
        }
    }
    if (!usedStale_) dropStale();  // the new scale is whole
}

void SceneRenderer::text(const std::string& text, int x, int y, int pointSize) {
    int w = 0, h = 0;
    if (SDL_Texture* tex = textTexture(text, pointSize, w, h)) {
        const SDL_Rect dst{x - w / 2, y, w, h};
        SDL_RenderCopy(renderer_, tex, nullptr, &dst);
    }
}

}  // namespace platform
