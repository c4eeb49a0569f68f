#pragma once

#include <array>
#include <string_view>

namespace core {

enum class Stage { Three, Four, Five };

inline constexpr int kMaxSize = 5;
inline constexpr int kCellPitch = 100;  // room pixels between neighbouring cells

// What makes up one stage: its room, its board and the objects that run a
// puzzle in it. Rows and columns are numbered from 1; the cell in row i,
// column j stands at (columnX[j-1], rowY[i-1]).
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
    const char* win;
};

inline constexpr std::array<StageDef, 3> kStages{{
    {Stage::Three, "3x3", 3, "st3b_room", {200, 300, 400}, {400, 500, 600}, "start_9_o", "sample_9_o", 150, 250, "time3", "win_o"},
    {Stage::Four, "4x4", 4, "st4b_room", {200, 300, 400, 500}, {300, 400, 500, 600}, "start_16_0", "sample_16_o",
     150, 175, "timer_4", "win_16_o"},
    {Stage::Five, "5x5", 5, "st5b_room", {150, 250, 350, 450, 550}, {300, 400, 500, 600, 700}, "start_25_oo",
     "sample_25_o", 150, 175, "timer_5", "win_25_o"},
}};

constexpr const StageDef& stageDef(Stage s) { return kStages[static_cast<int>(s)]; }

}  // namespace core
