#include "present/puzzle_view.hpp"

#include "play/collection.hpp"
#include "play/daily.hpp"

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
                // Cells are stored row by row. With n = 3 and a = 1, rows compare cells 4 and 5
                // with 3, columns compare 4 and 7 with 1.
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
        if (std::holds_alternative<core::Laid>(e)) {
            hints_ = 0;  // the hints before it are not its own
            celebration_.clear();
        }
}

namespace {
// The line under the board stands this far under the board's bottom.
constexpr int kUnderBelowBoard = 76;
// The win card's lines, down from its top.
constexpr int kCardLineTops[] = {8, 44, 80};
// The moves' label and the par, down from the count.
constexpr int kMovesLabelBelow = 30, kParBelow = 62;
// A records panel's first line, down from its top.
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
        // A win that completed the board's 36 in par, or all 108, says so in its place, once.
        picture.push_back(engine::TextDraw{celebration_.empty() ? best + " \u00b7 " + std::to_string(r.solved) + " solved"
                                                                : celebration_,
                                           mid, top + kCardLineTops[1]});
        // Said once: a hinted win with no best says so on the line above.
        const bool hintSaid = win->assisted && !r.bestSeconds;
        std::string line3 = !win->par ? ""
                            : hintSaid ? parText({*win->par, win->parProved})
                                       : parText({*win->par, win->parProved}) + ": " + againstPar(*win);
        if (!line3.empty()) picture.push_back(engine::TextDraw{line3, mid, top + kCardLineTops[2]});
    }
}

void PuzzleView::addMenu(Picture& picture, const core::Date& today) const {
    const core::Puzzle& p = game_.puzzle;
    if (game_.engine.room() != "menu_room") return;
    // Beside each stage's card: how much of its collection is in par (its
    // best times are the statistics'), the day's puzzle (marked once solved) and the Continue button of
    // a puzzle left on it.
    for (std::size_t i = 0; i < core::kStages.size(); ++i) {
        const core::Stage stage = core::kStages[i].stage;
        auto pill = [&](const engine::Rect& b, const char* sprite, const std::string& text) {
            const int mid = (b.left + b.right) / 2, originY = b.top + (b.bottom - b.top) / 2 + 7;
            picture.push_back(Sprite{sprite, 0, double(mid), double(originY), std::nullopt, 0});
            picture.push_back(engine::TextDraw{text, mid, originY - 25});
        };
        if (const std::optional<Resumable>& kept = resumables_[i]) {
            // Two lines: the word, and how far the puzzle came.
            const engine::Rect b = continueBox(int(i));
            const int mid = (b.left + b.right) / 2;
            picture.push_back(Sprite{kContinueSprite, 0, double(mid), double(b.top + kContinueHeight / 2 + 7), std::nullopt, 0});
            const int originY = b.top + kContinueHeight / 2 + 7;
            picture.push_back(engine::TextDraw{kContinueWord, mid, originY - 43});
            picture.push_back(engine::TextDraw{continueText(*kept), mid, originY - 3});
        }
        const bool solved = play::dailySolved(p.records.daily, today, stage);
        pill(dailyBox(int(i)), solved ? kDailySolvedSprite : kDailySprite, solved ? kDailySolvedText : kDailyText);
        picture.push_back(engine::TextDraw{play::inParText(p.records, stage), int(kRecordsX), int(recordsY(int(i)))});
    }
    // The screens' buttons along the bottom.
    for (const ScreenDef& d : kMenuScreens)
        picture.push_back(Sprite{d.sprite, 0, double(d.box.left), double(d.box.top), std::nullopt, 0});
}

}  // namespace present
