#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/game.hpp"

namespace present {

// What a screen reader is told about the game, in short words: the screen
// that opened, the goal of each new puzzle, every turn, the win.
class Announcer {
public:
    explicit Announcer(const core::Game& game) : game_(game) {}
    // What the rules did: said at the next observe().
    void told(const core::Events& events);
    // What happened since the last call, one sentence each (none at first
    // for what was already so, but the screen shown). With `readTurnedLine`
    // a turn is said with what its line holds now.
    std::vector<std::string> observe(bool readTurnedLine = false);
    // The puzzle now on the stage is a kept one, continued: said as such,
    // with its moves and time, not as a new one to START.
    void continued();

private:
    const core::Game& game_;
    bool continued_ = false;
    std::string room_;
    bool laid_ = false, won_ = false;
    std::optional<core::Turn> turned_;
};

}  // namespace present
