#pragma once

#include <optional>
#include <string>

#include "board/rotation.hpp"
#include "core/state.hpp"
#include "engine/geometry.hpp"
#include "present/motion.hpp"

namespace present {

// How far the pointer must move from its press, in window points (CSS
// pixels in the browser), before a drag's direction is decided.
inline constexpr double kAxisLockPoints = 8;

// One press-drag-release of the window's or the page's pointer. The
// direction is decided once, by the larger displacement, and the release
// handed to the engine lies on that axis: a slanted swipe turns exactly the
// one line the player saw moving. The scripted runner does not use this.
class Gesture {
public:
    void press(double x, double y);
    void move(double x, double y);
    // Ends the gesture; returns where the release counts, in the same
    // units: on the decided axis the other coordinate is the press's own.
    // A release before the direction is decided is passed on as it is.
    std::pair<double, double> release(double x, double y);

    bool down() const { return down_; }
    std::optional<board::Axis> axis() const { return axis_; }
    double pressX() const { return px_; }
    double pressY() const { return py_; }

private:
    bool down_ = false;
    double px_ = 0, py_ = 0;
    std::optional<board::Axis> axis_;
};

// A release in room pixels, pulled back inside the reach of the line the
// press was on, so a swipe that ends past the board's edge (or outside the
// window) still counts; other releases only stay inside the room.
engine::Point reach(const std::string& room, engine::Point press, engine::Point release,
                    std::optional<board::Axis> axis);

// The line a drag from `press` to `at` (room pixels, on the decided axis)
// moves, while swipes act in a stage room; none otherwise.
std::optional<LineDrag> lineDrag(const std::string& room, const core::GameState& state, engine::Point press,
                                 engine::Point at, std::optional<board::Axis> axis);

}  // namespace present
