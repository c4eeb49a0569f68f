#pragma once

#include <vector>

#include <poll.h>

#include <SDL.h>

namespace platform {

// Sleeping until the next frame, never spinning. On X11 the sleep is a
// wait on the X connection, so one system call both sleeps and says whether
// events came; pumping SDL's events costs many calls and is done only then
// (and after a present, and every so often as a backstop).
class FrameWait {
public:
    explicit FrameWait(SDL_Window* window);
    ~FrameWait();
    FrameWait(const FrameWait&) = delete;
    FrameWait& operator=(const FrameWait&) = delete;
    // Sleeps up to `ms`; true when SDL's events should be pumped now. On
    // X11 the sleep also ends when one of `watched` has input (its revents
    // say which); elsewhere only SDL's own events end it.
    bool wait(int ms, std::vector<pollfd>& watched);
    // Ends a wait from another thread (a save that finished).
    void wake();
    // The descriptor wake() writes to (-1: none), which a signal's handler
    // may write to as well.
    int wakeDescriptor() const { return wakeFd_; }
    // A picture went to the screen (drawing may leave events in Xlib's queue).
    void presented() { presentedSincePump_ = true; }

private:
    int displayFd_ = -1;  // the X connection's socket, or -1 when not on X11
    int wakeFd_ = -1;     // written by wake()
    int framesSincePump_ = 0;
    bool presentedSincePump_ = false;
};

}  // namespace platform
