#include "platform/desktop/ad_overlay.hpp"

#include <cmath>

#include "present/ad_standin.hpp"

namespace platform {

double windowPixelScale(SDL_Window* window, SDL_Renderer* renderer) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    // A window with no width gets 1.0 instead of a division by zero.
    return w > 0 ? double(pw) / w : 1.0;
}

void AdOverlay::draw(int outW, int outH, double s, bool interstitial) {
    auto px = [s](double points) { return int(std::lround(points * s)); };
    std::optional<present::BannerBox> banner;
    if (const auto& b = ads_.banner(); b && b->loaded) banner = present::BannerBox{b->x, b->y, b->width, b->height};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const present::AdItem& item : present::adStandIn(banner, interstitial, outW / s, outH / s)) {
        if (const auto* p = std::get_if<present::Panel>(&item)) {
            // Both edges are rounded, not the width, so touching panels neither gap nor overlap:
            // at scale 1.5, x 1 and w 1 give edges 2 and 3, width 1.
            const SDL_Rect r{px(p->x), px(p->y), px(p->x + p->w) - px(p->x), px(p->y + p->h) - px(p->y)};
            SDL_SetRenderDrawColor(renderer_, p->rgba[0], p->rgba[1], p->rgba[2], p->rgba[3]);
            SDL_RenderFillRect(renderer_, &r);
        } else {
            const auto& l = std::get<present::Label>(item);
            scene_.text(l.text, px(l.x), px(l.y), px(l.size));
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
}

}  // namespace platform
