#include "present/puzzle_view.hpp"

#include "present/coach.hpp"
#include "present/layout.hpp"
#include "screens/screens.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace present {

namespace {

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

}  // namespace

std::string timeText(long s) {
    if (s < 60) return std::to_string(s) + " s";
    const long sec = s % 60;
    return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

std::string continueText(const Resumable& r) { return "Continue \u00b7 " + continueCounts(r); }

std::string continueCounts(const Resumable& r) {
    const long sec = r.seconds % 60;
    return std::to_string(r.seconds / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec) + " \u00b7 " +
           movesText(r.moves);
}

// The most letters of font 0 a line of the menu's records panel holds.
constexpr long kPanelLetters = 25;

engine::Point movesPoint(const core::StageDef& s) {
    return {s.stage == core::Stage::Three ? s.timerX + 130 : s.timerX - 150, s.timerY};
}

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
        const engine::Point at = movesPoint(*here);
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
        // In the card's own region, which the layout puts under the board.
        const int mid = int(kCardX);
        const int top = int(kCardY) + int(rise);
        const core::Record& r = p.records[static_cast<int>(here->stage)];
        picture.push_back(Sprite{kCardSprite, 0, double(mid), double(top), std::nullopt, 0});
        // Three short lines: the win, the bests, the par.
        picture.push_back(engine::TextDraw{"Solved in " + timeText(win->seconds) + ", " + movesText(win->moves), mid,
                                           top + 10});
        const std::string best = win->bestTime && win->fewestMoves ? "new bests"
                                 : win->bestTime                   ? "new best time"
                                 : win->fewestMoves                ? "new fewest moves"
                                 : r.bestSeconds ? "best " + timeText(*r.bestSeconds) + ", " +
                                                       movesText(r.fewestMoves.value_or(0))
                                                 : "no best yet";
        picture.push_back(engine::TextDraw{best + " \u00b7 " + std::to_string(r.solved) + " solved", mid, top + 48});
        std::string line3 = win->par ? parText({*win->par, win->parProved}) + ": " + againstPar(*win) : "";
        if (!line3.empty()) picture.push_back(engine::TextDraw{line3, mid, top + 84});
    }
    if (room == "menu_room") {
        // Each stage's records on a panel under its card, in two lines.
        // A puzzle left in progress takes the panel's first line.
        for (std::size_t i = 0; i < core::kStages.size(); ++i) {
            const core::Record& r = p.records[i];
            const std::optional<Resumable>& resume = resumables_[i];
            if (r.solved == 0 && !resume) continue;
            const double y = recordsY(int(i));
            picture.push_back(Sprite{kRecordsSprite, 0, kRecordsX, y, std::nullopt, 0});
            // A record set only with hints has no best yet.
            const std::string best = r.bestSeconds ? "best " + timeText(*r.bestSeconds) + ", " +
                                                         movesText(r.fewestMoves.value_or(0))
                                                   : "no best yet";
            std::string count = std::to_string(r.solved) + " solved";
            if (r.inPar > 0) count += " \u00b7 " + std::to_string(r.inPar) + " in par";
            std::vector<std::string> lines;
            if (resume) {
                // One line while it fits the panel (25 letters), else two.
                const std::string line = continueText(*resume);
                const auto letters = std::count_if(line.begin(), line.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
                if (letters <= kPanelLetters) {
                    lines.push_back(line);
                } else {
                    lines.push_back("Continue");
                    lines.push_back(continueCounts(*resume));
                }
            }
            if (r.solved > 0) lines.push_back(best);
            if (r.solved > 0 && !resume) lines.push_back(count);
            lines.resize(std::min<std::size_t>(lines.size(), 2));
            for (std::size_t k = 0; k < lines.size(); ++k)
                picture.push_back(engine::TextDraw{lines[k], int(kRecordsX), int(y + 12 + double(k) * kRecordsLineGap)});
        }
    }
}

}  // namespace present
