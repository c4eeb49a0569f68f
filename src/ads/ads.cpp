#include "ads/ads.hpp"

#include <cmath>
#include <string>

#include "core/game.hpp"
#include "ads/cadence.hpp"

#ifndef QUORVANE_AD_SERVICE_ID
#error "QUORVANE_AD_SERVICE_ID is set by the build"
#endif
#ifndef QUORVANE_BANNER_UNIT_ID
#error "QUORVANE_BANNER_UNIT_ID is set by the build"
#endif

namespace ads {

namespace {

constexpr int kFirstLoadFrames = 11;
constexpr int kBannerSizeCode = 1;

// A whole number in decimal; the service's numbers can arrive as 320.0.
std::string whole(double v) { return std::to_string(std::llround(v)); }

// Sets the service up, starts the cadence, asks for the first interstitial
// and writes every load result to the debug log.
class Controller : public core::GameObject {
public:
    using GameObject::GameObject;

    void onCreate() override {
        game.ads.initialise(serviceId());
        setAlarm(0, kFirstLoadFrames);
        state().admoby = 1;
    }
    void onAlarm(int which) override {
        // No inherited behaviour to run first.
        if (which == 0) game.ads.loadInterstitial();
    }
    void onServiceEvent(const engine::ServiceEvent& ev) override {
        engine().log("Social async event...");
        const std::string type = ev.text("type");
        const bool loaded = ev.flag("loaded");
        if (type == "banner_load") {
            if (loaded)
                engine().log("Banner loaded: size=" + whole(ev.number("width")) + "," + whole(ev.number("height")));
            else
                engine().log("Banner failed to load!");
        } else if (type == "interstitial_load") {
            engine().log(loaded ? "Interstitial loaded" : "Interstitial failed to load!");
        }
    }
};

// Adds the banner and centres it along the top of the display. When the
// display's width changes (a resized window, a turned phone) it centres the
// banner again by the same rule; on a display that keeps its size it does
// nothing after its creation.
class BannerPlacer : public core::GameObject {
public:
    using GameObject::GameObject;
    void onCreate() override {
        game.ads.addBanner(bannerUnitId(), kBannerSizeCode);
        place();
    }
    void onStep() override {
        if (engine().displayWidth() != placedFor_) place();
    }
    void saveFields(engine::FieldList& out) const override { out.emplace_back("placed_for", placedFor_); }
    bool restoreFields(const engine::FieldList& in) override {
        return engine::readField(in, "placed_for", placedFor_, 0, 1'000'000);
    }

private:
    void place() {
        placedFor_ = engine().displayWidth();
        const double x = placedFor_ / 2.0 - game.ads.bannerWidth() / 2.0;
        game.ads.moveBanner(x, 0);
    }
    int placedFor_ = 0;  // the display width the banner was centred for
};

// Counts one step of the ad cadence when created; after showing an
// interstitial it asks for the next one 50 frames later.
class Trigger : public core::GameObject {
public:
    using GameObject::GameObject;
    void onCreate() override { adCadenceStep(*this, game); }
    void onAlarm(int which) override {
        if (which == 0) game.ads.loadInterstitial();
    }
};

}  // namespace

const char* serviceId() { return QUORVANE_AD_SERVICE_ID; }
const char* bannerUnitId() { return QUORVANE_BANNER_UNIT_ID; }

void define(core::Game& game) {
    core::defineObject<Controller>(game, "objControl", {"", 0, true});
    core::defineObject<BannerPlacer>(game, "show_ads", {"", 0, true});
    core::defineObject<Trigger>(game, kTrigger, {});
}

}  // namespace ads
