#include "platform/desktop/desktop.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <stdexcept>

#include <unistd.h>

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/engine.hpp"
#include "platform/desktop/renderer_choice.hpp"
#include "platform/shared/local_date.hpp"
#include "present/view.hpp"

namespace platform {

namespace {

constexpr double kDateReadMs = 60000;  // how often the device's date is read

double monotonicMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The clock the loop and the motion run on, in milliseconds.
double clockMs() { return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency()); }


}  // namespace

namespace {
// glibc raises its threshold for mapping a large block on its own after
// each one freed, up to 32 MB; from then on the window's surfaces and
// pictures, made anew at each resize, come from the heap and leave it
// fragmented, so a window resized again and again grows by megabytes. A
// fixed threshold keeps every large block mapped, and given back when freed.
void keepLargeBlocksMapped() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

// The window's icon in the task bar and the switcher, drawn from the SVG
// compiled in; a window without one still plays.
void setIcon(SDL_Window* window) {
    static const char kIconSvg[] =
#include "platform/icon_svg.inc"
        ;
    SDL_RWops* rw = SDL_RWFromConstMem(kIconSvg, int(sizeof kIconSvg - 1));
    if (!rw) return;
    if (SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 128, 128)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    SDL_RWclose(rw);
}
}  // namespace

Desktop::Sdl::Sdl() {
    keepLargeBlocksMapped();
    // The window's class (X11) and app id (Wayland): the desktop matches the
    // window to the menu entry, and its icon, by this name. SDL reads these
    // from the environment only; one the user set stands.
    setenv("SDL_VIDEO_X11_WMCLASS", QUORVANE_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", QUORVANE_APP_ID, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Quorvane");
    // Mouse and touch are one pointer: keep SDL from echoing one as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError() +
                                 "\nIs there a display? To run without one, use --headless.");
    // SDL falls back to a driver with no screen at all when no display is
    // found; a window there would show nobody anything.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_Quit();
        throw std::runtime_error("cannot open a window: no display found (DISPLAY or WAYLAND_DISPLAY)."
                                 "\nTo run without one, use --headless.");
    }
}

Desktop::Sdl::~Sdl() {
    TTF_Quit();
    SDL_Quit();
}

namespace {

// A hang-up, a quit or a user's signal ends the game as a close does (SDL
// turns an interrupt and a termination into one itself): the puzzle in
// progress and the records are kept, and the window ends as usual. The
// handler only notes it; the loop's wait wakes at the signal and sees it.
volatile std::sig_atomic_t gEndSignal = 0;
volatile std::sig_atomic_t gWakeFd = -1;  // the loop's wait, woken as a save's end wakes it
extern "C" void noteEndSignal(int) {
    gEndSignal = 1;
    if (gWakeFd >= 0) {
        const std::uint64_t one = 1;
        (void)!write(gWakeFd, &one, sizeof one);
    }
}

void catchEndSignals() {
    struct sigaction a {};
    a.sa_handler = noteEndSignal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = 0;  // no restart: the loop's wait ends at once
    for (const int sig : {SIGHUP, SIGQUIT, SIGUSR1}) sigaction(sig, &a, nullptr);
}

}  // namespace

Desktop::Desktop(core::Game& game, DesktopOptions options, ads::LocalService* ads)
    : game_(game), options_(std::move(options)) {
    catchEndSignals();
    window_ = SDL_CreateWindow("Quorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.windowWidth,
                               options_.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    try {
        SDL_SetWindowMinimumSize(window_, 90, 160);
        // A window beyond this draws no better and costs its whole surface.
        SDL_SetWindowMaximumSize(window_, present::kMaxOutputSide, present::kMaxOutputSide);
        const ChosenRenderer chosen = chooseRenderer(window_);
        renderer_ = chosen.renderer;
        scene_ = std::make_unique<SceneRenderer>(renderer_, game_.catalogue, options_.fontPath);
        scene_->setRasterBudget(present::kRasterBudgetMs);
        presenter_ = std::make_unique<Presenter>(window_, renderer_, chosen.software, *scene_);
    } catch (...) {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        throw;
    }
    audio_ = std::make_unique<Audio>(game_.catalogue);
    wait_ = std::make_unique<FrameWait>(window_);
    gWakeFd = wait_->wakeDescriptor();
    session::Session::Options so;
    so.coach = present::Coach::Mode::Thread;  // par and hints, searched on a thread
    so.reducedMotion = options_.reducedMotion;
    so.today = options_.today;
    so.ads = ads;
    so.sound = [this](const std::string& name) { audio_->play(name); };
    so.volume = [this](double v) { audio_->setVolume(v); };
    // A won puzzle's line, onto the system's clipboard for the player to paste.
    so.share = [](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) == 0) return true;
        std::fprintf(stderr, "quorvane: could not copy to the clipboard: %s\n", SDL_GetError());
        return false;
    };
    so.warn = [](const std::string& line) { std::fprintf(stderr, "quorvane: %s\n", line.c_str()); };
    session_ = std::make_unique<session::Session>(game_, std::move(so), clockMs());
    pads_ = std::make_unique<Pads>(*session_);
    if (options_.virtualPad) virtualPad_ = std::make_unique<VirtualPad>();
    updateScreen();  // the window is the game's screen: the ad service works in its points
    // The caller has loaded the records (and stopped on a file that is none).
    if (options_.records) {
        session_->load(options_.records->lastKnown());
        saver_ = std::make_unique<RecordsSaver>(*options_.records, [this] { wait_->wake(); });
    }
    if (options_.session) {
        session_->keepPuzzles(options_.session->load());
        sessionSaver_ = std::make_unique<SessionSaver>(*options_.session);
    }
    session_->puzzlesKept();  // as loaded: nothing of this window's to write yet
    session_->afterFrame = [this] {
        audio_->idle(clockMs());
        if (saver_)
            if (const auto keep = session_->takeSave()) saver_->save(*keep);
        if (session_->puzzlesDue(clockMs())) saveSession();
        if (options_.quitAfterFrames > 0 && game_.engine.frame() >= options_.quitAfterFrames) quit_ = true;
    };
}

void Desktop::saveSession() {
    if (sessionSaver_) sessionSaver_->save(session_->puzzlesToKeep());
    session_->puzzlesKept();
}

Desktop::~Desktop() {
    gWakeFd = -1;  // the wait goes with this window
    saveSession();  // the window closes: the puzzle in progress is kept as it stands
    if (options_.timing) std::fprintf(stderr, "longest-tick %.3f\n", longestTickMs_);
    virtualPad_.reset();
    pads_.reset();
    session_.reset();
    saver_.reset();  // the last saves are written before the window goes
    sessionSaver_.reset();
    audio_.reset();
    presenter_.reset();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void Desktop::updateScreen() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    present::Screen screen;
    screen.width = w, screen.height = h;
    session_->setScreen(screen);
}

void Desktop::handleWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            visible_ = false;
            session_->lost(clockMs());  // a drag under a hidden window never gets its release
            saveSession();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Another window of the game may have won since: read what it kept.
            if (saver_) saver_->save(session_->saved());
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Another window took the input; a button held now is released there.
            session_->lost(clockMs());
            saveSession();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (options_.timing && !shownOnce_) std::fprintf(stderr, "window-shown %.3f\n", monotonicMs());
            shownOnce_ = true;
            [[fallthrough]];
        case SDL_WINDOWEVENT_MAXIMIZED:
            visible_ = true;
            mustRedraw_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (options_.timing) resizedAt_ = e.timestamp;
            [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
            updateScreen();
            mustRedraw_ = true;
            break;
        default:
            break;
    }
}

namespace {

// This thread's time on the CPU.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The session's name of a key, from SDL's.
const char* keyName(SDL_Keycode k) {
    switch (k) {
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_TAB: return "tab";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "enter";
        case SDLK_SPACE: return "space";
        case SDLK_ESCAPE: return "escape";
        default: break;
    }
    static char letter[2];
    if (k >= SDLK_a && k <= SDLK_z) return letter[0] = char(k), letter;
    return nullptr;
}

// True while the touch device still has the finger down.
bool fingerStillDown(SDL_TouchID device, long id) {
    for (int i = 0, n = SDL_GetNumTouchFingers(device); i < n; ++i)
        if (const SDL_Finger* f = SDL_GetTouchFinger(device, i); f && f->id == id) return true;
    return false;
}

}  // namespace

// Mouse and touch as the session's one pointer, and the keys. The mouse is
// captured while its button is down, so a drag that leaves the window is
// still released.
void Desktop::handleInput(const SDL_Event& e, double now) {
    session::Session& s = *session_;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return;
            SDL_CaptureMouse(e.type == SDL_MOUSEBUTTONDOWN ? SDL_TRUE : SDL_FALSE);
            if (e.type == SDL_MOUSEBUTTONDOWN) s.press(e.button.x, e.button.y, now);
            else s.release(e.button.x, e.button.y, now);
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            s.move(e.motion.x, e.motion.y, e.motion.state & SDL_BUTTON_LMASK, now);
            return;
        case SDL_KEYDOWN:
            if (e.key.repeat) return;
            if (const char* name = keyName(e.key.keysym.sym))
                if (const auto k = session::keyNamed(name, e.key.keysym.mod & KMOD_SHIFT, e.key.keysym.mod & KMOD_CTRL))
                    // Quitting is the window's, as in other desktop games:
                    // Ctrl+Q on every screen, and Escape where there is
                    // nothing to go back from (the menu).
                    if (!s.key(*k, now) && (*k == session::Key::Quit || *k == session::Key::Back)) quit_ = true;
            return;
        case SDL_FINGERDOWN:
            s.fingerDown(long(e.tfinger.fingerId), e.tfinger.x * w, e.tfinger.y * h, now,
                         s.finger() && !fingerStillDown(e.tfinger.touchId, *s.finger()));
            return;
        case SDL_FINGERMOTION:
            s.fingerMove(long(e.tfinger.fingerId), e.tfinger.x * w, e.tfinger.y * h, now);
            return;
        case SDL_FINGERUP:
            s.fingerUp(long(e.tfinger.fingerId), e.tfinger.x * w, e.tfinger.y * h, now);
            return;
        default:
            pads_->handle(e, now);
            return;
    }
}

double Desktop::pixelScale() const { return windowPixelScale(window_, renderer_); }

void Desktop::present(session::Drawing frame, bool whole) {
    const double k = pixelScale();
    const session::Redraw& r = frame.redraw;
    whole = whole || r.whole;
    std::optional<present::Clip> area = r.area;
    const std::function<void(int, int)> overlay = [this, k, &frame](int, int) {
        drawOverPicture(renderer_, *scene_, frame.over, k);
    };
    // The session's area is in points; the window draws in output pixels.
    if (area) area = present::Clip{area->left * k, area->top * k, area->right * k, area->bottom * k};
    presenter_->present(frame.picture, session_->layout(k), area, whole, overlay);
    if (options_.timing && !presentedOnce_) {
        std::fprintf(stderr, "first-frame %.3f\n", monotonicMs());
        std::fprintf(stderr, "first-frame-pictures %.1f ms\n", scene_->rasterisedMs());
    }
    if (resizedAt_) {  // from SDL's taking the new size to its picture shown
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const present::Screen& laid = session_->screen();
        std::fprintf(stderr, "resize-drawn %u ms at %dx%d laid out for %ldx%ld%s\n", unsigned(SDL_GetTicks() - *resizedAt_),
                     w, h, std::lround(laid.width * k), std::lround(laid.height * k),
                     scene_->complete() ? "" : " (some pictures still at the old scale)");
        resizedAt_.reset();
    }
    // The icon waits for the first picture: the window shows nothing sooner for it.
    if (!presentedOnce_) setIcon(window_);
    presentedOnce_ = true;
    mustRedraw_ = false;
    lastPresentMs_ = frame.ms;
    session_->show(std::move(frame));
    wait_->presented();
}

bool Desktop::tick() {
    // While something slides the picture is drawn at a steady 60 a second;
    // the rules still run at 30. With nothing due the loop sleeps until
    // input comes: no frame, no picture, no wakeup.
    const double start = clockMs();
    const bool animating = session_->moving(start) || !scene_->complete();
    double waitMs = session_->untilNextMs(start);
    // A hint's search runs on its thread; its answer is looked for often.
    if (session_->busy()) waitMs = std::min(waitMs, present::kHintPollMs);
    if (animating)
        waitMs = std::min(waitMs, std::max(0.0, lastPresentMs_ + present::kMotionFrameMs - start));
    waitMs = std::min(waitMs, audio_->untilIdleCheckMs(start));
    // A puzzle changed since the session file was written: kept within 10 s
    // even when nothing else wakes the loop.
    if (const double due = session_->untilPuzzlesDueMs(start); due >= 0) waitMs = std::min(waitMs, due);
    // A run that ends at a frame count keeps frames coming to reach it.
    if (options_.quitAfterFrames > 0)
        waitMs = std::min(waitMs, present::kMaxQuietFramesPerTick * present::kFrameMs);
    // The first picture waits for nothing: SDL already holds the window's
    // first events in its own queue, where a wait on the display would not
    // see them.
    if (!presentedOnce_) waitMs = 0;
    // The pads: SDL reads an attached one only as it pumps; none attached,
    // nothing here wakes the loop but a device coming.
    waitMs = std::min(waitMs, pads_->untilPumpMs(start));
    if (virtualPad_ && virtualPad_->waiting()) waitMs = 0;
    std::vector<pollfd> watched;
    pads_->addWatched(watched);
    if (virtualPad_) virtualPad_->addWatched(watched);
    // Rounded up: a wait cut short by rounding down would leave the loop
    // spinning through the last millisecond before each frame.
    const int waitFor = std::isinf(waitMs) ? -1 : int(std::ceil(std::min(waitMs, 3.6e6)));
    bool pump = wait_->wait(waitFor, watched) || !presentedOnce_;
    const double woke = clockMs();
    pump = pads_->woke(watched, woke) || pump;
    if (virtualPad_ && virtualPad_->woke(watched) && pads_->start()) {
        virtualPad_->takeLine();  // one a pass: SDL sees each change as it pumps
        pump = true;
    }
    if (pads_->untilPumpMs(woke) <= 0) pump = true;
    if (pump) {
        SDL_PumpEvents();
        pads_->pumped(woke);
    }
    const double workStart = clockMs();
    struct Measure {  // the work of this pass, however it returns
        Desktop& d;
        double start;
        double cpuStart;
        int events = 0;
        const char* drew = "nothing";
        ~Measure() {
            const double ms = clockMs() - start;
            d.longestTickMs_ = std::max(d.longestTickMs_, ms);
            // What a long pass did, for finding where the time went (time on
            // the CPU far below the pass's: it waited, or was kept waiting).
            if (d.options_.timing && ms > present::kMotionFrameMs)
                std::fprintf(stderr, "long-pass %.1f ms (%.1f ms on the CPU): %d events, drew %s, frame %ld\n", ms,
                             threadCpuMs() - cpuStart, events, drew, d.game_.engine.frame());
        }
    } measure{*this, workStart, threadCpuMs()};
    // Frames that fell due during the sleep run before the input that ended it.
    session_->advance(workStart);
    // Past midnight the day's puzzles are the new day's, read at most once a
    // minute as the loop wakes (no wakeup of its own for it).
    if (!options_.todayFixed && workStart - dateReadMs_ >= kDateReadMs) {
        dateReadMs_ = workStart;
        if (const core::Date now = localDate(); now != session_->today()) {
            session_->setToday(now);
            mustRedraw_ = true;
        }
    }
    // Wins and the sound setting another window saved, shown here too.
    if (saver_)
        if (const auto shown = saver_->adopt(session_->saved())) {
            session_->load(*shown);
            mustRedraw_ = true;
        }
    audio_->idle(workStart);
    if (session_->puzzlesDue(workStart)) saveSession();
    for (SDL_Event e; SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;) {
        if (e.type == SDL_QUIT) quit_ = true;
        else if (e.type == SDL_WINDOWEVENT) handleWindow(e.window);
        else handleInput(e, clockMs());
        ++measure.events;
    }
    if (gEndSignal) quit_ = true;
    if (quit_) return false;

    session_->advance(clockMs());
    // The first picture has the splash in it, not the bare backdrop: the
    // rules' first step runs before it rather than a frame's time after.
    if (!presentedOnce_ && game_.engine.frame() == 0) session_->step(clockMs());
    if (!visible_) return !quit_;
    // The picture of this moment, built once: what it changed decides whether it is drawn.
    session::Drawing frame = session_->next(clockMs());
    const session::Redraw& r = frame.redraw;
    const bool paced = frame.ms - lastPresentMs_ >= present::kMotionFrameMs - 0.5;
    const bool whole = mustRedraw_ || r.whole;
    // A window shown, exposed or resized is drawn at once (until it is, the
    // display shows black there), and so is a line the pointer drags,
    // whatever else moves; the rest of what moves at the display's pace.
    const bool draw = mustRedraw_ || (!scene_->complete() ? paced : r.needed && (r.drag || !r.moving || paced));
    if (draw) {
        measure.drew = !scene_->complete() ? "a rescaling" : whole ? "whole" : "a part";
        present(std::move(frame), !scene_->complete() || whole);  // pictures still to make at a new scale: whole
    }
    // The pads once the first picture is up: the scan of the devices would delay it.
    if (presentedOnce_ && !pads_->tried()) pads_->start();
    return !quit_;
}

}  // namespace platform
