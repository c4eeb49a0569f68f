// Play with a gamepad: every button plays through the keys' own actions,
// so a pad's presses leave the game exactly as the keys they stand for; A
// is the turn's modifier and, alone, presses the focused control but never
// START; a held direction repeats, a turn does not.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ads/local_service.hpp"
#include "game/quorvane.hpp"
#include "present/timeline.hpp"
#include "session/pad.hpp"
#include "session/session.hpp"
#include "test_support.hpp"

namespace {

using session::Key;
using session::PadButton;
using testsupport::runScript;

// START pressed on the 3x3 stage and its board laid, or the menu shown:
// what each script starts from.
const std::string kOnStage = "@stage frames 1\npress 350 980\nrelease 350 980\nframes 5\n";
const std::string kOnMenu = "frames 70\n";

testsupport::ScriptResult run(std::string script) {
    auto o = testsupport::defaultOptions();
    if (script.rfind("@stage ", 0) == 0) o.room = "st3b_room", script.erase(0, 7);
    return runScript(script, o);
}

// Each case: a script of pad buttons and the keys it stands for, from the
// same start; the runner's states after them, frame by frame, are the same.
TEST(Pad, PlaysAsTheKeysItStandsFor) {
    struct Case {
        const char* name;
        std::string start, pad, keys;
    } cases[] = {
        {"the d-pad moves the cursor, A with a direction turns its line", kOnStage,
         "pad dpdown\npad dpdown\npad a down\npad dpright\npad a up\n", "key down\nkey down\nkey shift+right\n"},
        {"A held turns every direction pressed meanwhile", kOnStage,
         "pad dpright\npad dpright\npad a down\npad dpup\npad dpleft\npad a up\n",
         "key right\nkey right\nkey shift+up\nkey shift+left\n"},
        {"X is Undo", kOnStage, "pad a down\npad dpright\npad a up\nframes 2\npad x\n",
         "key shift+right\nframes 2\nkey u\n"},
        {"Y is Hint", kOnStage, "pad y\n", "key h\n"},
        {"B is Go Back", kOnStage, "pad b\n", "key escape\n"},
        {"Start is START", kOnStage + "pad a down\npad dpleft\npad a up\nframes 3\n", "pad start\n", "key space\n"},
        {"the shoulders move the focus, A presses the focused control", kOnStage,
         "pad rightshoulder\npad rightshoulder\npad leftshoulder\npad a\n", "key tab\nkey tab\nkey shift+tab\nkey enter\n"},
        {"a turn with A held presses nothing when A is let go", kOnStage,
         "pad rightshoulder\npad a down\npad dpdown\npad a up\n", "key tab\nkey shift+down\n"},
        {"on the menu the d-pad moves the focus, A enters the stage", kOnMenu, "pad dpdown\npad dpdown\npad a\n",
         "key tab\nkey tab\nkey enter\n"},
        {"on the menu up and left move it back", kOnMenu, "pad dpright\npad dpright\npad dpright\npad dpup\npad dpleft\npad a\n",
         "key tab\nkey tab\nkey tab\nkey shift+tab\nkey shift+tab\nkey enter\n"},
        // Enter with nothing focused is START: A alone is not, so a player
        // who presses A and thinks better of a turn keeps the puzzle.
        {"A alone with nothing focused does nothing", kOnStage, "pad dpdown\npad a\n", "key down\n"},
        {"B on the menu does nothing", kOnMenu, "pad b\n", ""},
    };
    const std::string after = "state\nframes 1\nstate\nframes 10\nstate\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto byPad = run(c.start + "state\n" + c.pad + after);
        const auto byKeys = run(c.start + "state\n" + c.keys + after);
        ASSERT_EQ(byPad.status, 0) << byPad.err;
        ASSERT_EQ(byKeys.status, 0) << byKeys.err;
        EXPECT_EQ(byPad.out, byKeys.out);
    }
}

// The cases above would pass on a pad that did nothing where its keys do
// nothing: these say that the pad did what was asked.
TEST(Pad, DoesWhatItSays) {
    const auto turned = run(kOnStage + "pad a down\npad dpright\npad a up\nframes 2\nstate\n");
    ASSERT_EQ(turned.status, 0) << turned.err;
    EXPECT_EQ(turned.states.back()["puzzle"]["moves"], 1);
    const auto back = run(kOnStage + "pad b\nframes 3\nstate\n");
    EXPECT_EQ(back.states.back()["room"], "menu_room");
    const auto entered = run(kOnMenu + "pad dpdown\npad a\nframes 3\nstate\n");  // the first card
    EXPECT_EQ(entered.states.back()["room"], "st3b_room");
    const auto undone = run(kOnStage + "pad a down\npad dpright\npad a up\nframes 2\npad x\nframes 2\nstate\n");
    EXPECT_EQ(undone.states.back()["puzzle"]["moves"], 0);
}

TEST(Pad, RefusesWhatIsNoButton) {
    for (const char* line : {"pad\n", "pad z\n", "pad a sideways\n", "pad a down up\n", "pad A\n"}) {
        SCOPED_TRACE(line);
        const auto r = runScript(std::string("frames 1\n") + line);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("script:2: pad"), std::string::npos) << r.err;
    }
}

// A held direction repeats its key on the session's own clock; a turn, and
// a direction under A, never repeat; letting go, or the pad going, stops it.
TEST(Pad, AHeldDirectionRepeats) {
    ads::LocalService ads(ads::LocalService::Mode::Off, 1);
    game::Quorvane game(ads);
    game.engine.random().seed(1);
    game.start("st5b_room");
    double now = 0;
    session::Session s(game, {}, now);
    s.advance(now += 100);
    s.key(Key::Start, now);
    s.advance(now += 200);
    ASSERT_TRUE(game.puzzle.running());
    auto row = [&] { return s.markedLine() ? s.markedLine()->second : 0; };

    s.pad(PadButton::Down, true, now);  // the first press shows the cursor on row 1
    EXPECT_EQ(row(), 1);
    s.advance(now + session::kPadRepeatDelayMs - 1);
    EXPECT_EQ(row(), 1) << "repeated before its delay";
    s.advance(now += session::kPadRepeatDelayMs);
    EXPECT_EQ(row(), 2);
    s.advance(now += session::kPadRepeatMs);
    EXPECT_EQ(row(), 3);
    s.advance(now += 10 * session::kPadRepeatMs);  // a late loop: one repeat, not ten
    EXPECT_EQ(row(), 4);
    s.pad(PadButton::Down, false, now);
    s.advance(now += 10 * session::kPadRepeatMs);
    EXPECT_EQ(row(), 4) << "repeated after it was let go";

    // Under A: one turn, however long the direction is held.
    const int moves = game.puzzle.moves();
    s.pad(PadButton::A, true, now);
    s.pad(PadButton::Right, true, now);
    s.advance(now += 2000);
    EXPECT_EQ(game.puzzle.moves(), moves + 1);
    // A direction held before A stops repeating once A goes down.
    s.pad(PadButton::Right, false, now);
    s.pad(PadButton::A, false, now);
    s.pad(PadButton::Up, true, now);
    s.pad(PadButton::A, true, now);
    s.advance(now += 2000);
    EXPECT_EQ(row(), 3);
    s.pad(PadButton::A, false, now);
    s.pad(PadButton::Up, false, now);

    // The pad going away, or input lost, lets go of what it held.
    for (void (*gone)(session::Session&, double) :
         {+[](session::Session& ss, double) { ss.padGone(); }, +[](session::Session& ss, double t) { ss.lost(t); }}) {
        s.pad(PadButton::Down, true, now);
        const int at = row();
        gone(s, now);
        s.advance(now += 2000);
        EXPECT_EQ(row(), at);
    }
}

// Over an interstitial A alone and B close it, as Enter and Escape do; no
// other button does.
TEST(Pad, AAndBCloseAnInterstitial) {
    for (const PadButton closer : {PadButton::A, PadButton::B}) {
        ads::LocalService ads(ads::LocalService::Mode::Ok, 1);
        game::Quorvane game(ads);
        game.engine.random().seed(1);
        game.start("st3b_room");
        double now = 0;
        session::Session::Options o;
        o.ads = &ads;
        session::Session s(game, o, now);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) s.step(now += present::kFrameMs);
        };
        frames(20);
        s.key(Key::Start, now);
        frames(3);
        ads.loadInterstitial();
        frames(2);
        ads.showInterstitial();
        frames(1);
        ASSERT_TRUE(s.overlay());
        for (const PadButton b : {PadButton::Up, PadButton::Down, PadButton::X, PadButton::Y, PadButton::Start,
                                  PadButton::RightShoulder}) {
            s.pad(b, true, now);
            s.pad(b, false, now);
        }
        s.pad(PadButton::A, true, now);  // A held, a direction, A let go: a turn's modifier, no Enter
        s.pad(PadButton::Left, true, now);
        s.pad(PadButton::Left, false, now);
        s.pad(PadButton::A, false, now);
        EXPECT_TRUE(s.overlay()) << "closed by a button that is not its close";
        s.pad(closer, true, now);
        s.pad(closer, false, now);
        EXPECT_FALSE(s.overlay()) << (closer == PadButton::A ? "A" : "B") << " did not close it";
    }
}

// A loop that sleeps until the session's next moment wakes for the repeat,
// and sleeps on without end once the direction is let go.
TEST(Pad, TheRepeatWakesTheLoop) {
    ads::LocalService ads(ads::LocalService::Mode::Off, 1);
    game::Quorvane game(ads);
    game.start("menu_room");
    double now = 0;
    session::Session s(game, {}, now);
    for (int i = 0; i < 50; ++i) s.advance(now += 100);  // the splash, then the menu at rest
    ASSERT_TRUE(std::isinf(s.untilNextMs(now))) << "the menu is not at rest";
    s.pad(PadButton::Down, true, now);
    s.advance(now += 100);
    EXPECT_NEAR(s.untilNextMs(now), session::kPadRepeatDelayMs - 100, 1e-6);
    s.pad(PadButton::Down, false, now);
    s.advance(now += 100);
    EXPECT_TRUE(std::isinf(s.untilNextMs(now)));
}

}  // namespace
