#pragma once

namespace present {

// The parts of a screen a phone covers (a notch, rounded corners, the home
// bar), in the screen's points.
struct Insets {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Insets&) const = default;
};

// What a screen's layout is made for.
struct Screen {
    double width = 720, height = 1280;  // points (window points, CSS pixels)
    Insets safe;
    double bannerHeight = 0;  // the banner's height at the top of the safe area; 0: none
    bool operator==(const Screen&) const = default;
};

}  // namespace present
