#pragma once

#include <string>

namespace core {

// Where the banner stands, in display pixels.
struct BannerBox {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const BannerBox&) const = default;
};

// The advertising service as the game sees it. Load results come back later
// as engine service events with the keys "type" ("banner_load" or
// "interstitial_load"), "loaded", "width" and "height".
class AdService {
public:
    virtual ~AdService() = default;

    virtual void initialise(const std::string& id) = 0;
    virtual void addBanner(const std::string& unit, int sizeCode) = 0;
    // In display pixels; 0 before a banner is added.
    virtual double bannerWidth() const = 0;
    virtual void moveBanner(double x, double y) = 0;
    virtual void loadInterstitial() = 0;
    virtual void showInterstitial() = 0;
};

}  // namespace core
