#include "platform/render/scene_renderer.hpp"

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

#include <SDL_image.h>

#include "engine/engine.hpp"
#include "present/controls.hpp"

namespace platform {

namespace {
constexpr SDL_Color kBars{8, 10, 18, 255};      // under a picture that brings no backdrop
constexpr std::size_t kMaxTexts = 256;          // the timer makes a new text every second
}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const engine::Catalogue& catalogue, std::string fontPath,
                             Uint32 outputFormat)
    : renderer_(renderer), catalogue_(catalogue), fontPath_(std::move(fontPath)) {
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("cannot start font rendering: ") + TTF_GetError());
    font(kFontRoomPixels);  // fail now, not at the first text
    SDL_RendererInfo info{};
    softwareRenderer_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    software_ = softwareRenderer_;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    if (outputFormat == SDL_PIXELFORMAT_UNKNOWN && window) outputFormat = SDL_GetWindowPixelFormat(window);
    // A format a renderer takes for textures; a GPU's own conversion costs nothing.
    if (outputFormat != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(outputFormat) == 4 && software_)
        outFormat_ = outputFormat;
    else if (info.num_texture_formats > 0)
        outFormat_ = info.texture_formats[0];
}

SDL_Texture* SceneRenderer::solidTexture(SDL_Surface* s) {
    SDL_Surface* own = SDL_ConvertSurfaceFormat(s, outFormat_, 0);
    if (!own) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, outFormat_, SDL_TEXTUREACCESS_STATIC, own->w, own->h);
    if (t && SDL_UpdateTexture(t, nullptr, own->pixels, own->pitch) == 0) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    } else if (t) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    SDL_FreeSurface(own);
    return t;
}

SceneRenderer::~SceneRenderer() {
    clearCaches();
    dropStale();
    dropFlats();
    if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
}

void SceneRenderer::dropFlats() {
    for (Flat& f : flats_)
        if (f.texture) SDL_DestroyTexture(f.texture);
    flats_.clear();
}

void SceneRenderer::clearCaches() {
    if (budgetMs_ > 0 && stale_.empty()) {
        // Kept, one per picture, to stand in while the new scale is made.
        for (auto& [key, t] : sprites_) {
            auto& [name, image, w, h] = key;
            if (t.solid) SDL_DestroyTexture(t.solid);
            Texture old;
            old.texture = t.texture, old.w = w, old.h = h;
            if (!t.texture || !stale_.emplace(std::make_pair(name, image), std::move(old)).second)
                SDL_DestroyTexture(t.texture);
        }
    } else {
        for (auto& [key, t] : sprites_) {
            SDL_DestroyTexture(t.texture);
            if (t.solid) SDL_DestroyTexture(t.solid);
        }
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
    dropFlats();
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
// For a picture whose every row is one colour (the backdrop's bands), the
// colour of each of `outH` rows when it is stretched to that height: each
// blends the two rows of the source about it, as a linear stretch does.
// Empty for any other picture.
std::vector<Uint32> rowPixels(SDL_Surface* src, int outH) {
    std::vector<Uint32> out;
    if (src->format->BytesPerPixel != 4 || src->h < 1 || outH < 1) return out;
    if (SDL_LockSurface(src) != 0) return out;
    const auto pixel = [src](int x, int y) {
        Uint32 p = 0;
        std::memcpy(&p, static_cast<const Uint8*>(src->pixels) + y * src->pitch + x * 4, 4);
        return p;
    };
    bool rows = true;
    for (int y = 0; y < src->h && rows; ++y)
        for (int x = 1; x < src->w && rows; ++x) rows = pixel(x, y) == pixel(0, y);
    if (rows) {
        out.reserve(std::size_t(outH));
        for (int y = 0; y < outH; ++y) {
            const double at = std::clamp((y + 0.5) * src->h / outH - 0.5, 0.0, double(src->h - 1));
            const int a = int(at), b = std::min(a + 1, src->h - 1);
            const double f = at - a;
            Uint32 mixed = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const double ca = double(pixel(0, a) >> shift & 0xff), cb = double(pixel(0, b) >> shift & 0xff);
                mixed |= Uint32(std::lround(ca + (cb - ca) * f)) << shift;
            }
            out.push_back(mixed);
        }
    }
    SDL_UnlockSurface(src);
    return out;
}

// Below this many pixels a picture is drawn in one piece: five copies cost
// more than the blending they save.
constexpr int kLeastSplit = 96 * 96;
// A translucent picture smaller than this is blended as it is, not composed
// with the backdrop ahead (the composed copy would be remade as it moves).
constexpr int kLeastFlat = 256 * 256;
// The backdrop is filled, not copied, on outputs larger than this.
constexpr long kLeastFilled = 4096L * 1024;

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// `rects` less `hole`: each rectangle it cuts gives the parts above and
// below it, and beside it between them.
void subtract(std::vector<SDL_Rect>& rects, const SDL_Rect& hole, std::vector<SDL_Rect>& scratch) {
    scratch.clear();
    for (const SDL_Rect& r : rects) {
        if (!overlaps(r, hole)) {
            scratch.push_back(r);
            continue;
        }
        const int top = std::max(r.y, hole.y), bottom = std::min(r.y + r.h, hole.y + hole.h);
        if (r.y < top) scratch.push_back({r.x, r.y, r.w, top - r.y});
        if (bottom < r.y + r.h) scratch.push_back({r.x, bottom, r.w, r.y + r.h - bottom});
        if (r.x < hole.x) scratch.push_back({r.x, top, hole.x - r.x, bottom - top});
        if (hole.x + hole.w < r.x + r.w) scratch.push_back({hole.x + hole.w, top, r.x + r.w - hole.x - hole.w, bottom - top});
    }
    rects.swap(scratch);
}

// The opaque middle of a picture as a cross: the run of opaque pixels
// across its middle row, taken up and down as far as every row is opaque
// along all of it, and the same from its middle column. None when that is
// under half the picture (one mostly translucent, or with a hole in it).
std::vector<SDL_Rect> opaqueCross(SDL_Surface* s) {
    if (s->format->BytesPerPixel != 4 || !s->format->Amask || s->w * s->h < kLeastSplit) return {};
    if (SDL_LockSurface(s) != 0) return {};
    const Uint32 mask = s->format->Amask;
    const auto opaque = [s, mask](int x, int y) {
        Uint32 p = 0;
        std::memcpy(&p, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
        return (p & mask) == mask;
    };
    // The band about the middle, across (or, turned, down) the picture.
    const auto band = [&](bool across) {
        const int along = across ? s->w : s->h, over = across ? s->h : s->w;
        const auto at = [&](int a, int o) { return across ? opaque(a, o) : opaque(o, a); };
        const int mid = over / 2;
        int lo = along / 2, hi = lo;
        if (!at(lo, mid)) return SDL_Rect{};
        while (lo > 0 && at(lo - 1, mid)) --lo;
        while (hi < along && at(hi, mid)) ++hi;
        const auto whole = [&](int o) {
            for (int a = lo; a < hi; ++a)
                if (!at(a, o)) return false;
            return true;
        };
        int first = mid, last = mid;
        while (first > 0 && whole(first - 1)) --first;
        while (last < over && whole(last)) ++last;
        return across ? SDL_Rect{lo, first, hi - lo, last - first} : SDL_Rect{first, lo, last - first, hi - lo};
    };
    const SDL_Rect wide = band(true), tall = band(false);
    SDL_UnlockSurface(s);
    std::vector<SDL_Rect> out{wide}, scratch;
    if (tall.w > 0 && tall.h > 0) {
        std::vector<SDL_Rect> rest{tall};
        subtract(rest, wide, scratch);
        out.insert(out.end(), rest.begin(), rest.end());
    }
    long area = 0;
    for (const SDL_Rect& r : out) area += long(r.w) * r.h;
    if (2 * area < long(s->w) * s->h) return {};
    return out;
}

}  // namespace

SDL_Surface* SceneRenderer::rasterise(const std::string& name, int image, int pw, int ph) {
    const engine::SpriteDef* def = catalogue_.sprite(name);
    if (!def || !def->svg) return nullptr;
    const std::string svg = def->svg(image);
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, pw, ph);
    SDL_RWclose(rw);
    // The rasteriser keeps the picture's own shape, so a size rounded one
    // way across and the other down comes out a pixel short; made to the
    // size asked, every copy is one to one (a scaled copy on a software
    // renderer goes through temporary surfaces each time).
    if (s && (s->w != pw || s->h != ph)) {
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, s->format->format);
        if (sized && SDL_SoftStretchLinear(s, nullptr, sized, nullptr) == 0) std::swap(s, sized);
        SDL_FreeSurface(sized);
    }
    // A picture with nothing in it is not drawn at all.
    if (s && allAlpha(s, false)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    return s;
}

const SceneRenderer::Texture* SceneRenderer::spriteTexture(const std::string& name, int image, int pw, int ph) {
    const auto key = std::make_tuple(name, image, pw, ph);
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second.texture ? &it->second : nullptr;
    if (budgetMs_ > 0 && spentMs_ >= budgetMs_) {
        auto old = stale_.find({name, image});
        if (old != stale_.end()) {
            usedStale_ = true;
            return &old->second;
        }
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    Texture made;
    made.w = pw;
    made.h = ph;
    if (SDL_Surface* s = rasterise(name, image, pw, ph)) {
        // A picture with no transparent pixel is copied, not blended: much
        // cheaper on a software renderer.
        const bool opaque = allAlpha(s, true);
        made.texture = opaque ? solidTexture(s) : SDL_CreateTextureFromSurface(renderer_, s);
        if (made.texture && !opaque && software_) {
            made.opaque = opaqueCross(s);
            if (!made.opaque.empty()) made.solid = solidTexture(s);
            if (made.solid) {
                made.blended = {SDL_Rect{0, 0, pw, ph}};
                std::vector<SDL_Rect> scratch;
                for (const SDL_Rect& r : made.opaque) subtract(made.blended, r, scratch);
            } else {
                made.opaque.clear();
            }
        }
        SDL_FreeSurface(s);
    }
    Texture& kept = sprites_[key] = std::move(made);  // a picture that fails to load is remembered as none
    const double ms = double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency());
    spentMs_ += ms;
    madeMs_ += ms;
    return kept.texture ? &kept : nullptr;
}

SDL_Texture* SceneRenderer::flatTexture(const std::string& name, int image, const SDL_Rect& dst) {
    auto it = std::find_if(flats_.begin(), flats_.end(), [&](const Flat& f) {
        return f.image == image && f.at.x == dst.x && f.at.y == dst.y && f.at.w == dst.w && f.at.h == dst.h &&
               f.sprite == name;
    });
    if (it == flats_.end()) return nullptr;
    it->seen = true;
    if (it->texture || it->fresh || it->tried || !backdrop_.drawn()) return it->texture;
    it->tried = true;  // made once: a failure is not tried again at every frame
    // The backdrop's pixels under it, then the picture blended over them,
    // as the renderer would have blended it.
    SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, outFormat_);
    void* pixels = nullptr;
    int pitch = 0;
    bool under = false;
    if (flat && !backdrop_.bands.empty()) {
        fillBackdrop(flat, dst);
        under = true;
    } else if (flat && SDL_LockTexture(backdrop_.texture, &dst, &pixels, &pitch) == 0) {
        // A software renderer's texture keeps its pixels.
        if (SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels, dst.w, dst.h, 32, pitch, outFormat_)) {
            SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
            under = SDL_BlitSurface(from, nullptr, flat, nullptr) == 0;
            SDL_FreeSurface(from);
        }
        SDL_UnlockTexture(backdrop_.texture);
    }
    if (under) {
        if (SDL_Surface* art = rasterise(name, image, dst.w, dst.h)) {
            SDL_SetSurfaceBlendMode(art, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(art, nullptr, flat, nullptr);
            SDL_FreeSurface(art);
            it->texture = solidTexture(flat);
        }
    }
    SDL_FreeSurface(flat);
    if (it->texture) {  // the picture alone is not needed while it stays
        auto plain = sprites_.find(std::make_tuple(name, image, dst.w, dst.h));
        if (plain != sprites_.end()) {
            SDL_DestroyTexture(plain->second.texture);
            if (plain->second.solid) SDL_DestroyTexture(plain->second.solid);
            sprites_.erase(plain);
        }
    }
    return it->texture;
}

const SceneRenderer::Backdrop& SceneRenderer::backdrop(const std::string& name, int image, int outW, int outH) {
    auto key = std::make_tuple(name, image, outW, outH);
    if (backdrop_.key == key) return backdrop_;
    if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
    backdrop_ = {std::move(key), nullptr, {}};
    dropFlats();  // composed with the old one
    const engine::SpriteDef* def = catalogue_.sprite(name);
    if (!def || !def->svg || outW <= 0 || outH <= 0) return backdrop_;
    // Made at its own size (a smooth gradient needs no more) and stretched
    // smoothly once to the output's, so no output size rounds its bands
    // apart: from its bands when it has them, a column of one pixel each
    // (rasterising a tall picture of many shapes takes milliseconds).
    SDL_Surface* small = nullptr;
    if (const std::vector<std::uint32_t> bands = def->bands ? def->bands(image) : std::vector<std::uint32_t>{};
        !bands.empty()) {
        small = SDL_CreateRGBSurfaceWithFormat(0, 1, int(bands.size()), 32, outFormat_);
        for (int y = 0; small && y < small->h; ++y) {
            const std::uint32_t c = bands[std::size_t(y)];
            const SDL_Rect row{0, y, 1, 1};
            SDL_FillRect(small, &row, SDL_MapRGB(small->format, Uint8(c >> 16), Uint8(c >> 8), Uint8(c)));
        }
    } else {
        const std::string svg = def->svg(image);
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
        SDL_Surface* art = IMG_LoadSizedSVG_RW(rw, def->width, def->height);
        SDL_RWclose(rw);
        if (!art) return backdrop_;
        small = SDL_ConvertSurfaceFormat(art, outFormat_, 0);
        SDL_FreeSurface(art);
    }
    if (!small) return backdrop_;
    const std::vector<Uint32> rows = rowPixels(small, outH);
    // Filling streams past the cache (SDL's fill does): slower than a copy
    // while the picture fits in the cache, faster beyond (at 2160x3840 a
    // whole redraw takes 2.4 ms filled against 2.9 copied; at 450x800,
    // 0.28 against 0.19).
    if (software_ && !rows.empty() && long(outW) * outH > kLeastFilled) {
        for (int y = 0; y < outH; ++y) {
            if (backdrop_.bands.empty() || rows[std::size_t(y)] != rows[std::size_t(y) - 1]) {
                SDL_Color c{};
                SDL_GetRGBA(rows[std::size_t(y)], small->format, &c.r, &c.g, &c.b, &c.a);
                backdrop_.bands.push_back({{0, y, outW, 0}, c});
            }
            ++backdrop_.bands.back().rows.h;
        }
    } else {
        // Drawn straight into the texture's own pixels: no surface of the
        // output's size to make and copy.
        backdrop_.texture = SDL_CreateTexture(renderer_, outFormat_, SDL_TEXTUREACCESS_STREAMING, outW, outH);
        SDL_Surface* out = nullptr;
        if (backdrop_.texture && SDL_LockTextureToSurface(backdrop_.texture, nullptr, &out) == 0) {
            if (rows.empty()) {
                SDL_SoftStretchLinear(small, nullptr, out, nullptr);
            } else {
                for (int y = 0; y < outH; ++y) {
                    const SDL_Rect row{0, y, outW, 1};
                    SDL_FillRect(out, &row, rows[std::size_t(y)]);
                }
            }
            SDL_UnlockTexture(backdrop_.texture);
            SDL_SetTextureBlendMode(backdrop_.texture, SDL_BLENDMODE_NONE);
        } else if (backdrop_.texture) {
            SDL_DestroyTexture(backdrop_.texture);
            backdrop_.texture = nullptr;
        }
    }
    SDL_FreeSurface(small);
    return backdrop_;
}

void SceneRenderer::fillBackdrop(const std::vector<SDL_Rect>& parts) {
    // One fill of all the parts in each band: a fill costs far more to
    // queue than to draw.
    for (const Band& b : backdrop_.bands) {
        bandParts_.clear();
        for (const SDL_Rect& d : parts) {
            const int top = std::max(d.y, b.rows.y), bottom = std::min(d.y + d.h, b.rows.y + b.rows.h);
            if (top < bottom) bandParts_.push_back({d.x, top, d.w, bottom - top});
        }
        if (bandParts_.empty()) continue;
        SDL_SetRenderDrawColor(renderer_, b.colour.r, b.colour.g, b.colour.b, b.colour.a);
        SDL_RenderFillRects(renderer_, bandParts_.data(), int(bandParts_.size()));
    }
}

void SceneRenderer::fillBackdrop(SDL_Surface* into, const SDL_Rect& at) {
    for (const Band& b : backdrop_.bands) {
        if (b.rows.y >= at.y + at.h || b.rows.y + b.rows.h <= at.y) continue;
        const int top = std::max(at.y, b.rows.y), bottom = std::min(at.y + at.h, b.rows.y + b.rows.h);
        const SDL_Rect part{0, top - at.y, at.w, bottom - top};
        SDL_FillRect(into, &part, SDL_MapRGBA(into->format, b.colour.r, b.colour.g, b.colour.b, b.colour.a));
    }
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
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);  // fills replace what is under them
    if (!first || !first->fill) {
        // A filled rectangle rather than a clear, so a clip rectangle holds.
        SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
        SDL_RenderFillRect(renderer_, nullptr);
    }

    // Place each picture on whole output pixels so edges stay sharp. A
    // picture between room pixels (mid-slide) keeps the size it has at the
    // nearest whole one, so one texture serves the whole slide.
    copies_.clear();
    std::size_t sinceBackdrop = 0;  // the first copy after the backdrop
    bool overBackdrop = false;      // composing with it may pay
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
                const Backdrop& b = backdrop(s->sprite, s->image, outW, outH);
                if (b.drawn()) {
                    const SDL_Rect all{0, 0, outW, outH};
                    Copy c{b.texture, all, all, true};
                    c.backdrop = !b.texture;
                    copies_.push_back(c);
                    sinceBackdrop = copies_.size();
                    overBackdrop = software_;
                }
                continue;
            }
            const double x0 = std::round(s->x) - def->originX, y0 = std::round(s->y) - def->originY;
            const int pw = int(px(x0 + def->width, vp.offsetX) - px(x0, vp.offsetX));
            const int ph = int(px(y0 + def->height, vp.offsetY) - px(y0, vp.offsetY));
            if (pw <= 0 || ph <= 0) continue;
            SDL_Rect dst{int(px(s->x - def->originX, vp.offsetX)), int(px(s->y - def->originY, vp.offsetY)), pw, ph};
            std::optional<SDL_Rect> cut;  // the clip, in output pixels
            if (s->clip) {
                const int cl = int(px(s->clip->left, vp.offsetX)), ct = int(px(s->clip->top, vp.offsetY));
                cut = SDL_Rect{cl, ct, int(px(s->clip->right, vp.offsetX)) - cl,
                               int(px(s->clip->bottom, vp.offsetY)) - ct};
                if (!overlaps(dst, *cut)) continue;
            }
            // Composed with the backdrop, when it lies over that alone.
            const bool mayFlatten =
                overBackdrop && !cut && s->tint == 0 && s->glow == 0 && pw * ph >= kLeastFlat && dst.x >= 0 &&
                dst.y >= 0 && dst.x + pw <= outW && dst.y + ph <= outH &&
                std::none_of(copies_.begin() + std::ptrdiff_t(sinceBackdrop), copies_.end(),
                             [&](const Copy& c) { return overlaps(c.dst, dst); });
            if (mayFlatten) {
                if (SDL_Texture* flat = flatTexture(s->sprite, s->image, dst)) {
                    copies_.push_back({flat, {0, 0, pw, ph}, dst, true});
                    continue;
                }
            }
            const Texture* made = spriteTexture(s->sprite, s->image, pw, ph);
            if (!made) continue;
            SDL_BlendMode mode = SDL_BLENDMODE_NONE;
            SDL_GetTextureBlendMode(made->texture, &mode);
            const bool whole = made->w == pw && made->h == ph;  // else a stand-in from the old scale
            if (mayFlatten && whole && made->opaque.empty() && mode == SDL_BLENDMODE_BLEND &&
                std::none_of(flats_.begin(), flats_.end(), [&](const Flat& f) {
                    return f.image == s->image && f.at.x == dst.x && f.at.y == dst.y && f.sprite == s->sprite;
                })) {
                flats_.push_back(Flat{s->sprite, s->image, dst, nullptr, true, true});  // composed if it stays
            }
            Copy base{made->texture, {}, {}, mode == SDL_BLENDMODE_NONE, !whole};
            if (s->tint == present::kPressed) {  // sunk a little, and darker
                const int sink = int(std::lround(3 * vp.scale));
                dst.y += sink;
                if (cut) cut->y += sink;
                base.dim = 190;
            }
            // Part of the picture, one to one (a stand-in's source scaled
            // from the size it was made at), cut to the clip.
            auto part = [&](Copy c, SDL_Rect src) {
                SDL_Rect d{dst.x + src.x, dst.y + src.y, src.w, src.h};
                if (cut) {
                    const int l = std::max(d.x, cut->x), top = std::max(d.y, cut->y);
                    const int r = std::min(d.x + d.w, cut->x + cut->w), b = std::min(d.y + d.h, cut->y + cut->h);
                    src = {src.x + l - d.x, src.y + top - d.y, r - l, b - top};
                    d = {l, top, r - l, b - top};
                }
                if (d.w <= 0 || d.h <= 0) return;
                if (!whole) {
                    src = {src.x * made->w / pw, src.y * made->h / ph, std::max(1, src.w * made->w / pw),
                           std::max(1, src.h * made->h / ph)};
                }
                c.src = src;
                c.dst = d;
                copies_.push_back(c);
            };
            if (made->solid && whole) {  // the opaque middle copied, the rest blended
                Copy solid = base;
                solid.texture = made->solid;
                solid.opaque = true;
                for (const SDL_Rect& r : made->opaque) part(solid, r);
                for (const SDL_Rect& r : made->blended) part(base, r);
            } else {
                part(base, {0, 0, pw, ph});
            }
            if (s->tint == present::kHover || s->glow > 0) {  // lit: the picture added once more, faintly
                Copy lit = base;
                lit.opaque = false;
                lit.add = Uint8(s->glow > 0 ? std::min(255, s->glow) : 40);
                part(lit, {0, 0, pw, ph});
            }
        } else if (const auto* t = std::get_if<engine::TextDraw>(&item)) {
            int w = 0, h = 0;
            const int x = int(px(t->x, vp.offsetX)), y = int(px(t->y, vp.offsetY));
            if (SDL_Texture* tex = textTexture(t->text, pointSize, w, h))
                copies_.push_back({tex, {0, 0, w, h}, {x - w / 2, y, w, h}});
        } else if (const auto* f = std::get_if<present::Frame>(&item)) {
            const int l = int(px(f->box.left, vp.offsetX)), t = int(px(f->box.top, vp.offsetY));
            const int w = int(px(f->box.right, vp.offsetX)) - l, h = int(px(f->box.bottom, vp.offsetY)) - t;
            if (w <= 0 || h <= 0) continue;
            if (SDL_Texture* tex = frameTexture(w, h, f->style, vp.scale)) copies_.push_back({tex, {0, 0, w, h}, {l, t, w, h}});
        }
    }
    runCopies();
    // A composed picture not drawn this time has moved or gone.
    for (Flat& f : flats_)
        if (!f.seen && f.texture) SDL_DestroyTexture(f.texture);
    flats_.erase(std::remove_if(flats_.begin(), flats_.end(), [](const Flat& f) { return !f.seen; }), flats_.end());
    for (Flat& f : flats_) f.seen = f.fresh = false;
    if (!usedStale_) dropStale();  // the new scale is whole
}

void SceneRenderer::runCopies() {
    for (std::size_t i = 0; i < copies_.size(); ++i) {
        const Copy& c = copies_[i];
        parts_.clear();
        parts_.push_back(c.dst);
        // A large copy skips what later opaque ones cover (the backdrop
        // under the board, the board's well under its tiles): on a
        // software renderer every pixel drawn is paid for.
        if (software_ && !c.scaled && long(c.dst.w) * c.dst.h >= kLeastFlat) {
            for (std::size_t j = i + 1; j < copies_.size() && !parts_.empty(); ++j)
                if (copies_[j].opaque && !copies_[j].scaled && overlaps(copies_[j].dst, c.dst))
                    subtract(parts_, copies_[j].dst, scratch_);
        }
        if (c.dim != 255) SDL_SetTextureColorMod(c.texture, c.dim, c.dim, c.dim);
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        if (c.add) {
            SDL_GetTextureBlendMode(c.texture, &mode);
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_ADD);
            SDL_SetTextureAlphaMod(c.texture, c.add);
        }
        if (c.backdrop) {
            fillBackdrop(parts_);
            continue;
        }
        for (const SDL_Rect& d : parts_) {
            if (c.scaled) {
                SDL_RenderCopy(renderer_, c.texture, &c.src, &d);
                continue;
            }
            const SDL_Rect src{c.src.x + d.x - c.dst.x, c.src.y + d.y - c.dst.y, d.w, d.h};
            SDL_RenderCopy(renderer_, c.texture, &src, &d);
        }
        if (c.add) {
            SDL_SetTextureAlphaMod(c.texture, 255);
            SDL_SetTextureBlendMode(c.texture, mode);
        }
        if (c.dim != 255) SDL_SetTextureColorMod(c.texture, 255, 255, 255);
    }
}

void SceneRenderer::text(const std::string& text, int x, int y, int pointSize) {
    int w = 0, h = 0;
    if (SDL_Texture* tex = textTexture(text, pointSize, w, h)) {
        const SDL_Rect dst{x - w / 2, y, w, h};
        SDL_RenderCopy(renderer_, tex, nullptr, &dst);
    }
}

}  // namespace platform
