#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/stages.hpp"
#include "core/turn.hpp"

namespace core {

// A puzzle's par: the fewest moves known to solve it, and whether that is
// proved to be the fewest possible.
struct Par {
    int moves = 0;
    bool proved = false;
    bool operator==(const Par&) const = default;
};

// What the last win did to the records, for the win card.
struct WinSummary {
    Stage stage = Stage::Three;
    long seconds = 0;
    long moves = 0;
    bool bestTime = false;   // a new best time (or the first win)
    bool fewestMoves = false;
    std::optional<int> par;  // the puzzle's par, when known
    bool parProved = false;  // the par is the shortest (else the best known)
    bool inPar = false;      // solved in par moves or fewer, without a hint
    bool assisted = false;   // a hint was asked for
    bool operator==(const WinSummary&) const = default;
};

// What the rules did, told where they do it, so that nothing above them
// has to find it out again by watching. Events are outputs only: nothing in
// the rules reads them, and a snapshot does not hold them.
// START laid layout `layout` against pattern `pattern`.
struct Laid {
    Stage stage = Stage::Three;
    int layout = 0, pattern = 0;
    std::optional<Par> par;  // none: not in the par table
    bool operator==(const Laid&) const = default;
};
// How a line came to turn: the rules' swipe, or the player's undo, redo or
// restart through the same move.
enum class TurnedBy { Swipe, Undo, Redo, Restart };
// A line turned by one cell, the way `turn` says.
struct Turned {
    Turn turn;
    TurnedBy by = TurnedBy::Swipe;
    bool operator==(const Turned&) const = default;
};
// The puzzle is solved; what the win did to the records.
struct Won {
    WinSummary win;
    bool operator==(const Won&) const = default;
};
// The rules played a sound.
struct Sound {
    std::string name;
    bool operator==(const Sound&) const = default;
};
// The rules asked the advertising service to show its interstitial.
struct Interstitial {
    bool operator==(const Interstitial&) const = default;
};
using Event = std::variant<Laid, Turned, Won, Sound, Interstitial>;
using Events = std::vector<Event>;

// One line for an event, as the events' golden file holds them:
// "laid 4x4 layout 3 pattern 2 par 9", "turned r2+ by swipe", "won 4x4 41 s
// 9 moves", "sound click_s", "interstitial".
std::string describe(const Event& e);

}  // namespace core
