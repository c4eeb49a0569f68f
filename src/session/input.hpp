#pragma once

#include <optional>
#include <vector>

#include "engine/geometry.hpp"
#include "present/controls.hpp"
#include "present/gesture.hpp"
#include "present/layout.hpp"

namespace session {

// A control's box on the screen, in points, as drawn through its slot.
present::Clip controlBox(const present::Layout& layout, const present::Control& c);
// Its touch target: the box grown to at least kMinTargetPoints each way.
present::Clip touchTarget(const present::Layout& layout, const present::Control& c);

// Where a press at screen point (x, y) lands among the controls `shown`.
struct Landing {
    enum Kind {
        Nothing,  // on no part of the picture: a use of the pointer, nothing more
        Own,      // a control of the session's own (`control`)
        Room,     // the room at `at`, through `view` (the rules' buttons and the board)
    } kind = Nothing;
    const present::Control* control = nullptr;
    engine::Point at;
    engine::Viewport view;
};
// A small screen draws some controls smaller than a finger: a press within
// a control's touch target but outside it counts as a press on its middle,
// the nearest one's where targets meet. The rules' own hit areas stay as
// they are.
Landing land(double x, double y, const present::Layout& layout, const std::vector<present::Control>& shown);
// The room point a mouse at (x, y) hovers over; none over no part.
std::optional<engine::Point> hoverAt(double x, double y, const present::Layout& layout);

// The one pointer: the mouse, or the first finger down. It follows a press
// on the room through the view it came through, with the gesture's axis
// lock, and gives the room points the rules are to get.
class Pointer {
public:
    bool down() const { return gesture_.down(); }
    std::optional<long> finger() const { return finger_; }
    // A finger going down: true when it becomes the pointer. One down while
    // the tracked one is gone (`trackedGone`: its end never came) takes
    // over, and `lost` says the old gesture must end first.
    bool takeFinger(long id, bool trackedGone, bool& lost);
    bool isFinger(long id) const { return finger_ == id; }
    void dropFinger() { finger_.reset(); }
    // A press on the room at `at`, from screen point (x, y) through `view`.
    void press(double x, double y, engine::Point at, const engine::Viewport& view);
    // A move to (x, y): the dragged line's room point, once the gesture has an axis.
    std::optional<engine::Point> move(double x, double y);
    std::optional<board::Axis> axis() const { return gesture_.axis(); }
    // The release at (x, y): the room point the rules get, reach applied.
    engine::Point release(double x, double y, const std::string& room);
    // The gesture ends where it began, so nothing turns: that room point.
    engine::Point cancel();
    engine::Point pressRoom() const { return pressRoom_; }

private:
    present::Gesture gesture_;
    std::optional<long> finger_;
    engine::Point pressRoom_;
    engine::Viewport pressView_;  // the view of the layout's slot the press came through
};

}  // namespace session
