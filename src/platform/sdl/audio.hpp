#pragma once

#include <map>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/catalogue.hpp"

namespace platform {

// Plays the game's synthesised sounds through SDL_mixer. Without an audio
// device the game goes on silent; the reason is said once on stderr.
class Audio {
public:
    explicit Audio(const engine::Catalogue& catalogue);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    void play(const std::string& name);
    // Pauses the device while nothing plays, so an idle game costs no audio work.
    void idle();
    bool open() const { return open_; }

private:
    void setPaused(bool paused);
    SDL_AudioDeviceID device_ = 0;
    bool open_ = false;
    bool paused_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace platform
