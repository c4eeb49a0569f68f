#pragma once

#include <array>
#include <vector>

#include "board/rotation.hpp"
#include "engine/engine.hpp"
#include "core/stages.hpp"

namespace play {

// A target pattern: each colour of the stage fills one line of the given
// direction. lineOf[c] is the line (1..n) of colour c of board::kColours,
// 0 for a colour the stage does not use. The win test and the pattern
// picture are both made from this table.
struct Pattern {
    core::Stage stage;
    int number;  // 1..4
    const char* picture;
    board::Axis lines;
    std::array<int, 5> lineOf;  // red, green, blue, purple, yellow
};

inline constexpr int kPatternCount = 4;

using core::Stage;
using board::Axis;
inline constexpr std::array<Pattern, 12> kPatterns{{
    {Stage::Three, 1, "sprite16", Axis::Row, {2, 1, 3, 0, 0}},
    {Stage::Three, 2, "sprite17", Axis::Column, {3, 2, 1, 0, 0}},
    {Stage::Three, 3, "sprite18", Axis::Row, {3, 1, 2, 0, 0}},
    {Stage::Three, 4, "sprite19", Axis::Column, {1, 3, 2, 0, 0}},
    {Stage::Four, 1, "sprite21", Axis::Row, {1, 4, 2, 3, 0}},
    {Stage::Four, 2, "sprite22", Axis::Column, {2, 3, 1, 4, 0}},
    {Stage::Four, 3, "sprite23", Axis::Row, {3, 2, 4, 1, 0}},
    {Stage::Four, 4, "sprite24", Axis::Column, {4, 1, 3, 2, 0}},
    {Stage::Five, 1, "sprite25", Axis::Row, {2, 3, 1, 5, 4}},
    {Stage::Five, 2, "sprite26", Axis::Row, {5, 1, 4, 3, 2}},
    {Stage::Five, 3, "sprite27", Axis::Column, {1, 2, 5, 4, 3}},
    {Stage::Five, 4, "sprite28", Axis::Column, {4, 5, 3, 2, 1}},
}};

const Pattern& pattern(core::Stage stage, int number);

// For each kind of the stage's kind set, in its order: 1 when a tile of the
// kind stands on a cell of its colour's line, else 0. Written into `flags`.
void presenceFlags(engine::Engine& engine, const Pattern& p, std::vector<int>& flags);
std::vector<int> presenceFlags(engine::Engine& engine, const Pattern& p);

}  // namespace play
