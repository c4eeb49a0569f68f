#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace present {

// The stand-in ad service's pictures, one design for the window and the
// page, in display points (window points, CSS pixels), drawn over the game.
struct Panel {
    double x = 0, y = 0, w = 0, h = 0;
    std::array<std::uint8_t, 4> rgba{};
};
// White text in font 0, centred on x, its top at y, `size` points high.
struct Label {
    std::string text;
    double x = 0, y = 0, size = 16;
};
using AdItem = std::variant<Panel, Label>;

struct BannerBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// The banner where the game moved it (none: not loaded), and a shown
// interstitial over the whole display with its close control.
std::vector<AdItem> adStandIn(const std::optional<BannerBox>& banner, bool interstitial, double displayW,
                              double displayH);

// The interstitial's close control, in display points.
Panel adCloseButton(double displayW);
bool insideAdClose(double displayW, double x, double y);

}  // namespace present
