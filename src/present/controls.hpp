#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.hpp"
#include "core/game.hpp"

#include "engine/catalogue.hpp"
#include "engine/geometry.hpp"
#include "present/motion.hpp"
#include "present/timeline.hpp"
#include "present/words.hpp"

namespace present {

// Tints a picture gives a button under the pointer.
enum Tint { kNoTint = 0, kHover = 1, kPressed = 2 };

// What a control is. The stage cards, START and Go Back are the rules'
// own buttons, which a press reaches through the rules; the others are
// the session's.
enum class ControlKind { Card, Continue, Daily, Screen, Start, Back, Undo, Redo, Restart, Hint, Share, Sound, Close };
inline bool isRulesControl(ControlKind k) { return k == ControlKind::Card || k == ControlKind::Start || k == ControlKind::Back; }

// The session's own controls on a stage, once each: where each stands in
// the room's picture and its picture. Undo, redo, restart and hint sit in
// the bottom-left corner while a puzzle runs, Share in their place once it
// is won, and the sound toggle in the bottom-right corner, all clear of the
// board, its swipes, the buttons and the banner strip.
struct ControlDef {
    ControlKind kind;
    const char* id;        // as the runner's `tap` and the page's buttons name it
    const char* label;     // what it is called aloud
    engine::Rect box;      // in room pixels
    const char* sprite;    // its picture, drawn at the box's top left
    const char* idle = nullptr;  // its picture while it can do nothing (none: it always can)
};
// The puzzle's tools, in reading order.
inline constexpr ControlDef kPuzzleTools[] = {
    {ControlKind::Undo, "undo", "Undo", {8, 1200, 80, 1272}, "undo_s", "undo_idle_s"},
    {ControlKind::Redo, "redo", "Redo", {88, 1200, 160, 1272}, "redo_s", "redo_idle_s"},
    {ControlKind::Restart, "restart", "Restart", {168, 1200, 240, 1272}, "restart_s", "restart_idle_s"},
    {ControlKind::Hint, "hint", "Hint", {248, 1200, 320, 1272}, "ask_hint_s"},
};
inline constexpr const ControlDef &kUndo = kPuzzleTools[0], &kRedo = kPuzzleTools[1], &kRestart = kPuzzleTools[2],
                                  &kHint = kPuzzleTools[3];
inline constexpr ControlDef kShare{ControlKind::Share, "share", "Share", {8, 1200, 240, 1272}, "share_s"};
inline constexpr ControlDef kSound{ControlKind::Sound, "sound", "Sound on", {640, 1200, 712, 1272}, "sound_on_s"};
inline constexpr const char* kSoundOffSprite = "sound_off_s";
// The names the rest of the code knows them by.
inline constexpr engine::Rect kUndoControl = kUndo.box, kHintControl = kHint.box, kShareControl = kShare.box,
                              kSoundToggle = kSound.box;
inline constexpr const char *kShareSprite = kShare.sprite, *kSoundOnSprite = kSound.sprite;
// Said after a tool's name while it can do nothing.
inline constexpr const char* kUnavailable = ", unavailable";
// A control's name without what its label says of its state, for a page
// whose button says that with an attribute (aria-disabled) instead.
inline std::string_view plainLabel(std::string_view label) {
    const std::string_view unavailable = kUnavailable;
    return label.ends_with(unavailable) ? label.substr(0, label.size() - unavailable.size()) : label;
}

// What the session knows of the running puzzle beyond the rules' state,
// which its tools and the line under the board show: whether each tool
// can do something now, and whether Undo brings back the puzzle START
// replaced (then Undo can, and a line under the board says so).
struct PuzzleInputs {
    bool canUndo = false, canRedo = false, canRestart = false;
    bool undoBringsBack = false;
    bool operator==(const PuzzleInputs&) const = default;
};
// True when tool `d` can do something now.
bool toolEnabled(const ControlDef& d, const PuzzleInputs& inputs);

// The Continue button of the menu's stage `index`: a pill in a region of its
// own, far from the room's (the layout puts it beside the stage's card), two
// lines of text high: "Continue" over how far the puzzle came.
inline constexpr const char* kContinueSprite = "continue_s";
inline constexpr int kContinueWidth = 340, kContinueHeight = 100;
inline constexpr const char* kContinueWord = "Continue";
inline engine::Rect continueBox(int index) {
    const int top = 4000 + index * 200;
    return {2000 - kContinueWidth / 2, top, 2000 + kContinueWidth / 2, top + kContinueHeight};
}

// The day's puzzle of the menu's stage `index`: a pill in a region of its
// own, beside the stage's card, marked once solved.
inline constexpr const char* kDailySprite = "daily_s";
inline constexpr const char* kDailySolvedSprite = "daily_solved_s";
inline constexpr int kDailyWidth = 300, kDailyHeight = 72;
inline engine::Rect dailyBox(int index) {
    const int top = 8000 + index * 200;
    return {2000 - kDailyWidth / 2, top, 2000 + kDailyWidth / 2, top + kDailyHeight};
}
inline constexpr const char* kDailyText = "Daily";
inline constexpr const char* kDailySolvedText = "Daily \u00b7 solved";

// The menu's screens, each a square button along the menu's bottom edge
// (where a stage's tools stand), in reading order.
enum class MenuScreen { Puzzles, Statistics, Help, Settings };
struct ScreenDef {
    MenuScreen screen;
    const char* id;     // as the runner's `layout` and `tap` and the page's buttons name it
    const char* label;  // what it is called aloud, and the screen's title
    engine::Rect box;   // in room pixels
    const char* sprite;
};
inline constexpr ScreenDef kMenuScreens[] = {
    {MenuScreen::Puzzles, "puzzles", "Puzzles", {8, 1200, 80, 1272}, "puzzles_s"},
    {MenuScreen::Statistics, "statistics", "Statistics", {88, 1200, 160, 1272}, "statistics_s"},
    {MenuScreen::Help, "help", "How to play", {168, 1200, 240, 1272}, "help_s"},
    {MenuScreen::Settings, "settings", "Settings", {248, 1200, 320, 1272}, "settings_s"},
};
const ScreenDef& screenDef(MenuScreen s);
// The screen a menu's button opens, by the button's id.
std::optional<MenuScreen> screenOf(const std::string& id);

// A control the keyboard and a screen reader reach, as it stands now.
struct Control {
    std::string id;     // "stage-3x3", "continue-3x3", "start", "back", "undo", "redo", "restart", "hint", "share", "sound"
    std::string label;  // what it is called aloud
    engine::Rect box;   // where it stands, in room pixels
    ControlKind kind = ControlKind::Card;
    std::optional<core::Stage> stage;  // a card's, a Continue's or a daily's stage
    bool enabled = true;               // false: it can do nothing now (and its label says so)
    engine::Point middle() const { return {(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }
};

// True when the puzzle's tools are on screen: a puzzle
// runs on the stage shown.
bool puzzleControlsShown(const core::Game& game);
// The menu's controls, in reading order: each stage's card, a Continue
// where `kept` holds its puzzle, and its daily (solved or not on `today`);
// then the screens.
void addMenuControls(std::vector<Control>& out, const core::Game& game, const Resumables& kept,
                     const core::Date& today);
// A stage's: START, Go Back, and the puzzle's tools while a puzzle runs.
void addStageControls(std::vector<Control>& out, const core::Game& game, const PuzzleInputs& inputs);

// A control's touch target is at least this many points (CSS pixels) on a
// side, however small the screen draws it.
inline constexpr double kMinTargetPoints = 44;
// `box` grown about its centre to at least `minSide` room pixels each way.
inline engine::Rect touchTarget(const engine::Rect& box, double minSide) {
    const int growX = std::max(0, int(std::ceil((minSide - (box.right - box.left)) / 2)));
    const int growY = std::max(0, int(std::ceil((minSide - (box.bottom - box.top)) / 2)));
    return {box.left - growX, box.top - growY, box.right + growX, box.bottom + growY};
}

// Adds the sound toggle to a picture.
void addSoundToggle(Picture& picture, bool muted);

// True for the game's own buttons (the stage cards, START, Go Back), which
// a press reaches through the rules; the others are the session's.
inline bool isGameControl(const Control& c) { return isRulesControl(c.kind); }

// True for the pictures of the game's buttons (START, Go Back, the stage
// cards), the Continue buttons and the sound toggle.
bool isButtonSprite(const std::string& sprite);

// Marks the button under `hover` (a mouse over it) and the one under
// `pressed` (held, or pressed less than kPressedMs ago) in the picture.
void addButtonFeedback(Picture& picture, const engine::Catalogue& catalogue, std::optional<engine::Point> hover,
                       std::optional<engine::Point> pressed);

}  // namespace present
