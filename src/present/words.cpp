/*
 * Turns records, wins and the live game into the short English texts that are shown, read aloud or
 * shared. Small formatters for times, move counts and pars feed the longer sentences. The texts
 * about the board look up the stage from the engine's current room, then read the instances in it;
 * off a stage they come back empty. Nothing here changes the game.
 */
#include "present/words.hpp"

#include <map>

#include "board/tiles.hpp"

namespace present {

namespace {


// "par 10", or "par at most 14" where only the best known is (read aloud,
// the sign would be lost).
std::string spokenPar(int moves, bool proved) { return (proved ? "par " : "par at most ") + std::to_string(moves); }

}  // namespace

std::string clockText(long s) {
    // A negative time counts as zero. Minutes are not split into hours: 3725 seconds give 3725 /
    // 60 = 62 and 3725 % 60 = 5, padded to 62:05.
    if (s < 0) s = 0;
    const long sec = s % 60;
    return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

std::string movesText(long m) { return std::to_string(m) + (m == 1 ? " move" : " moves"); }

std::string timeText(long s) { return s < 60 ? std::to_string(s) + " s" : clockText(s); }

std::string continueText(const Resumable& r) {
    return clockText(r.seconds) + " \u00b7 " + movesText(r.moves);
}

std::string parText(const core::Par& par) {
    return (par.proved ? "par " : "par \u2264 ") + std::to_string(par.moves);
}

std::string againstPar(const core::WinSummary& w) {
    if (!w.par) return {};
    const long over = w.moves - *w.par;
    // The order of these tests matters: a hint outranks the score, however few moves were made.
    // Against an unproved par of 14, 13 moves give -1 and read as under the best known, while 14
    // give 0 and are in par; with a proved par a negative difference falls through to in par.
    if (w.assisted) return "with a hint";
    if (over < 0 && !w.parProved) return "under the best known";
    if (over <= 0) return "in par";
    return std::to_string(over) + " over par";
}

std::string statusText(const core::Game& game) {
    const core::StageDef* here = core::stageOfRoom(game.engine.room());
    if (!here) return game.engine.room() == "menu_room" ? "Choose a puzzle: 3 by 3, 4 by 4 or 5 by 5." : "";
    const core::Puzzle& p = game.puzzle;
    // A win counts only on the stage being shown, and then its own moves, par and time are told
    // instead of the puzzle's. The pointer looks into the game's lastWin, so it is used within
    // this call only.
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

std::string completedText(const play::Completed& done, core::Stage stage) {
    // The whole collection is tested first, so when both flags are set only the larger feat is
    // told.
    if (done.all) return "All 108 puzzles in par!";
    if (done.stage) return std::string("All 36 of ") + core::stageDef(stage).label + " in par!";
    return {};
}

std::string dailyName(const core::StageDef& stage, bool solved) {
    return "Today's " + std::to_string(stage.size) + " by " + std::to_string(stage.size) + " puzzle" +
           (solved ? ", solved" : "");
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

const char* wayText(const core::Turn& t) { return t.row ? (t.forward ? "right" : "left") : (t.forward ? "down" : "up"); }

std::string hintText(const core::Turn& t) {
    return std::string("Hint: turn ") + (t.row ? "row " : "column ") + std::to_string(t.line) + " " + wayText(t) + ".";
}

// The pattern is found through its picture: the stage's sample object is sought among the engine's
// instances, and its current sprite name is compared with the pictures of that stage's patterns.
// The result points into play::kPatterns, so the caller does not own it.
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
    std::map<int, std::string> byLine;
    // lineOf is indexed by colour and gives that colour's line; the map turns this round and sorts
    // by line. With lineOf 2, 1, 3 the second colour is told first, then the first, then the
    // third.
    for (int c = 0; c < stage->size; ++c) byLine[pattern->lineOf[std::size_t(c)]] = board::kColours[std::size_t(c)].name;
    std::string s = "Goal:";
    const char* line = pattern->lines == board::Axis::Row ? " row " : " column ";
    for (const auto& [n, colour] : byLine) s += (n == byLine.begin()->first ? " " : ", ") + colour + line + std::to_string(n);
    return s;
}

std::string lineText(const core::Game& game, bool row, int line) {
    const core::StageDef* stage = core::stageOfRoom(game.engine.room());
    if (!stage || line < 1 || line > stage->size) return {};
    // Tiles are indexed by room position and each cell is looked up by its exact x and y, so a
    // cell with no tile standing exactly on it reads as empty.
    std::map<std::pair<int, int>, board::Kind> at;
    for (const engine::Instance* i : game.engine.instances())
        if (const auto k = board::tileKind(*i)) at[{i->x, i->y}] = *k;
    std::string s = std::string(row ? "Row " : "Column ") + std::to_string(line) + ":";
    for (int k = 1; k <= stage->size; ++k) {
        // The row goes before the column, so k runs along the line either way: row 2 asks for (2,
        // 1), (2, 2), (2, 3), column 2 for (1, 2), (2, 2), (3, 2).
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
    for (int r = 1; r <= stage->size; ++r) s += (r > 1 ? " " : "") + lineText(game, true, r);
    return s;
}

}  // namespace present
