/*
 * Holds the fixed starting boards of the three stages and sets one out as tiles. A board is kept
 * as text, one string a row with names split by spaces. Control runs from layOut, which checks the
 * number asked for, to layoutKinds, which turns the text into kinds, and on to layouts, which
 * finds the stage's table. The tables are constant, so the only thing changed is the engine passed
 * in.
 */
#include "play/layouts.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace play {

namespace {

// In layout 2 of the 4x4 stage, b4 stands at (400, 600) and r4 at (500, 600).
struct StageLayouts {
    // Read only by the compile-time order check; lookups go by position in kLayouts.
    core::Stage stage;
    std::array<Layout, kLayoutCount> layouts;
};

// Within a stage, an entry's place is its layout number less one, so moving or inserting one
// renumbers those after it.
constexpr std::array<StageLayouts, 3> kLayouts{{
    {core::Stage::Three, {{
        {"r2 g1 r3", "g2 g3 b3", "r1 b1 b2"},
        {"r2 g3 b1", "b2 g1 r3", "b3 r1 g2"},
        {"g2 r1 r3", "g1 g3 b2", "b3 b1 r2"},
        {"g2 g1 b3", "r1 g3 r2", "r3 b1 b2"},
        {"r2 b1 r3", "g1 b3 b2", "g3 r1 g2"},
        {"b2 g1 r3", "r1 b3 r2", "g3 b1 g2"},
        {"b2 b1 r3", "r1 g3 g2", "b3 g1 r2"},
        {"g2 b1 g3", "g1 r3 b2", "b3 r1 r2"},
        {"b2 r1 g3", "g1 r3 r2", "b3 b1 g2"},
    }}},
    {core::Stage::Four, {{
        {"g1 b1 r1 p1", "p2 r2 b2 g2", "b3 g3 p3 r3", "r4 p4 g4 b4"},
        {"g1 r1 b1 p1", "r2 b2 p2 g2", "b3 r3 p3 g3", "g4 p4 b4 r4"},
        {"r1 p1 b1 g1", "g2 b2 p2 r2", "p3 r3 g3 b3", "b4 g4 r4 p4"},
        {"r1 g1 p1 b1", "b2 p2 g2 r2", "g3 r3 b3 p3", "p4 b4 r4 g4"},
        {"g1 b1 r1 p1", "g2 b2 r2 p2", "b3 g3 p3 r3", "r4 p4 g4 b4"},
        {"g1 b1 r1 p1", "b2 g2 p2 r2", "b3 g3 p3 r3", "g4 b4 r4 p4"},
        {"g1 b1 p1 r1", "r2 p2 b2 g2", "g3 b3 p3 r3", "r4 p4 b4 g4"},
        {"p1 r1 b1 g1", "g2 b2 r2 p2", "r3 p3 g3 b3", "b4 g4 p4 r4"},
        {"b1 g1 p1 r1", "r2 p2 g2 b2", "g3 b3 r3 p3", "p4 r4 b4 g4"},
    }}},
    {core::Stage::Five, {{
        {"r1 g2 b3 p4 y5", "p1 y2 g3 b4 r5", "g1 b2 r3 y4 p5", "b1 p2 y3 r4 g5", "y1 r2 p3 g4 b5"},
        {"r1 g2 r3 y4 y5", "p1 y2 g3 b4 r5", "g1 r2 b3 g4 g5", "b1 p2 y3 r4 p5", "y1 b2 p3 p4 b5"},
        {"y1 g2 p3 b4 r5", "b1 r2 g3 p4 y5", "g1 p2 y3 r4 b5", "p1 b2 r3 y4 g5", "r1 y2 b3 g4 p5"},
        {"g1 r2 y3 p4 b5", "p1 b2 r3 y4 g5", "r1 y2 g3 b4 p5", "y1 p2 b3 g4 r5", "b1 g2 p3 r4 y5"},
        {"r1 b2 g3 p4 r5", "g1 r2 b3 g4 y5", "p1 g2 r3 y4 g5", "b1 p2 y3 r4 p5", "y1 y2 p3 b4 b5"},
        {"g1 r2 y3 p4 y5", "p1 b2 r3 y4 r5", "r1 y2 g3 b4 p5", "b1 p2 b3 g4 g5", "y1 g2 p3 r4 b5"},
        {"y1 g2 b3 p4 p5", "r1 y2 g3 b4 y5", "b1 b2 r3 y4 r5", "g1 p2 y3 r4 b5", "p1 r2 p3 g4 g5"},
        {"g1 g2 b3 p4 p5", "y1 y2 r3 b4 g5", "r1 b2 g3 y4 y5", "b1 p2 p3 r4 r5", "p1 r2 y3 g4 b5"},
        {"b1 g2 p3 p4 r5", "p1 y2 r3 b4 y5", "g1 b2 g3 g4 p5", "r1 p2 y3 r4 g5", "y1 r2 b3 y4 b5"},
    }}},
}};

constexpr bool layoutsInOrder() {
    for (std::size_t i = 0; i < kLayouts.size(); ++i)
        if (kLayouts[i].stage != core::kStages[i].stage) return false;
    return true;
}
static_assert(layoutsInOrder(), "kLayouts must list the stages in the order of kStages");

}  // namespace

// The stage's numeric value is used directly as the index, with no range check. The reference is
// to static data and stays valid for the whole run.
const std::array<Layout, kLayoutCount>& layouts(core::Stage stage) {
    return kLayouts[static_cast<int>(stage)].layouts;
}

// Here k counts from 1 and is not checked: 0 or a number above kLayoutCount would index outside
// the array, so callers must test it first, as layOut does.
std::vector<std::vector<board::Kind>> layoutKinds(core::Stage stage, int k) {
    const int n = core::stageDef(stage).size;
    const Layout& layout = layouts(stage)[k - 1];
    std::vector<std::vector<board::Kind>> rows;
    for (int row = 0; row < n; ++row) {
        // The row's names, split at spaces (no stream: the browser build
        // would carry all of iostreams for it).
        std::vector<board::Kind> kinds;
        const std::string_view text = layout[row];
        for (std::size_t at = 0; at < text.size();) {
            // The last name has no space after it: find gives npos, which min cuts to the text's
            // length. For "r2 g1 r3" the names start at 0, 3 and 6; the last ends at 8, then at
            // becomes 9 and the loop stops.
            const std::size_t end = std::min(text.find(' ', at), text.size());
            // An empty piece, as two spaces in a row would give, is skipped.
            if (end > at)  // the table is ours: a bad name throws
                kinds.push_back(board::kindFromName(std::string(text.substr(at, end - at))).value());
            at = end + 1;
        }
        rows.push_back(std::move(kinds));
    }
    return rows;
}

// A number out of range creates nothing. Tiles are made row by row from the top left, and none
// already there is removed here. Rows and columns count from 1 for board::cell, hence the - 1 when
// reading the vectors.
void layOut(engine::Engine& engine, core::Stage stage, int k) {
    if (k < 1 || k > kLayoutCount) return;
    const auto rows = layoutKinds(stage, k);
    for (int row = 1; row <= int(rows.size()); ++row)
        for (int col = 1; col <= int(rows[row - 1].size()); ++col)
            board::createTile(engine, rows[row - 1][col - 1], board::cell(stage, row, col));
}

}  // namespace play
