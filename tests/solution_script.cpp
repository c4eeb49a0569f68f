// Prints a runner script that plays a whole puzzle of a stage to its win:
// START with the layout and pattern forced, then the swipes of a solution,
// one every `spacing` frames (so each slide can be seen). For
// scripts/screenshots.sh.
//   solution_script 3x3|4x4|5x5 [SPACING]
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "solver.hpp"

int main(int argc, char** argv) {
    const core::StageDef* stage = nullptr;
    for (const core::StageDef& s : core::kStages)
        if (argc >= 2 && std::string(argv[1]) == s.label) stage = &s;
    const int spacing = argc >= 3 ? std::atoi(argv[2]) : 1;
    if (!stage || spacing < 1) {
        std::fprintf(stderr, "usage: solution_script 3x3|4x4|5x5 [SPACING >= 1]\n");
        return 2;
    }
    const auto solution = testsupport::findSolution(stage->stage);
    if (!solution) {
        std::fprintf(stderr, "solution_script: no solution found for %s\n", stage->label);
        return 1;
    }
    std::string script = testsupport::solutionScript(stage->stage, *solution);
    if (spacing > 1) {
        const std::string one = "\nframes 1\n", many = "\nframes " + std::to_string(spacing) + "\n";
        for (std::size_t at = script.find("release"); at != std::string::npos; at = script.find("release", at + 1)) {
            const std::size_t f = script.find(one, at);
            if (f != std::string::npos) script.replace(f, one.size(), many);
        }
    }
    std::cout << script;
    return 0;
}
