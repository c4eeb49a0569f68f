// quorvane-solve: the par of every puzzle, 9 layouts by 4 target patterns
// on each of the three boards.
//   quorvane-solve                   searches every puzzle and prints its line
//   quorvane-solve --table           prints the built-in table, each solution replayed first
//   quorvane-solve --prove STAGE     searches STAGE's puzzles again and rewrites its rows
//                                    of the table file (--file FILE; default the source tree's)
//   --budget BOARDS                  the most boards one search looks at (default 20 million)
// Searching 5x5 first builds its proof tables: 1.6 GB of memory and some minutes.
// A line: STAGE LAYOUT PATTERN BEST LOWER SECONDS MOVES..., BEST the
// moves' count and LOWER the proved lower bound (equal where proved shortest).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/solve_options.hpp"
#include "platform/shared/safe_file.hpp"
#include "platform/shared/text.hpp"
#include "play/layouts.hpp"
#include "play/patterns.hpp"
#include "solver/hint.hpp"
#include "solver/par_search.hpp"
#include "solver/solver.hpp"

namespace {

int usage(const std::string& why) {
    std::cerr << "quorvane-solve: " << why << "\nUsage: " << app::kSolveUsage << "\n";
    return 2;
}

std::string help() {
    std::string out = std::string("Usage: ") + app::kSolveUsage + "\nPrints " + app::kSolveSummary + ".\n\n";
    for (const app::SolveOption& o : app::kSolveOptions) {
        std::string head = std::string("  ") + o.flag + (*o.value ? std::string(" ") + o.value : "");
        head.resize(std::max<std::size_t>(head.size() + 1, 24), ' ');
        out += head + o.help + "\n";
    }
    return out;
}

// Prints a line at once, so a long search shows its progress.
bool emit(const std::string& line) {
    std::cout << line << std::endl;
    return bool(std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string prove, file = QUORVANE_PAR_TABLE_FILE;
    bool table = false;
    long budget = 20'000'000;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help") {
            std::cout << help() << std::flush;
            return std::cout ? 0 : 1;
        }
        if (args[i] == "--table") table = true;
        else if (args[i] == "--prove" && i + 1 < args.size()) prove = args[++i];
        else if (args[i] == "--file" && i + 1 < args.size()) file = args[++i];
        else if (args[i] == "--budget" && i + 1 < args.size()) {
            try {
                budget = std::stol(args[++i]);
            } catch (...) {
                budget = 0;
            }
            if (budget < 1) return usage("--budget takes a number of boards of at least 1, not " + platform::quoted(args[i]));
        }
        else return usage("unknown or incomplete option " + platform::quoted(args[i]));
    }
    if (table && !prove.empty()) return usage("--table and --prove do not go together");
    const core::StageDef* only = nullptr;
    if (!prove.empty()) {
        for (const core::StageDef& d : core::kStages)
            if (prove == d.label) only = &d;
        if (!only) return usage("--prove takes 3x3, 4x4 or 5x5, not " + platform::quoted(prove));
        // Before the search, not after it: an installed copy has no source
        // tree, and its table is to be named with --file.
        if (!std::ifstream(file)) return usage("cannot read the table file " + platform::quoted(file) + " (name it with --file)");
    }

    if (table) {
        const auto& all = solver::parTable();
        int bad = 0;
        for (const solver::Par& p : all) {
            if (!solver::replays(p)) {
                std::cerr << "quorvane-solve: the stored solution does not solve: " << solver::parLine(p) << "\n";
                ++bad;
                continue;
            }
            if (!emit(solver::parLine(p))) return 1;
        }
        if (all.size() != 3 * play::kLayoutCount * play::kPatternCount) {
            std::cerr << "quorvane-solve: the table has " << all.size() << " puzzles, not "
                      << 3 * play::kLayoutCount * play::kPatternCount << "\n";
            ++bad;
        }
        return bad ? 1 : 0;
    }

    // The proofs on 5x5 need tables of two colours there: 1.6 GB, built in
    // some minutes, once for the 36 puzzles.
    std::unique_ptr<solver::LowerBound> proofs;
    if (!only || only->stage == core::Stage::Five) {
        std::cerr << "quorvane-solve: building the 5x5 proof tables (1.6 GB, several minutes)..." << std::endl;
        const auto began = std::chrono::steady_clock::now();
        proofs = std::make_unique<solver::LowerBound>(5, solver::LowerBound::Use::Proofs);
        proofs->build(std::chrono::steady_clock::time_point::max());
        std::cerr << "quorvane-solve: built in "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() << " s" << std::endl;
    }
    std::vector<solver::Par> found;
    for (const core::StageDef& d : core::kStages) {
        if (only && &d != only) continue;
        for (int layout = 1; layout <= play::kLayoutCount; ++layout)
            for (int pattern = 1; pattern <= play::kPatternCount; ++pattern) {
                found.push_back(solver::findPar(d.stage, layout, pattern, budget, proofs.get()));
                if (found.back().moves.empty() && found.back().lowerBound > 0) {
                    std::cerr << "quorvane-solve: no solution found for " << d.label << " layout " << layout
                              << " pattern " << pattern << "; the table is left as it was\n";
                    return 1;
                }
                if (!emit(solver::parLine(found.back()))) return 1;
            }
    }
    if (!only) return 0;

    // The table again: the other stages' rows as they were, this one's anew.
    std::string text, error;
    {
        std::ifstream in(file);
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    const auto old = solver::parseParTable(text, error);
    if (!old) {
        std::cerr << "quorvane-solve: " << file << ": " << error << "\n";
        return 2;
    }
    std::string out =
        "# The par of every puzzle: STAGE LAYOUT PATTERN BEST LOWER SECONDS MOVES...\n"
        "# Written by quorvane-solve --prove; checked by quorvane-solve --table and the tests.\n";
    for (const core::StageDef& d : core::kStages) {
        if (&d == only) {
            for (const solver::Par& p : found) out += solver::parLine(p) + "\n";
            continue;
        }
        for (const solver::Par& p : *old)
            if (p.stage == d.stage) out += solver::parLine(p) + "\n";
    }
    // As the game writes its own files: whole or not at all, through a link.
    if (const auto e = platform::writeFileAtomically(file, out, 0644)) {
        std::cerr << "quorvane-solve: cannot write " << platform::quoted(file) << ": " << *e << "\n";
        return 1;
    }
    return 0;
}
