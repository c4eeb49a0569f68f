#include "platform/headless/screenshot.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/engine.hpp"
#include "platform/render/scene_renderer.hpp"
#include "present/view.hpp"

namespace platform {

bool writeScreenshot(const present::Picture& picture, const present::Layout& layout, int width, int height,
                     const engine::Catalogue& catalogue, const std::string& fontPath, const std::string& file,
                     std::string& error) {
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
            SceneRenderer scene(renderer, catalogue, fontPath);
            scene.render(picture, width, height, layout);
            SDL_RenderPresent(renderer);
        } catch (const std::runtime_error& e) {
            error = e.what();
            ok = false;
        }
    }
    if (ok) {
        // Every write is checked, the close too: a full disk shows there.
        errno = 0;
        SDL_RWops* out = SDL_RWFromFile(file.c_str(), "wb");
        if (!out) {
            error = "cannot write " + file + ": " + (errno ? std::strerror(errno) : SDL_GetError());
            ok = false;
        } else {
            const bool saved = IMG_SavePNG_RW(surface, out, 0) == 0;
            const int saveErrno = errno;
            const bool closed = SDL_RWclose(out) == 0;
            if (!saved || !closed) {
                const int e = !saved && saveErrno ? saveErrno : errno;
                error = "cannot write " + file + ": " + (e ? std::strerror(e) : IMG_GetError());
                ok = false;
            }
        }
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace platform
