#pragma once

#include "core/game.hpp"
#include "engine/geometry.hpp"
#include "present/gesture.hpp"
#include "present/motion.hpp"

namespace platform {

// The pointer of the window and the page, in their own points (CSS pixels
// in the page), turned into the engine's presses and releases in room
// pixels. While it drags a line the line follows it; its direction locks
// once, and the release is projected onto that axis and pulled back into
// the pressed line's reach, so a slanted or overlong swipe turns exactly
// the line the player saw moving. The scripted runner does not use this.
class PointerInput {
public:
    PointerInput(core::Game& game, present::Motion& motion) : game_(game), motion_(motion) {}

    // `view` maps the backend's points to room pixels.
    void press(double x, double y, const engine::Viewport& view, double nowMs);
    void move(double x, double y, const engine::Viewport& view, double nowMs);
    void release(double x, double y, const engine::Viewport& view, double nowMs);
    // A gesture the system took away (a cancelled touch): released where it
    // was pressed, so it never turns a line.
    void cancel(double nowMs);
    // Drops a gesture without telling the engine (its press went elsewhere).
    void forget(double nowMs);

    bool down() const { return gesture_.down(); }

private:
    core::Game& game_;
    present::Motion& motion_;
    present::Gesture gesture_;
    engine::Point pressRoom_;
};

}  // namespace platform
