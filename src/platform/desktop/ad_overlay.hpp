#pragma once

#include <SDL.h>

#include "ads/local_service.hpp"
#include "platform/render/scene_renderer.hpp"

namespace platform {

// The stand-in ad service's pictures over the window: the banner where the
// game moved it, and a shown interstitial over the whole window with its
// close control (the session makes it an overlay that takes all input).
class AdOverlay {
public:
    AdOverlay(SDL_Renderer* renderer, SceneRenderer& scene, ads::LocalService& ads)
        : renderer_(renderer), scene_(scene), ads_(ads) {}

    // Draws over a picture of outW x outH output pixels, `pixelScale`
    // output pixels to a window point.
    // The banner, and the interstitial when `interstitial` (as the session shows it).
    void draw(int outW, int outH, double pixelScale, bool interstitial);

private:
    SDL_Renderer* renderer_;
    SceneRenderer& scene_;
    ads::LocalService& ads_;
};

// Window points to output pixels (they differ on high-DPI displays).
double windowPixelScale(SDL_Window* window, SDL_Renderer* renderer);

}  // namespace platform
