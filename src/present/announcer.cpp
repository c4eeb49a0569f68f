/*
 * Puts what happens in the game into sentences. On each call observe compares the room and three
 * of the puzzle's counters with the values it saw last, and adds text for what changed, in the
 * order room, new puzzle, turn, win. The other functions describe the goal, a line, the board or a
 * hint on request, reading the goal and the tiles from the live instances.
 */
#include "present/announcer.hpp"

#include <algorithm>
#include <map>

#include "board/tiles.hpp"
#include "play/patterns.hpp"
#include "present/puzzle_view.hpp"
#include "present/words.hpp"

namespace present {

namespace {

// A continued puzzle drops the prompt to press Start. Other rooms give an empty text, which
// observe does not pass on.
std::string screenText(const std::string& room, bool continued) {
    if (room == "menu_room") return "Choose a puzzle: 3 by 3, 4 by 4 or 5 by 5.";
    if (const core::StageDef* s = core::stageOfRoom(room))
        return std::to_string(s->size) + " by " + std::to_string(s->size) +
               (continued ? " puzzle." : " puzzle. Press Start to begin.");
    return {};
}

const char* wayText(const core::Turn& t) { return t.row ? (t.forward ? "right" : "left") : (t.forward ? "down" : "up"); }

std::string turnText(const core::Turn& t) {
    return std::string(t.row ? "Row " : "Column ") + std::to_string(t.line) + " turned " + wayText(t) + ".";
}

// A par as it is said: "Par 5", or "Par at most 14" where only the best known is.
std::string parWords(int moves, bool proved) {
    return (proved ? "Par " : "Par at most ") + std::to_string(moves);
}

}  // namespace

// Only the latest turn is kept by the puzzle, so several turns between two calls yield one
// sentence.
std::vector<std::string> Announcer::observe(bool readTurnedLine) {
    std::vector<std::string> out;
    const core::Puzzle& p = game_.puzzle;
    if (game_.engine.room() != room_) {
        room_ = game_.engine.room();
        if (std::string s = screenText(room_, continued_); !s.empty()) out.push_back(std::move(s));
    }
    if (p.begun != begun_) {
        begun_ = p.begun;
        if (continued_) {
            out.push_back("Continued. " + goalText(game_) + ". " + statusText(game_) + ".");
        } else {
            std::string s = "New puzzle. " + goalText(game_) + ".";
            if (const auto par = p.par()) s += " " + parWords(par->moves, par->proved) + ".";
            out.push_back(std::move(s));
        }
    }
    // The flag covers a single call, whether or not a puzzle had begun by then.
    continued_ = false;
    if (p.linesTurned != turned_) {
        // Noted even if nothing is said, so a turn made outside a puzzle is not announced later.
        // Testing lastWin below lets the solving turn be spoken although the puzzle has ended.
        turned_ = p.linesTurned;
        if (p.running() || p.lastWin) {
            std::string s = turnText(p.lastTurned);
            // What the line holds now, for a player who cannot see it.
            if (readTurnedLine) s += " " + lineText(game_, p.lastTurned.row, p.lastTurned.line);
            out.push_back(std::move(s));
        }
    }
    if (p.recordsRevision != records_) {
        records_ = p.recordsRevision;
        // The revision may change without a win to tell of; it is then only noted.
        if (const auto& w = p.lastWin) {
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

std::string hintText(const core::Turn& t) {
    return std::string("Hint: turn ") + (t.row ? "row " : "column ") + std::to_string(t.line) + " " + wayText(t) + ".";
}

// Goes by the sample's picture, since its running number drops to 0 on a match while the picture
// stays. The picture is set one frame after the sample is created; until then this gives null and
// goalText is empty.
const play::Pattern* shownPattern(const core::Game& game) {
    const core::StageDef* stage = core::stageOfRoom(game.engine.room());
    if (!stage) return nullptr;
    for (const engine::Instance* i : game.engine.instances()) {
        if (i->objectName() != stage->sample) continue;
        for (const play::Pattern& pattern : play::kPatterns)
            if (pattern.stage == stage->stage && i->sprite.name == pattern.picture) return &pattern;
    }
    return nullptr;
}

std::string goalText(const core::Game& game) {
    const core::StageDef* stage = core::stageOfRoom(game.engine.room());
    const play::Pattern* pattern = shownPattern(game);
    if (!stage || !pattern) return {};
    // Keyed by line so that the goal is read in board order, not colour order: lines {2, 1, 3}
    // name the second colour first, then the first, then the third. The loop relies on a stage of
    // size n using the first n colours.
    std::map<int, std::string> byLine;
    for (int c = 0; c < stage->size; ++c) byLine[pattern->lineOf[std::size_t(c)]] = board::kColours[std::size_t(c)].name;
    std::string s = "Goal:";
    const char* line = pattern->lines == board::Axis::Row ? " row " : " column ";
    for (const auto& [n, colour] : byLine) s += (n == byLine.begin()->first ? " " : ", ") + colour + line + std::to_string(n);
    return s;
}

std::string lineText(const core::Game& game, bool row, int line) {
    const core::StageDef* stage = core::stageOfRoom(game.engine.room());
    if (!stage || line < 1 || line > stage->size) return {};
    // One pass over the instances indexes the tiles by position, and the cells are then looked up.
    // A tile must stand exactly on a cell's coordinates to be found; otherwise that cell reads
    // "empty".
    std::map<std::pair<int, int>, board::Kind> at;
    for (const engine::Instance* i : game.engine.instances())
        if (const auto k = board::tileKind(*i)) at[{i->x, i->y}] = *k;
    std::string s = std::string(row ? "Row " : "Column ") + std::to_string(line) + ":";
    for (int k = 1; k <= stage->size; ++k) {
        // board::cell takes the row before the column, so the fixed line and the running k swap
        // places for a column.
        const board::Cell cell = row ? board::cell(stage->stage, line, k) : board::cell(stage->stage, k, line);
        const auto tile = at.find({cell.x, cell.y});
        s += k > 1 ? ", " : " ";
        if (tile == at.end()) {
            s += "empty";
        } else {
            const board::Colour& c = board::kColours[std::size_t(tile->second.colour)];
            s += std::string(c.name) + " " + c.symbolName;
        }
    }
    return s + ".";
}

std::string boardText(const core::Game& game) {
    const core::StageDef* stage = core::stageOfRoom(game.engine.room());
    if (!stage) return {};
    std::string s;
    // Each row's text ends with its own full stop, so a space is enough between rows.
    for (int r = 1; r <= stage->size; ++r) s += (r > 1 ? " " : "") + lineText(game, true, r);
    return s;
}

}  // namespace present
