/*
 * Converts window points to output pixels and paints panels and labels at that scale in list
 * order, so later items cover earlier ones.
 */
#include "platform/desktop/over_picture.hpp"

#include <cmath>

namespace platform {

double windowPixelScale(SDL_Window* window, SDL_Renderer* renderer) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    // A zero width falls back to 1.0; 900 output pixels across 450 points give 2.0.
    return w > 0 ? double(pw) / w : 1.0;
}

void drawOverPicture(SDL_Renderer* renderer, SceneRenderer& scene, const std::vector<present::AdItem>& items,
                     double s) {
    if (items.empty()) return;
    auto px = [s](double points) { return int(std::lround(points * s)); };
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const present::AdItem& item : items) {
        if (const auto* p = std::get_if<present::Panel>(&item)) {
            // Edges are rounded before subtracting, so panels sharing an edge meet exactly: at
            // scale 1.5, x 1 and w 1 span pixels 2 to 3.
            const SDL_Rect r{px(p->x), px(p->y), px(p->x + p->w) - px(p->x), px(p->y + p->h) - px(p->y)};
            SDL_SetRenderDrawColor(renderer, p->rgba[0], p->rgba[1], p->rgba[2], p->rgba[3]);
            SDL_RenderFillRect(renderer, &r);
        } else {
            const auto& l = std::get<present::Label>(item);
            scene.text(l.text, px(l.x), px(l.y), px(l.size));
        }
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

}  // namespace platform
