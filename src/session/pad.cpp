#include "session/pad.hpp"

#include <limits>

namespace session {

std::optional<PadButton> padButtonNamed(std::string_view name) {
    for (const PadButtonName& n : kPadButtonNames)
        if (name == n.name) return n.button;
    return std::nullopt;
}

std::optional<Key> padKey(PadButton b, bool aHeld, bool onBoard) {
    for (const PadBinding& p : kPadBindings)
        if (p.button == b && (p.withA < 0 || (p.withA == 1) == aHeld)) return onBoard ? p.onBoard : p.elsewhere;
    return std::nullopt;
}

namespace {
bool isDirection(PadButton b) {
    return b == PadButton::Up || b == PadButton::Down || b == PadButton::Left || b == PadButton::Right;
}
}  // namespace

std::optional<Key> Pad::press(PadButton b, bool onBoard, double nowMs) {
    if (b == PadButton::A) {
        aHeld_ = true, aTurned_ = false;
        direction_.reset();  // a direction held before A stops repeating: the next one turns
        return std::nullopt;  // A alone acts when it is let go
    }
    if (isDirection(b)) {
        aTurned_ = aTurned_ || aHeld_;
        direction_.reset();
        if (!aHeld_) direction_ = b, repeatAtMs_ = nowMs + kPadRepeatDelayMs;  // a turn never repeats
    }
    return padKey(b, aHeld_, onBoard);
}

std::optional<Key> Pad::release(PadButton b, bool onBoard) {
    if (b == PadButton::A) {
        if (!aHeld_) return std::nullopt;
        aHeld_ = false;
        if (aTurned_) return std::nullopt;
        return padKey(b, false, onBoard);
    }
    if (direction_ == b) direction_.reset();
    return std::nullopt;
}

double Pad::untilRepeatMs(double nowMs) const {
    if (!direction_) return std::numeric_limits<double>::infinity();
    return repeatAtMs_ > nowMs ? repeatAtMs_ - nowMs : 0;
}

std::optional<Key> Pad::repeat(bool onBoard, double nowMs) {
    if (!direction_ || nowMs < repeatAtMs_) return std::nullopt;
    // A loop that was late catches up by one repeat, not by a burst.
    repeatAtMs_ = nowMs + kPadRepeatMs;
    return padKey(*direction_, false, onBoard);
}

}  // namespace session
