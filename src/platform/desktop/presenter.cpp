/*
 * Draws a picture either whole or only inside a changed rectangle. A partial draw clips the scene
 * and the overlay to that rectangle, then sends just those pixels to the window. The viewports of
 * the last picture are kept, because a partial draw is right only while they stay the same.
 */
#include "platform/desktop/presenter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/geometry.hpp"

namespace platform {

namespace {

std::vector<engine::Viewport> viewsOf(const present::Layout& l) {
    std::vector<engine::Viewport> out{l.base};
    for (const present::Slot& s : l.slots) out.push_back(s.view);
    return out;
}

bool sameViews(const std::vector<engine::Viewport>& a, const std::vector<engine::Viewport>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].scale != b[i].scale || a[i].offsetX != b[i].offsetX || a[i].offsetY != b[i].offsetY) return false;
    return true;
}

}  // namespace

// A rectangle in output pixels, with a margin for smoothing; none when empty.
std::optional<SDL_Rect> Presenter::toOutput(const present::Clip& c, int outW, int outH) const {
    // Left 10.4 and right 20.2 become 8 and 23, a width of 15, if the output is wide enough.
    const int x0 = std::max(0, int(std::floor(c.left)) - 2);
    const int y0 = std::max(0, int(std::floor(c.top)) - 2);
    const int x1 = std::min(outW, int(std::ceil(c.right)) + 2);
    const int y1 = std::min(outH, int(std::ceil(c.bottom)) + 2);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void Presenter::present(const present::Picture& picture, const present::Layout& layout,
                        std::optional<present::Clip> area, bool whole, const std::function<void(int, int)>& overlay) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);  // drawable pixels: crisp on high-DPI
    // A picture whose parts moved in the window (a new size, a new banner) is drawn whole.
    const std::vector<engine::Viewport> views = viewsOf(layout);
    std::optional<SDL_Rect> part;
    // The first picture is drawn whole, as no views are stored yet; so is one whose area falls
    // outside the output.
    if (software_ && !whole && area && sameViews(views, shownViews_)) part = toOutput(*area, w, h);
    if (part) SDL_RenderSetClipRect(renderer_, &*part);
    scene_.render(picture, w, h, layout);
    if (overlay) overlay(w, h);
    if (part) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        // SDL may queue drawing commands, so they must reach the window surface before its
        // rectangle is sent.
        SDL_RenderFlush(renderer_);
        SDL_UpdateWindowSurfaceRects(window_, &*part, 1);
    } else {
        SDL_RenderPresent(renderer_);
    }
    shownViews_ = views;
}

}  // namespace platform
