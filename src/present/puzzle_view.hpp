#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/game.hpp"
#include "play/objects.hpp"
#include "engine/geometry.hpp"
#include "present/motion.hpp"
#include "present/controls.hpp"
#include "present/timeline.hpp"
#include "present/words.hpp"

namespace present {

// A line under the board, where the tutorial's text stands: a first hint's
// warning, a nudge when every colour fills a line but not the goal's, or
// that Undo brings back the puzzle START replaced.
inline constexpr const char* kHintsOnText = "Hints on: this puzzle sets no record";
inline constexpr const char* kNotTheGoalText = "Lines sorted, but not as the goal shows";
inline constexpr const char* kBringsBackText = "Undo brings back your last puzzle";
// The widest line under the board, in room pixels: the layout gives its
// place this width, so every line is one line.
inline constexpr double kUnderWidth = 740;

// What an empty stage says before its first START, over the board's well,
// from a region of its own (the layout fits it to the well): in two lines,
// which fit over the smallest board at a readable size where one does not.
inline constexpr const char* kPromptText = "Press START to lay out a puzzle";
inline constexpr const char* kPromptLines[] = {"Press START", "to lay out a puzzle"};
inline constexpr double kPromptX = 2000, kPromptY = 7000;
inline constexpr double kPromptWidth = 380;  // the longer line's width in room pixels, with a little room
inline constexpr double kPromptLineHeight = 40;
// Every colour fills a row of its own (or every colour a column), yet the
// board is not the goal: the player has misread it.
bool sortedButNotTheGoal(const core::Game& game);

// The win card (its timing: see the timeline).
inline constexpr double kCardRise = 24;  // room pixels it rises, within its own place
inline constexpr double kCardHeight = 134;
inline constexpr const char* kCardSprite = "card_s";

// Where a stage's move count stands in the room (the layout places it
// between the goal and the timer).
engine::Point movesPoint(const core::StageDef& stage);


// Where the win card is drawn, in room pixels of its own region: its
// middle and its top at rest (it rises into place from below).
inline constexpr double kCardX = 2000;
inline constexpr double kCardY = 6000;

// Where the records line of the menu's stage `index` is written ("27 of
// 36 in par"), in room pixels of its own region (see Layout): its middle
// and top.
inline constexpr double kRecordsX = 2000;
inline double recordsY(int index) { return 3000.0 + index * 200; }
inline constexpr double kRecordsLineGap = 36;

// What the picture shows of the running puzzle that the rules do not draw:
// its moves beside the timer, the undo and restart controls, the win card,
// and each stage's records under its card on the menu.
class PuzzleView {
public:
    // `won`: the last win's trigger, which the card times from; `kept`: the
    // puzzles the menu's cards offer to continue; `inputs`: what the session
    // knows of the running puzzle, kept up to date by it.
    PuzzleView(const core::Game& game, const Trigger& won, const Resumables& kept, const PuzzleInputs& inputs)
        : game_(game), won_(won), resumables_(kept), inputs_(inputs) {}
    const PuzzleInputs& inputs() const { return inputs_; }

    // What the rules did: a new puzzle's hints are its own.
    void told(const core::Events& events);
    // A hint asked for on the running puzzle.
    void hintAsked() { ++hints_; }
    // A puzzle put back whole: its hints are its own, and none was asked here.
    void restored() {
        hints_ = 0;
        celebration_.clear();
    }
    // The win just made completed something: its card says `text` until the next puzzle.
    void celebrate(std::string text) { celebration_ = std::move(text); }
    const std::string& celebration() const { return celebration_; }
    // Its parts of the picture: the moves and par beside the timer, the
    // line under the board, what an empty stage says, the puzzle's tools,
    // the win card, and the menu's Continue buttons and records.
    void addHeader(Picture& picture) const;
    void addUnder(Picture& picture) const;
    void addPrompt(Picture& picture) const;
    void addTools(Picture& picture) const;
    void addCard(Picture& picture, double nowMs) const;
    void addMenu(Picture& picture, const core::Date& today) const;
    // True while the win card shows at `nowMs`.
    bool cardShown(double nowMs) const;
    // True when the running puzzle's one hint is its first.
    bool firstHint() const { return hints_ == 1; }
    // The line under the board now (none: nullptr).
    const char* underText() const;
    // True while the card rises (the picture must be drawn again).
    bool moving(double nowMs) const;
    // Less motion: the card appears in place, without rising.
    void setReducedMotion(bool reduced) { reduced_ = reduced; }

private:
    const core::Game& game_;
    long hints_ = 0;  // the hints asked for on the running puzzle
    std::string celebration_;
    const Trigger& won_;
    bool reduced_ = false;
    const Resumables& resumables_;
    const PuzzleInputs& inputs_;
};

}  // namespace present
