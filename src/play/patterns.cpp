#include "play/patterns.hpp"

#include "board/tiles.hpp"

namespace play {

const Pattern& pattern(core::Stage stage, int number) {
    for (const Pattern& p : kPatterns)
        if (p.stage == stage && p.number == number) return p;
    return kPatterns.front();
}

std::vector<int> presenceFlags(core::Game& game, const Pattern& p) {
    const int n = core::stageDef(p.stage).size;
    std::vector<int> flags;
    for (const board::Kind& kind : board::kindSet(p.stage)) {
        const int line = p.lineOf[kind.colour];
        int present = 0;
        for (int k = 1; k <= n && !present; ++k) {
            const board::Cell c =
                p.lines == board::Axis::Row ? board::cell(p.stage, line, k) : board::cell(p.stage, k, line);
            present = board::occupies(game, kind, c) ? 1 : 0;
        }
        flags.push_back(present);
    }
    return flags;
}

}  // namespace play
