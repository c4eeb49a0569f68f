// The screen flow: splash, menu, stage rooms and Go Back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/recording_service.hpp"
#include "game/quorvane.hpp"
#include "core/stages.hpp"
#include "play/play.hpp"

namespace {

// Drives a whole game without a window and checks which room is open, which instances live in it,
// what is drawn and which sounds play. Each test starts the game in a room, feeds pointer input to
// the engine and steps frames, since the effects are read only after a step. The fixture collects
// sound names through the engine's sink, while calls to the ads service land in a recorder that
// one test reads back.
class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() {
        game.engine.soundSink = [this](const std::string& s) { sounds.push_back(s); };
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) game.engine.step();
    }
    const engine::Instance* find(const std::string& name) const {
        for (const engine::Instance* i : game.engine.instances())
            if (i->objectName() == name) return i;
        return nullptr;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const engine::Instance* i : game.engine.instances()) n += i->objectName() == name;
        return n;
    }
    // Presses the middle of an instance's picture and runs the frame.
    void press(const std::string& name) {
        const engine::Instance* i = find(name);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on and fails
        // at its next checks.
        ASSERT_NE(i, nullptr) << name;
        // The name must belong to an instance with a hit area, as the result is dereferenced
        // unchecked. The first match wins when several share the name.
        const engine::Rect r = *i->hitArea();
        // Only a press is sent, with no release: the buttons these tests use act on the press
        // alone.
        game.engine.pointer(engine::PointerKind::Press, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        frames();
    }
    std::vector<engine::TextDraw> texts() const {
        std::vector<engine::TextDraw> out;
        for (const auto& d : game.engine.drawList())
            if (auto* t = std::get_if<engine::TextDraw>(&d)) out.push_back(*t);
        return out;
    }

    // Declared before the game, which is built on it, so it is constructed first and destroyed
    // last.
    ads::RecordingService ads;
    game::Quorvane game{ads};
    std::vector<std::string> sounds;
};

TEST_F(ScreensTest, TheSplashLastsSixtyFramesWhateverThePlayerDoes) {
    game.start();
    EXPECT_EQ(game.state.look, 1);
    // Runs 59 frames, each with a full tap, and the room must hold through all of them; the single
    // step after the loop is the sixtieth and opens the menu.
    for (int f = 1; f < 60; ++f) {
        game.engine.pointer(engine::PointerKind::Press, {360, 600});
        game.engine.pointer(engine::PointerKind::Release, {360, 600});
        frames();
        ASSERT_EQ(game.engine.room(), game::Quorvane::firstRoom()) << "frame " << f;
    }
    EXPECT_TRUE(sounds.empty());
    frames();
    EXPECT_EQ(game.engine.room(), "menu_room");
    EXPECT_EQ(sounds, std::vector<std::string>{"introo_s"});
    for (const char* o : {"object65", "goto_stage_3", "goto_stage_4", "goto_stage_5"}) EXPECT_EQ(count(o), 1) << o;
}

TEST_F(ScreensTest, TheTitleTextStaysPutWhereverTheTitleStands) {
    game.start("menu_room");
    // A second title beside the menu's own, placed far from it. Both must draw their text at (360,
    // 220), hence the count of two below.
    game.engine.create("object65", 100, 1000);
    frames();
    int titles = 0;
    for (const auto& t : texts())
        if (t.text == "Quorvane") {
            ++titles;
            EXPECT_EQ(t.x, 360);
            EXPECT_EQ(t.y, 220);
        }
    EXPECT_EQ(titles, 2);
}

TEST_F(ScreensTest, EachStageButtonOpensItsRoomAndGoBackReturns) {
    const char* buttons[] = {"goto_stage_3", "goto_stage_4", "goto_stage_5"};
    for (int i = 0; i < 3; ++i) {
        const core::StageDef& s = core::kStages[i];
        game.start("menu_room");
        // The game and its sound list are shared by all three passes, so each starts from an empty
        // list and ends with exactly two clicks, one per button.
        sounds.clear();
        press(buttons[i]);
        EXPECT_EQ(game.engine.room(), s.room);
        EXPECT_EQ(sounds, std::vector<std::string>{"click_s"});
        EXPECT_EQ(count(s.startButton), 1);
        EXPECT_EQ(count("go_back_o"), 1);
        frames();
        const engine::Instance* back = find("go_back_o");
        bool labelled = false;
        for (const auto& t : texts()) labelled = labelled || (t.text == "Go Back" && t.x == back->x && t.y == back->y - 25);
        EXPECT_TRUE(labelled);
        press("go_back_o");
        EXPECT_EQ(game.engine.room(), "menu_room");
        EXPECT_EQ(sounds, (std::vector<std::string>{"click_s", "click_s"}));
    }
}

TEST_F(ScreensTest, GoBackDuringTheFlashEndsTheWinUncounted) {
    game.start("st3b_room");
    // A nonzero start value makes either a stray increment or a reset show up in the final
    // comparison.
    game.state.admoby = 2;
    const engine::Placement start = play::startPlacement(core::Stage::Three);
    game.engine.pointer(engine::PointerKind::Press, {start.x, start.y});
    frames(3);
    // The win is put in by hand, so no puzzle has to be solved; Go Back then comes four frames
    // into it.
    game.engine.create("win_o", 0, 0);
    frames(4);
    press("go_back_o");
    EXPECT_EQ(count("win_o"), 0);
    frames(80);
    EXPECT_EQ(game.state.admoby, 2) << "neither the cut-short win nor the menu counts";
    for (const auto& c : ads.calls()) EXPECT_NE(c.op, "show_interstitial");
}

TEST_F(ScreensTest, ComingBackToAStageShowsNoTraceOfTheOldPuzzle) {
    game.start("st5b_room");
    const engine::Placement start = play::startPlacement(core::Stage::Five);
    game.engine.pointer(engine::PointerKind::Press, {start.x, start.y});
    frames(40);
    // Set by hand to a nonzero value, so the zero expected later proves that entering the stage
    // resets it.
    game.state.horz = 2;
    press("go_back_o");
    press("goto_stage_5");
    EXPECT_EQ(game.state.horz, 0);
    EXPECT_EQ(game.state.look, 1);
    std::vector<std::string> names;
    for (const engine::Instance* i : game.engine.instances()) names.push_back(i->objectName());
    // The comparison covers order as well as names: 3 instances, then 5 row and 5 column handles,
    // then Go Back, 14 in all. Any tile left from the old board would make the lists differ.
    std::vector<std::string> expected{"objControl", "show_ads", "start_25_oo"};
    for (int k = 1; k <= 5; ++k) expected.push_back("fingure5_h" + std::to_string(k) + "_o");
    for (int k = 1; k <= 5; ++k) expected.push_back("fingure5_v" + std::to_string(k) + "_o");
    expected.push_back("go_back_o");
    EXPECT_EQ(names, expected);
}

}  // namespace
