#pragma once

#include <array>
#include <vector>

#include "board/tiles.hpp"
#include "engine/engine.hpp"
#include "core/stages.hpp"

namespace play {

inline constexpr int kLayoutCount = 9;

// One scrambled start: for each board row, top first, the kinds from left
// to right, as one string ("r2 g1 r3").
using Layout = std::array<const char*, core::kMaxSize>;

// The nine layouts of a stage, numbered 1 to 9 (index 0 is layout 1).
const std::array<Layout, kLayoutCount>& layouts(core::Stage stage);

// The kind on every cell of layout k (1..9): result[row-1][column-1].
std::vector<std::vector<board::Kind>> layoutKinds(core::Stage stage, int k);

// Lays layout k of the stage: a fresh tile of every kind on its cell.
void layOut(engine::Engine& engine, core::Stage stage, int k);

}  // namespace play
