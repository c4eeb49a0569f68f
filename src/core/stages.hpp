#pragma once

#include <array>
#include <string_view>

namespace core {

enum class Stage { Three, Four, Five };

inline constexpr int kMaxSize = 5;
inline constexpr int kCellPitch = 100;  // room pixels between neighbouring cells

// Everything about one stage, in one row: its room, its board, the objects
// that run a puzzle in it and the pictures that show it. Rows and columns
// are numbered from 1; the cell in row i, column j stands at
// (columnX[j-1], rowY[i-1]). Every name here is defined from this row and
// looked up through it, so a name is written once.
struct StageDef {
    Stage stage;
    const char* label;  // "3x3"
    int size;           // n: an n x n board of n colours with indices 1..n
    const char* room;
    std::array<int, kMaxSize> columnX;  // the first `size` entries count
    std::array<int, kMaxSize> rowY;
    const char* startButton;
    const char* sample;
    int sampleX, sampleY;  // where START creates the sample
    const char* timer;
    int timerX, timerY;  // where the timer draws its count ("Timer" under it)
    const char* win;
    const char* menuButton;  // the menu's button that opens the room
    const char* menuSprite;  // that button's card
    const char* background;  // the room's background, with a well under the board
};

// The 5x5 timer stands over its board as the 4x4 one does: 100 pixels in
// from the board's right edge.
inline constexpr std::array<StageDef, 3> kStages{{
    {Stage::Three, "3x3", 3, "st3b_room", {200, 300, 400}, {400, 500, 600}, "start_9_o", "sample_9_o", 150, 250,
     "time3", 400, 210, "win_o", "goto_stage_3", "stage3_s", "bg_3x3_s"},
    {Stage::Four, "4x4", 4, "st4b_room", {200, 300, 400, 500}, {300, 400, 500, 600}, "start_16_0", "sample_16_o",
     150, 175, "timer_4", 500, 150, "win_16_o", "goto_stage_4", "stage4_s", "bg_4x4_s"},
    {Stage::Five, "5x5", 5, "st5b_room", {150, 250, 350, 450, 550}, {300, 400, 500, 600, 700}, "start_25_oo",
     "sample_25_o", 150, 175, "timer_5", 550, 150, "win_25_o", "goto_stage_5", "stage5_s", "bg_5x5_s"},
}};

// The rows stand in the order of the enum, so stageDef() is an index.
constexpr bool stagesInOrder() {
    for (std::size_t i = 0; i < kStages.size(); ++i)
        if (static_cast<std::size_t>(kStages[i].stage) != i) return false;
    return true;
}
static_assert(stagesInOrder(), "kStages must list the stages in the order of Stage");

constexpr const StageDef& stageDef(Stage s) { return kStages[static_cast<int>(s)]; }

// The stage whose room this is; none for the splash and the menu.
constexpr const StageDef* stageOfRoom(std::string_view room) {
    for (const StageDef& s : kStages)
        if (room == s.room) return &s;
    return nullptr;
}

}  // namespace core
