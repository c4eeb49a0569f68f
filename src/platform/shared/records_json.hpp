#pragma once

#include <string>
#include <string_view>

#include "core/puzzle.hpp"
#include "session/saved.hpp"

namespace platform {

// The records file's format: one JSON object, versioned, the same on the
// desktop (a file) and in the page (localStorage).
//   {"version": 3, "muted": false,
//    "stages": {"3x3": {"best_seconds": 12, "fewest_moves": 7, "solved": 3, "in_par": 1,
//                       "over_par": [1, 1, 0, 0, 0]}, ...},
//    "puzzles": {"3x3": {"4-2": {"in_par": true, "fewest_moves": 7, "best_seconds": 12}, ...}, ...},
//    "daily": {"day": "2027-01-03", "solved": ["3x3"], "streak": 1, "best_streak": 4}}
// "over_par" holds the wins without a hint by moves over par (par or fewer,
// +1, +2, +3, +4 or more); "puzzles" each stage's solved puzzles by
// "LAYOUT-PATTERN" (a puzzle not there is unsolved); "daily" the latest day
// with a daily solved, its stages that day, and the streaks.
// Version 2 added "in_par", version 3 "over_par", "puzzles" and "daily";
// files of versions 1 and 2 still read, with those empty.
inline constexpr int kRecordsVersion = 3;
inline constexpr int kOldestRecordsVersion = 1;
// Larger files are not records (nothing the game writes comes near).
inline constexpr std::size_t kMaxRecordsBytes = 64 * 1024;

using Saved = session::Saved;

struct ParsedRecords {
    enum Status { Ok, Corrupt, Newer } status = Corrupt;
    Saved saved;       // when Ok
    std::string why;   // when not Ok: what is wrong, for a message
    bool ours = false; // a JSON object with a version: a records file, if a broken one
};

// Reads records. Anything that is not exactly a file this version wrote
// (bad JSON, wrong types, numbers out of range, unknown stages or puzzles,
// a day the calendar lacks) is Corrupt;
// a higher version is Newer and must not be overwritten.
ParsedRecords parseRecords(std::string_view text);
std::string recordsJson(const Saved& saved);

}  // namespace platform
