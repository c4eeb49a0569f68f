#pragma once

#include "core/game.hpp"
#include "engine/geometry.hpp"
#include "present/gesture.hpp"
#include "present/motion.hpp"
#include "present/puzzle_view.hpp"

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

    // Keys that press a button on the screen, through the same engine input
    // as a tap on it: Back (Escape) presses Go Back, Start (Enter, Space)
    // presses START; Mute (M) flips the sound.
    // Undo (U, Ctrl+Z) and Redo (Ctrl+Shift+Z, R) act on the running puzzle.
    enum class Key { Back, Start, Mute, Undo, Redo };
    void key(Key k, double nowMs);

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

    // A mouse over the window with no button down.
    void hover(double x, double y, const engine::Viewport& view);
    // The sound, flipped by the on-screen toggle and by Mute.
    bool muted() const { return muted_; }
    void setMuted(bool m) { muted_ = m; }
    // Adds the sound toggle and the buttons' hover and pressed looks.
    void decorate(present::Picture& picture, double nowMs) const;
    // Changes whenever the buttons' looks or the toggle change, so the
    // backend knows to draw again.
    long looks(double nowMs) const;
    // True while a button looks pressed (held, or just pressed).
    bool pressedLook(double nowMs) const;

private:
    void tap(engine::Point at, double nowMs);
    // The button picture under a room point (its index in the draw list,
    // -1 for the sound toggle, -2 for none).
    int buttonAt(engine::Point at) const;

    core::Game& game_;
    present::Motion& motion_;
    present::Gesture gesture_;
    engine::Point pressRoom_;
    std::optional<engine::Point> hover_;
    engine::Point pressedAt_;
    double pressedMs_ = -1e18;
    bool pressing_ = false;  // a press held down
    bool muted_ = false;
    long toggles_ = 0;
};

// Everything but the draw list and the motion that changes the picture
// (the buttons' looks, the sound toggle, the moves, the win card), as one
// number to compare with the picture shown.
inline long pictureLooks(const PointerInput& pointer, const present::PuzzleView& view, double nowMs) {
    return pointer.looks(nowMs) + view.revision() * 7919;
}

}  // namespace platform
