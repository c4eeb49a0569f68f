#pragma once

#include <vector>

#include <SDL.h>

#include "platform/render/scene_renderer.hpp"
#include "present/ad_standin.hpp"

namespace platform {

// Draws what the session puts over the picture (panels and labels in
// window points), `pixelScale` output pixels to a point.
void drawOverPicture(SDL_Renderer* renderer, SceneRenderer& scene, const std::vector<present::AdItem>& items,
                     double pixelScale);

// Window points to output pixels (they differ on high-DPI displays).
double windowPixelScale(SDL_Window* window, SDL_Renderer* renderer);

}  // namespace platform
