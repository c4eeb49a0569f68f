#pragma once

// quorvane-solve's command line: its usage, --help and its manual page are
// all made from this table.
namespace app {

struct SolveOption {
    const char* flag;
    const char* value;  // how the help names the value; empty for a switch
    const char* help;
};

inline constexpr SolveOption kSolveOptions[] = {
    {"--help", "", "show this help and exit"},
    {"--table", "", "print the built-in par table, each stored solution replayed first"},
    {"--prove", "3x3|4x4|5x5",
     "search that board's puzzles again and rewrite its rows of the table file"},
    {"--file", "FILE", "the table file that --prove rewrites (default: the one the game was built from)"},
    {"--budget", "BOARDS", "the most boards one search looks at (default 20000000)"},
};

inline constexpr const char* kSolveSummary =
    "the par of every puzzle: 9 layouts by 4 target patterns on each of the three boards";
inline constexpr const char* kSolveUsage = "quorvane-solve [--table | --prove 3x3|4x4|5x5 [--file FILE]] [--budget BOARDS]";

}  // namespace app
