#pragma once

#include <array>
#include <vector>

#include "board/rotation.hpp"
#include "core/game.hpp"
#include "core/stages.hpp"
#include "engine/engine.hpp"
#include "engine/geometry.hpp"

namespace board {

// How long a drag must be to turn a line, in room pixels along the line:
// the drag d turns it forward (right, or down) when d >= forwardFrom,
// backward when d <= backwardFrom, and not at all in between.
struct Thresholds {
    int forwardFrom;
    int backwardFrom;
};
inline constexpr Thresholds kOver25{26, -26};             // more than 25 either way
inline constexpr Thresholds kFrom25{25, -25};             // 25 or more either way
inline constexpr Thresholds kFrom25DownFrom50Up{25, -50};  // 25 down, but 50 up

// One swipe handle: the touch area of one row or column of a stage.
struct HandleDef {
    const char* name;
    core::Stage stage;
    Axis axis;
    int line;            // 1..n; also the value it arms
    Thresholds thresholds;  // how long a drag must be
    bool resetsArmed;    // clears its axis's armed line when created
    bool enablesSwipes;  // sets `look` to 1 when created
};

using core::Stage;
inline constexpr std::array<HandleDef, 24> kHandles{{
    {"fingure_300h_o", Stage::Three, Axis::Row, 1, kOver25, true, true},
    {"fingure_400h_o", Stage::Three, Axis::Row, 2, kOver25, false, false},
    {"fingure_500h_o", Stage::Three, Axis::Row, 3, kOver25, false, false},
    {"fingure_300v_o", Stage::Three, Axis::Column, 1, kFrom25, true, false},
    {"fingure_400v_o", Stage::Three, Axis::Column, 2, kFrom25, false, false},
    {"fingure_500v_o", Stage::Three, Axis::Column, 3, kFrom25DownFrom50Up, false, false},

    {"fingure4_h1_o", Stage::Four, Axis::Row, 1, kOver25, true, true},
    {"fingure4_h2_o", Stage::Four, Axis::Row, 2, kOver25, true, false},
    {"fingure4_h3_o", Stage::Four, Axis::Row, 3, kOver25, true, false},
    {"fingure4_h4_o", Stage::Four, Axis::Row, 4, kOver25, true, false},
    {"fingure4_v1_o", Stage::Four, Axis::Column, 1, kFrom25, true, false},
    {"fingure4_v2_o", Stage::Four, Axis::Column, 2, kFrom25, true, false},
    {"fingure4_v3_o", Stage::Four, Axis::Column, 3, kFrom25, true, false},
    {"fingure4_v4_o", Stage::Four, Axis::Column, 4, kFrom25, true, false},

    {"fingure5_h1_o", Stage::Five, Axis::Row, 1, kOver25, true, true},
    {"fingure5_h2_o", Stage::Five, Axis::Row, 2, kOver25, true, false},
    {"fingure5_h3_o", Stage::Five, Axis::Row, 3, kOver25, true, false},
    {"fingure5_h4_o", Stage::Five, Axis::Row, 4, kOver25, true, false},
    {"fingure5_h5_o", Stage::Five, Axis::Row, 5, kOver25, true, false},
    {"fingure5_v1_o", Stage::Five, Axis::Column, 1, kFrom25, true, false},
    {"fingure5_v2_o", Stage::Five, Axis::Column, 2, kOver25, true, false},
    {"fingure5_v3_o", Stage::Five, Axis::Column, 3, kOver25, true, false},
    {"fingure5_v4_o", Stage::Five, Axis::Column, 4, kOver25, true, false},
    {"fingure5_v5_o", Stage::Five, Axis::Column, 5, kOver25, true, false},
}};

// How far a handle's touch area reaches beyond the board at both ends of
// its line, so a drag that starts on an end tile and goes outward still
// ends on the handle.
inline constexpr int kHandleMargin = 60;

// A 3x3 handle disarms its axis only on a release while its own line is
// armed; the larger stages disarm on every release while swipes act.
constexpr bool disarmsOnEveryRelease(Stage s) { return s != Stage::Three; }

// Where a handle stands (its line's first cell) and the area it answers:
// the line's 100-pixel band across the whole board plus the margin.
engine::Point handlePosition(const HandleDef& h);
engine::Rect handleArea(const HandleDef& h);

// Defines the 24 handle object types.
void defineHandles(core::Game& game);
// The stage's handles as room placements, rows first.
std::vector<engine::Placement> handlePlacements(Stage stage);

}  // namespace board
