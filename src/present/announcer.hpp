#pragma once

#include <string>
#include <vector>

#include "core/game.hpp"
#include "play/patterns.hpp"

namespace present {

// What a screen reader is told about the game, in short words: the screen
// that opened, the goal of each new puzzle, every turn, the win.
class Announcer {
public:
    explicit Announcer(const core::Game& game) : game_(game) {}
    // What happened since the last call, one sentence each (none at first
    // for what was already so, but the screen shown). With `readTurnedLine`
    // a turn is said with what its line holds now.
    std::vector<std::string> observe(bool readTurnedLine = false);
    // The puzzle now on the stage is a kept one, continued: said as such,
    // with its moves and time, not as a new one to START.
    void continued() { continued_ = true; }

private:
    const core::Game& game_;
    bool continued_ = false;
    std::string room_;
    long begun_ = 0, turned_ = 0, records_ = 0;
};

// The target pattern whose picture the stage shown holds; none off a stage
// or before START has drawn one.
const play::Pattern* shownPattern(const core::Game& game);
// What a hint says: "Hint: turn row 2 right."
std::string hintText(const core::Turn& t);

// The goal of the puzzle on the stage shown ("Goal: green row 1, red row 2,
// blue row 3"); empty off a stage.
std::string goalText(const core::Game& game);
// The board, row by row ("Row 1: red circle, green triangle, blue square.
// Row 2: ..."); empty off a stage.
std::string boardText(const core::Game& game);
// One line of it, cell by cell ("Column 2: green triangle, blue square, red
// circle."); empty off a stage.
std::string lineText(const core::Game& game, bool row, int line);

}  // namespace present
