/*
 * Finds a target pattern by stage and number, and measures the board against one. The sample calls
 * presenceFlags every frame while its pattern is unmatched and takes the board as solved when each
 * flag is 1.
 */
#include "play/patterns.hpp"

#include "board/tiles.hpp"

namespace play {

const Pattern& pattern(core::Stage stage, int number) {
    for (const Pattern& p : kPatterns)
        if (p.stage == stage && p.number == number) return p;
    // An unknown pair falls back to the first pattern, so callers must check the number
    // themselves.
    return kPatterns.front();
}

void presenceFlags(engine::Engine& engine, const Pattern& p, std::vector<int>& flags) {
    const core::StageDef& s = core::stageDef(p.stage);
    const bool rows = p.lines == board::Axis::Row;
    // A cell of the line: the line's own coordinate matches and the other
    // one is one of the stage's columns (or rows).
    auto onLine = [&](const engine::Instance& t, int line) {
        const int fixed = rows ? s.rowY[line - 1] : s.columnX[line - 1];
        if ((rows ? t.y : t.x) != fixed) return false;
        const int along = rows ? t.x : t.y;
        for (int k = 0; k < s.size; ++k)
            if ((rows ? s.columnX[k] : s.rowY[k]) == along) return true;
        return false;
    };
    const auto& kinds = board::kindSet(p.stage);
    flags.assign(kinds.size(), 0);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int line = p.lineOf[kinds[i].colour];
        // One tile on the line is enough to set its kind's flag.
        board::forEachTile(engine, kinds[i], [&](engine::Instance& t) { flags[i] = flags[i] || onLine(t, line); });
    }
}

std::vector<int> presenceFlags(engine::Engine& engine, const Pattern& p) {
    std::vector<int> flags;
    presenceFlags(engine, p, flags);
    return flags;
}

}  // namespace play
