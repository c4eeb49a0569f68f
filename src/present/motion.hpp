#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "board/rotation.hpp"
#include "core/events.hpp"
#include "core/stages.hpp"
#include "engine/draw_list.hpp"
#include "present/timeline.hpp"

namespace present {

// Past one cell a dragged line gives only this share of the extra drag.
inline constexpr double kRubberBand = 0.3;
// The tutorial: an arrow gliding under the board (see the timeline) and
// one line of text, until the first turn of the run.
inline constexpr double kTutorialGlide = 90;  // room pixels the arrow travels
inline constexpr const char* kTutorialText = "Swipe a row or column to turn it";
inline constexpr const char* kTutorialSprite = "tutorial_s";
// Heard as a line turns, and, lighter, as a line let go springs back.
inline constexpr const char* kTurnSound = "turn_s";
inline constexpr const char* kSpringSound = "spring_s";

// A clip rectangle in room pixels, [left, right) by [top, bottom).
struct Clip {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Clip&) const = default;
};
// The smallest clip holding both.
inline Clip united(const Clip& a, const Clip& b) {
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
            a.bottom > b.bottom ? a.bottom : b.bottom};
}

// A sprite where the picture shows it, which may lie between room pixels
// and may be cut to a clip (a tile wrapping round the board's well).
struct Sprite {
    std::string sprite;
    int image = 0;
    double x = 0, y = 0;
    std::optional<Clip> clip;
    int instance = 0;  // the instance that drew it, as in the draw list
    bool fill = false;  // stretched over the whole output (the backdrop)
    int tint = 0;       // a button under the pointer: 1 hovered, 2 pressed
    int glow = 0;       // lit toward white, 0 to 255 (a flash under reduced motion)
    bool operator==(const Sprite&) const = default;
};
// An outline drawn round a box: the keyboard's cursor on a line of the
// board, or its focus on a control.
enum FrameStyle { kCursorFrame = 0, kFocusFrame = 1, kHintFrame = 2 };
struct Frame {
    Clip box;
    int style = kCursorFrame;
    bool operator==(const Frame&) const = default;
};
using Item = std::variant<Sprite, engine::TextDraw, Frame>;
using Picture = std::vector<Item>;

// The box round one line of a stage's board (a row, else a column; its
// number from 1), `margin` room pixels out from its cells.
Clip lineBox(const core::StageDef& stage, bool row, int line, double margin);

// 0 at the start, 1 at the end; fast at first, settling gently.
double easeOut(double t);

// How far a dragged line is drawn for a drag of `d` room pixels along it:
// the drag itself up to one cell either way, then a rubber band that never
// reaches a second cell.
double followOffset(double d, double pitch = core::kCellPitch);

// A line the pointer is dragging: its axis and number (from 1) and the drag
// along it, in room pixels.
struct LineDrag {
    board::Axis axis = board::Axis::Row;
    int line = 1;
    double along = 0;
};

// The motion that the rules do not decide, between the engine's draw list
// and the picture: every tile whose cell changes slides there from where it
// was drawn, a new board's tiles travel from where the last board's tiles
// of their colours stood, and a dragged line follows the pointer. Tiles wrap as a ring
// on their line, and a tile crossing an end of the board is drawn at both
// ends, clipped to the board. It only looks: it never changes the game.
class Motion {
public:
    // Takes a new frame's draw list and what the rules did since the last
    // one. A tile that a turn moved starts sliding from where it was drawn
    // at `nowMs`; a board START laid deals its tiles.
    void update(const engine::DrawList& list, const std::string& room, double nowMs, const core::Events& told = {});
    // The next draw list holds a board put back whole: dealt as a new one.
    void dealNext() { dealNext_ = true; }
    // The pointer drags a line (none: no line follows the pointer). Ending
    // a drag holds the line where it is drawn until the next frame's draw
    // list: then it slides on from there to its new cells, or springs back
    // to its old ones. It never starts back toward its old cells first.
    void drag(std::optional<LineDrag> d, double nowMs);
    // The picture at `nowMs`: the backdrop, then the draw list with every
    // tile where it is on its way.
    Picture picture(double nowMs) const;
    // Rises whenever a released line springs back to its cells, untouched
    // by the rules.
    long springs() const { return springs_; }
    // Rises whenever a frame's draw list differs from the one before.
    long listRevision() const { return listRevision_; }
    // Rises whenever the dragged line's drawn place changes, or a drag
    // begins or ends: a line held still needs no new picture.
    long dragRevision() const { return dragRevision_; }
    // True while anything slides or glides on its own (a dragged line
    // moves only with the pointer, which dragRevision tells).
    bool moving(double nowMs) const;
    // True while the tutorial shows: a board is laid on a stage and no
    // line has turned yet in this run.
    bool tutorial() const;
    // No tutorial in this run (a player who has turned a line already).
    void skipTutorial() { turned_ = true; }
    // Less motion, as the player's system asks: a turned line stands in its
    // new cells at once and the tutorial's arrow rests; a dragged line still
    // follows the pointer; the win's white flash is a soft glow in the
    // tiles' own colours; a new board's tiles stand in their cells at once,
    // glowing briefly. The game's timing does not change.
    void setReducedMotion(bool reduced) { reduced_ = reduced; }
    bool reducedMotion() const { return reduced_; }
    // The board's rectangle in room pixels; none outside a stage.
    std::optional<Clip> boardArea() const;
    // True while the tutorial's arrow glides; it waits while a line is dragged.
    bool tutorialGliding(double nowMs) const;
    // The lines of the board with something on its way at `nowMs`, as one
    // rectangle in room pixels, for drawing only what moves; none when
    // nothing moves but the tutorial.
    std::optional<Clip> movingArea(double nowMs) const;

private:
    struct Track {
        double x = 0, y = 0;   // its cell
        double offset = 0;     // along its slide's axis, at the slide's start
        board::Axis axis = board::Axis::Row;
        double start = -1e18;  // when the slide began; kHeld: held where it was let go
        std::string colour;    // its last colour sprite: a tile turned white mid-slide keeps it to the end
        double whiteSince = -1e18;  // when the rules turned it white
        double fromX = 0, fromY = 0;  // a new board's tile: where it travels from
        double dealStart = -1e18;     // and when it sets off
    };
    static constexpr double kHeld = 1e300;
    // Where a tile is drawn at `nowMs`: its offset along its axis from its cell.
    double offsetNow(const Track& t, double nowMs) const;
    // The axis and line of a tile's cell, if it lies on the board.
    bool lineOf(const Track& t, board::Axis axis, int& line) const;
    // A new board laid: each of its tiles sets off from where one of its
    // colour stood on the old board.
    void deal(std::map<int, Track>& next, double nowMs);
    bool dealing(double nowMs) const { return nowMs - dealtAt_ < kDealMs; }

    engine::DrawList list_;
    const core::StageDef* stage_ = nullptr;
    std::map<int, Track> tracks_;  // by instance
    std::optional<LineDrag> drag_;
    bool turned_ = false;  // a line has turned in this run
    bool dealNext_ = false;
    bool reduced_ = false;
    bool tilesLaid_ = false;
    long listRevision_ = 0;
    long dragRevision_ = 0;
    long springs_ = 0;
    double tutorialSince_ = 0;  // when the board the tutorial points at was laid (later by the waits)
    double tutorialHeldAt_ = -1;  // when a drag stopped the arrow; -1: it is not held
    double dealtAt_ = -1e18;    // when the last new board was laid
};

}  // namespace present
