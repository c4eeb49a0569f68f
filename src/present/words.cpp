#include "present/words.hpp"

#include "present/puzzle_view.hpp"

namespace present {

namespace {

std::string movesText(long m) { return std::to_string(m) + (m == 1 ? " move" : " moves"); }

// "par 10", or "par at most 14" where only the best known is (read aloud,
// the sign would be lost).
std::string spokenPar(int moves, bool proved) { return (proved ? "par " : "par at most ") + std::to_string(moves); }

}  // namespace

std::string clockText(long s) {
    if (s < 0) s = 0;
    const long sec = s % 60;
    return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

std::string statusText(const core::Game& game) {
    const core::StageDef* here = core::stageOfRoom(game.engine.room());
    if (!here) return game.engine.room() == "menu_room" ? "Choose a puzzle: 3 by 3, 4 by 4 or 5 by 5." : "";
    const core::Puzzle& p = game.puzzle;
    const core::WinSummary* win = p.lastWin && p.lastWin->stage == here->stage ? &*p.lastWin : nullptr;
    if (!win && !(p.running() && p.stage() == here->stage)) return "Press Start to begin.";
    std::string s = "Moves " + std::to_string(win ? win->moves : p.moves());
    if (win && win->par) s += ", " + spokenPar(*win->par, win->parProved);
    else if (!win && p.par()) s += ", " + spokenPar(p.par()->moves, p.par()->proved);
    s += ", " + clockText(win ? win->seconds : game.state.time1);
    if (win) s += win->par ? ". Solved, " + againstPar(*win) : ". Solved";
    return s;
}

std::string cardName(const core::StageDef& stage, const core::Record& r) {
    std::string s = std::to_string(stage.size) + " by " + std::to_string(stage.size) + " puzzle";
    if (r.solved > 0) {
        s += ". ";
        if (r.bestSeconds) s += "Best " + clockText(*r.bestSeconds) + ", fewest " + movesText(r.fewestMoves.value_or(0)) + ", ";
        s += std::to_string(r.solved) + " solved";
        if (r.inPar > 0) s += ", " + std::to_string(r.inPar) + " in par";
    }
    return s;
}

std::string continueName(const core::StageDef& stage, const Resumable& kept) {
    return "Continue " + std::to_string(stage.size) + " by " + std::to_string(stage.size) + ", " +
           clockText(kept.seconds) + ", " + movesText(kept.moves);
}

std::string shareText(const core::WinSummary& win, const std::string& address) {
    const core::StageDef& stage = core::stageDef(win.stage);
    std::string s = std::string("Quorvane ") + stage.label + " \u00b7 " + movesText(win.moves);
    if (win.par) s += " (" + parText({*win.par, win.parProved}) + ")";
    s += " \u00b7 " + clockText(win.seconds);
    if (win.assisted) s += " \u00b7 with a hint";
    if (!address.empty()) s += " " + address;
    return s;
}

}  // namespace present
