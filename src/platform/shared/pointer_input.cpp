#include "platform/shared/pointer_input.hpp"

#include "engine/engine.hpp"

namespace platform {

void PointerInput::press(double x, double y, const engine::Viewport& view, double nowMs) {
    if (gesture_.down()) return;  // one pointer at a time
    gesture_.press(x, y);
    pressRoom_ = view.toRoom(x, y);
    motion_.drag(std::nullopt, nowMs);
    game_.engine.pointer(engine::PointerKind::Press, pressRoom_);
}

void PointerInput::move(double x, double y, const engine::Viewport& view, double nowMs) {
    if (!gesture_.down()) return;
    gesture_.move(x, y);
    const std::optional<board::Axis> axis = gesture_.axis();
    if (!axis) return;
    const bool row = *axis == board::Axis::Row;
    const engine::Point at = view.toRoom(row ? x : gesture_.pressX(), row ? gesture_.pressY() : y);
    motion_.drag(present::lineDrag(game_.engine.room(), game_.state, pressRoom_, at, axis), nowMs);
}

void PointerInput::release(double x, double y, const engine::Viewport& view, double nowMs) {
    if (!gesture_.down()) return;  // a release whose press went elsewhere
    const auto [rx, ry] = gesture_.release(x, y);
    motion_.drag(std::nullopt, nowMs);
    const engine::Point at = present::reach(game_.engine.room(), pressRoom_, view.toRoom(rx, ry), gesture_.axis());
    game_.engine.pointer(engine::PointerKind::Release, at);
}

void PointerInput::cancel(double nowMs) {
    if (!gesture_.down()) return;
    gesture_.release(gesture_.pressX(), gesture_.pressY());
    motion_.drag(std::nullopt, nowMs);
    game_.engine.pointer(engine::PointerKind::Release, pressRoom_);
}

void PointerInput::forget(double nowMs) {
    if (gesture_.down()) gesture_.release(gesture_.pressX(), gesture_.pressY());
    motion_.drag(std::nullopt, nowMs);
}

}  // namespace platform
