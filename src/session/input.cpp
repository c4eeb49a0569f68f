/*
 * Maps screen points to what they touch and follows a drag until the rules can be told of it. land
 * picks a control of the session's own, a point in the room, or nothing; a press in the room is
 * then followed by Pointer. Pointer keeps the view and room point of that press, so move, release
 * and cancel need a press before them.
 */
#include "session/input.hpp"

#include <algorithm>

namespace session {

present::Clip controlBox(const present::Layout& l, const present::Control& c) {
    const engine::Point mid = c.middle();
    return l.onScreen({double(c.box.left), double(c.box.top), double(c.box.right), double(c.box.bottom)},
                      l.slotAtRoom(mid.x, mid.y));
}

present::Clip touchTarget(const present::Layout& l, const present::Control& c) {
    const present::Clip box = controlBox(l, c);
    // Half the shortfall goes on each side, so the middle stays put: a box 10 points too narrow
    // gains 5 left and 5 right, and one already wide enough gains 0.
    const double growX = std::max(0.0, (present::kMinTargetPoints - (box.right - box.left)) / 2);
    const double growY = std::max(0.0, (present::kMinTargetPoints - (box.bottom - box.top)) / 2);
    return {box.left - growX, box.top - growY, box.right + growX, box.bottom + growY};
}

Landing land(double x, double y, const present::Layout& l, const std::vector<present::Control>& shown) {
    int slot = l.inputSlotAt(x, y);
    engine::Point at = l.view(slot).toRoom(x, y);
    auto within = [](const present::Clip& c, double px, double py) {
        return px >= c.left && px < c.right && py >= c.top && py < c.bottom;
    };
    auto holds = [&](engine::Point p) {
        return std::any_of(shown.begin(), shown.end(), [&](const auto& c) { return c.box.contains(p); });
    };
    // Off every part's place (slot -1) the board's view would put the
    // press on whatever room point lies there, a button drawn elsewhere
    // included: only a control's grown target, or the board, counts there.
    const bool offParts = slot < 0;
    if (offParts || !holds(at)) {
        const present::Control* nearest = nullptr;
        double best = 0;
        for (const present::Control& c : shown) {
            if (!within(touchTarget(l, c), x, y)) continue;
            const present::Clip box = controlBox(l, c);
            // Distance from the press to the box, 0 inside it: with the box from 10 to 40, x = 46
            // gives max(-36, 0, 6) = 6. Squares are enough to compare, and on a tie the control
            // earlier in shown is kept.
            const double dx = std::max({box.left - x, 0.0, x - box.right});
            const double dy = std::max({box.top - y, 0.0, y - box.bottom});
            if (!nearest || dx * dx + dy * dy < best) nearest = &c, best = dx * dx + dy * dy;
        }
        if (nearest) {
            at = nearest->middle();
            slot = l.slotAtRoom(at.x, at.y);
        } else if (offParts) {
            const int owner = l.slotAtRoom(at.x, at.y);
            if ((owner >= 0 && l.slots[std::size_t(owner)].name != "board") || holds(at)) return {};
        }
    }
    // The sound toggle, undo, restart, hint, Share and Continue are the
    // session's, not the game's.
    for (const present::Control& c : shown)
        if (!present::isGameControl(c) && c.box.contains(at)) return {Landing::Own, &c, at, l.view(slot)};
    return {Landing::Room, nullptr, at, l.view(slot)};
}

std::optional<engine::Point> hoverAt(double x, double y, const present::Layout& l) {
    const int slot = l.inputSlotAt(x, y);
    const engine::Point at = l.view(slot).toRoom(x, y);
    if (slot < 0) {  // over no part's place: over nothing
        const int owner = l.slotAtRoom(at.x, at.y);
        if (owner >= 0 && l.slots[std::size_t(owner)].name != "board") return std::nullopt;
    }
    return at;
}

// lost is read from finger_ before the new id overwrites it. The gesture is left as it was, so
// after a lost finger the caller has to end it before the next press.
bool Pointer::takeFinger(long id, bool trackedGone, bool& lost) {
    lost = false;
    if (gesture_.down() && !finger_) return false;  // the mouse has the pointer
    if (finger_ && !trackedGone) return false;      // further fingers are not the pointer
    lost = finger_.has_value();                     // its end never came
    finger_ = id;
    return true;
}

void Pointer::press(double x, double y, engine::Point at, const engine::Viewport& view) {
    gesture_.press(x, y);
    pressRoom_ = at;
    pressView_ = view;
}

std::optional<engine::Point> Pointer::move(double x, double y) {
    gesture_.move(x, y);
    const std::optional<board::Axis> axis = gesture_.axis();
    if (!axis) return std::nullopt;
    const bool row = *axis == board::Axis::Row;
    // The coordinate across the axis stays at the press: from (100, 200) along a row to (160,
    // 215), the point converted is (160, 200).
    return pressView_.toRoom(row ? x : gesture_.pressX(), row ? gesture_.pressY() : y);
}

engine::Point Pointer::release(double x, double y, const std::string& room) {
    const auto [rx, ry] = gesture_.release(x, y);
    return present::reach(room, pressRoom_, pressView_.toRoom(rx, ry), gesture_.axis());
}

engine::Point Pointer::cancel() {
    // finger_ stays set here and in release; until dropFinger clears it, further fingers are
    // refused unless the tracked one is gone.
    gesture_.release(gesture_.pressX(), gesture_.pressY());
    return pressRoom_;
}

}  // namespace session
