/*
 * Draws the ad service's banner and interstitial over the finished scene and handles presses on
 * the close control. Layout and presses are in window points, while drawing multiplies by the
 * pixel scale to get output pixels. The service holds the ad state; the overlay remembers just the
 * revision it last drew, which is how a later change is noticed.
 */
#include "platform/sdl/ad_overlay.hpp"

#include <cmath>

namespace platform {

double AdOverlay::pixelScale() const {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    // A window 800 points wide with 1600 output pixels gives 2.0; a zero width falls back to 1.0
    // rather than dividing by zero.
    return w > 0 ? double(pw) / w : 1.0;
}

SDL_Rect AdOverlay::closeButton() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Leaves 14 points on the right: in a window 400 wide it spans 340 to 386.
    return {w - 60, 14, 46, 46};
}

double AdOverlay::bannerBottom() const {
    const auto& b = ads_.banner();
    // A banner that has not loaded yet takes no room.
    return b && b->loaded ? b->y + b->height : 0;
}

void AdOverlay::press(double x, double y) {
    const SDL_Rect c = closeButton();
    const SDL_Point p{int(x), int(y)};
    if (ads_.showingInterstitial() && SDL_PointInRect(&p, &c)) ads_.closeInterstitial();
}

void AdOverlay::draw(int outW, int outH) {
    // Recorded before drawing, so changed() stays false until the revision moves on.
    shown_ = ads_.revision();
    const double s = pixelScale();
    auto px = [s](double points) { return int(std::lround(points * s)); };
    const int fontPx = px(16);
    if (const auto& b = ads_.banner(); b && b->loaded) {
        const SDL_Rect r{px(b->x), px(b->y), px(b->width), px(b->height)};
        SDL_SetRenderDrawColor(renderer_, 236, 239, 244, 255);
        SDL_RenderFillRect(renderer_, &r);
        const SDL_Rect badge{r.x + px(6), r.y + px(6), px(30), px(18)};
        SDL_SetRenderDrawColor(renderer_, 217, 119, 6, 255);
        SDL_RenderFillRect(renderer_, &badge);
        scene_.text("Ad", badge.x + badge.w / 2, badge.y, px(13));
        SDL_SetRenderDrawColor(renderer_, 51, 65, 85, 255);
        // Insets of 46 on the left and 14 on the right: at scale 1 a banner 320 wide gets a bar of
        // 260.
        const SDL_Rect bar{r.x + px(46), r.y + r.h / 2 - px(9), r.w - px(60), px(18)};
        SDL_RenderFillRect(renderer_, &bar);
        scene_.text("Test advertisement", bar.x + bar.w / 2, bar.y + (bar.h - fontPx) / 2 - px(2), px(13));
    }
    if (ads_.showingInterstitial()) {
        // Needed for the alpha of 235 below to let the game show through dimly.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, 4, 6, 12, 235);
        const SDL_Rect all{0, 0, outW, outH};
        SDL_RenderFillRect(renderer_, &all);
        const SDL_Rect card{outW / 10, outH / 6, outW * 8 / 10, outH * 4 / 6};
        SDL_SetRenderDrawColor(renderer_, 30, 41, 59, 255);
        SDL_RenderFillRect(renderer_, &card);
        SDL_SetRenderDrawColor(renderer_, 217, 119, 6, 255);
        const SDL_Rect stripe{card.x, card.y, card.w, px(8)};
        SDL_RenderFillRect(renderer_, &stripe);
        scene_.text("Advertisement", outW / 2, card.y + px(30), px(22));
        scene_.text("A full-screen test ad.", outW / 2, card.y + card.h / 2 - px(10), px(16));
        scene_.text("Close it to go on playing.", outW / 2, card.y + card.h / 2 + px(16), px(16));
        // The same rectangle press() tests, scaled to pixels, so the drawn control and its touch
        // area agree.
        const SDL_Rect c = closeButton();
        const SDL_Rect cp{px(c.x), px(c.y), px(c.w), px(c.h)};
        SDL_SetRenderDrawColor(renderer_, 71, 85, 105, 255);
        SDL_RenderFillRect(renderer_, &cp);
        scene_.text("\u00d7", cp.x + cp.w / 2, cp.y + px(4), px(30));
        // The blend mode belongs to the shared renderer, so it is put back for later fills.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    }
}

}  // namespace platform
