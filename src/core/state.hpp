#pragma once

#include <array>

namespace core {

// The most any count of the game reaches: the timer's seconds (31 years),
// a puzzle's moves, a stage's wins. Every reader and writer uses this one
// bound, so whatever one accepts the others can play on and write back.
inline constexpr int kMaxCount = 1'000'000'000;

// The game-wide state every object shares. A field not yet written reads 0.
struct GameState {
    int look = 0;      // 1 while swipes act; 0 after a win
    int horz = 0;      // armed row: 0 for none, else the row handle pressed last
    int vert = 0;      // armed column, likewise
    int num = 0;       // scramble layout number, 1 to 9
    int time1 = 0;     // puzzle timer count
    int timelock = 0;  // 0 lets the timer count; 1 stops it
    int admoby = 0;    // ad cadence counter, 0 to 3
};

struct StateField {
    const char* name;
    int GameState::*member;
};

// Every field by name, in the order tools show them.
inline constexpr std::array<StateField, 7> kStateFields{{
    {"look", &GameState::look},
    {"horz", &GameState::horz},
    {"vert", &GameState::vert},
    {"num", &GameState::num},
    {"time1", &GameState::time1},
    {"timelock", &GameState::timelock},
    {"admoby", &GameState::admoby},
}};

}  // namespace core
