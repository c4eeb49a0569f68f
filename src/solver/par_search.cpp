/*
 * Solves one layout for one pattern and returns the moves, a bound no solution is shorter than,
 * and the seconds taken. 3x3 and 4x4 use the search from both ends alone; 5x5 starts from a beam
 * search's answer, which the proof tables can then shorten.
 */
#include "solver/par_search.hpp"

#include <algorithm>
#include <chrono>

namespace solver {

Par findPar(core::Stage stage, int layout, int pattern, long budget, LowerBound* proofs) {
    const auto start = std::chrono::steady_clock::now();
    Par p{stage, layout, pattern, {}, 0, 0};
    const Board from = layoutBoard(stage, layout);
    const Goal goal = patternGoal(stage, pattern);
    if (stage != core::Stage::Five) {
        const Solution s = shortest(from, goal, budget);
        p.lowerBound = s.lowerBound;
        p.moves = s.moves;
    } else {
        // A good solution first, by the beam search the hints use...
        LowerBound play(5);
        play.build(std::chrono::steady_clock::time_point::max());
        HintSearch beam(play);
        beam.proveBudget = 0;
        beam.beamWidth = 5000;
        beam.start(from, goal);
        beam.work(std::chrono::steady_clock::time_point::max());
        p.moves = beam.moves();
        if (proofs) {
            // ...then a shorter one, or the proof that there is none.
            HintSearch prove(*proofs);
            prove.proveBudget = budget;
            prove.start(from, goal, p.moves);
            prove.work(std::chrono::steady_clock::time_point::max());
            if (prove.moves().size() <= p.moves.size()) p.moves = prove.moves();
            p.lowerBound = prove.lowerBound();
        }
        // Without proof tables the bound is still 0 here, as the beam's own is not taken. This
        // search is run for its bound alone, its moves dropped, with the budget capped at
        // 1,500,000 boards.
        if (p.lowerBound == 0) p.lowerBound = shortest(from, goal, std::min(budget, 1'500'000L)).lowerBound;
    }
    p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return p;
}

}  // namespace solver
