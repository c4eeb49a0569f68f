#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/game.hpp"
#include "play/patterns.hpp"
#include "play/collection.hpp"

namespace present {

// A time on a clock's face: "0:41", "12:05" (the one place m:ss is made).
std::string clockText(long seconds);
// A time as the player reads it: "45 s" under a minute, "1:05" from one on.
std::string timeText(long seconds);
// "1 move", "7 moves".
std::string movesText(long moves);
// "par 5", or "par ≤ 14" where only the best known is.
std::string parText(const core::Par& par);
// How a win's moves stand against its par: "in par", "2 over par", "with
// a hint"; empty without a par.
std::string againstPar(const core::WinSummary& w);

// A stage's puzzle left in progress, as its menu card tells of it.
struct Resumable {
    long seconds = 0;
    long moves = 0;
    bool operator==(const Resumable&) const = default;
};
using Resumables = std::array<std::optional<Resumable>, 3>;  // by stage, in the order of kStages
// "0:42 · 7 moves": how far it came, under "Continue" on its button.
std::string continueText(const Resumable& r);
// What the header shows, as one line: "Moves 7, par 5, 0:42" while a puzzle
// runs or is won on the stage shown; "Press Start to begin." on a stage
// before it; what the screen is for elsewhere.
std::string statusText(const core::Game& game);
// A stage card's name, with the records it shows under it: "3 by 3 puzzle.
// Best 0:12, fewest 4 moves, 9 solved, 3 in par".
std::string cardName(const core::StageDef& stage, const core::Record& record);
// The name of the Continue button of a puzzle left on a stage: "Continue 4
// by 4, 0:42, 7 moves".
std::string continueName(const core::StageDef& stage, const Resumable& kept);
// What a win completed, on its card: "All 36 of 4x4 in par!", "All 108
// puzzles in par!"; empty when it completed nothing.
std::string completedText(const play::Completed& done, core::Stage stage);
// The daily's button aloud: "Today's 3 by 3 puzzle", ", solved" once it is.
std::string dailyName(const core::StageDef& stage, bool solved);
// A won puzzle as a line to send a friend: "Quorvane 4x4 · 12 moves (par 10)
// · 0:41", "· with a hint" after it when a hint was asked for, and the
// game's address last when there is one.
std::string shareText(const core::WinSummary& win, const std::string& address = {});

// The target pattern whose picture the stage shown holds; none off a stage
// or before START has drawn one.
const play::Pattern* shownPattern(const core::Game& game);
// The way a turn goes: "right", "left", "down", "up".
const char* wayText(const core::Turn& t);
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
