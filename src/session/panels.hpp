#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/local_service.hpp"
#include "core/game.hpp"
#include "present/ad_standin.hpp"
#include "present/coach.hpp"
#include "present/controls.hpp"
#include "present/motion.hpp"
#include "present/puzzle_view.hpp"
#include "present/sheet.hpp"
#include "present/screen.hpp"
#include "session/keys.hpp"

namespace session {

// One layer of what the player sees over the rules' own picture. Panels
// stand in a stack, bottom first: each draws its part, lists its controls
// and answers the input that reaches it. Input goes down the stack from the
// top, and a panel that traps input while it is shown stops it there.
class Panel {
public:
    virtual ~Panel() = default;
    virtual bool shown(double nowMs) const = 0;
    // While shown, nothing under it hears the pointer or the keys, and only
    // its own controls are on the screen.
    virtual bool traps() const { return false; }
    // Its part of the picture, in room pixels; `under`: a trapping panel
    // above it is shown, and its controls are not drawn.
    virtual void draw(present::Picture&, double /*nowMs*/, bool /*under*/) const {}
    // What it draws over the picture, in the screen's points.
    virtual void drawOver(std::vector<present::AdItem>&, const present::Screen&, double /*nowMs*/) const {}
    // Its controls, in reading order.
    virtual void addControls(std::vector<present::Control>&, double /*nowMs*/) const {}
    // A trapping panel's press at screen point (x, y), and its keys; true: taken.
    virtual void press(double /*x*/, double /*y*/, const present::Screen&) {}
    virtual bool key(Key) { return false; }
    // What a screen reader is told as it comes up.
    virtual std::string announcement() const { return {}; }
    // A trapping panel's control `id` on the screen, in points (none: as its room box maps).
    virtual std::optional<present::Clip> controlBox(const std::string& /*id*/, const present::Screen&) const {
        return std::nullopt;
    }
    // A trapping panel's parts as drawn, named as the runner's `layout` names them.
    virtual std::vector<present::LaidItem> items(const present::Screen&) const { return {}; }
};

// The control that closes whatever overlay is up, as the page's dialog knows it.
inline constexpr const char* kOverlayClose = "overlay-close";

// The banner's place at the top of the safe area: kept clear whether or
// not one has loaded, so nothing moves when it comes.
inline constexpr double kBannerHeight = 50;

// The menu: the stage cards, a Continue button under each card whose
// stage keeps a puzzle, and each stage's records.
class MenuPanel : public Panel {
public:
    // `helpSeen`: How to play was opened once; until then its button is lit, and named so.
    MenuPanel(const core::Game& game, const present::PuzzleView& view, const present::Resumables& kept,
              const core::Date& today, const bool& helpSeen)
        : game_(game), view_(view), kept_(kept), today_(today), helpSeen_(helpSeen) {}
    bool shown(double) const override { return game_.engine.room() == "menu_room"; }
    void draw(present::Picture& p, double, bool) const override;
    void addControls(std::vector<present::Control>& out, double) const override;

private:
    const core::Game& game_;
    const present::PuzzleView& view_;
    const present::Resumables& kept_;
    const core::Date& today_;
    const bool& helpSeen_;
};

// A stage: START and Go Back (the rules' own), the moves and par, the line
// under the board, what an empty board says, the puzzle's tools while a
// puzzle runs, and a hint's mark.
class StagePanel : public Panel {
public:
    StagePanel(const core::Game& game, const present::PuzzleView& view, const present::Coach& coach)
        : game_(game), view_(view), coach_(coach) {}
    bool shown(double) const override { return core::stageOfRoom(game_.engine.room()) != nullptr; }
    void draw(present::Picture& p, double nowMs, bool under) const override;
    void addControls(std::vector<present::Control>& out, double) const override;

private:
    const core::Game& game_;
    const present::PuzzleView& view_;
    const present::Coach& coach_;
};

// A won puzzle's card, rising under the board after the flash, and its
// Share control once it stands at rest.
class WinCardPanel : public Panel {
public:
    // `share` hands the line to the system (none: no Share control); true
    // when it was copied, which the control then says.
    WinCardPanel(const core::Game& game, const present::PuzzleView& view, std::function<bool(const std::string&)> share,
                 std::string address, const core::Date& today)
        : game_(game), view_(view), share_(std::move(share)), address_(std::move(address)), today_(today) {}
    bool shown(double nowMs) const override { return view_.cardShown(nowMs); }
    void draw(present::Picture& p, double nowMs, bool under) const override;
    void addControls(std::vector<present::Control>& out, double nowMs) const override;
    bool shareShown(double nowMs) const;
    bool copiedShown(double nowMs) const { return nowMs - copiedMs_ < present::kCopiedMs; }
    double copiedUntil() const { return copiedMs_ + present::kCopiedMs; }
    // Shares the won puzzle (the day's puzzle as a daily); true when it was copied.
    bool share(double nowMs);
    // The line Share hands on for the won puzzle; empty when none was won.
    std::string shareLine() const;

private:
    const core::Game& game_;
    const present::PuzzleView& view_;
    std::function<bool(const std::string&)> share_;
    std::string address_;
    const core::Date& today_;
    double copiedMs_ = -1e18;
};

// The sound toggle, in the bottom-right corner of every screen.
class SoundPanel : public Panel {
public:
    explicit SoundPanel(const bool& muted) : muted_(muted) {}
    bool shown(double) const override { return true; }
    void draw(present::Picture& p, double, bool under) const override {
        if (!under) present::addSoundToggle(p, muted_);
    }
    void addControls(std::vector<present::Control>& out, double) const override {
        out.push_back({present::kSound.id, muted_ ? "Sound off" : "Sound on", present::kSound.box, present::kSound.kind,
                       std::nullopt});
    }

private:
    const bool& muted_;
};

// The stand-in ad service's banner and interstitial, drawn over the picture
// in the screen's points. A shown interstitial traps every input until its
// close control, Escape or Enter closes it. The session may hold it back a
// moment (a win's card is read first), as an ad's own display takes time
// to come.
class AdPanel : public Panel {
public:
    explicit AdPanel(ads::LocalService& ads) : ads_(ads) {}
    bool shown(double) const override { return up(); }
    bool traps() const override { return true; }
    void drawOver(std::vector<present::AdItem>& out, const present::Screen& screen, double nowMs) const override;
    void addControls(std::vector<present::Control>& out, double) const override {
        out.push_back({kOverlayClose, "Close the advertisement", {}, present::ControlKind::Close, std::nullopt});
    }
    void press(double x, double y, const present::Screen& screen) override {
        if (present::insideAdClose(screen.width, x, y, screen.safe.top, screen.safe.right)) close();
    }
    bool key(Key k) override {
        if (k == Key::Back || k == Key::Enter) close();
        return true;
    }
    std::string announcement() const override { return "Advertisement. Press Escape or Close to return to the game."; }
    std::optional<present::Clip> controlBox(const std::string&, const present::Screen& screen) const override {
        const present::Panel p = present::adCloseButton(screen.width, screen.safe.top, screen.safe.right);
        return present::Clip{p.x, p.y, p.x + p.w, p.y + p.h};
    }

    bool up() const { return ads_.showingInterstitial() && !held_; }
    void close() { ads_.closeInterstitial(); }
    // The player's setting: the test banner drawn or not (the service's calls go on alike).
    void showBanner(bool shown) { bannerShown_ = shown; }
    void hold(bool held) { held_ = held; }
    bool held() const { return held_ && ads_.showingInterstitial(); }
    // The banner where the game moved it, below the safe area's top; none until loaded.
    std::optional<core::BannerBox> banner(const present::Screen& screen) const;

private:
    ads::LocalService& ads_;
    bool held_ = false;
    bool bannerShown_ = true;
};

// A screen over the menu (the statistics, how to play), drawn over the
// picture in the screen's points: it traps every input while up, its
// buttons are reached by pointer, Tab and Enter, and Escape or Close
// closes it. What it shows comes from the records as they stand.
class ScreenPanel : public Panel {
public:
    // `settings`, `muted`, `vibrates` (the device can buzz): what the Settings screen shows.
    ScreenPanel(const core::Game& game, const core::Date& today, const present::Settings& settings, const bool& muted,
                bool vibrates)
        : game_(game), today_(today), settings_(settings), muted_(muted), vibrates_(vibrates) {}
    // Told when a setting's button is pressed (step 0) or turned down or up (-1, 1).
    std::function<void(const std::string& id, int step)> onSetting;
    void open(present::MenuScreen s, double nowMs);
    void close() { open_.reset(); }
    // How to play's small board turns its line over and over while it is up,
    // unless the player asked for less motion.
    void setReducedMotion(bool reduced) { reduced_ = reduced; }
    bool moving(double) const { return open_ == present::MenuScreen::Help && !reduced_; }
    std::optional<present::MenuScreen> up() const { return open_; }
    bool shown(double) const override { return open_.has_value(); }
    bool traps() const override { return true; }
    void drawOver(std::vector<present::AdItem>& out, const present::Screen& screen, double nowMs) const override;
    void addControls(std::vector<present::Control>& out, double) const override;
    void press(double x, double y, const present::Screen& screen) override;
    bool key(Key k) override;
    std::string announcement() const override;
    std::optional<present::Clip> controlBox(const std::string& id, const present::Screen& screen) const override;
    std::vector<present::LaidItem> items(const present::Screen& screen) const override;
    // Presses its button `id`.
    void activate(const std::string& id);

private:
    present::Sheet sheet(const present::Screen& screen, double demoMs = -1) const;
    double openedMs_ = 0;
    bool reduced_ = false;
    std::vector<present::SheetRow> rows() const;
    const core::Game& game_;
    const core::Date& today_;
    const present::Settings& settings_;
    const bool& muted_;
    bool vibrates_;
    std::optional<present::MenuScreen> open_;
    std::string focus_;  // the button the keys ring
};

}  // namespace session
