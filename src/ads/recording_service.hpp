#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ad_service.hpp"

namespace ads {

// A service that only records what the game asks of it; nothing loads on its
// own. Used by the scripted runner and by tests, which deliver load results
// by hand. A banner of size code 1 is 320 by 50 display pixels.
class RecordingService : public core::AdService {
public:
    struct Call {
        std::string op;    // initialise, add_banner, banner_width, move_banner, load_interstitial, show_interstitial
        std::string text;  // the id or the unit
        double a = 0;      // the size code, or x
        double b = 0;      // y
    };

    void initialise(const std::string& id) override { record({"initialise", id, 0, 0}); }
    void addBanner(const std::string& unit, int sizeCode) override;
    double bannerWidth() const override;
    void moveBanner(double x, double y) override;
    void loadInterstitial() override { record({"load_interstitial", {}, 0, 0}); }
    void showInterstitial() override { record({"show_interstitial", {}, 0, 0}); }

    const std::optional<core::BannerBox>& banner() const { return banner_; }
    // Every call so far, in order.
    const std::vector<Call>& calls() const { return calls_; }
    // Told of every call as it happens.
    std::function<void(const Call&)> onCall;
    // False: calls() keeps nothing (a long run reports calls through onCall only).
    bool keepCalls = true;

private:
    void record(Call c) const;
    std::optional<core::BannerBox> banner_;
    mutable std::vector<Call> calls_;
};

}  // namespace ads
