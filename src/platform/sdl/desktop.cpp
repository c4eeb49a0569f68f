#include "platform/sdl/desktop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <stdexcept>

#include <SDL_ttf.h>

#include "engine/engine.hpp"
#include "platform/sdl/renderer_choice.hpp"
#include "present/view.hpp"

namespace platform {

namespace {

double monotonicMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The clock the loop and the motion run on, in milliseconds.
double clockMs() { return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency()); }

// How often the picture is drawn while something moves (60 a second).
constexpr int kMotionFrameMs = 16;
// How often the loop looks for a hint's answer while its thread searches.
constexpr double kHintPollMs = 4;
// After a resize, the rasterising of pictures at the new scale is spread
// over frames of about this much each, the rest shown stretched meanwhile.
constexpr double kRasterBudgetMs = 8;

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
}  // namespace

Desktop::Sdl::Sdl() {
    keepLargeBlocksMapped();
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

Desktop::Desktop(core::Game& game, DesktopOptions options, ads::LocalService* ads)
    : game_(game), options_(std::move(options)) {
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
        scene_->setRasterBudget(kRasterBudgetMs);
        presenter_ = std::make_unique<Presenter>(window_, renderer_, chosen.software, *scene_, game_.catalogue);
    } catch (...) {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        throw;
    }
    motion_.setReducedMotion(options_.reducedMotion);
    puzzleView_.setReducedMotion(options_.reducedMotion);
    coach_.setReducedMotion(options_.reducedMotion);
    audio_ = std::make_unique<Audio>(game_.catalogue);
    game_.engine.soundSink = [this](const std::string& name) {
        if (!pointer_.muted()) audio_->play(name);
    };
    if (ads) adOverlay_ = std::make_unique<AdOverlay>(window_, renderer_, *scene_, *ads);
    wait_ = std::make_unique<FrameWait>(window_);
    input_ = std::make_unique<WindowInput>(window_, pointer_, adOverlay_.get(), [this] { return viewport(1); });
    // The window is the game's screen: the ad service works in its points.
    updateDisplaySize();
    pump_ = std::make_unique<FramePump>(game_, motion_, ads, clockMs());
    if (options_.records) {
        const Saved saved = options_.records->load();
        game_.puzzle.records = saved.records;
        pointer_.setMuted(saved.muted);
        savedRecords_ = game_.puzzle.recordsRevision;
        savedMuted_ = saved.muted;
    }
    pump_->afterFrame = [this] {
        audio_->idle();
        // Kept only when something changed.
        if (options_.records &&
            (game_.puzzle.recordsRevision != savedRecords_ || pointer_.muted() != savedMuted_)) {
            options_.records->save({game_.puzzle.records, pointer_.muted()});
            savedRecords_ = game_.puzzle.recordsRevision;
            savedMuted_ = pointer_.muted();
        }
        if (options_.quitAfterFrames > 0 && game_.engine.frame() >= options_.quitAfterFrames) quit_ = true;
    };
}

Desktop::~Desktop() {
    if (options_.timing) std::fprintf(stderr, "longest-tick %.3f\n", longestTickMs_);
    game_.engine.soundSink = nullptr;
    pump_.reset();
    audio_.reset();
    adOverlay_.reset();
    presenter_.reset();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void Desktop::updateDisplaySize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    game_.engine.setDisplaySize(w, h);
}

void Desktop::handleWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            visible_ = false;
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
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateDisplaySize();
            mustRedraw_ = true;
            break;
        default:
            break;
    }
}

double Desktop::pixelScale() const { return windowPixelScale(window_, renderer_); }

engine::Viewport Desktop::viewport(double unitsPerPoint) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const double top = adOverlay_ ? adOverlay_->bannerBottom() : 0;
    return present::roomViewport(w * unitsPerPoint, h * unitsPerPoint, game_.engine.view(), top * unitsPerPoint,
                                 unitsPerPoint / pixelScale());
}

void Desktop::present(bool whole) {
    const double now = clockMs();
    std::function<void(int, int)> overlay;
    if (adOverlay_) overlay = [this](int w, int h) { adOverlay_->draw(w, h, pixelScale()); };
    present::Picture picture = motion_.picture(now);
    puzzleView_.addTo(picture, now);
    coach_.addTo(picture, now);
    pointer_.decorate(picture, now);
    shownLooks_ = pictureLooks(pointer_, puzzleView_, coach_, now);
    presenter_->present(game_.engine.drawList(), picture, viewport(pixelScale()), motion_.movingArea(now),
                        whole, overlay);
    if (options_.timing && !presentedOnce_) std::fprintf(stderr, "first-frame %.3f\n", monotonicMs());
    presentedOnce_ = true;
    mustRedraw_ = false;
    lastPresentMs_ = now;
    wait_->presented();
}

bool Desktop::tick() {
    // While something slides or follows the pointer, the picture is drawn
    // at a steady 60 a second, whatever the rate of pointer events; the
    // rules still run at 30.
    const bool animating = motion_.moving(clockMs()) || presenter_->wasMoving() ||
                           pointer_.pressedLook(clockMs()) || puzzleView_.moving(clockMs()) ||
                           coach_.moving(clockMs()) || !scene_->complete();
    double waitMs = pump_->untilNextMs(clockMs());
    // A hint's search runs on its thread; its answer is looked for often.
    if (coach_.busy()) waitMs = std::min(waitMs, kHintPollMs);
    if (animating) waitMs = std::min(waitMs, std::max(0.0, lastPresentMs_ + kMotionFrameMs - clockMs()));
    // Rounded up: a wait cut short by rounding down would leave the loop
    // spinning through the last millisecond before each frame.
    if (wait_->wait(int(std::ceil(waitMs)))) SDL_PumpEvents();
    const double workStart = clockMs();
    struct Measure {  // the work of this pass, however it returns
        Desktop& d;
        double start;
        ~Measure() { d.longestTickMs_ = std::max(d.longestTickMs_, clockMs() - start); }
    } measure{*this, workStart};
    for (SDL_Event e; SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;) {
        if (e.type == SDL_QUIT) quit_ = true;
        else if (e.type == SDL_WINDOWEVENT) handleWindow(e.window);
        else input_->handle(e, clockMs());
    }
    if (quit_) return false;

    const bool ran = pump_->advance(clockMs()) > 0;
    coach_.observe(clockMs());
    // The win card goes when an interstitial shown over it closes.
    const bool interstitial = adOverlay_ && adOverlay_->takesPointer();
    if (interstitialShown_ && !interstitial) puzzleView_.dismiss();
    interstitialShown_ = interstitial;
    if (!visible_) return !quit_;
    const bool adsChanged = adOverlay_ && adOverlay_->changed();
    const bool changed = ran && !presenter_->shows(game_.engine.drawList());
    // A button's look, the sound toggle, the moves, the card.
    if (pictureLooks(pointer_, puzzleView_, coach_, clockMs()) != shownLooks_) mustRedraw_ = true;
    if (!scene_->complete()) {  // pictures still to make at a new scale
        if (clockMs() - lastPresentMs_ >= kMotionFrameMs - 0.5) present(true);
    } else if (motion_.moving(clockMs()) || presenter_->wasMoving() || puzzleView_.moving(clockMs()) ||
               coach_.moving(clockMs())) {
        if (clockMs() - lastPresentMs_ >= kMotionFrameMs - 0.5) present(mustRedraw_ || adsChanged);
    } else if (mustRedraw_ || adsChanged || changed) {
        present(mustRedraw_ || adsChanged);
    }
    return !quit_;
}

}  // namespace platform
