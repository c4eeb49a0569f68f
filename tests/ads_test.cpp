// The advertising objects over the recording service, and the stand-in
// service of the interactive game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads.hpp"
#include "ads/local_service.hpp"
#include "ads/recording_service.hpp"
#include "game/quorvane.hpp"
#include "test_support.hpp"

namespace {

using Calls = std::vector<std::string>;

// Plays the game over a service that only records, and checks which advertising calls go out and
// in which frame; the last tests drive the local service by itself. Calls travel from the game
// through onCall into calls, stamped with the engine's frame, while load results travel back
// through deliver and show up in log. The counter admoby decides whether a trigger just counts or
// shows an interstitial. The hooks are set before start, because start-up already makes calls at
// frame 0.
class AdsTest : public ::testing::Test {
protected:
    AdsTest() {
        game.engine.logSink = [this](const std::string& l) { log.push_back(l); };
        // Tests may clear calls, but ads.calls() keeps everything since construction, so the two
        // share indices only as long as nothing was cleared.
        ads.onCall = [this](const ads::RecordingService::Call& c) {
            calls.push_back(c.op + "@" + std::to_string(game.engine.frame()));
        };
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) game.engine.step();
    }
    engine::ServiceEvent result(const std::string& type, bool loaded) {
        engine::ServiceEvent ev;
        ev.set("type", type).set("loaded", loaded);
        return ev;
    }

    ads::RecordingService ads;
    game::Quorvane game{ads};
    std::vector<std::string> log;
    Calls calls;
};

TEST_F(AdsTest, StartUpInitialisesPlacesTheBannerAndLoadsAtFrame11) {
    game.start();
    EXPECT_EQ(game.state.admoby, 2) << "the controller's 1, and the splash's trigger counts once";
    EXPECT_EQ(calls, (Calls{"initialise@0", "add_banner@0", "banner_width@0", "move_banner@0"}));
    EXPECT_EQ(ads.calls()[0].text, ads::serviceId());
    EXPECT_EQ(ads.calls()[1].text, ads::bannerUnitId());
    EXPECT_EQ(ads.calls()[1].a, 1);
    frames(10);
    EXPECT_EQ(calls.size(), 4u);
    frames();
    EXPECT_EQ(calls.back(), "load_interstitial@11");
    // They live across rooms: the whole flow keeps one of each.
    frames(60);
    EXPECT_EQ(game.engine.room(), "menu_room");
    int controllers = 0;
    for (const engine::Instance* i : game.engine.instances()) controllers += i->objectName() == "objControl";
    EXPECT_EQ(controllers, 1);
}

TEST_F(AdsTest, TheBannerIsCentredAgainWhenTheDisplayWidthChanges) {
    game.start();
    frames(12);  // past the first interstitial load
    const std::size_t placed = calls.size();
    game.engine.setDisplaySize(720, 900);  // taller only: nothing to do
    frames(3);
    EXPECT_EQ(calls.size(), placed);
    game.engine.setDisplaySize(1280, 720);  // a phone turned: centred again in the next frame
    // A call made during step n carries the number n, so a change noticed in the next step is
    // stamped one above the present count.
    const long turnedAt = game.engine.frame() + 1;
    frames(3);
    ASSERT_EQ(calls.size(), placed + 2);
    EXPECT_EQ(calls[placed], "banner_width@" + std::to_string(turnedAt));
    EXPECT_EQ(calls[placed + 1], "move_banner@" + std::to_string(turnedAt));
    const ads::RecordingService::Call moved = ads.calls()[placed + 1];
    EXPECT_EQ(moved.a, 1280 / 2.0 - ads.bannerWidth() / 2.0);
    EXPECT_EQ(moved.b, 0);
}

TEST_F(AdsTest, EveryLoadResultIsLogged) {
    struct Case {
        engine::ServiceEvent ev;
        std::vector<std::string> lines;
    };
    const std::string social = "Social async event...";
    // A failed banner's width never reaches the log, and a type without a line of its own, or no
    // type at all, still logs the general line.
    std::vector<Case> cases = {
        {result("banner_load", true).set("width", 320.0).set("height", 50.0), {social, "Banner loaded: size=320,50"}},
        {result("banner_load", false).set("width", 999.0), {social, "Banner failed to load!"}},
        {result("interstitial_load", true), {social, "Interstitial loaded"}},
        {result("interstitial_load", false), {social, "Interstitial failed to load!"}},
        {result("reward_load", true), {social}},
        {engine::ServiceEvent{}, {social}},
    };
    game.start();
    for (Case& c : cases) {
        log.clear();
        game.engine.deliver(c.ev);
        frames();
        EXPECT_EQ(log, c.lines);
    }
}

TEST(AdsRunner, TheBannerIsCentredAtTheTopKeepingAHalfPixel) {
    // The banner is 320 wide here, so x is width / 2 - 160: 360 - 160 = 200, 360.5 - 160 = 200.5
    // and 160 - 160 = 0. Whole-number division would lose the half at 721.
    for (auto [width, x] : {std::pair{720, 200.0}, std::pair{721, 200.5}, std::pair{320, 0.0}}) {
        auto o = testsupport::defaultOptions();
        o.displayWidth = width;
        // No frames are run, so the state holds just what start-up did, and event 3 is its fourth
        // call.
        const auto r = testsupport::runScript("state\n", o);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.states[0]["banner"]["x"], x) << width;
        EXPECT_EQ(r.states[0]["banner"]["y"], 0);
        EXPECT_EQ(r.states[0]["events"][3]["op"], "move_banner");
        EXPECT_EQ(r.states[0]["events"][3]["x"], x);
    }
}

TEST_F(AdsTest, TheTriggerCountsOneStepAndReloadsAfterShowing) {
    game.start("st3b_room");
    // Gets the first load, made at frame 11, out of the way and leaves the count at 12, the stamp
    // expected below.
    frames(12);
    calls.clear();
    // Below 3 a trigger only counts, and it acts inside create, with no step needed.
    game.state.admoby = 1;
    game.engine.create(ads::kTrigger, 0, 0);
    EXPECT_EQ(game.state.admoby, 2);
    EXPECT_TRUE(calls.empty());

    // At 3 it shows at once and falls back to 0. The next load follows 50 frames later, at 12 + 50
    // = 62, with no call in between.
    game.state.admoby = 3;
    game.engine.create(ads::kTrigger, 0, 0);
    EXPECT_EQ(game.state.admoby, 0);
    EXPECT_EQ(calls, (Calls{"show_interstitial@12"}));
    frames(50);
    EXPECT_EQ(calls, (Calls{"show_interstitial@12", "load_interstitial@62"}));
}

TEST_F(AdsTest, ASecondControllerResetsTheCadence) {
    game.start();
    // The new controller sets 1 whatever the count was; it neither adds to the 3 nor keeps it.
    game.state.admoby = 3;
    game.engine.create("objControl", 0, 0);
    EXPECT_EQ(game.state.admoby, 1);
}

// From start-up: the menu counts a step each time it opens, wins count one
// each, and every third step shows an interstitial.
TEST_F(AdsTest, TheCadenceCountsOnceAtStartUpThenEveryWinNeverTheMenu) {
    game.start();
    frames(61);  // splash, then the menu
    EXPECT_EQ(game.state.admoby, 2);
    // A failed ASSERT returns from the lambda only, so the test itself would run on.
    auto enterStage = [&] {
        game.engine.pointer(engine::PointerKind::Press, {360, 540});  // the 3x3 button
        frames();
        ASSERT_EQ(game.engine.room(), "st3b_room");
    };
    // Puts the win object in directly instead of solving a board. The 61 frames outlast the 50
    // between a show and the next load, so loads() is up to date afterwards.
    auto win = [&] {
        game.engine.create("win_o", 0, 0);
        frames(61);
    };
    auto goBack = [&] {
        game.engine.pointer(engine::PointerKind::Press, {350, 1120});
        frames();
        ASSERT_EQ(game.engine.room(), "menu_room");
    };
    auto shows = [&] {
        int n = 0;
        for (const auto& c : ads.calls()) n += c.op == "show_interstitial";
        return n;
    };
    auto loads = [&] {
        int n = 0;
        for (const auto& c : ads.calls()) n += c.op == "load_interstitial";
        return n;
    };
    enterStage();
    win();  // 2 -> 3
    EXPECT_EQ(game.state.admoby, 3);
    for (int i = 0; i < 3; ++i) {  // menu visits count nothing and show nothing
        goBack();
        frames(5);
        enterStage();
    }
    EXPECT_EQ(shows(), 0);
    EXPECT_EQ(game.state.admoby, 3);
    win();  // the second win of the run shows; its re-run asks for the next and counts 0 -> 1
    EXPECT_EQ(shows(), 1);
    EXPECT_EQ(game.state.admoby, 1);
    // One load from start-up and one after the show.
    EXPECT_EQ(loads(), 2);
    win();  // 1 -> 2
    win();  // 2 -> 3
    EXPECT_EQ(shows(), 1);
    // Finds 3 again, so it shows and drops to 0, and the re-run makes it 1.
    win();  // every third counted win after that
    EXPECT_EQ(shows(), 2);
    EXPECT_EQ(loads(), 3);
    EXPECT_EQ(game.state.admoby, 1);
}

// --- the stand-in service -----------------------------------------------------

struct LocalFixture {
    // The 30 is the wait in frames before a load is answered; frames() steps the service directly,
    // with no engine.
    explicit LocalFixture(ads::LocalService::Mode mode) : service(mode, 30) {
        service.deliver = [this](engine::ServiceEvent ev) { events.push_back(std::move(ev)); };
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) service.frame();
    }
    ads::LocalService service;
    std::vector<engine::ServiceEvent> events;
};

TEST(LocalService, LoadsFinishASecondLaterAndAnInterstitialIsUsedUpByShowing) {
    LocalFixture f(ads::LocalService::Mode::Ok);
    f.service.addBanner("a/1", 1);
    EXPECT_EQ(f.service.bannerWidth(), 320);
    f.service.moveBanner(65, 0);
    f.service.loadInterstitial();
    f.service.showInterstitial();  // nothing loaded yet: nothing shows
    EXPECT_FALSE(f.service.showingInterstitial());
    // One frame short of the wait, so neither load has been answered yet.
    f.frames(29);
    EXPECT_TRUE(f.events.empty());
    EXPECT_FALSE(f.service.banner()->loaded);
    f.frames(1);
    ASSERT_EQ(f.events.size(), 2u);
    EXPECT_EQ(f.events[0].text("type"), "banner_load");
    EXPECT_TRUE(f.events[0].flag("loaded"));
    EXPECT_EQ(f.events[0].number("width"), 320);
    EXPECT_EQ(f.events[0].number("height"), 50);
    EXPECT_EQ(f.events[1].text("type"), "interstitial_load");
    EXPECT_TRUE(f.service.banner()->loaded);
    EXPECT_EQ(f.service.banner()->x, 65);

    f.service.showInterstitial();
    EXPECT_TRUE(f.service.showingInterstitial());
    f.service.closeInterstitial();
    // The first show was closed beforehand, so a false here means that the single load is spent.
    f.service.showInterstitial();  // used up
    EXPECT_FALSE(f.service.showingInterstitial());
}

TEST(LocalService, FailingAndOffServices) {
    LocalFixture failing(ads::LocalService::Mode::Fail);
    failing.service.addBanner("a/1", 1);
    failing.service.loadInterstitial();
    // A failure takes as long as a success and is still reported, but without a size.
    failing.frames(30);
    ASSERT_EQ(failing.events.size(), 2u);
    EXPECT_FALSE(failing.events[0].flag("loaded"));
    EXPECT_FALSE(failing.events[0].has("width"));
    EXPECT_FALSE(failing.events[1].flag("loaded"));
    EXPECT_FALSE(failing.service.banner()->loaded);
    failing.service.showInterstitial();
    EXPECT_FALSE(failing.service.showingInterstitial());

    LocalFixture off(ads::LocalService::Mode::Off);
    off.service.addBanner("a/1", 1);
    off.service.loadInterstitial();
    // Well over the 30-frame wait, and still no answer, not even a failure.
    off.frames(100);
    EXPECT_TRUE(off.events.empty());
    EXPECT_FALSE(off.service.banner());
    EXPECT_EQ(off.service.bannerWidth(), 0);
}

}  // namespace
