#pragma once

#include "core/game.hpp"
#include "engine/instance.hpp"

namespace ads {

// How long after showing an interstitial its shower acts again.
inline constexpr int kAfterInterstitialFrames = 50;

// One step of the ad cadence, run by an object that owns alarm 0: on every
// third count (`admoby` at 3) it shows the interstitial, arms the object's
// alarm 0 to 50 frames and sets `admoby` to 0; otherwise it adds 1 to
// `admoby`. True when it showed the interstitial (and told it).
bool adCadenceStep(engine::Instance& self, core::Game& game);

}  // namespace ads
