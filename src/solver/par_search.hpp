#pragma once

#include "solver/hint.hpp"
#include "solver/solver.hpp"

namespace solver {

// Finds a puzzle's par. On 3x3 and 4x4: a search from both ends within
// `budget` boards. On 5x5: a solution by a beam search, then, given the
// proofs' tables (`proofs`, LowerBound::Use::Proofs), an IDA* search
// within `budget` boards for a shorter one or the proof that there is none;
// without them the lower bound of a search from both ends.
Par findPar(core::Stage stage, int layout, int pattern, long budget = 20'000'000, LowerBound* proofs = nullptr);

}  // namespace solver
