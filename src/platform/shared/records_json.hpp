#pragma once

#include <string>
#include <string_view>

#include "core/puzzle.hpp"
#include "session/saved.hpp"

namespace platform {

// The records file's format: one JSON object, versioned, the same on the
// desktop (a file) and in the page (localStorage).
//   {"version": 1, "muted": false,
//    "stages": {"3x3": {"best_seconds": 12, "fewest_moves": 7, "solved": 3, "in_par": 1}, ...}}
// Version 2 added "in_par"; files of version 1 (without it) still read.
inline constexpr int kRecordsVersion = 2;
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
// (bad JSON, wrong types, numbers out of range, unknown stages) is Corrupt;
// a higher version is Newer and must not be overwritten.
ParsedRecords parseRecords(std::string_view text);
std::string recordsJson(const Saved& saved);

}  // namespace platform
