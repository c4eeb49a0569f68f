#include "platform/desktop/pads.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace platform {

namespace {

// With a pad attached, SDL reads it only as it pumps: this often.
constexpr double kPadPollMs = 16;
// After a device came or went in /dev/input, the loop looks in for this
// long, at kPadPollMs, until SDL has seen it (udev first sets it up).
constexpr double kDeviceSettleMs = 2000;

}  // namespace

Pads::~Pads() {
    for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
    if (watchFd_ >= 0) close(watchFd_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Pads::start() {
    if (tried_) return started_;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "quorvane: no gamepads: %s\n", SDL_GetError());
        return false;
    }
    started_ = true;
    // A device node coming, going or made readable wakes the loop; where
    // there is no /dev/input (a container) pads come only as SDL sees them.
    watchFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watchFd_ >= 0 && inotify_add_watch(watchFd_, "/dev/input", IN_CREATE | IN_DELETE | IN_ATTRIB) < 0) {
        close(watchFd_);
        watchFd_ = -1;
    }
    // The pads attached before the start come as SDL's events of their own.
    return true;
}

bool Pads::handle(const SDL_Event& e, double nowMs) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                if (std::find(open_.begin(), open_.end(), c) == open_.end()) open_.push_back(c);
                else SDL_GameControllerClose(c);  // opened twice: SDL counts each open
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which);
            const auto at = std::find(open_.begin(), open_.end(), c);
            if (c && at != open_.end()) {
                SDL_GameControllerClose(c);
                open_.erase(at);
            }
            if (open_.empty()) session_.padGone();  // what it held is let go
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button));
            if (!name) return true;
            if (const auto b = session::padButtonNamed(name))
                session_.pad(*b, e.type == SDL_CONTROLLERBUTTONDOWN, nowMs);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_CONTROLLERTOUCHPADDOWN:
        case SDL_CONTROLLERTOUCHPADMOTION:
        case SDL_CONTROLLERTOUCHPADUP:
        case SDL_CONTROLLERSENSORUPDATE:
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_JOYBATTERYUPDATED:
            return true;  // the same pads as joysticks, and what the game does not use
        default:
            return false;
    }
}

void Pads::addWatched(std::vector<pollfd>& fds) const {
    if (watchFd_ >= 0) fds.push_back({watchFd_, POLLIN, 0});
}

bool Pads::woke(const std::vector<pollfd>& fds, double nowMs) {
    bool seen = false;
    for (const pollfd& p : fds)
        if (p.fd == watchFd_ && (p.revents & POLLIN)) {
            char drain[4096];
            while (read(watchFd_, drain, sizeof drain) > 0) {
            }
            seen = true;
        }
    if (seen) deviceSeenMs_ = nowMs;
    return seen;
}

double Pads::untilPumpMs(double nowMs) const {
    if (!started_) return std::numeric_limits<double>::infinity();
    if (open_.empty() && nowMs - deviceSeenMs_ > kDeviceSettleMs) return std::numeric_limits<double>::infinity();
    return std::max(0.0, pumpedMs_ + kPadPollMs - nowMs);
}

// --- the virtual pad -------------------------------------------------------------

VirtualPad::VirtualPad() {}

VirtualPad::~VirtualPad() {
    if (joystick_) SDL_JoystickClose(joystick_);
}

void VirtualPad::addWatched(std::vector<pollfd>& fds) const {
    if (fd_ >= 0) fds.push_back({fd_, POLLIN, 0});
}

bool VirtualPad::woke(const std::vector<pollfd>& fds) {
    for (const pollfd& p : fds)
        if (p.fd == fd_ && fd_ >= 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
            char chunk[1024];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n > 0) buffer_.append(chunk, std::size_t(n));
            else fd_ = -1;  // its end: nothing more comes
        }
    return waiting();
}

namespace {
// The device index of an opened joystick now (indices move as others go).
int deviceOf(SDL_Joystick* j) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(j);
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}
}  // namespace

void VirtualPad::takeLine() {
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) return;
    const std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    auto bad = [&](const char* why) { std::fprintf(stderr, "quorvane: virtual pad: %s: '%s'\n", why, line.c_str()); };
    if (line == "attach") {
        if (joystick_) return bad("already attached");
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, SDL_CONTROLLER_BUTTON_MAX, 0);
        if (device < 0 || !(joystick_ = SDL_JoystickOpen(device))) return bad(SDL_GetError());
        return;
    }
    if (line == "detach") {
        if (!joystick_) return bad("none attached");
        const int device = deviceOf(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        return;
    }
    const bool press = line.rfind("press ", 0) == 0, release = line.rfind("release ", 0) == 0;
    if (!press && !release) return bad("not attach, detach, press BUTTON or release BUTTON");
    if (!joystick_) return bad("none attached");
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(line.substr(press ? 6 : 8).c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return bad("no such button");
    SDL_JoystickSetVirtualButton(joystick_, b, press ? 1 : 0);
}

}  // namespace platform
