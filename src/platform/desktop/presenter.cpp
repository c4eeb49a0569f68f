#include "platform/desktop/presenter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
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
    const int x0 = std::max(0, int(std::floor(c.left)) - 2);
    const int y0 = std::max(0, int(std::floor(c.top)) - 2);
    const int x1 = std::min(outW, int(std::ceil(c.right)) + 2);
    const int y1 = std::min(outH, int(std::ceil(c.bottom)) + 2);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// The part of the window that changed between the shown draw list and the
// new one; nothing when the change is not a few items in place (then the
// whole window is drawn).
std::optional<SDL_Rect> Presenter::changedArea(const engine::DrawList& now, const present::Layout& layout, int outW,
                                               int outH) const {
    if (now.size() != shown_.size()) return std::nullopt;
    std::optional<present::Clip> area;
    auto add = [&](const engine::DrawItem& item) {
        present::Clip box;
        int slot = -1;
        if (const auto* sp = std::get_if<engine::SpriteDraw>(&item)) {
            const engine::SpriteDef* def = catalogue_.sprite(sp->sprite);
            if (!def) return false;
            box = {double(sp->x - def->originX), double(sp->y - def->originY), double(sp->x - def->originX + def->width),
                   double(sp->y - def->originY + def->height)};
            slot = layout.slotOf(present::Sprite{sp->sprite, sp->image, double(sp->x), double(sp->y), {}}, catalogue_);
        } else {
            // Text: a generous box, as glyphs of font 0 are narrower than
            // its size (30 room pixels).
            const auto& tx = std::get<engine::TextDraw>(item);
            const double half = 12.0 * double(tx.text.size()) + 16;
            box = {tx.x - half, tx.y - 6.0, tx.x + half, tx.y + 44.0};
            slot = layout.slotOf(tx, catalogue_);
        }
        const present::Clip c = layout.onScreen(box, slot);
        area = area ? present::united(*area, c) : c;
        return true;
    };
    int changed = 0;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != shown_[i]) {
            if (++changed > 4 || !add(now[i]) || !add(shown_[i])) return std::nullopt;
        }
    if (!area) return std::nullopt;
    return toOutput(*area, outW, outH);
}

void Presenter::present(const engine::DrawList& list, const present::Picture& picture, const present::Layout& layout,
                        std::optional<present::Clip> moving, bool whole,
                        const std::function<void(int, int)>& overlay) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);  // drawable pixels: crisp on high-DPI
    std::optional<SDL_Rect> area;
    // A picture whose parts moved in the window (a new size, a new banner) is drawn whole.
    const std::vector<engine::Viewport> views = viewsOf(layout);
    const bool moved = !sameViews(views, shownViews_);
    if (software_ && !whole && !moved) {
        const bool same = list == shown_;
        area = same ? std::nullopt : changedArea(list, layout, w, h);
        // What moves now and what moved in the last picture, so a line
        // that stops is drawn once more at rest.
        std::optional<present::Clip> b = moving;
        if (wasMoving_ && lastMoving_) b = b ? present::united(*b, *lastMoving_) : *lastMoving_;
        if (b) {
            const std::optional<SDL_Rect> board = toOutput(layout.onScreen(*b, -1), w, h);
            if (board && same) area = board;
            else if (board && area) SDL_UnionRect(&*area, &*board, &*area);
            else area.reset();
        }
    }
    if (area) SDL_RenderSetClipRect(renderer_, &*area);
    scene_.render(picture, w, h, layout);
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
    shownViews_ = views;
}

}  // namespace platform
