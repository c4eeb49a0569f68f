/* The yardstick for whole-process figures: an SDL2 window with the default
 * renderer, cleared and presented 30 times a second, nothing else.
 * --quit-after-frames N ends it; --timing prints when the window was shown
 * and the first frame presented, as the game does. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double monotonicMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    long quitAfter = 0;
    int timing = 0;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--quit-after-frames") && i + 1 < argc) quitAfter = atol(argv[++i]);
        else if (!strcmp(argv[i], "--timing")) timing = 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) { fprintf(stderr, "bare_sdl: %s\n", SDL_GetError()); return 1; }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, 0);
    if (!w || !r) { fprintf(stderr, "bare_sdl: %s\n", SDL_GetError()); return 1; }
    int shown = 0;
    for (long frame = 1;; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) return 0;
            if (timing && !shown && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SHOWN) {
                fprintf(stderr, "window-shown %.3f\n", monotonicMs());
                shown = 1;
            }
        }
        SDL_SetRenderDrawColor(r, 24, 28, 44, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        if (timing && frame == 1) fprintf(stderr, "first-frame %.3f\n", monotonicMs());
        if (quitAfter && frame >= quitAfter) break;
        SDL_Delay(33);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
