// Plays one of the game's sounds through the window's audio and waits for
// it to end; with SDL_AUDIODRIVER=disk the samples land in a file for
// sound_check.sh to measure.
//   sound_dump NAME
#include <cstdio>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "ads/recording_service.hpp"
#include "game/quorvane.hpp"
#include "platform/sdl/audio.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_dump NAME\n");
        return 2;
    }
    ads::RecordingService ads;
    game::Quorvane game{ads};
    if (!game.catalogue.sound(argv[1])) {
        std::fprintf(stderr, "sound_dump: no sound named '%s'\n", argv[1]);
        return 2;
    }
    SDL_Init(0);
    {
        platform::Audio audio(game.catalogue);
        audio.play(argv[1]);
        SDL_Delay(100);
        while (Mix_Playing(-1)) SDL_Delay(20);
        SDL_Delay(200);
    }
    SDL_Quit();
    return 0;
}
