#include "present/puzzle_view.hpp"

#include "present/coach.hpp"
#include "screens/screens.hpp"

#include <algorithm>
#include <string>

namespace present {

namespace {

std::string secondsText(long s) { return std::to_string(s) + " s"; }
std::string movesText(long m) { return std::to_string(m) + (m == 1 ? " move" : " moves"); }

// How the moves of a win stand against par.
std::string againstPar(const core::WinSummary& w) {
    if (!w.par) return {};
    const long over = w.moves - *w.par;
    if (w.assisted) return "with a hint";
    if (over < 0 && !w.parProved) return "under the best known";
    if (over <= 0) return "in par";
    return std::to_string(over) + " over par";
}

// Where the stage's move count stands: beside the timer, away from the goal.
engine::Point movesAt(const core::StageDef& s) {
    return {s.stage == core::Stage::Three ? s.timerX + 130 : s.timerX - 150, s.timerY};
}

}  // namespace

std::string parText(const core::Par& par) {
    return (par.proved ? "par " : "par \u2264 ") + std::to_string(par.moves);
}

bool puzzleControlsShown(const core::Game& game) {
    const core::StageDef* here = core::stageOfRoom(game.engine.room());
    return here && game.puzzle.running() && here->stage == game.puzzle.stage();
}

bool PuzzleView::cardShown(double nowMs) const {
    const core::StageDef* here = core::stageOfRoom(game_.engine.room());
    const auto& win = game_.puzzle.lastWin;
    return here && win && win->stage == here->stage && !dismissed_ && nowMs - wonAtMs_ >= kCardDelayMs;
}

bool PuzzleView::moving(double nowMs) const {
    return game_.puzzle.lastWin && !dismissed_ && nowMs - wonAtMs_ < kCardDelayMs + (reduced_ ? 0 : kCardRiseMs);
}

void PuzzleView::observe(double nowMs) {
    if (game_.puzzle.lastWin && game_.puzzle.recordsRevision != seenWin_) {  // a new win: its card comes
        seenWin_ = game_.puzzle.recordsRevision;
        wonAtMs_ = nowMs;
        dismissed_ = false;
    }
}

void PuzzleView::addTo(Picture& picture, double nowMs) const {
    const core::Puzzle& p = game_.puzzle;
    const std::string& room = game_.engine.room();
    const core::StageDef* here = core::stageOfRoom(room);
    const core::WinSummary* win = p.lastWin ? &*p.lastWin : nullptr;
    if (here && here->stage == p.stage() && (p.running() || win)) {
        const engine::Point at = movesAt(*here);
        picture.push_back(engine::TextDraw{std::to_string(p.moves()), at.x, at.y});
        picture.push_back(engine::TextDraw{"Moves", at.x, at.y + 30});
        const std::optional<core::Par> par = win ? (win->par ? std::optional(core::Par{*win->par, win->parProved})
                                                             : std::nullopt)
                                                 : p.par();
        if (par) picture.push_back(engine::TextDraw{parText(*par), at.x, at.y + 62});
    }
    if (puzzleControlsShown(game_)) {
        picture.push_back(Sprite{kUndoSprite, 0, double(kUndoControl.left), double(kUndoControl.top), std::nullopt, 0});
        picture.push_back(
            Sprite{kRestartSprite, 0, double(kRestartControl.left), double(kRestartControl.top), std::nullopt, 0});
        picture.push_back(
            Sprite{kHintButtonSprite, 0, double(kHintControl.left), double(kHintControl.top), std::nullopt, 0});
    }
    if (cardShown(nowMs)) {
        const double t = std::min(1.0, (nowMs - wonAtMs_ - kCardDelayMs) / kCardRiseMs);
        const double rise = reduced_ ? 0 : kCardRise * (1 - easeOut(t));
        const int mid = here->columnX[0] + here->size * core::kCellPitch / 2;
        const int top = here->rowY[0] + here->size * core::kCellPitch + 16 + int(rise);
        const core::Record& r = p.records[static_cast<int>(here->stage)];
        picture.push_back(Sprite{kCardSprite, 0, double(mid), double(top), std::nullopt, 0});
        picture.push_back(engine::TextDraw{"Solved \u00b7 " + secondsText(win->seconds) + " \u00b7 " +
                                               movesText(win->moves),
                                           mid, top + 10});
        const std::string best = win->bestTime && win->fewestMoves ? "new bests"
                                 : win->bestTime                   ? "new best time"
                                 : win->fewestMoves                ? "new fewest moves"
                                 : r.bestSeconds ? "best " + secondsText(*r.bestSeconds) + " \u00b7 " +
                                                       movesText(r.fewestMoves.value_or(0))
                                                 : "no best yet";
        picture.push_back(engine::TextDraw{best + " \u00b7 " + std::to_string(r.solved) + " solved", mid, top + 48});
        std::string line3 = win->par ? parText({*win->par, win->parProved}) + " \u00b7 " + againstPar(*win) : "";
        if (r.inPar > 0)
            line3 += (line3.empty() ? "" : " \u00b7 ") + std::to_string(r.inPar) + (r.inPar == 1 ? " win" : " wins") + " in par";
        if (!line3.empty()) picture.push_back(engine::TextDraw{line3, mid, top + 84});
    }
    if (room == "menu_room") {
        for (std::size_t i = 0; i < core::kStages.size(); ++i) {
            const core::Record& r = p.records[i];
            if (r.solved == 0) continue;
            // A record set only with hints has no best yet.
            std::string line = r.bestSeconds ? "best " + secondsText(*r.bestSeconds) + " \u00b7 " +
                                                   movesText(r.fewestMoves.value_or(0)) + " \u00b7 "
                                             : std::string();
            line += std::to_string(r.solved) + " solved";
            if (r.inPar > 0) line += " \u00b7 " + std::to_string(r.inPar) + " in par";
            picture.push_back(engine::TextDraw{line,
                                               360, screens::kFirstStageButtonY + int(i) * screens::kStageButtonPitch + 78});
        }
    }
}

}  // namespace present
