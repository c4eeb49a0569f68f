#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ad_service.hpp"
#include "present/screen.hpp"

namespace present {

// The stand-in ad service's pictures, one design for the window and the
// page, in display points (window points, CSS pixels), drawn over the game.
struct Panel {
    double x = 0, y = 0, w = 0, h = 0;
    std::array<std::uint8_t, 4> rgba{};
    bool operator==(const Panel&) const = default;
};
// White text in font 0, centred on x, its top at y, `size` points high.
struct Label {
    std::string text;
    double x = 0, y = 0, size = 16;
    bool operator==(const Label&) const = default;
};
using AdItem = std::variant<Panel, Label>;

// The banner where the game moved it (none: not loaded), and a shown
// interstitial over the whole display with its close control.
// `safe` is the display's safe area: the interstitial's card and close
// control keep inside it.
std::vector<AdItem> adStandIn(const std::optional<core::BannerBox>& banner, bool interstitial, double displayW,
                              double displayH, const Insets& safe = {});

// The interstitial's close control, in display points, inside the safe area.
Panel adCloseButton(double displayW, double safeTop = 0, double safeRight = 0);
bool insideAdClose(double displayW, double x, double y, double safeTop = 0, double safeRight = 0);

}  // namespace present
