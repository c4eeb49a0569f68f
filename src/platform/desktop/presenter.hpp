#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/geometry.hpp"
#include "platform/render/scene_renderer.hpp"
#include "present/layout.hpp"
#include "present/motion.hpp"

namespace platform {

// Puts pictures on the window. With SDL's software renderer only the part
// of the window where the picture changed is drawn and sent to the screen
// (the timer's count, a sliding line, the first steps' arrow, a pressed
// button), which keeps every change cheap.
class Presenter {
public:
    Presenter(SDL_Window* window, SDL_Renderer* renderer, bool software, SceneRenderer& scene)
        : window_(window), renderer_(renderer), software_(software), scene_(scene) {}

    // Draws `picture`, its parts placed by `layout` in output pixels:
    // whole, or only within `area` (output pixels) where that is all that
    // changed. `overlay` draws over the picture in output pixels.
    void present(const present::Picture& picture, const present::Layout& layout, std::optional<present::Clip> area,
                 bool whole, const std::function<void(int, int)>& overlay);

private:
    std::optional<SDL_Rect> toOutput(const present::Clip& c, int outW, int outH) const;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool software_;
    SceneRenderer& scene_;
    std::vector<engine::Viewport> shownViews_;  // where the picture's parts stood in it
};

}  // namespace platform
