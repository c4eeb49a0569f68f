#pragma once

#include <functional>

#include "ads/local_service.hpp"
#include "core/game.hpp"
#include "present/motion.hpp"

namespace platform {

// After a stall (a dragged window, a suspended laptop, a hidden tab) run at
// most this many frames at once and drop the rest of the lost time.
inline constexpr int kMaxFramesPerTick = 4;

// The game's loop, shared by the window and the page: the rules run at a
// fixed 30 frames a second of wall time however often the backend calls,
// the presentation layer sees every frame's draw list, and the stand-in ad
// service delivers its results into the engine. One call runs what is due
// and returns; it never owns the thread.
class FramePump {
public:
    // `ads` may be null (no stand-in service on this backend).
    FramePump(core::Game& game, present::Motion& motion, ads::LocalService* ads, double nowMs);
    ~FramePump();
    FramePump(const FramePump&) = delete;
    FramePump& operator=(const FramePump&) = delete;

    // Runs the frames due by `nowMs`; returns how many ran.
    int advance(double nowMs);
    // Milliseconds until the next frame is due (0: due now).
    double untilNextMs(double nowMs) const;
    // Forgets the time passed so far, as when the game starts.
    void restart(double nowMs);

    // Runs after every frame (the audio's idle check, a frame limit).
    std::function<void()> afterFrame;

private:
    core::Game& game_;
    present::Motion& motion_;
    ads::LocalService* ads_;
    double last_;
    double accumulator_ = 0;
};

}  // namespace platform
