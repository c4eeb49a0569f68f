// The browser game's one copy of the game and its session, shared by the
// page's half (web_main.cpp) and, in the browser test's own build, its
// read-only hooks (test_hooks.cpp).
#pragma once

#include <memory>

#include "ads/local_service.hpp"
#include "game/quorvane.hpp"
#include "present/screen.hpp"
#include "session/keeper.hpp"
#include "session/session.hpp"

namespace web {

struct WebGame {
    explicit WebGame(ads::LocalService::Mode mode) : ads(mode) {}
    ads::LocalService ads;
    game::Quorvane game{ads};
    std::unique_ptr<session::Session> session;  // from the start on
    bool keepRecords = true;  // false for records of a newer version, or a bad entry that could not be kept aside
    int shortcut = -1;        // the stage a shortcut opens, once the menu shows; -1: none
    session::RecordsKeeper keeper;  // the stored records as this page last read or wrote them
    session::Saved mine;      // the session's records and sound setting, as last taken
    bool unsaved = false;     // a read or a write failed: said on the menu
    bool noteShown = false;
    bool persistAsked = false;
    bool keepSession = false;  // true once the stored puzzles were read (not when they could not be)
    session::KeptTexts sessionBase;  // this tab's puzzles as it last read or wrote them
    bool drawnOnce = false;
    bool todayFixed = false;  // by ?today=: else the device's date, followed past midnight
    double dateReadMs = 0;    // when the device's date was last read
};

// The game, from main() on.
WebGame& game();

// The canvas's size, in CSS pixels.
void canvasSize(double& w, double& h);

// The phone's safe-area insets (a notch, rounded corners, the home bar), in CSS pixels.
present::Insets safeInsets();

}  // namespace web
