#pragma once

#include <functional>
#include <optional>

#include <SDL.h>

#include "engine/catalogue.hpp"
#include "engine/draw_list.hpp"
#include "engine/geometry.hpp"
#include "platform/render/scene_renderer.hpp"
#include "present/layout.hpp"
#include "present/motion.hpp"

namespace platform {

// Puts pictures on the window. With SDL's software renderer a small change
// (the timer's count) is drawn and sent to the screen alone, which keeps a
// running timer cheap; while tiles move, only the board is added to it.
class Presenter {
public:
    Presenter(SDL_Window* window, SDL_Renderer* renderer, bool software, SceneRenderer& scene,
              const engine::Catalogue& catalogue)
        : window_(window), renderer_(renderer), software_(software), scene_(scene), catalogue_(catalogue) {}

    // Draws `picture`, made from the engine's draw list `list`. `moving` is
    // the area of the board where something moves. `whole` draws the whole
    // window; `overlay` draws over the picture in output pixels. `layout`
    // places the picture's parts in output pixels.
    void present(const engine::DrawList& list, const present::Picture& picture, const present::Layout& layout,
                 std::optional<present::Clip> moving, bool whole, const std::function<void(int, int)>& overlay);
    // True when `list` is what the window shows.
    bool shows(const engine::DrawList& list) const { return list == shown_; }
    // True while the last picture had something on its way (one more is
    // drawn after motion ends, to leave everything in place).
    bool wasMoving() const { return wasMoving_; }

private:
    std::optional<SDL_Rect> changedArea(const engine::DrawList& now, const present::Layout& layout, int outW,
                                        int outH) const;
    std::optional<SDL_Rect> toOutput(const present::Clip& screen, int outW, int outH) const;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool software_;
    SceneRenderer& scene_;
    const engine::Catalogue& catalogue_;
    engine::DrawList shown_;
    std::vector<engine::Viewport> shownViews_;  // where the picture's parts stood in it
    std::optional<present::Clip> lastMoving_;  // what moved in the last picture
    bool wasMoving_ = false;
};

}  // namespace platform
