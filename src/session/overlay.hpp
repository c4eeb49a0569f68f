#pragma once

#include <string>

#include "ads/local_service.hpp"
#include "present/ad_standin.hpp"

namespace session {

// A panel pushed over the game. While one is up it traps every input: the
// pointer, the keys and the page's buttons reach it and nothing under it.
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual bool up() const = 0;
    virtual void close() = 0;
    // A press at display point (x, y) of a display `displayW` points wide
    // whose safe area starts `safeTop` down and ends `safeRight` in.
    virtual void press(double x, double y, double displayW, double safeTop, double safeRight) = 0;
    // What a screen reader is told when it comes up.
    virtual std::string announcement() const = 0;
    // Its close control, for the keyboard and screen readers.
    virtual std::string closeLabel() const = 0;
};

// The stand-in ad service's interstitial: up while the service shows it,
// closed by its close control, Escape or Enter. The session may hold it
// back a moment (a win's card is read first), as an ad's own display takes
// time to come.
class InterstitialOverlay : public Overlay {
public:
    explicit InterstitialOverlay(ads::LocalService& ads) : ads_(ads) {}
    bool up() const override { return ads_.showingInterstitial() && !held_; }
    void hold(bool held) { held_ = held; }
    bool held() const { return held_ && ads_.showingInterstitial(); }
    void close() override { ads_.closeInterstitial(); }
    void press(double x, double y, double displayW, double safeTop, double safeRight) override {
        if (present::insideAdClose(displayW, x, y, safeTop, safeRight)) close();
    }
    std::string announcement() const override { return "Advertisement. Press Escape or Close to return to the game."; }
    std::string closeLabel() const override { return "Close the advertisement"; }

private:
    ads::LocalService& ads_;
    bool held_ = false;
};

}  // namespace session
