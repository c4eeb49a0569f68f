#include "present/puzzle_view.hpp"

#include "present/coach.hpp"
#include "present/controls.hpp"
#include "present/words.hpp"
#include "screens/screens.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace present {




engine::Point movesPoint(const core::StageDef& s) {
    return {s.stage == core::Stage::Three ? s.timerX + 130 : s.timerX - 150, s.timerY};
}


bool PuzzleView::cardShown(double nowMs) const {
    const core::StageDef* here = core::stageOfRoom(game_.engine.room());
    const auto& win = game_.puzzle.lastWin;
    return here && win && win->stage == here->stage && won_.after(kCardAfterWinMs, nowMs);
}

bool PuzzleView::moving(double nowMs) const {
    return game_.puzzle.lastWin && !won_.after(kCardAfterWinMs + (reduced_ ? 0 : kCardRiseMs), nowMs);
}

bool sortedButNotTheGoal(const core::Game& game) {
    if (!puzzleControlsShown(game)) return false;
    const auto board = boardOf(game);
    const auto goal = goalOf(game);
    if (!board || !goal || solver::solved(*board, *goal)) return false;
    const int n = board->n;
    auto uniform = [&](bool rows) {
        for (int a = 0; a < n; ++a)
            for (int b = 1; b < n; ++b) {
                const int first = rows ? a * n : a, here = rows ? a * n + b : b * n + a;
                if (board->colour[std::size_t(here)] != board->colour[std::size_t(first)]) return false;
            }
        return true;
    };
    return uniform(true) || uniform(false);
}

// Under the board: the first hint's warning while its mark shows, else the
// nudge, else that Undo brings the last puzzle back.
const char* PuzzleView::underText() const {
    if (!puzzleControlsShown(game_)) return nullptr;
    if (game_.puzzle.hint && hints_ == 1) return kHintsOnText;
    if (sortedButNotTheGoal(game_)) return kNotTheGoalText;
    return inputs_.undoBringsBack ? kBringsBackText : nullptr;
}

void PuzzleView::told(const core::Events& events) {
    for (const core::Event& e : events)
        if (std::holds_alternative<core::Laid>(e)) hints_ = 0;  // the hints before it are not its own
}

namespace {
// The line under the board stands this far under the board's bottom.
constexpr int kUnderBelowBoard = 76;
// The win card's lines, down from its top.
constexpr int kCardLineTops[] = {8, 44, 80};
// The moves' label and the par, down from the count.
constexpr int kMovesLabelBelow = 30, kParBelow = 62;
// A records panel's first line, down from its top.
constexpr int kRecordsFirstLine = 12;
}  // namespace

void PuzzleView::addHeader(Picture& picture) const {
    const core::Puzzle& p = game_.puzzle;
    const core::StageDef* here = core::stageOfRoom(game_.engine.room());
    const core::WinSummary* win = p.lastWin ? &*p.lastWin : nullptr;
    if (here && here->stage == p.stage() && (p.running() || win)) {
        const engine::Point at = movesPoint(*here);
        picture.push_back(engine::TextDraw{std::to_string(p.moves()), at.x, at.y});
        picture.push_back(engine::TextDraw{"Moves", at.x, at.y + kMovesLabelBelow});
        const std::optional<core::Par> par = win ? (win->par ? std::optional(core::Par{*win->par, win->parProved})
                                                             : std::nullopt)
                                                 : p.par();
        if (par) picture.push_back(engine::TextDraw{parText(*par), at.x, at.y + kParBelow});
    }
}

void PuzzleView::addUnder(Picture& picture) const {
    const core::StageDef* here = core::stageOfRoom(game_.engine.room());
    if (!puzzleControlsShown(game_)) return;
    if (const char* under = underText()) {
        // Where the tutorial's text stands, in one line (its place is as wide as the widest).
        const double size = here->size * core::kCellPitch;
        picture.push_back(engine::TextDraw{under, int(here->columnX[0] + size / 2), int(here->rowY[0] + size) + kUnderBelowBoard});
    }
}

void PuzzleView::addPrompt(Picture& picture) const {
    // A stage whose START has laid nothing yet: the rules' room has no sample then.
    const core::StageDef* here = core::stageOfRoom(game_.engine.room());
    if (!here) return;
    for (const engine::Instance* i : game_.engine.instances())
        if (i->objectName() == here->sample) return;
    for (int i = 0; i < 2; ++i)
        picture.push_back(engine::TextDraw{kPromptLines[i], int(kPromptX), int(kPromptY + i * kPromptLineHeight)});
}

void PuzzleView::addTools(Picture& picture) const {
    if (!puzzleControlsShown(game_)) return;
    for (const ControlDef& d : kPuzzleTools)
        picture.push_back(Sprite{toolEnabled(d, inputs_) || !d.idle ? d.sprite : d.idle, 0, double(d.box.left),
                                 double(d.box.top), std::nullopt, 0});
}

void PuzzleView::addCard(Picture& picture, double nowMs) const {
    const core::Puzzle& p = game_.puzzle;
    const core::StageDef* here = core::stageOfRoom(game_.engine.room());
    const core::WinSummary* win = p.lastWin ? &*p.lastWin : nullptr;
    if (cardShown(nowMs)) {
        const double t = std::min(1.0, (won_.since(nowMs) - kCardAfterWinMs) / kCardRiseMs);
        const double rise = reduced_ ? 0 : kCardRise * (1 - easeOut(t));
        // In the card's own region, which the layout puts under the board.
        const int mid = int(kCardX);
        const int top = int(kCardY) + int(rise);
        const core::Record& r = p.records[static_cast<int>(here->stage)];
        picture.push_back(Sprite{kCardSprite, 0, double(mid), double(top), std::nullopt, 0});
        // Three short lines: the win, the bests, the par.
        picture.push_back(engine::TextDraw{"Solved in " + timeText(win->seconds) + ", " + movesText(win->moves), mid,
                                           top + kCardLineTops[0]});
        const std::string best = win->bestTime && win->fewestMoves ? "new bests"
                                 : win->bestTime                   ? "new best time"
                                 : win->fewestMoves                ? "new fewest moves"
                                 : r.bestSeconds ? "best " + timeText(*r.bestSeconds) + ", " +
                                                       movesText(r.fewestMoves.value_or(0))
                                 : win->assisted ? "with a hint"
                                                 : "no best yet";
        picture.push_back(
            engine::TextDraw{best + " \u00b7 " + std::to_string(r.solved) + " solved", mid, top + kCardLineTops[1]});
        // Said once: a hinted win with no best says so on the line above.
        const bool hintSaid = win->assisted && !r.bestSeconds;
        std::string line3 = !win->par ? ""
                            : hintSaid ? parText({*win->par, win->parProved})
                                       : parText({*win->par, win->parProved}) + ": " + againstPar(*win);
        if (!line3.empty()) picture.push_back(engine::TextDraw{line3, mid, top + kCardLineTops[2]});
    }
}

void PuzzleView::addMenu(Picture& picture) const {
    const core::Puzzle& p = game_.puzzle;
    if (game_.engine.room() == "menu_room") {
        // Under each stage's card: the Continue button of a puzzle left on
        // it, then the stage's records on a panel, in two lines.
        for (std::size_t i = 0; i < core::kStages.size(); ++i) {
            if (const std::optional<Resumable>& kept = resumables_[i]) {
                const engine::Rect b = continueBox(int(i));
                const int mid = (b.left + b.right) / 2, originY = b.top + kContinueHeight / 2 + 7;
                picture.push_back(Sprite{kContinueSprite, 0, double(mid), double(originY), std::nullopt, 0});
                picture.push_back(engine::TextDraw{continueText(*kept), mid, originY - 25});
            }
            const core::Record& r = p.records[i];
            if (r.solved == 0) continue;
            const double y = recordsY(int(i));
            picture.push_back(Sprite{kRecordsSprite, 0, kRecordsX, y, std::nullopt, 0});
            // A record set only with hints has no best yet.
            const std::string best = r.bestSeconds ? "best " + timeText(*r.bestSeconds) + ", " +
                                                         movesText(r.fewestMoves.value_or(0))
                                                   : "no best yet";
            std::string count = std::to_string(r.solved) + " solved";
            if (r.inPar > 0) count += " \u00b7 " + std::to_string(r.inPar) + " in par";
            const std::string lines[] = {best, count};
            for (std::size_t k = 0; k < std::size(lines); ++k)
                picture.push_back(engine::TextDraw{lines[k], int(kRecordsX),
                                                   int(y + kRecordsFirstLine + double(k) * kRecordsLineGap)});
        }
    }
}

}  // namespace present
