#pragma once

#include <SDL.h>

#include "platform/sdl/ad_overlay.hpp"
#include "platform/shared/pointer_input.hpp"

namespace platform {

// The window's mouse and touch as one pointer. The mouse is captured while
// its button is down, so a drag that leaves the window is still released;
// a shown interstitial takes the pointer.
class WindowInput {
public:
    WindowInput(SDL_Window* window, PointerInput& pointer, AdOverlay* ads)
        : window_(window), pointer_(pointer), ads_(ads) {}

    // Handles a mouse or touch event; false when it is neither.
    bool handle(const SDL_Event& e, double nowMs);

private:
    void press(double x, double y, double nowMs);
    void release(double x, double y, double nowMs);
    engine::Viewport view() const;  // window points to room pixels
    void fingerPoint(const SDL_TouchFingerEvent& f, double& x, double& y) const;

    SDL_Window* window_;
    PointerInput& pointer_;
    AdOverlay* ads_;
    SDL_FingerID finger_ = 0;  // the touch that acts as the pointer
    bool fingerDown_ = false;
};

}  // namespace platform
