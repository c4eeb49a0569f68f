#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/snapshot.hpp"

namespace session {

// Where the keyboard's cursor and focus stand.
struct KeyState {
    bool shown = false;
    std::string focus;                  // a control's id; empty: the board's cursor
    std::optional<core::Stage> stage;   // the stage the cursor follows
    int row = 1, column = 1;
    bool columns = false;               // the marked line is a column
    bool operator==(const KeyState&) const = default;
};

// What of the session decides the game's future beyond the rules' own
// state, so that a snapshot holds it too: the puzzles kept for Continue,
// the one START replaced (which Undo brings back), a Continue on its way
// to the next frame, and the keyboard's cursor and focus.
struct Memory {
    std::array<std::optional<core::Snapshot>, 3> kept;  // by stage
    std::optional<core::Snapshot> replaced;
    std::optional<core::Stage> continuing;
    std::optional<core::Stage> daily;  // the stage whose next START lays the day's puzzle
    KeyState keys;
    bool hintWanted = false;  // a hint asked for and not yet marked
};

}  // namespace session
