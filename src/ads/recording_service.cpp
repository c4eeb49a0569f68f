/*
 * Logs each request through record() before touching the banner box that addBanner() creates and
 * the other two methods read or move.
 */
#include "ads/recording_service.hpp"

namespace ads {

void RecordingService::record(Call c) const {
    // onCall runs first, since the move below gives c's strings away.
    if (onCall) onCall(c);
    if (keepCalls) calls_.push_back(std::move(c));
}

void RecordingService::addBanner(const std::string& unit, int sizeCode) {
    record({"add_banner", unit, double(sizeCode), 0});
    // Size code 1 is the standard 320x50 strip; other codes are not used.
    banner_ = core::BannerBox{0, 0, sizeCode == 1 ? 320.0 : 0.0, sizeCode == 1 ? 50.0 : 0.0};
}

double RecordingService::bannerWidth() const {
    record({"banner_width", {}, 0, 0});
    return banner_ ? banner_->width : 0.0;
}

void RecordingService::moveBanner(double x, double y) {
    record({"move_banner", {}, x, y});
    if (banner_) {
        banner_->x = x;
        banner_->y = y;
    }
}

}  // namespace ads
