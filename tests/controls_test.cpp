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

// On a small screen a press just outside a small control, within its
// 44-point touch target, acts on it; one farther off does not, and a press
// on the control itself is never moved.
TEST_F(Controls, ATouchTargetIsAtLeast44PointsOnASmallScreen) {
    EXPECT_EQ(present::touchTarget({0, 0, 100, 100}, 44), (engine::Rect{0, 0, 100, 100})) << "big enough already";
    EXPECT_EQ(present::touchTarget({10, 10, 20, 30}, 44), (engine::Rect{-7, -2, 37, 42}));
    game.start("st3b_room");
    frames(2);
    const engine::Viewport phone = present::roomViewport(390, 693, {360, 640});  // 0.54 points a room pixel
    ASSERT_LT((present::kSoundToggle.right - present::kSoundToggle.left) * phone.scale, 44);
    const double midY = (present::kSoundToggle.top + present::kSoundToggle.bottom) / 2.0;
    auto pressAt = [&](double roomX) {  // a tap, in points, at a room x on the toggle's middle line
        const double x = phone.offsetX + roomX * phone.scale, y = phone.offsetY + midY * phone.scale;
        input.press(x, y, phone, 0);
        input.release(x, y, phone, 0);
    };
    pressAt(present::kSoundToggle.left - 3);  // outside what is drawn, within the target
    EXPECT_TRUE(input.muted());
    pressAt(present::kSoundToggle.left - 40);  // farther than the target reaches
    EXPECT_TRUE(input.muted());
    pressAt(present::kSoundToggle.right - 1);
    EXPECT_FALSE(input.muted());
}

}  // namespace
