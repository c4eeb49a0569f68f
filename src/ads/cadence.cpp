#include "ads/cadence.hpp"

namespace ads {

bool adCadenceStep(engine::Instance& self, core::Game& game) {
    core::GameState& state = game.state;
    if (state.admoby == 3) {
        // The objects that run this step inherit no behaviour of their own
        // for the event, so there is nothing to run before the show.
        game.ads.showInterstitial();
        game.tell(core::Interstitial{});
        self.setAlarm(0, kAfterInterstitialFrames);
        state.admoby = 0;
        return true;
    }
    state.admoby += 1;
    return false;
}

}  // namespace ads
