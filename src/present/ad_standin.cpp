#include "present/ad_standin.hpp"

namespace present {

namespace {
constexpr std::array<std::uint8_t, 4> kPaper{236, 239, 244, 255}, kAmber{180, 83, 9, 255}, kSlate{51, 65, 85, 255},
    kShade{4, 6, 12, 235}, kCard{30, 41, 59, 255}, kButton{71, 85, 105, 255};
}

// The 60 is the 46 of width plus a margin of 14: on a display 400 wide without insets it spans 340
// to 386.
Panel adCloseButton(double displayW, double safeTop, double safeRight) {
    return Panel{displayW - safeRight - 60, safeTop + 14, 46, 46, kButton};
}

// The left and top edges count as inside, the right and bottom ones don't.
bool insideAdClose(double displayW, double x, double y, double safeTop, double safeRight) {
    const Panel c = adCloseButton(displayW, safeTop, safeRight);
    return x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
}

std::vector<AdItem> adStandIn(const std::optional<core::BannerBox>& banner, bool interstitial, double displayW,
                              double displayH, const Insets& safe) {
    std::vector<AdItem> out;
    if (banner) {
        const core::BannerBox& b = *banner;
        out.push_back(Panel{b.x, b.y, b.width, b.height, kPaper});
        const Panel badge{b.x + 6, b.y + 6, 30, 18, kAmber};
        out.push_back(badge);
        out.push_back(Label{"Ad", badge.x + badge.w / 2, badge.y + 1, 13});
        // Starts 10 past the badge's right edge and ends 14 short of the banner's.
        const Panel bar{b.x + 46, b.y + b.height / 2 - 9, b.width - 60, 18, kSlate};
        out.push_back(bar);
        out.push_back(Label{"Test advertisement", bar.x + bar.w / 2, bar.y + 1, 13});
    }
    if (interstitial) {
        out.push_back(Panel{0, 0, displayW, displayH, kShade});
        // Its card and its close control inside the safe area.
        const double left = safe.left, top = safe.top, w = displayW - safe.left - safe.right,
                     h = displayH - safe.top - safe.bottom;
        // Leaves a tenth of the safe area at each side and a sixth above and below: 400 by 600
        // without insets gives a card at 40, 100, sized 320 by 400.
        const Panel card{left + w / 10, top + h / 6, w * 8 / 10, h * 4 / 6, kCard};
        out.push_back(card);
        out.push_back(Panel{card.x, card.y, card.w, 8, kAmber});
        const double mid = card.x + card.w / 2;
        out.push_back(Label{"Advertisement", mid, card.y + 30, 22});
        out.push_back(Label{"A full-screen test ad.", mid, card.y + card.h / 2 - 10, 16});
        out.push_back(Label{"Close it to go on playing.", mid, card.y + card.h / 2 + 16, 16});
        const Panel c = adCloseButton(displayW, safe.top, safe.right);
        out.push_back(c);
        out.push_back(Label{"\u00d7", c.x + c.w / 2, c.y + 4, 30});
    }
    return out;
}

}  // namespace present
