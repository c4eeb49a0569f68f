#pragma once

#include <map>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/catalogue.hpp"

namespace platform {

// Plays the game's synthesised sounds through SDL_mixer. The device is open
// only while sounds play: an open device keeps a thread feeding it silence,
// so an idle game closes it. Closing waits for the device's last buffer
// (with some drivers over 50 ms), so it runs on a thread of its own and the
// frame loop never waits for it; the next open does. Without an audio
// device the game goes on silent; the reason is said once on stderr, at the
// first sound.
class Audio {
public:
    explicit Audio(const engine::Catalogue& catalogue);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    void play(const std::string& name);
    // Closes the device after a while with nothing playing; called after
    // frames, and when untilIdleCheckMs() says (infinity: never needed).
    void idle(double nowMs);
    double untilIdleCheckMs(double nowMs) const;

private:
    bool openDevice();
    void closeDevice();
    void awaitClosed();

    const engine::Catalogue& catalogue_;
    bool available_ = true;  // false once a device failed to open
    bool open_ = false;
    bool playingSeen_ = false;  // a sound started since the last look
    double lastHeardMs_ = 0;    // when a sound was last seen playing
    std::map<std::string, Mix_Chunk*> chunks_;
    SDL_Thread* closing_ = nullptr;  // the last close, until the next open or the end
};

}  // namespace platform
