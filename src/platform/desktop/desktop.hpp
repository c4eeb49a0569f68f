#pragma once

#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "ads/local_service.hpp"
#include "core/game.hpp"
#include "platform/desktop/over_picture.hpp"
#include "platform/desktop/audio.hpp"
#include "platform/desktop/frame_wait.hpp"
#include "platform/desktop/pads.hpp"
#include "platform/desktop/presenter.hpp"
#include "platform/render/scene_renderer.hpp"
#include "platform/shared/records_file.hpp"
#include "platform/shared/session_file.hpp"
#include "session/session.hpp"

namespace platform {

struct DesktopOptions {
    std::string fontPath;
    long quitAfterFrames = 0;  // 0: run until the window closes
    bool timing = false;       // print when the window showed and the first frame was presented
    int windowWidth = 450;
    int windowHeight = 800;
    RecordsFile* records = nullptr;  // where the records and the sound setting are kept, loaded; none: not kept
    SessionFile* session = nullptr;  // where the puzzles in progress are kept; none: not kept
    bool reducedMotion = false;      // the player asked for less motion
    bool virtualPad = false;         // a test's gamepad, driven from standard input (see VirtualPad)
    core::Date today;                // the day the day's puzzles are drawn from
    bool todayFixed = false;         // by --today: else the device's date, followed past midnight
};

// The desktop game: one resizable window with the room letterboxed in it,
// and audio, around the game's session. It owns the window and its native
// parts: the renderer's choice, the wait between frames, the events turned
// into the session's input, the presenting and the ad stand-in's pictures.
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
    struct Sdl {  // SDL itself, set up first and shut down last
        Sdl();
        ~Sdl();
    };
    void handleWindow(const SDL_WindowEvent& e);
    void handleInput(const SDL_Event& e, double nowMs);
    void updateScreen();
    void present(session::Drawing frame, bool whole);
    // Keeps the puzzles in progress now (between frames).
    void saveSession();
    double pixelScale() const;

    core::Game& game_;
    DesktopOptions options_;
    Sdl sdl_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<FrameWait> wait_;
    std::unique_ptr<session::Session> session_;
    std::unique_ptr<Pads> pads_;
    std::unique_ptr<VirtualPad> virtualPad_;
    std::unique_ptr<RecordsSaver> saver_;  // saves off the main thread
    std::unique_ptr<SessionSaver> sessionSaver_;  // the same for the puzzles in progress
    bool quit_ = false;
    bool visible_ = true;
    bool mustRedraw_ = true;
    bool presentedOnce_ = false;
    double lastPresentMs_ = -1e9;  // on clockMs()
    double dateReadMs_ = 0;        // when the device's date was last read, on clockMs()
    std::optional<Uint32> resizedAt_;  // with --timing: when the last new size came, until it is drawn
    double longestTickMs_ = 0;      // the longest pass of work (events, frames, drawing), for --timing
    bool shownOnce_ = false;
};

}  // namespace platform
