/*
 * Turns irregular calls into fixed steps of the engine by saving up elapsed time and spending it
 * one frame at a time.
 */
#include "platform/shared/frame_pump.hpp"

#include <algorithm>

#include "engine/engine.hpp"

namespace platform {

namespace {
constexpr double kFrameMs = 1000.0 / engine::kFramesPerSecond;
}

FramePump::FramePump(core::Game& game, present::Motion& motion, ads::LocalService* ads, double nowMs)
    : game_(game), motion_(motion), ads_(ads), last_(nowMs) {
    // The callback holds this pump's address, so the destructor must clear it, and the service
    // must outlive the pump.
    if (ads_) ads_->deliver = [this](engine::ServiceEvent ev) { game_.engine.deliver(std::move(ev)); };
}

FramePump::~FramePump() {
    if (ads_) ads_->deliver = nullptr;
}

void FramePump::restart(double nowMs) {
    last_ = nowMs;
    accumulator_ = 0;
}

int FramePump::advance(double nowMs) {
    // A clock that steps back adds nothing. A call after 50 ms runs one frame and keeps about 16.7
    // ms for the next.
    accumulator_ = std::min(accumulator_ + std::max(0.0, nowMs - last_), kMaxFramesPerTick * kFrameMs);
    last_ = nowMs;
    int ran = 0;
    while (accumulator_ >= kFrameMs) {
        accumulator_ -= kFrameMs;
        game_.engine.step();
        motion_.update(game_.engine.drawList(), game_.engine.room(), nowMs);
        if (ads_) ads_->frame();
        if (afterFrame) afterFrame();
        ++ran;
    }
    return ran;
}

double FramePump::untilNextMs(double nowMs) const {
    return std::max(0.0, kFrameMs - (accumulator_ + std::max(0.0, nowMs - last_)));
}

}  // namespace platform
