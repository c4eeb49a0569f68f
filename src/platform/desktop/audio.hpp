#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/catalogue.hpp"

namespace platform {

// Plays the game's synthesised sounds through SDL's own audio device, mixed
// in its callback: the game plays only its own few tones, so no mixer
// library (and none of the codecs one links) is loaded. The device is open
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
    // The loudness every sound is played at, 0 to 1.
    void setVolume(double v);
    // Closes the device after a while with nothing playing; called after
    // frames, and when untilIdleCheckMs() says (infinity: never needed).
    void idle(double nowMs);
    double untilIdleCheckMs(double nowMs) const;
    // Whether a sound is still being played.
    bool playing() const;

private:
    // A sound being played: its samples, and how far along it is.
    struct Voice {
        const std::vector<std::int16_t>* pcm;
        std::size_t at;
    };
    static void feed(void* self, Uint8* stream, int len);

    bool openDevice();
    void closeDevice();
    void awaitClosed();

    const engine::Catalogue& catalogue_;
    bool available_ = true;  // false once a device failed to open
    bool open_ = false;
    bool playingSeen_ = false;  // a sound started since the last look
    double lastHeardMs_ = 0;    // when a sound was last seen playing
    std::map<std::string, std::vector<std::int16_t>> sounds_;  // made at the first open, kept
    std::vector<Voice> voices_;  // shared with the device's thread, under its lock
    int volume_ = SDL_MIX_MAXVOLUME;  // likewise
    SDL_AudioDeviceID device_ = 0;
    SDL_Thread* closing_ = nullptr;  // the last close, until the next open or the end
};

}  // namespace platform
