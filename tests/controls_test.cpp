// The window's and the page's own controls: keys press the screen's
// buttons through the same engine input as a tap, and the sound toggle is
// the page's alone.
#include <gtest/gtest.h>

#include "ads/recording_service.hpp"
#include "game/quorvane.hpp"
#include "platform/shared/pointer_input.hpp"
#include "present/controls.hpp"
#include "present/view.hpp"

namespace {

using Key = platform::PointerInput::Key;

struct Controls : ::testing::Test {
    ads::RecordingService ads;
    game::Quorvane game{ads};
    present::Motion motion;
    platform::PointerInput input{game, motion};
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.engine.step();
    }
};

TEST_F(Controls, EnterPressesStartAndEscapePressesGoBack) {
    game.start("st4b_room");
    frames(2);
    input.key(Key::Start, 0);
    frames(3);
    int tiles = 0;
    for (const engine::Instance* i : game.engine.instances()) tiles += i->objectName().size() == 2;
    EXPECT_EQ(tiles, 16) << "START laid a board";
    input.key(Key::Back, 0);
    frames(1);
    EXPECT_EQ(game.engine.room(), "menu_room");
    input.key(Key::Start, 0);  // no START on the menu: nothing
    frames(2);
    EXPECT_EQ(game.engine.room(), "menu_room");
}

TEST_F(Controls, TheSoundToggleIsNotTheGamesAndMuteFlipsIt) {
    game.start("st3b_room");
    frames(2);
    const engine::Viewport room = present::roomViewport(720, 1280, {360, 640});
    const long before = input.looks(0);
    input.press(present::kSoundToggle.left + 10, present::kSoundToggle.top + 10, room, 0);
    input.release(present::kSoundToggle.left + 10, present::kSoundToggle.top + 10, room, 0);
    EXPECT_TRUE(input.muted());
    EXPECT_NE(input.looks(0), before) << "the picture changes";
    input.key(Key::Mute, 0);
    EXPECT_FALSE(input.muted());
    present::Picture picture;
    input.decorate(picture, 0);
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(std::get<present::Sprite>(picture[0]).sprite, present::kSoundOnSprite);
}

}  // namespace
