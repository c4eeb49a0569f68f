#pragma once

#include "core/game.hpp"
#include "engine/geometry.hpp"
#include "platform/shared/keyboard.hpp"
#include "present/coach.hpp"
#include "present/controls.hpp"
#include "present/gesture.hpp"
#include "present/motion.hpp"
#include "present/puzzle_view.hpp"

namespace platform {

// The pointer of the window and the page, in their own points (CSS pixels
// in the page), turned into the engine's presses and releases in room
// pixels. While it drags a line the line follows it; its direction locks
// once, and the release is projected onto that axis and pulled back into
// the pressed line's reach, so a slanted or overlong swipe turns exactly
// the line the player saw moving. Keys come here too. The scripted runner
// uses it for its `key` lines only.
class PointerInput {
public:
    PointerInput(core::Game& game, present::Motion& motion) : game_(game), motion_(motion) {}

    // Keys that press a button on the screen, through the same engine input
    // as a tap on it: Back (Escape) presses Go Back, Start (Space) presses
    // START; Mute (M) flips the sound.
    // Undo (U, Ctrl+Z) and Redo (Ctrl+Shift+Z, R) act on the running puzzle;
    // Hint (H) asks for its next move.
    // The arrows move the keyboard's cursor over the board's lines; with
    // Shift they turn the marked line, through the same engine input as a
    // swipe on it. Tab and Shift+Tab move the focus over the controls, and
    // Enter presses the focused one (START when none has the focus).
    enum class Key {
        Back, Start, Mute, Undo, Redo, Hint,
        Left, Right, Up, Down, TurnLeft, TurnRight, TurnUp, TurnDown,
        Tab, BackTab, Enter
    };
    void key(Key k, double nowMs);
    // Presses a control by its id (see present::Control), as Enter on it does.
    void pressControl(const std::string& id, double nowMs);
    // The line the keyboard's cursor marks (a row?, its number), if it shows.
    std::optional<std::pair<bool, int>> markedLine() const { return keys_.marked(game_); }
    // The controls on the screen now.
    std::vector<present::Control> controls() const { return present::controlsShown(game_, muted_); }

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
    void setMuted(bool m) {
        if (m != muted_) ++toggles_;  // the toggle is drawn again
        muted_ = m;
    }
    // Adds the sound toggle and the buttons' hover and pressed looks.
    void decorate(present::Picture& picture, double nowMs) const;
    // Changes whenever the buttons' looks or the toggle change, so the
    // backend knows to draw again.
    long looks(double nowMs) const;
    // True while a button looks pressed (held, or just pressed).
    bool pressedLook(double nowMs) const;

private:
    void tap(engine::Point at, double nowMs);
    // The sound toggle, undo and restart are drawn by this layer, not the game.
    static bool isGameButton(const present::Control& c);
    void activate(const present::Control& c, double nowMs);
    void flipMute();
    // The button picture under a room point (its index in the draw list,
    // -1 for the sound toggle, -2 for none).
    int buttonAt(engine::Point at) const;

    core::Game& game_;
    present::Motion& motion_;
    present::Gesture gesture_;
    KeyFocus keys_;
    engine::Point pressRoom_;
    std::optional<engine::Point> hover_;
    engine::Point pressedAt_;
    double pressedMs_ = -1e18;
    bool pressing_ = false;  // a press held down
    bool muted_ = false;
    long toggles_ = 0;
};

// Everything but the draw list and the motion that changes the picture
// (the buttons' looks, the sound toggle, the moves, the win card, the
// hint's mark), as one number to compare with the picture shown.
inline long pictureLooks(const PointerInput& pointer, const present::PuzzleView& view, const present::Coach& coach,
                         double nowMs) {
    return pointer.looks(nowMs) + view.revision() * 7919 + coach.revision() * 104729;
}

}  // namespace platform
