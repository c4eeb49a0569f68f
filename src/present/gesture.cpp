/*
 * Turns a pointer's drag into a swipe along one axis and fits it to the board. Gesture picks the
 * axis in the pointer's own units; reach and lineDrag take room pixels and that axis. Both find
 * the line from the press, so where the pointer ends never changes which line moves.
 */
#include "present/gesture.hpp"

#include <algorithm>
#include <cmath>

#include "board/swipe.hpp"
#include "engine/engine.hpp"

namespace present {

void Gesture::press(double x, double y) {
    down_ = true;
    px_ = x, py_ = y;
    axis_.reset();
}

void Gesture::move(double x, double y) {
    if (!down_ || axis_) return;
    const double dx = x - px_, dy = y - py_;
    if (std::hypot(dx, dy) < kAxisLockPoints) return;
    // A tie goes to the row: 8 across and 8 down is about 11.3 from the press, past the lock
    // distance, and gives Row.
    axis_ = std::fabs(dx) >= std::fabs(dy) ? board::Axis::Row : board::Axis::Column;
}

std::pair<double, double> Gesture::release(double x, double y) {
    // The end point counts as a move too, so a quick swipe with no move in between still gets its
    // axis.
    move(x, y);
    down_ = false;
    if (!axis_) return {x, y};
    return *axis_ == board::Axis::Row ? std::pair{x, py_} : std::pair{px_, y};
}

namespace {

// The handle of the stage whose area holds the press, for that axis.
const board::HandleDef* handleAt(const std::string& room, engine::Point press, board::Axis axis) {
    const core::StageDef* stage = core::stageOfRoom(room);
    if (!stage) return nullptr;
    for (const board::HandleDef& h : board::kHandles)
        if (h.stage == stage->stage && h.axis == axis && board::handleArea(h).contains(press)) return &h;
    return nullptr;
}

}  // namespace

engine::Point reach(const std::string& room, engine::Point press, engine::Point release,
                    std::optional<board::Axis> axis) {
    engine::Point p{std::clamp(release.x, 0, engine::kRoomWidth - 1), std::clamp(release.y, 0, engine::kRoomHeight - 1)};
    if (!axis) return p;
    const board::HandleDef* h = handleAt(room, press, *axis);
    if (!h) return p;
    const engine::Rect a = board::handleArea(*h);
    if (*axis == board::Axis::Row)
        p.x = std::clamp(p.x, a.left, a.right - 1);
    else
        p.y = std::clamp(p.y, a.top, a.bottom - 1);
    return p;
}

std::optional<LineDrag> lineDrag(const std::string& room, const core::GameState& state, engine::Point press,
                                 engine::Point at, std::optional<board::Axis> axis) {
    if (!axis || state.look != 1) return std::nullopt;
    const board::HandleDef* h = handleAt(room, press, *axis);
    if (!h) return std::nullopt;
    // The drag is measured to the clamped point, so the line stops following where a release would
    // stop counting further.
    const engine::Point r = reach(room, press, at, axis);
    return LineDrag{*axis, h->line, double(*axis == board::Axis::Row ? r.x - press.x : r.y - press.y)};
}

}  // namespace present
