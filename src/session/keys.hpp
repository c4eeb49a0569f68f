#pragma once

#include <optional>
#include <string_view>

namespace session {

// What a key does. Every backend names its keys as the session does (see
// kKeyBindings) and the session maps them.
enum class Key {
    Back, Start, Mute, Undo, Redo, Hint, ReadBoard, Status,
    Left, Right, Up, Down, TurnLeft, TurnRight, TurnUp, TurnDown,
    Tab, BackTab, Enter,
    Quit  // the window's own: the session leaves it to the backend
};
// A key by name ("left", "tab", "enter", "space", "escape", a lower-case
// letter) and the modifiers it needs: 1 held, 0 not held, -1 either.
struct KeyBinding {
    const char* name;
    int shift, ctrl;
    Key key;
};
// The one key map of the game.
inline constexpr KeyBinding kKeyBindings[] = {
    {"left", 0, 0, Key::Left},        {"right", 0, 0, Key::Right},      {"up", 0, 0, Key::Up},
    {"down", 0, 0, Key::Down},        {"left", 1, 0, Key::TurnLeft},    {"right", 1, 0, Key::TurnRight},
    {"up", 1, 0, Key::TurnUp},        {"down", 1, 0, Key::TurnDown},    {"tab", 0, 0, Key::Tab},
    {"tab", 1, 0, Key::BackTab},     {"enter", -1, -1, Key::Enter},    {"space", -1, -1, Key::Start},
    {"escape", -1, -1, Key::Back},    {"m", -1, 0, Key::Mute},          {"u", -1, 0, Key::Undo},
    {"r", -1, 0, Key::Redo},          {"z", 0, 1, Key::Undo},           {"z", 1, 1, Key::Redo},
    {"h", -1, 0, Key::Hint},          {"b", -1, 0, Key::ReadBoard},     {"s", -1, 0, Key::Status},
    {"q", -1, 1, Key::Quit},
};
std::optional<Key> keyNamed(std::string_view name, bool shift, bool ctrl);

}  // namespace session
