// Plays one of the game's sounds through the window's audio and waits for
// it to end; with SDL_AUDIODRIVER=disk the samples land in a file for
// sound_check.sh to measure. With --again the device is first left idle
// until it closes, and the sound played again on a device opened anew
// (with the disk driver, into FILE.again).
//   sound_dump [--again] NAME
#include <cstdio>
#include <string>

#include <SDL.h>

#include "ads/recording_service.hpp"
#include "game/quorvane.hpp"
#include "platform/desktop/audio.hpp"

int main(int argc, char** argv) {
    const bool again = argc == 3 && std::string(argv[1]) == "--again";
    if (argc != 2 && !again) {
        std::fprintf(stderr, "usage: sound_dump [--again] NAME\n");
        return 2;
    }
    const char* name = argv[argc - 1];
    ads::RecordingService ads;
    game::Quorvane game{ads};
    if (!game.catalogue.sound(name)) {
        std::fprintf(stderr, "sound_dump: no sound named '%s'\n", name);
        return 2;
    }
    SDL_Init(0);
    {
        platform::Audio audio(game.catalogue);
        auto playToTheEnd = [&] {
            audio.play(name);
            SDL_Delay(100);
            while (audio.playing()) SDL_Delay(20);
            SDL_Delay(200);
        };
        playToTheEnd();
        if (again) {
            audio.idle(0);
            audio.idle(1e9);  // long past the close
            // The disk driver reads its file's name at each open: the new
            // device's samples go to a file of their own.
            if (const char* file = SDL_getenv("SDL_DISKAUDIOFILE"))
                SDL_setenv("SDL_DISKAUDIOFILE", (std::string(file) + ".again").c_str(), 1);
            playToTheEnd();
        }
    }
    SDL_Quit();
    return 0;
}
