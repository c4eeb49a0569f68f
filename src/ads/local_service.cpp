/*
 * Plays an ad service in-process: load requests queue with the frame they fall due, and frame()
 * finishes those due, updates the banner or interstitial state and reports through deliver. A
 * failed load still sends its event, but in Mode::Off nothing is queued.
 */
#include "ads/local_service.hpp"

#include <algorithm>
#include <limits>

namespace ads {

namespace {
constexpr double kBannerWidth = 320, kBannerHeight = 50;  // size code 1
}

void LocalService::initialise(const std::string&) {}

void LocalService::addBanner(const std::string&, int) {
    if (mode_ == Mode::Off) return;
    banner_ = Banner{{0, 0, kBannerWidth, kBannerHeight}, false};
    pending_.push_back({frame_ + loadFrames_, true});
}

void LocalService::moveBanner(double x, double y) {
    if (!banner_) return;
    banner_->x = x;
    banner_->y = y;
    ++revision_;
}

void LocalService::loadInterstitial() {
    if (mode_ == Mode::Off) return;
    pending_.push_back({frame_ + loadFrames_, false});
}

void LocalService::showInterstitial() {
    // One load pays for one show: ready_ is spent here, so another show needs another
    // loadInterstitial().
    if (!ready_ || showing_) return;
    ready_ = false;
    showing_ = true;
    ++revision_;
}

void LocalService::closeInterstitial() {
    if (!showing_) return;
    showing_ = false;
    ++revision_;
}

void LocalService::frame() {
    ++frame_;
    std::vector<Load> due;
    // Due loads leave pending_ before any finishes, so a handler that requests another load cannot
    // disturb the loop; the stable split keeps request order.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [&](const Load& l) { return l.due > frame_; });
    due.assign(split, pending_.end());
    pending_.erase(split, pending_.end());
    for (const Load& l : due) finish(l);
}

long LocalService::quietFrames() const {
    long quiet = std::numeric_limits<long>::max();
    // With frame_ 5 and due 11, frames 6 to 10 finish nothing, giving 5.
    for (const Load& l : pending_) quiet = std::min(quiet, std::max(0L, long(l.due) - frame_ - 1));
    return quiet;
}

void LocalService::finish(const Load& load) {
    const bool ok = mode_ == Mode::Ok;
    engine::ServiceEvent ev;
    ev.set("type", std::string(load.banner ? "banner_load" : "interstitial_load")).set("loaded", ok);
    if (load.banner) {
        if (ok && banner_) {
            banner_->loaded = true;
            ev.set("width", banner_->width).set("height", banner_->height);
            ++revision_;
        }
    } else if (ok) {
        ready_ = true;
    }
    if (deliver) deliver(std::move(ev));
}

}  // namespace ads
