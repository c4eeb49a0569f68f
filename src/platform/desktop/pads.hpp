#pragma once

#include <string>
#include <vector>

#include <poll.h>

#include <SDL.h>

#include "session/session.hpp"

namespace platform {

// The window's gamepads, through SDL's game controller: each button goes
// to the session, which plays it through its one pad map. A pad that is
// absent costs nothing: with none attached the loop is woken only when a
// device comes into /dev/input (a pad plugged in), never by a timer; with
// one attached, whose input SDL reads only as it pumps, the loop looks in
// at kPadPollMs.
class Pads {
public:
    explicit Pads(session::Session& session) : session_(session) {}
    ~Pads();
    Pads(const Pads&) = delete;
    Pads& operator=(const Pads&) = delete;

    // Opens SDL's game controllers and watches for pads to come: done after
    // the first picture, which the scan of the devices would delay. False,
    // and no pads, when SDL cannot have them.
    bool start();
    bool tried() const { return tried_; }
    // A pad's event from SDL (a pad come or gone, a button); false when `e` is none.
    bool handle(const SDL_Event& e, double nowMs);
    // What the loop's wait watches for a pad to come.
    void addWatched(std::vector<pollfd>& fds) const;
    // The wait saw `fds` (as addWatched gave them): true when SDL's events
    // should be pumped now for the pads.
    bool woke(const std::vector<pollfd>& fds, double nowMs);
    // Milliseconds until the loop must pump SDL's events for the pads
    // (infinity: not until something wakes it).
    double untilPumpMs(double nowMs) const;
    // The pump was done at `nowMs`.
    void pumped(double nowMs) { pumpedMs_ = nowMs; }
    int attached() const { return int(open_.size()); }

private:
    session::Session& session_;
    bool tried_ = false;
    bool started_ = false;
    int watchFd_ = -1;  // inotify on /dev/input, or -1
    std::vector<SDL_GameController*> open_;
    double pumpedMs_ = 0;
    // A device came or went at this time: SDL may learn of it a moment
    // later (udev sets the device up first), so the loop looks in again.
    double deviceSeenMs_ = -1e18;
};

// A pad made up in the game for tests: SDL's virtual joystick, attached,
// pressed and detached by lines on standard input ("attach", "press a",
// "release dpdown", "detach"; a button by SDL's game controller name). Each
// line is taken in a pass of its own, so that SDL sees every change of a
// button as the real pad's would come.
class VirtualPad {
public:
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    void addWatched(std::vector<pollfd>& fds) const;
    // Reads what came; true when a line waits to be taken.
    bool woke(const std::vector<pollfd>& fds);
    bool waiting() const { return buffer_.find('\n') != std::string::npos; }
    // Takes the next line (the pads must be started); a line that is none
    // is said on standard error and skipped.
    void takeLine();

private:
    int fd_ = 0;  // standard input; -1 once it ended
    std::string buffer_;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace platform
