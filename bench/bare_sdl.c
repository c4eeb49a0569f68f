/* The yardsticks for whole-process figures: an SDL2 window that does
 * nothing else.
 *   (default)    the default renderer, cleared and presented 30 times a second
 *   --software   the same on the software renderer with SDL's accelerated
 *                window surface off, as the game draws on a machine with no
 *                direct GL: the fair floor for start-up
 *   --reactive   the software renderer, presented once at the start and once
 *                per input (a square under the pointer), asleep otherwise:
 *                the floor for idle CPU, a drag's CPU and input to pixels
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

static void draw(SDL_Renderer* r, int x, int y) {
    SDL_SetRenderDrawColor(r, 24, 28, 44, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, 230, 180, 60, 255);
    const SDL_Rect square = {x - 20, y - 20, 40, 40};
    SDL_RenderFillRect(r, &square);
    SDL_RenderPresent(r);
}

int main(int argc, char** argv) {
    long quitAfter = 0;
    int timing = 0, software = 0, reactive = 0;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--quit-after-frames") && i + 1 < argc) quitAfter = atol(argv[++i]);
        else if (!strcmp(argv[i], "--timing")) timing = 1;
        else if (!strcmp(argv[i], "--software")) software = 1;
        else if (!strcmp(argv[i], "--reactive")) software = reactive = 1;
    }
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) { fprintf(stderr, "bare_sdl: %s\n", SDL_GetError()); return 1; }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, software ? SDL_RENDERER_SOFTWARE : 0) : NULL;
    if (!w || !r) { fprintf(stderr, "bare_sdl: %s\n", SDL_GetError()); return 1; }
    int shown = 0, x = 225, y = 400;
    for (long frame = 1;; ++frame) {
        SDL_Event e;
        int moved = 0, have = 0;
        /* The reactive window sleeps until an event; after its first frame,
         * only input draws. */
        if (reactive && frame > 1) have = SDL_WaitEvent(&e);
        for (; have || SDL_PollEvent(&e); have = 0) {
            if (e.type == SDL_QUIT) return 0;
            if (timing && !shown && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SHOWN) {
                fprintf(stderr, "window-shown %.3f\n", monotonicMs());
                shown = 1;
            }
            if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
                x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
                y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
                moved = 1;
            }
        }
        if (!reactive || frame == 1 || moved) draw(r, x, y);
        if (timing && frame == 1) fprintf(stderr, "first-frame %.3f\n", monotonicMs());
        if (quitAfter && frame >= quitAfter) break;
        if (!reactive) SDL_Delay(33);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
