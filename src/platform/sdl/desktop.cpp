#include "platform/sdl/desktop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include <poll.h>

#include <SDL_image.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>

#include "engine/engine.hpp"
#include "engine/geometry.hpp"

namespace platform {

namespace {

double monotonicMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// After a stall (a dragged window, a suspended laptop) run at most this many
// frames at once and drop the rest of the lost time.
constexpr Uint64 kMaxFramesPerTick = 4;

// Frames between event pumps while the window system has nothing for us;
// the pump also turns Ctrl-C into a quit and keeps the screen saver away.
constexpr int kPumpBackstopFrames = 15;

// How often the picture is drawn while something moves (60 a second).
constexpr int kMotionFrameMs = 16;

// The clock the presentation layer's motion runs on.
double motionClockMs() { return double(SDL_GetTicks64()); }

// The X connection's socket, when SDL runs on X11: reading it tells whether
// events are waiting, which costs one system call where a pump costs many.
int displaySocket(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#endif
    (void)window;
    return -1;
}

// True when the renderer is OpenGL on a software rasteriser.
bool softwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    const std::string r(reinterpret_cast<const char*>(name));
    return r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
           r.find("Software Rasterizer") != std::string::npos;
}

}  // namespace

Desktop::Desktop(core::Game& game, DesktopOptions options, ads::LocalService* ads)
    : game_(game), options_(std::move(options)), ads_(ads) {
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
    window_ = SDL_CreateWindow("Quorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.windowWidth,
                               options_.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 90, 160);
    displayFd_ = displaySocket(window_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ && softwareGl(renderer_)) {
        // A GL driver that rasterises on the CPU (no GPU, as under Xvfb or
        // in a VM) costs far more per frame than SDL's own software
        // renderer blitting ready-made textures.
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        software_ = renderer_ != nullptr;
    }
    if (!renderer_) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    scene_ = std::make_unique<SceneRenderer>(renderer_, game_.catalogue, options_.fontPath);
    audio_ = std::make_unique<Audio>(game_.catalogue);
    game_.engine.soundSink = [this](const std::string& name) { audio_->play(name); };

    // The window is the game's screen: the ad service works in its points.
    updateDisplaySize();
    if (ads_) ads_->deliver = [this](engine::ServiceEvent ev) { game_.engine.deliver(std::move(ev)); };
    ticksPerFrame_ = SDL_GetPerformanceFrequency() / engine::kFramesPerSecond;
    last_ = SDL_GetPerformanceCounter();
}

Desktop::~Desktop() {
    game_.engine.soundSink = nullptr;
    if (ads_) ads_->deliver = nullptr;
    audio_.reset();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    TTF_Quit();
    SDL_Quit();
}

void Desktop::updateDisplaySize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    game_.engine.setDisplaySize(w, h);
}

double Desktop::pixelScale() const {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    return w > 0 ? double(pw) / w : 1.0;
}

SDL_Rect Desktop::closeButton() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w - 60, 14, 46, 46};
}

engine::Point Desktop::toRoom(double windowX, double windowY) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return engine::Viewport::fit(engine::kRoomWidth, engine::kRoomHeight, w, h).toRoom(windowX, windowY);
}

void Desktop::pointer(engine::PointerKind kind, double windowX, double windowY) {
    // A shown interstitial takes the pointer; only its close control acts.
    if (ads_ && ads_->showingInterstitial()) {
        const SDL_Rect c = closeButton();
        const SDL_Point p{int(windowX), int(windowY)};
        if (kind == engine::PointerKind::Press && SDL_PointInRect(&p, &c)) ads_->closeInterstitial();
        gesture_ = {};
        return;
    }
    const double now = motionClockMs();
    const std::string& room = game_.engine.room();
    if (kind == engine::PointerKind::Press) {
        gesture_.press(windowX, windowY);
        pressRoom_ = toRoom(windowX, windowY);
        // Keep the mouse while a button is down, so a drag that leaves the
        // window is still released.
        SDL_CaptureMouse(SDL_TRUE);
        game_.engine.pointer(kind, pressRoom_);
        return;
    }
    if (!gesture_.down()) return;  // a release whose press went to the interstitial
    const auto [x, y] = gesture_.release(windowX, windowY);
    SDL_CaptureMouse(SDL_FALSE);
    motion_.drag(std::nullopt, now);
    game_.engine.pointer(kind, present::reach(room, pressRoom_, toRoom(x, y), gesture_.axis()));
}

void Desktop::pointerMoved(double windowX, double windowY) {
    if (!gesture_.down()) return;
    gesture_.move(windowX, windowY);
    if (!gesture_.axis()) return;
    const bool row = *gesture_.axis() == board::Axis::Row;
    const engine::Point at = toRoom(row ? windowX : gesture_.pressX(), row ? gesture_.pressY() : windowY);
    motion_.drag(present::lineDrag(game_.engine.room(), game_.state, pressRoom_, at, gesture_.axis()),
                 motionClockMs());
}

void Desktop::handle(const SDL_Event& e) {
    using engine::PointerKind;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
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
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerKind::Press : PointerKind::Release, e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) pointerMoved(e.motion.x, e.motion.y);
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                int w = 0, h = 0;
                SDL_GetWindowSize(window_, &w, &h);
                pointerMoved(e.tfinger.x * w, e.tfinger.y * h);
            }
            break;
        case SDL_FINGERDOWN:
            if (!fingerDown_) {  // further fingers are not the pointer
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                int w = 0, h = 0;
                SDL_GetWindowSize(window_, &w, &h);
                pointer(PointerKind::Press, e.tfinger.x * w, e.tfinger.y * h);
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                int w = 0, h = 0;
                SDL_GetWindowSize(window_, &w, &h);
                pointer(PointerKind::Release, e.tfinger.x * w, e.tfinger.y * h);
            }
            break;
        default:
            break;
    }
}

// The part of the window that changed between the shown draw list and the
// new one, in output pixels; nothing when the change is not a few items in
// place (then the whole window is drawn).
std::optional<SDL_Rect> Desktop::changedArea(const engine::DrawList& now, int outW, int outH) const {
    if (now.size() != shown_.size()) return std::nullopt;
    const engine::Viewport vp = engine::Viewport::fit(engine::kRoomWidth, engine::kRoomHeight, outW, outH);
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    auto add = [&](const engine::DrawItem& item) {
        double l, t, r, b;
        if (const auto* sp = std::get_if<engine::SpriteDraw>(&item)) {
            const engine::SpriteDef* def = game_.catalogue.sprite(sp->sprite);
            if (!def) return false;
            l = sp->x - def->originX, t = sp->y - def->originY, r = l + def->width, b = t + def->height;
        } else {
            // Text: a generous box, as glyphs of font 0 are narrower than
            // its size (30 room pixels).
            const auto& tx = std::get<engine::TextDraw>(item);
            const double half = 12.0 * double(tx.text.size()) + 16;
            l = tx.x - half, r = tx.x + half, t = tx.y - 6, b = tx.y + 44;
        }
        left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
        return true;
    };
    int changed = 0;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != shown_[i]) {
            if (++changed > 4 || !add(now[i]) || !add(shown_[i])) return std::nullopt;
        }
    if (changed == 0) return std::nullopt;
    const int x0 = std::max(0, int(std::floor(vp.offsetX + left * vp.scale)) - 2);
    const int y0 = std::max(0, int(std::floor(vp.offsetY + top * vp.scale)) - 2);
    const int x1 = std::min(outW, int(std::ceil(vp.offsetX + right * vp.scale)) + 2);
    const int y1 = std::min(outH, int(std::ceil(vp.offsetY + bottom * vp.scale)) + 2);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

std::optional<SDL_Rect> Desktop::boardArea(int outW, int outH) const {
    const std::optional<present::Clip> b = motion_.boardArea();
    if (!b) return std::nullopt;
    const engine::Viewport vp = engine::Viewport::fit(engine::kRoomWidth, engine::kRoomHeight, outW, outH);
    const int x0 = std::max(0, int(std::floor(vp.offsetX + b->left * vp.scale)) - 2);
    const int y0 = std::max(0, int(std::floor(vp.offsetY + b->top * vp.scale)) - 2);
    const int x1 = std::min(outW, int(std::ceil(vp.offsetX + b->right * vp.scale)) + 2);
    const int y1 = std::min(outH, int(std::ceil(vp.offsetY + b->bottom * vp.scale)) + 2);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void Desktop::present(bool whole) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);  // drawable pixels: crisp on high-DPI
    const engine::DrawList& list = game_.engine.drawList();
    const double now = motionClockMs();
    const bool moving = motion_.moving(now);
    // With SDL's software renderer a small change (the timer's count) is
    // drawn and sent to the screen alone, which keeps a running timer cheap;
    // while tiles move, the board is added to it.
    std::optional<SDL_Rect> area;
    if (software_ && !whole) {
        const bool same = list == shown_;
        area = same ? std::nullopt : changedArea(list, w, h);
        if (moving || wasMoving_) {
            const std::optional<SDL_Rect> board = boardArea(w, h);
            if (board && same) area = board;
            else if (board && area) SDL_UnionRect(&*area, &*board, &*area);
            else area.reset();
        }
    }
    if (area) SDL_RenderSetClipRect(renderer_, &*area);
    scene_->render(motion_.picture(now), w, h);
    wasMoving_ = moving;
    drawAds(w, h);
    if (area) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderFlush(renderer_);
        SDL_UpdateWindowSurfaceRects(window_, &*area, 1);
    } else {
        SDL_RenderPresent(renderer_);
    }
    if (options_.timing && !presentedOnce_) std::fprintf(stderr, "first-frame %.3f\n", monotonicMs());
    presentedOnce_ = true;
    shown_ = list;
    mustRedraw_ = false;
    presentedSincePump_ = true;
    if (ads_) adsShown_ = ads_->revision();
}

// The stand-in ad service's pictures: the banner where the game moved it,
// and a shown interstitial over the whole window with its close control.
void Desktop::drawAds(int outW, int outH) {
    if (!ads_) return;
    const double s = pixelScale();
    auto px = [s](double points) { return int(std::lround(points * s)); };
    const int fontPx = px(16);
    if (const auto& b = ads_->banner(); b && b->loaded) {
        const SDL_Rect r{px(b->x), px(b->y), px(b->width), px(b->height)};
        SDL_SetRenderDrawColor(renderer_, 236, 239, 244, 255);
        SDL_RenderFillRect(renderer_, &r);
        const SDL_Rect badge{r.x + px(6), r.y + px(6), px(30), px(18)};
        SDL_SetRenderDrawColor(renderer_, 217, 119, 6, 255);
        SDL_RenderFillRect(renderer_, &badge);
        scene_->text("Ad", badge.x + badge.w / 2, badge.y, px(13));
        SDL_SetRenderDrawColor(renderer_, 51, 65, 85, 255);
        const SDL_Rect bar{r.x + px(46), r.y + r.h / 2 - px(9), r.w - px(60), px(18)};
        SDL_RenderFillRect(renderer_, &bar);
        scene_->text("Test advertisement", bar.x + bar.w / 2, bar.y + (bar.h - fontPx) / 2 - px(2), px(13));
    }
    if (ads_->showingInterstitial()) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, 4, 6, 12, 235);
        const SDL_Rect all{0, 0, outW, outH};
        SDL_RenderFillRect(renderer_, &all);
        const SDL_Rect card{outW / 10, outH / 6, outW * 8 / 10, outH * 4 / 6};
        SDL_SetRenderDrawColor(renderer_, 30, 41, 59, 255);
        SDL_RenderFillRect(renderer_, &card);
        SDL_SetRenderDrawColor(renderer_, 217, 119, 6, 255);
        const SDL_Rect stripe{card.x, card.y, card.w, px(8)};
        SDL_RenderFillRect(renderer_, &stripe);
        scene_->text("Advertisement", outW / 2, card.y + px(30), px(22));
        scene_->text("A full-screen test ad.", outW / 2, card.y + card.h / 2 - px(10), px(16));
        scene_->text("Close it to go on playing.", outW / 2, card.y + card.h / 2 + px(16), px(16));
        const SDL_Rect c = closeButton();
        const SDL_Rect cp{px(c.x), px(c.y), px(c.w), px(c.h)};
        SDL_SetRenderDrawColor(renderer_, 71, 85, 105, 255);
        SDL_RenderFillRect(renderer_, &cp);
        scene_->text("\u00d7", cp.x + cp.w / 2, cp.y + px(4), px(30));
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    }
}

bool Desktop::tick() {
    // Sleep until the next frame is due. On X11 the sleep is a wait on the
    // X connection, so one system call both sleeps and says whether events
    // came; pumping SDL's events costs many calls and is done only then.
    const Uint64 now0 = SDL_GetPerformanceCounter();
    const Uint64 elapsed = now0 - last_ + accumulator_;
    // Rounded up: a wait cut short by rounding down would leave the loop
    // spinning through the last millisecond before each frame.
    const Uint64 freq = SDL_GetPerformanceFrequency();
    int waitMs = elapsed < ticksPerFrame_ ? int(((ticksPerFrame_ - elapsed) * 1000 + freq - 1) / freq) : 0;
    // While something slides or follows the pointer, the picture is drawn
    // at 60 a second; the rules still run at 30.
    if (motion_.moving(motionClockMs()) || wasMoving_) waitMs = std::min(waitMs, kMotionFrameMs);
    bool pump = true;
    if (displayFd_ >= 0) {
        pollfd p{displayFd_, POLLIN, 0};
        // Drawing may leave events read into Xlib's queue, so pump after a
        // present too; the backstop keeps Ctrl-C and the screen saver served.
        pump = poll(&p, 1, waitMs) > 0 || presentedSincePump_ || ++framesSincePump_ >= kPumpBackstopFrames;
    } else if (waitMs > 0) {
        SDL_Delay(Uint32(waitMs));
    }
    if (pump) {
        SDL_PumpEvents();
        framesSincePump_ = 0;
        presentedSincePump_ = false;
    }
    for (SDL_Event e; SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;) handle(e);
    if (quit_) return false;

    const Uint64 now = SDL_GetPerformanceCounter();
    accumulator_ += now - last_;
    last_ = now;
    accumulator_ = std::min(accumulator_, kMaxFramesPerTick * ticksPerFrame_);
    bool ran = false;
    while (accumulator_ >= ticksPerFrame_) {
        accumulator_ -= ticksPerFrame_;
        game_.engine.step();
        motion_.update(game_.engine.drawList(), game_.engine.room(), motionClockMs());
        if (ads_) ads_->frame();
        audio_->idle();
        ran = true;
        if (options_.quitAfterFrames > 0 && game_.engine.frame() >= options_.quitAfterFrames) quit_ = true;
    }
    const bool adsChanged = ads_ && ads_->revision() != adsShown_;
    const bool moving = motion_.moving(motionClockMs()) || wasMoving_;
    if (visible_ && (mustRedraw_ || adsChanged || moving || (ran && game_.engine.drawList() != shown_)))
        present(mustRedraw_ || adsChanged);
    return !quit_;
}

}  // namespace platform
