/* Input to pixels: holds the mouse button down at a point of a window and
 * moves the pointer back and forth, one step at a time, through the X
 * server's test extension; after each step it waits for the window's next
 * damage that covers the pointer (its next presented picture there) and
 * prints the time between, median and worst. Steps that bring no picture
 * within 100 ms are counted apart.
 *
 * Between steps it waits for the window to be still for QUIET ms (150 by
 * default). With QUIET 0 it waits 20 ms instead and lets go of any damage
 * since: for a window that never rests (an animation running), where only
 * the damage over the pointer tells the step's picture.
 *
 * Usage: latency_probe WINDOW X Y [STEPS] [DX DY] [QUIET]   (window points) */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int byValue(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

/* Waits up to `ms` for damage to the window that covers (x, y), any
 * damage when x < 0; true when it came. */
static int awaitDamageAt(Display* d, int damageBase, double ms, int x, int y) {
    const double until = nowMs() + ms;
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == damageBase + XDamageNotify) {
                const XRectangle a = ((XDamageNotifyEvent*)&e)->area;
                if (x < 0 || (x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height)) return 1;
            }
        }
        const double left = until - nowMs();
        if (left <= 0) return 0;
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, (int)left + 1);
    }
}

/* Takes whatever damage is still coming (a slide, a blink) until the window is still. */
static void settle(Display* d, int damageBase, int quiet) {
    if (quiet > 0) {
        while (awaitDamageAt(d, damageBase, quiet, -1, -1)) {
        }
        return;
    }
    awaitDamageAt(d, damageBase, 20, 1 << 30, 0); /* no damage covers that: a plain wait */
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: latency_probe WINDOW X Y [STEPS] [DX DY] [QUIET]\n");
        return 2;
    }
    const Window win = (Window)strtoul(argv[1], NULL, 0);
    const int x0 = atoi(argv[2]), y0 = atoi(argv[3]);
    const int steps = argc > 4 ? atoi(argv[4]) : 100;
    const int dx = argc > 6 ? atoi(argv[5]) : 4, dy = argc > 6 ? atoi(argv[6]) : 0;
    const int quiet = argc > 7 ? atoi(argv[7]) : 150;
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "latency_probe: no display\n");
        return 2;
    }
    int damageBase = 0, damageError = 0, ev = 0, er = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(d, &damageBase, &damageError) || !XTestQueryExtension(d, &ev, &er, &major, &minor)) {
        fprintf(stderr, "latency_probe: the X server lacks DAMAGE or XTEST\n");
        return 2;
    }
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(d, win, DefaultRootWindow(d), x0, y0, &rx, &ry, &child);
    const Damage damage = XDamageCreate(d, win, XDamageReportRawRectangles);
    const int screen = DefaultScreen(d);
    XTestFakeMotionEvent(d, screen, rx, ry, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XFlush(d);
    settle(d, damageBase, quiet);

    double* ms = calloc((size_t)steps, sizeof *ms);
    int got = 0, missed = 0;
    for (int i = 1; i <= steps; ++i) {
        /* a triangle wave of 10 steps each way, so the line never leaves its cell */
        const int k = (i % 20) < 10 ? (i % 20) : 20 - (i % 20);
        XTestFakeMotionEvent(d, screen, rx + k * dx, ry + k * dy, 0);
        XFlush(d);
        const double t = nowMs();
        if (awaitDamageAt(d, damageBase, 100, x0 + k * dx, y0 + k * dy))
            ms[got++] = nowMs() - t;
        else
            ++missed;
        settle(d, damageBase, quiet);
    }
    XTestFakeButtonEvent(d, 1, False, 0);
    XFlush(d);
    if (got == 0) {
        printf("no picture came for any of %d steps\n", steps);
        return 1;
    }
    qsort(ms, (size_t)got, sizeof *ms, byValue);
    printf("drag step to picture: median %.2f ms, worst %.2f ms, over %d steps (%d brought none)\n", ms[got / 2],
           ms[got - 1], got, missed);
    XDamageDestroy(d, damage);
    XCloseDisplay(d);
    free(ms);
    return 0;
}
