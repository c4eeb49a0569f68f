/*
 * Draws a picture into an in-memory surface with SDL's software renderer, then saves it as a PNG.
 * The scene goes down first and the session's overlay panels and labels over it, in list order.
 * The finished surface is encoded into a string, which goes to the file in one write. Each failure
 * leaves its message in the caller's error string and gives false.
 */
#include "platform/headless/screenshot.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/engine.hpp"
#include "platform/render/scene_renderer.hpp"
#include "platform/shared/safe_file.hpp"
#include "platform/shared/text.hpp"

namespace platform {

namespace {

// An SDL stream that appends whatever is written to a string.
bool encodePng(SDL_Surface* surface, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* c) { return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
    // Seeking moves nothing and reports the end, since bytes are only ever appended.
    rw->seek = [](SDL_RWops* c, Sint64, int) { return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) { return size_t(0); };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) {
        static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
        return n;
    };
    rw->close = [](SDL_RWops* c) {
        SDL_FreeRW(c);
        return 0;
    };
    // The 1 hands the stream over: saving closes it, which runs the close handler that frees it.
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}

}  // namespace

bool writeScreenshot(const present::Picture& picture, const present::Layout& layout, int width, int height,
                     const engine::Catalogue& catalogue, const std::string& fontPath, const std::string& file,
                     std::string& error, const std::vector<present::AdItem>& over) {
    // A FIFO or a device would hang the font's loading: only a plain file.
    if (const FileRead font = readRegularFile(fontPath, 0);
        font.status != FileRead::Ok && font.status != FileRead::TooLarge) {
        error = "cannot read the font file " + quoted(fontPath) + ": " + font.error;
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot make a picture: ") + SDL_GetError();
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    bool ok = renderer != nullptr;
    if (!ok) error = std::string("cannot make a renderer: ") + SDL_GetError();
    if (ok) {
        try {
            SceneRenderer scene(renderer, catalogue, fontPath, surface->format->format);
            // This leaves the draw blend mode at none, so blending must be set after it or a
            // translucent panel would replace what is beneath.
            scene.render(picture, width, height, layout);
            // What the session draws over the picture (a menu's screen), in points, as the window does.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            for (const present::AdItem& item : over) {
                if (const auto* p = std::get_if<present::Panel>(&item)) {
                    // Edges are rounded, not the width, so touching panels share an edge: x 10.4
                    // and w 20.3 give 10 to 31, 21 wide, and a neighbour at 30.7 starts at 31.
                    const SDL_Rect r{int(std::lround(p->x)), int(std::lround(p->y)),
                                     int(std::lround(p->x + p->w)) - int(std::lround(p->x)),
                                     int(std::lround(p->y + p->h)) - int(std::lround(p->y))};
                    SDL_SetRenderDrawColor(renderer, p->rgba[0], p->rgba[1], p->rgba[2], p->rgba[3]);
                    SDL_RenderFillRect(renderer, &r);
                } else if (const auto* l = std::get_if<present::Label>(&item)) {
                    scene.text(l->text, int(std::lround(l->x)), int(std::lround(l->y)), int(std::lround(l->size)));
                }
            }
            // Carries out the queued drawing; the surface is complete only after this.
            SDL_RenderPresent(renderer);
        } catch (const std::runtime_error& e) {
            error = e.what();
            ok = false;
        }
    }
    if (ok) {
        // Made in memory and written whole, so a failed write never leaves
        // half a picture over a good one.
        std::string png;
        if (!encodePng(surface, png)) {
            error = std::string("cannot make the PNG: ") + IMG_GetError();
            ok = false;
        } else if (const auto e = writeFileAtomically(file, png, 0666)) {
            // Runner::screenshot looks for this opening, "cannot write ", to end the run with
            // status 1 instead of 2.
            error = "cannot write " + quoted(file) + ": " + *e;
            ok = false;
        }
    }
    // The scene, local to the try block, has already destroyed its textures; the renderer goes
    // before the surface it draws on.
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace platform
