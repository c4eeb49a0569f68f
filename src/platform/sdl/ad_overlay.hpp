#pragma once

#include <SDL.h>

#include "ads/local_service.hpp"
#include "platform/sdl/scene_renderer.hpp"

namespace platform {

// The stand-in ad service's pictures over the window: the banner where the
// game moved it, and a shown interstitial over the whole window with its
// close control, which then takes the pointer.
class AdOverlay {
public:
    AdOverlay(SDL_Window* window, SDL_Renderer* renderer, SceneRenderer& scene, ads::LocalService& ads)
        : window_(window), renderer_(renderer), scene_(scene), ads_(ads) {}

    // Draws over a picture of outW x outH output pixels, `pixelScale`
    // output pixels to a window point.
    void draw(int outW, int outH, double pixelScale);
    // True while the interstitial covers the game.
    bool takesPointer() const { return ads_.showingInterstitial(); }
    // A press at window points while the interstitial shows: its close
    // control closes it, anything else does nothing.
    void press(double x, double y);
    // The bottom of the shown banner in window points (0: no banner); the
    // room keeps its content below it.
    double bannerBottom() const;
    // True when the service changed since the last draw.
    bool changed() const { return ads_.revision() != shown_; }

private:

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SceneRenderer& scene_;
    ads::LocalService& ads_;
    int shown_ = -1;  // the service's revision on screen
};

// Window points to output pixels (they differ on high-DPI displays).
double windowPixelScale(SDL_Window* window, SDL_Renderer* renderer);

}  // namespace platform
