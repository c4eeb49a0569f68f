#pragma once

#include <functional>

#include <SDL.h>

#include "platform/sdl/ad_overlay.hpp"
#include "platform/shared/pointer_input.hpp"

namespace platform {

// The window's mouse and touch as one pointer, and its keys. The mouse is
// captured while its button is down, so a drag that leaves the window is
// still released; a shown interstitial takes the pointer and the keys.
class WindowInput {
public:
    // `view` gives where the room stands in the window, in window points.
    WindowInput(SDL_Window* window, PointerInput& pointer, AdOverlay* ads, std::function<engine::Viewport()> view)
        : window_(window), pointer_(pointer), ads_(ads), view_(std::move(view)) {}

    // Handles a mouse, touch or key event; false when it is none of them.
    bool handle(const SDL_Event& e, double nowMs);

private:
    void press(double x, double y, double nowMs);
    void release(double x, double y, double nowMs);
    void fingerPoint(const SDL_TouchFingerEvent& f, double& x, double& y) const;

    SDL_Window* window_;
    PointerInput& pointer_;
    AdOverlay* ads_;
    std::function<engine::Viewport()> view_;
    SDL_FingerID finger_ = 0;  // the touch that acts as the pointer
    bool fingerDown_ = false;
};

}  // namespace platform
