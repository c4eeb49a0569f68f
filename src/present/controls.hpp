#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/game.hpp"

#include "engine/catalogue.hpp"
#include "engine/geometry.hpp"
#include "present/motion.hpp"
#include "present/puzzle_view.hpp"
#include "present/timeline.hpp"

namespace present {

// Tints a picture gives a button under the pointer.
enum Tint { kNoTint = 0, kHover = 1, kPressed = 2 };

// The on-screen sound toggle, in the room's bottom-right corner, clear of
// the board, its swipes, the buttons and the banner strip.
inline constexpr engine::Rect kSoundToggle{640, 1200, 712, 1272};
inline constexpr const char* kSoundOnSprite = "sound_on_s";
inline constexpr const char* kSoundOffSprite = "sound_off_s";

// A control the keyboard and a screen reader reach: the stage cards,
// START, Go Back, undo, restart and the sound toggle.
struct Control {
    std::string id;     // "stage-3x3", "continue-3x3", "start", "back", "undo", "restart", "hint", "share", "sound"
    std::string label;  // what it is called aloud
    engine::Rect box;   // where it stands, in room pixels
    engine::Point middle() const { return {(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }
};
// The controls on the screen, in reading order.
std::vector<Control> controlsShown(const core::Game& game, bool muted, const Resumables& kept = {});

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
inline bool isGameControl(const Control& c) {
    return c.id != "sound" && c.id != "undo" && c.id != "restart" && c.id != "hint" && c.id != "share" &&
           c.id.rfind("continue-", 0) != 0;
}

// True for the pictures of the game's buttons (START, Go Back, the stage
// cards), the Continue buttons and the sound toggle.
bool isButtonSprite(const std::string& sprite);

// Marks the button under `hover` (a mouse over it) and the one under
// `pressed` (held, or pressed less than kPressedMs ago) in the picture.
void addButtonFeedback(Picture& picture, const engine::Catalogue& catalogue, std::optional<engine::Point> hover,
                       std::optional<engine::Point> pressed);

}  // namespace present
