#pragma once

#include <optional>
#include <string>

#include "core/game.hpp"
#include "present/puzzle_view.hpp"

namespace present {

// A time on a clock's face: "0:41", "12:05".
std::string clockText(long seconds);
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
// A won puzzle as a line to send a friend: "Quorvane 4x4 · 12 moves (par 10)
// · 0:41", "· with a hint" after it when a hint was asked for, and the
// game's address last when there is one.
std::string shareText(const core::WinSummary& win, const std::string& address = {});

}  // namespace present
