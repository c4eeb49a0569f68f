// The first steps' arrow under a new board: it waits while a line is
// dragged and glides on from where it stood.
#include <gtest/gtest.h>

#include "core/events.hpp"
#include "present/motion.hpp"
#include "present/timeline.hpp"

namespace {

// A 3x3 board of one tile per cell (instances 1..9) on its stage.
engine::DrawList board3() {
    engine::DrawList list{engine::SpriteDraw{"bg_3x3_s", 0, 0, 0, 0}};
    int id = 1;
    for (int y : {400, 500, 600})
        for (int x : {200, 300, 400}) list.push_back(engine::SpriteDraw{"red_s", 0, x, y, id++});
    return list;
}

double arrowX(const present::Motion& m, double now) {
    for (const present::Item& i : m.picture(now))
        if (const auto* s = std::get_if<present::Sprite>(&i); s && s->sprite == present::kTutorialSprite) return s->x;
    return -1;
}

TEST(Tutorial, TheArrowWaitsWhileALineIsDraggedAndGlidesOnFromWhereItStood) {
    present::Motion m;
    m.update({}, "st3b_room", 0);
    m.update(board3(), "st3b_room", 1000, {core::Laid{}});
    const double quarter = present::kTutorialCycleMs / 4;
    ASSERT_TRUE(m.tutorialGliding(1000 + quarter));
    const double held = arrowX(m, 1000 + quarter);
    m.drag(present::LineDrag{board::Axis::Row, 1, 20}, 1000 + quarter);
    EXPECT_FALSE(m.tutorialGliding(1000 + quarter + 5));
    EXPECT_EQ(arrowX(m, 1000 + 3 * quarter), held) << "it stands still under the dragged line";
    EXPECT_EQ(arrowX(m, 1000 + 20 * quarter), held) << "however long the drag";
    m.drag(std::nullopt, 1000 + 20 * quarter);  // let go, unturned
    EXPECT_TRUE(m.tutorialGliding(1000 + 20 * quarter + 1));
    EXPECT_EQ(arrowX(m, 1000 + 20 * quarter), held) << "it goes on from where it stood";
    EXPECT_NE(arrowX(m, 1000 + 21 * quarter), held);
    const double end = 1000 + 19 * quarter + present::kTutorialCycles * present::kTutorialCycleMs;
    EXPECT_TRUE(m.tutorialGliding(end - 10)) << "its glides are not cut short by the wait";
    EXPECT_FALSE(m.tutorialGliding(end + 10));
}

}  // namespace
