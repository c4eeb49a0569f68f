#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ad_service.hpp"
#include "engine/service_event.hpp"

namespace ads {

// A stand-in advertising service for the interactive game, since no real
// network is reachable: loads finish about a second later and report back
// as events; the banner and a shown interstitial are for the backend to
// draw. Every load succeeds, fails, or the service is off and does nothing.
class LocalService : public core::AdService {
public:
    enum class Mode { Ok, Fail, Off };
    struct Banner : core::BannerBox {
        bool loaded = false;  // drawn only once its load succeeded
    };

    explicit LocalService(Mode mode, int loadFrames = 30) : mode_(mode), loadFrames_(loadFrames) {}

    void initialise(const std::string& id) override;
    void addBanner(const std::string& unit, int sizeCode) override;
    double bannerWidth() const override { return banner_ ? banner_->width : 0; }
    void moveBanner(double x, double y) override;
    void loadInterstitial() override;
    // Shows the loaded interstitial and uses it up; nothing when none is loaded.
    void showInterstitial() override;

    // Advances the service by one game frame, finishing the loads that are due.
    void frame();
    // Frames that will finish no load (a long number with none pending).
    long quietFrames() const;
    // Where finished loads report; set by the backend (to the engine).
    std::function<void(engine::ServiceEvent)> deliver;

    const std::optional<Banner>& banner() const { return banner_; }
    bool showingInterstitial() const { return showing_; }
    void closeInterstitial();
    // Changes whenever what the backend draws changes.
    int revision() const { return revision_; }

private:
    struct Load {
        int due;
        bool banner;
    };
    void finish(const Load& load);

    Mode mode_;
    int loadFrames_;
    int frame_ = 0;
    std::vector<Load> pending_;
    std::optional<Banner> banner_;
    bool ready_ = false;
    bool showing_ = false;
    int revision_ = 0;
};

}  // namespace ads
