/*
 * Gathers what happened between two calls and turns it into sentences. told() and continued() only
 * set pending marks; observe() takes each mark and clears it, so nothing is said twice, and reads
 * the details from the game as it stands at that moment. The sentences come in a fixed order,
 * whatever order the events had: screen, puzzle, turn, win.
 */
#include "present/announcer.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "board/tiles.hpp"
#include "play/patterns.hpp"
#include "present/words.hpp"

namespace present {

namespace {

// A room that is neither the menu nor a stage gives an empty text, which observe() leaves out.
std::string screenText(const std::string& room, bool continued) {
    if (room == "menu_room") return "Choose a puzzle: 3 by 3, 4 by 4 or 5 by 5.";
    if (const core::StageDef* s = core::stageOfRoom(room))
        return std::to_string(s->size) + " by " + std::to_string(s->size) +
               (continued ? " puzzle." : " puzzle. Press Start to begin.");
    return {};
}

std::string turnText(const core::Turn& t) {
    return std::string(t.row ? "Row " : "Column ") + std::to_string(t.line) + " turned " + wayText(t) + ".";
}

// A par as it is said: "Par 5", or "Par at most 14" where only the best known is.
std::string parWords(int moves, bool proved) {
    return (proved ? "Par " : "Par at most ") + std::to_string(moves);
}

}  // namespace

void Announcer::told(const core::Events& events) {
    for (const core::Event& e : events) {
        // A newly laid board cancels a pending continued(), so continued() has to come after the
        // told() that reports that board.
        if (std::holds_alternative<core::Laid>(e)) laid_ = true, continued_ = false;
        if (const auto* t = std::get_if<core::Turned>(&e)) turned_ = t->turn;
        if (std::holds_alternative<core::Won>(e)) won_ = true;
    }
}

// Sets `laid_` as well, because observe() speaks of the puzzle only when that is set.
void Announcer::continued() {
    laid_ = true;
    continued_ = true;
}

std::vector<std::string> Announcer::observe(bool readTurnedLine) {
    std::vector<std::string> out;
    const core::Puzzle& p = game_.puzzle;
    if (game_.engine.room() != room_) {
        room_ = game_.engine.room();
        if (std::string s = screenText(room_, continued_); !s.empty()) out.push_back(std::move(s));
    }
    if (std::exchange(laid_, false)) {
        if (continued_) {
            out.push_back("Continued. " + goalText(game_) + ". " + statusText(game_) + ".");
        } else {
            std::string s = "New puzzle. " + goalText(game_) + ".";
            if (const auto par = p.par()) s += " " + parWords(par->moves, par->proved) + ".";
            out.push_back(std::move(s));
        }
    }
    // Cleared only here, since both the screen's text and the puzzle's text above depend on it.
    continued_ = false;
    // Of several turns at once (a restart), the last.
    if (const std::optional<core::Turn> t = std::exchange(turned_, std::nullopt)) {
        // The winning turn is still said, through `lastWin`, when the puzzle no longer runs. With
        // neither, the turn is dropped, not kept for later.
        if (p.running() || p.lastWin) {
            std::string s = turnText(*t);
            // What the line holds now, for a player who cannot see it.
            if (readTurnedLine) s += " " + lineText(game_, t->row, t->line);
            out.push_back(std::move(s));
        }
    }
    if (std::exchange(won_, false)) {
        if (const auto& w = p.lastWin) {
            // Singular and plural are chosen separately: 1 and 5 give "Solved in 1 second with 5
            // moves."
            std::string s = "Solved in " + std::to_string(w->seconds) + (w->seconds == 1 ? " second" : " seconds") +
                            " with " + std::to_string(w->moves) + (w->moves == 1 ? " move." : " moves.");
            if (w->par) s += " " + parWords(*w->par, w->parProved) + ": " + againstPar(*w) + ".";
            if (w->bestTime) s += " A best time.";
            if (w->fewestMoves) s += " Fewest moves yet.";
            out.push_back(std::move(s));
        }
    }
    return out;
}

}  // namespace present
