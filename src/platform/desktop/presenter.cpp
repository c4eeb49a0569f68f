#include "platform/desktop/presenter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/geometry.hpp"

namespace platform {

// A room rectangle in output pixels, with a margin for smoothing; none when empty.
std::optional<SDL_Rect> Presenter::toOutput(double left, double top, double right, double bottom,
                                            const engine::Viewport& vp, int outW, int outH) const {
    const int x0 = std::max(0, int(std::floor(vp.offsetX + left * vp.scale)) - 2);
    const int y0 = std::max(0, int(std::floor(vp.offsetY + top * vp.scale)) - 2);
    const int x1 = std::min(outW, int(std::ceil(vp.offsetX + right * vp.scale)) + 2);
    const int y1 = std::min(outH, int(std::ceil(vp.offsetY + bottom * vp.scale)) + 2);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// The part of the window that changed between the shown draw list and the
// new one; nothing when the change is not a few items in place (then the
// whole window is drawn).
std::optional<SDL_Rect> Presenter::changedArea(const engine::DrawList& now, const engine::Viewport& vp, int outW,
                                               int outH) const {
    if (now.size() != shown_.size()) return std::nullopt;
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    auto add = [&](const engine::DrawItem& item) {
        double l, t, r, b;
        if (const auto* sp = std::get_if<engine::SpriteDraw>(&item)) {
            const engine::SpriteDef* def = catalogue_.sprite(sp->sprite);
            if (!def) return false;
            l = sp->x - def->originX, t = sp->y - def->originY, r = l + def->width, b = t + def->height;
        } else {
            // Text: a generous box, as glyphs of font 0 are narrower than
            // its size (30 room pixels).
            const auto& tx = std::get<engine::TextDraw>(item);
            const double half = 12.0 * double(tx.text.size()) + 16;
            l = tx.x - half, r = tx.x + half, t = tx.y - 6, b = tx.y + 44;
        }
        left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
        return true;
    };
    int changed = 0;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != shown_[i]) {
            if (++changed > 4 || !add(now[i]) || !add(shown_[i])) return std::nullopt;
        }
    if (changed == 0) return std::nullopt;
    return toOutput(left, top, right, bottom, vp, outW, outH);
}

void Presenter::present(const engine::DrawList& list, const present::Picture& picture, const engine::Viewport& vp,
                        std::optional<present::Clip> moving, bool whole,
                        const std::function<void(int, int)>& overlay) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);  // drawable pixels: crisp on high-DPI
    std::optional<SDL_Rect> area;
    // A room that moved in the window (a new view, a new banner) is drawn whole.
    const bool moved = vp.scale != shownView_.scale || vp.offsetX != shownView_.offsetX ||
                       vp.offsetY != shownView_.offsetY;
    if (software_ && !whole && !moved) {
        const bool same = list == shown_;
        area = same ? std::nullopt : changedArea(list, vp, w, h);
        // What moves now and what moved in the last picture, so a line
        // that stops is drawn once more at rest.
        std::optional<present::Clip> b = moving;
        if (wasMoving_ && lastMoving_) b = b ? present::united(*b, *lastMoving_) : *lastMoving_;
        if (b) {
            const std::optional<SDL_Rect> board = toOutput(b->left, b->top, b->right, b->bottom, vp, w, h);
            if (board && same) area = board;
            else if (board && area) SDL_UnionRect(&*area, &*board, &*area);
            else area.reset();
        }
    }
    if (area) SDL_RenderSetClipRect(renderer_, &*area);
    scene_.render(picture, w, h, vp);
    if (overlay) overlay(w, h);
    if (area) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderFlush(renderer_);
        SDL_UpdateWindowSurfaceRects(window_, &*area, 1);
    } else {
        SDL_RenderPresent(renderer_);
    }
    wasMoving_ = moving.has_value();
    lastMoving_ = moving;
    shown_ = list;
    shownView_ = vp;
}

}  // namespace platform
