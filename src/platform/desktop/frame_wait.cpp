#include "platform/desktop/frame_wait.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include <SDL_syswm.h>

namespace platform {

namespace {

// Waits between event pumps while the window system has nothing for us;
// the pump also turns Ctrl-C into a quit and keeps the screen saver away.
constexpr int kPumpBackstopWaits = 15;

int displaySocket(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#endif
    (void)window;
    return -1;
}

}  // namespace

FrameWait::FrameWait(SDL_Window* window)
    : displayFd_(displaySocket(window)), wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

FrameWait::~FrameWait() {
    if (wakeFd_ >= 0) close(wakeFd_);
}

void FrameWait::wake() {
    if (displayFd_ < 0) {
        // SDL's own wait ends at an event of any kind.
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    } else if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        (void)!write(wakeFd_, &one, sizeof one);
    }
}

bool FrameWait::wait(int ms, std::vector<pollfd>& watched) {
    bool pump = true;
    for (pollfd& w : watched) w.revents = 0;
    if (displayFd_ >= 0 && presentedSincePump_) {
        // Drawing may have left events in Xlib's queue, where a wait on the
        // socket would not see them: pump first.
    } else if (displayFd_ >= 0) {
        std::vector<pollfd> p = {{displayFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        p.insert(p.end(), watched.begin(), watched.end());
        const int got = poll(p.data(), nfds_t(p.size()), ms);
        if (wakeFd_ >= 0 && (p[1].revents & POLLIN)) {
            std::uint64_t n;
            (void)!read(wakeFd_, &n, sizeof n);
        }
        bool others = false;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            watched[i].revents = p[i + 2].revents;
            others = others || p[i + 2].revents;
        }
        // A signal (Ctrl-C) ends the wait too: the pump turns it into a quit.
        pump = (got != 0 && !(got == 1 && p[1].revents)) || others || ++framesSincePump_ >= kPumpBackstopWaits;
    } else if (ms != 0) {
        // Another window system: SDL's own wait, which ends at its events.
        SDL_WaitEventTimeout(nullptr, ms);
    }
    if (pump) {
        framesSincePump_ = 0;
        presentedSincePump_ = false;
    }
    return pump;
}

}  // namespace platform
