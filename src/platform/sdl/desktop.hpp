#pragma once

#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "ads/local_service.hpp"
#include "core/game.hpp"
#include "engine/draw_list.hpp"
#include "platform/sdl/audio.hpp"
#include "platform/sdl/scene_renderer.hpp"
#include "present/gesture.hpp"
#include "present/motion.hpp"

namespace platform {

struct DesktopOptions {
    std::string fontPath;
    long quitAfterFrames = 0;  // 0: run until the window closes
    bool timing = false;       // print when the window showed and the first frame was presented
    int windowWidth = 450;
    int windowHeight = 800;
};

// The desktop game: one resizable window with the room letterboxed in it,
// mouse and touch as one pointer, audio, and a fixed 30 frames a second.
// All SDL use of the desktop game stays inside this class.
class Desktop {
public:
    // Throws std::runtime_error with a message for the player when the window,
    // the renderer or the font cannot be had.
    // `ads`, when given, is the stand-in ad service whose banner and
    // interstitial this window shows.
    Desktop(core::Game& game, DesktopOptions options, ads::LocalService* ads = nullptr);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // One pass of the main loop: waits until the next frame is due (sleeping,
    // never spinning), handles input, runs the frames due and draws when the
    // picture changed. False once the game should end.
    bool tick();

private:
    void handle(const SDL_Event& e);
    void pointer(engine::PointerKind kind, double windowX, double windowY);
    void pointerMoved(double windowX, double windowY);
    engine::Point toRoom(double windowX, double windowY) const;
    std::optional<SDL_Rect> boardArea(int outW, int outH) const;
    void present(bool whole);
    std::optional<SDL_Rect> changedArea(const engine::DrawList& now, int outW, int outH) const;
    void drawAds(int outW, int outH);
    // Window points to output pixels (they differ on high-DPI displays).
    double pixelScale() const;
    SDL_Rect closeButton() const;  // the interstitial's close control, in window points
    void updateDisplaySize();

    core::Game& game_;
    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<Audio> audio_;
    Uint64 ticksPerFrame_ = 0;
    Uint64 last_ = 0;
    Uint64 accumulator_ = 0;
    bool quit_ = false;
    bool software_ = false;  // SDL's own software renderer, drawing on the window surface
    bool visible_ = true;
    bool mustRedraw_ = true;
    engine::DrawList shown_;      // what the window shows now
    present::Motion motion_;      // slides and the line under the pointer
    present::Gesture gesture_;    // the axis lock of the pointer's drag
    engine::Point pressRoom_;     // where the pointer went down, in room pixels
    bool wasMoving_ = false;      // the last picture shown had something on its way
    SDL_FingerID finger_ = 0;     // the touch that acts as the pointer
    bool fingerDown_ = false;
    ads::LocalService* ads_ = nullptr;
    int adsShown_ = -1;           // the ad service's revision on screen
    int displayFd_ = -1;          // X connection socket, or -1 when not on X11
    int framesSincePump_ = 0;
    bool presentedSincePump_ = false;
    bool presentedOnce_ = false;
    bool shownOnce_ = false;
};

}  // namespace platform
