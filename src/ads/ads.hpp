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

// Placed in the splash: one step of the ad cadence, once a run at start-up.
// It never shows from there, since the controller has just set the count to 1.
inline constexpr const char* kTrigger = "objShowInterstitial";

// The two settings supplied with the build.
const char* serviceId();
const char* bannerUnitId();

}  // namespace ads
