#include "platform/desktop/renderer_choice.hpp"

#include <cstring>
#include <stdexcept>
#include <string>

#include <SDL_syswm.h>

namespace platform {

namespace {

// False when the window is on an X server that offers no direct rendering
// (no DRI and no vendor GLX): GL there would be a software rasteriser.
// Asking costs a round trip, where creating a GL context costs tens of
// milliseconds. Other window systems are not asked.
bool mayHaveDirectGl(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // SDL has libX11 loaded already; borrow its query rather than link it.
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return true;
    using Query = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<Query>(SDL_LoadFunction(x11, "XQueryExtension"));
    bool direct = true;
    if (query) {
        direct = false;
        for (const char* ext : {"DRI3", "DRI2", "NV-GLX"}) {
            int op = 0, event = 0, error = 0;
            if (query(info.info.x11.display, ext, &op, &event, &error)) direct = true;
        }
    }
    SDL_UnloadObject(x11);
    return direct;
#else
    (void)window;
    return true;
#endif
}

// True when the renderer is OpenGL on a software rasteriser.
bool softwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    const std::string r(reinterpret_cast<const char*>(name));
    return r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
           r.find("Software Rasterizer") != std::string::npos;
}

}  // namespace

ChosenRenderer chooseRenderer(SDL_Window* window) {
    ChosenRenderer out;
    if (mayHaveDirectGl(window)) {
        out.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (out.renderer && softwareGl(out.renderer)) {
            SDL_DestroyRenderer(out.renderer);
            out.renderer = nullptr;
        }
    }
    if (!out.renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        out.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        out.software = out.renderer != nullptr;
    }
    if (!out.renderer) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    return out;
}

}  // namespace platform
