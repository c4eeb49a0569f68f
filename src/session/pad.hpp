#pragma once

#include <optional>
#include <string_view>

#include "session/keys.hpp"

namespace session {

// A gamepad's buttons that the game uses, by their places on the pad (A
// the bottom face button, B the right, X the left, Y the top). Their names
// are SDL's game controller's ("a", "dpup", "rightshoulder"); the page
// takes the browser's standard mapping by its indices.
enum class PadButton { A, B, X, Y, Start, LeftShoulder, RightShoulder, Up, Down, Left, Right };

struct PadButtonName {
    const char* name;
    PadButton button;
};
inline constexpr PadButtonName kPadButtonNames[] = {
    {"a", PadButton::A},         {"b", PadButton::B},
    {"x", PadButton::X},         {"y", PadButton::Y},
    {"start", PadButton::Start}, {"leftshoulder", PadButton::LeftShoulder},
    {"rightshoulder", PadButton::RightShoulder},
    {"dpup", PadButton::Up},     {"dpdown", PadButton::Down},
    {"dpleft", PadButton::Left}, {"dpright", PadButton::Right},
};
std::optional<PadButton> padButtonNamed(std::string_view name);

// What a button of the pad does, as the key it stands for: the pad plays
// through the keys' actions only. `withA`: 1 while A is held, 0 while it is
// not, -1 either. `onBoard` is its key while a stage's board shows,
// `elsewhere` on the other screens, where the d-pad moves the focus over
// the controls as Tab and Shift+Tab do. A held alone and let go, with no
// direction pressed meanwhile, is Enter: it presses the focused control.
struct PadBinding {
    PadButton button;
    int withA;
    Key onBoard, elsewhere;
};
// The one pad map of the game.
inline constexpr PadBinding kPadBindings[] = {
    {PadButton::Up, 0, Key::Up, Key::BackTab},
    {PadButton::Down, 0, Key::Down, Key::Tab},
    {PadButton::Left, 0, Key::Left, Key::BackTab},
    {PadButton::Right, 0, Key::Right, Key::Tab},
    {PadButton::Up, 1, Key::TurnUp, Key::TurnUp},
    {PadButton::Down, 1, Key::TurnDown, Key::TurnDown},
    {PadButton::Left, 1, Key::TurnLeft, Key::TurnLeft},
    {PadButton::Right, 1, Key::TurnRight, Key::TurnRight},
    {PadButton::A, -1, Key::Enter, Key::Enter},
    {PadButton::X, -1, Key::Undo, Key::Undo},
    {PadButton::Y, -1, Key::Hint, Key::Hint},
    {PadButton::B, -1, Key::Back, Key::Back},
    {PadButton::Start, -1, Key::Start, Key::Start},
    {PadButton::LeftShoulder, -1, Key::BackTab, Key::BackTab},
    {PadButton::RightShoulder, -1, Key::Tab, Key::Tab},
};
std::optional<Key> padKey(PadButton b, bool aHeld, bool onBoard);

// A held direction of the d-pad (A not held) repeats its key, as a held
// key does: first after this long, then at this pace.
inline constexpr double kPadRepeatDelayMs = 400;
inline constexpr double kPadRepeatMs = 150;

// The pad's buttons as keys: which are held, A as the turn's modifier, and
// the repeat of a held direction. Several pads play as one.
class Pad {
public:
    // A button went down or up: the key it gives now, if any.
    std::optional<Key> press(PadButton b, bool onBoard, double nowMs);
    std::optional<Key> release(PadButton b, bool onBoard);
    // Milliseconds until a held direction repeats (infinity: none is held).
    double untilRepeatMs(double nowMs) const;
    // The repeated key, once it is due.
    std::optional<Key> repeat(bool onBoard, double nowMs);
    // The pad went, or input was lost: nothing is held.
    void clear() { *this = Pad{}; }

private:
    bool aHeld_ = false;
    bool aTurned_ = false;  // a direction was pressed while A was held
    std::optional<PadButton> direction_;  // held, to repeat
    double repeatAtMs_ = 0;
};

}  // namespace session
