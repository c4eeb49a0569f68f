#pragma once

#include <array>

namespace core {
class Game;
}

namespace ads {

// The advertising objects: the controller, the banner placer and the
// interstitial trigger.
void define(core::Game& game);

// Created once when the game starts, in this order, before the first room;
// they live across rooms. The controller comes first: it initialises the
// service before anything else speaks to it.
inline constexpr std::array<const char*, 2> kStartupObjects{"objControl", "show_ads"};

// Created each time the menu opens: one step of the ad cadence.
inline constexpr const char* kTrigger = "objShowInterstitial";

// The two settings supplied with the build.
const char* serviceId();
const char* bannerUnitId();

}  // namespace ads
