// The presentation layer as pure functions of time and pointer: slides,
// the wrap-around tile, the line following the pointer, the axis lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.hpp"
#include "present/gesture.hpp"
#include "present/motion.hpp"

namespace {

using board::Axis;
using present::Sprite;

// A 3x3 board (cells at x 200/300/400, y 400/500/600) with one tile of
// each kind; instance ids 1..9 row by row.
engine::DrawList board3(const std::vector<std::pair<int, int>>& cells) {
    engine::DrawList list{engine::SpriteDraw{"bg_3x3_s", 0, 0, 0, 0}};
    for (std::size_t i = 0; i < cells.size(); ++i)
        list.push_back(engine::SpriteDraw{"red_s", 0, cells[i].first, cells[i].second, int(i) + 1});
    list.push_back(engine::TextDraw{"START", 350, 955});
    return list;
}
std::vector<std::pair<int, int>> cells3() {
    std::vector<std::pair<int, int>> c;
    for (int y : {400, 500, 600})
        for (int x : {200, 300, 400}) c.push_back({x, y});
    return c;
}

// What the rules tell of a frame: a turn of a line, a board laid.
core::Events turnedRow(int line, bool forward = true) { return {core::Turned{{true, line, forward}}}; }
core::Events turnedColumn(int line, bool forward = true) { return {core::Turned{{false, line, forward}}}; }
const core::Events kLaid{core::Laid{}};

// Every drawn copy of instance `id`, in drawing order.
std::vector<Sprite> copiesOf(const present::Motion& m, int id, double now) {
    std::vector<Sprite> out;
    for (const present::Item& item : m.picture(now))
        if (const auto* s = std::get_if<Sprite>(&item); s && s->instance == id) out.push_back(*s);
    return out;
}

TEST(Motion, NothingMovesUntilACellChanges) {
    present::Motion m;
    m.skipTutorial();
    const auto list = board3(cells3());
    m.update(list, "st3b_room", 0);
    EXPECT_FALSE(m.moving(0));
    const present::Picture pic = m.picture(0);
    ASSERT_EQ(pic.size(), list.size() + 1);
    EXPECT_TRUE(std::get<Sprite>(pic[0]).fill) << "the backdrop first, over the whole output";
    EXPECT_EQ(std::get<Sprite>(pic[2]), (Sprite{"red_s", 0, 200, 400, std::nullopt, 1}));
    EXPECT_EQ(std::get<engine::TextDraw>(pic.back()).text, "START");
}

TEST(Motion, ATurnedTileSlidesFromItsOldCellEasingOut) {
    present::Motion m;
    m.skipTutorial();
    auto c = cells3();
    m.update(board3(c), "st3b_room", 1000);
    // Row 1 turns right: (200,400)->(300,400), (300,400)->(400,400), (400,400)->(200,400).
    c[0].first = 300, c[1].first = 400, c[2].first = 200;
    const auto turned = board3(c);
    m.update(turned, "st3b_room", 1000, turnedRow(1));
    struct Case {
        double ms;
        double x;  // where tile 1 is drawn
    };
    const Case cases[] = {{0, 200}, {60, 300 - 100 * (1 - present::easeOut(0.5))}, {120, 300}, {500, 300}};
    for (const Case& k : cases) {
        const auto copies = copiesOf(m, 1, 1000 + k.ms);
        ASSERT_EQ(copies.size(), 1u) << k.ms;
        EXPECT_NEAR(copies[0].x, k.x, 1e-6) << k.ms;
        EXPECT_EQ(copies[0].y, 400);
    }
    EXPECT_GT(copiesOf(m, 1, 1060)[0].x, 250) << "eases out: past half way at half time";
    EXPECT_TRUE(m.moving(1100));
    EXPECT_FALSE(m.moving(1120));
    EXPECT_EQ(copiesOf(m, 4, 1060)[0].x, 200) << "another row stays";
}

TEST(Motion, TheWrappingTileLeavesAtOneEndAndEntersAtTheOther) {
    struct Case {
        Axis axis;
        bool forward;
        int id;  // the tile that wraps
    };
    const Case cases[] = {{Axis::Row, true, 3}, {Axis::Row, false, 1}, {Axis::Column, true, 7}, {Axis::Column, false, 1}};
    for (const Case& k : cases) {
        present::Motion m;
        m.skipTutorial();
        auto c = cells3();
        m.update(board3(c), "st3b_room", 0);
        // Turn row 1 or column 1 by one cell.
        const std::vector<int> line = k.axis == Axis::Row ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 3, 6};
        auto byInstance = c;
        for (int i = 0; i < 3; ++i) byInstance[line[i]] = c[line[(i + (k.forward ? 1 : 2)) % 3]];
        const auto turned = board3(byInstance);
        m.update(turned, "st3b_room", 0, k.axis == Axis::Row ? turnedRow(1, k.forward) : turnedColumn(1, k.forward));
        const auto mid = copiesOf(m, k.id, 60);
        ASSERT_EQ(mid.size(), 2u) << "drawn at both ends mid-slide";
        for (const Sprite& s : mid) {
            ASSERT_TRUE(s.clip);
            EXPECT_EQ(*s.clip, (present::Clip{200, 400, 500, 700}));
        }
        const double along0 = k.axis == Axis::Row ? mid[0].x : mid[0].y;
        const double along1 = k.axis == Axis::Row ? mid[1].x : mid[1].y;
        const double lo = k.axis == Axis::Row ? 200 : 400;
        // One copy pokes out past one end, the other past the other.
        EXPECT_TRUE((along0 > lo + 200 && along1 < lo) || (along1 > lo + 200 && along0 < lo)) << along0 << " " << along1;
        const auto end = copiesOf(m, k.id, 200);
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(end[0].clip, std::nullopt) << "at rest: drawn as the engine draws it";
    }
}

TEST(Motion, ADraggedLineFollowsAsARingUpToOneCellThenResists) {
    const struct {
        double d, expect;
    } follow[] = {{0, 0}, {40, 40}, {-100, -100}, {100, 100}};
    for (const auto& f : follow) EXPECT_DOUBLE_EQ(present::followOffset(f.d), f.expect) << f.d;
    EXPECT_GT(present::followOffset(150), 100);
    EXPECT_LT(present::followOffset(150), 150);
    EXPECT_LT(present::followOffset(1e6), 200) << "never a second cell";
    EXPECT_DOUBLE_EQ(present::followOffset(-150), -present::followOffset(150));

    present::Motion m;
    m.skipTutorial();
    const auto list = board3(cells3());
    m.update(list, "st3b_room", 0);
    const long before = m.dragRevision();
    m.drag(present::LineDrag{Axis::Row, 2, 40}, 0);
    EXPECT_FALSE(m.moving(0)) << "a dragged line moves with the pointer alone";
    EXPECT_NE(m.dragRevision(), before) << "and says so";
    const long dragged = m.dragRevision();
    m.drag(present::LineDrag{Axis::Row, 2, 40}, 5);
    EXPECT_EQ(m.dragRevision(), dragged) << "held still: nothing new to draw";
    EXPECT_EQ(copiesOf(m, 4, 0)[0].x, 240);
    EXPECT_EQ(copiesOf(m, 1, 0)[0].x, 200) << "row 1 stays";
    const auto wrapped = copiesOf(m, 6, 0);  // the last tile of row 2 pokes out at both ends
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_EQ(wrapped[0].x, 440);
    EXPECT_EQ(wrapped[1].x, 140);

    // Let go short of a turn: the line holds where it was let go until the
    // next frame, where the logic leaves the cells; then it springs back.
    m.drag(std::nullopt, 0);
    EXPECT_EQ(copiesOf(m, 4, 20)[0].x, 240) << "held until the rules decide";
    m.update(list, "st3b_room", 30);
    EXPECT_NEAR(copiesOf(m, 4, 60)[0].x, 200 + 40 * (1 - present::easeOut(0.25)), 1e-6);
    EXPECT_EQ(copiesOf(m, 4, 150)[0].x, 200);
}

TEST(Motion, ReleasedPastTheThresholdTheLineSettlesFromWhereItIsDrawn) {
    present::Motion m;
    m.skipTutorial();
    auto c = cells3();
    m.update(board3(c), "st3b_room", 0);
    m.drag(present::LineDrag{Axis::Row, 1, 60}, 0);
    m.drag(std::nullopt, 0);
    c[0].first = 300, c[1].first = 400, c[2].first = 200;  // the logic turned row 1 right
    const auto turned = board3(c);
    m.update(turned, "st3b_room", 0, turnedRow(1));
    EXPECT_NEAR(copiesOf(m, 1, 0)[0].x, 260, 1e-6) << "no jump at the release";
    EXPECT_NEAR(copiesOf(m, 1, 120)[0].x, 300, 1e-6);
}

TEST(Motion, OnlyTheLinesThatMoveAreRedrawn) {
    present::Motion m;
    m.skipTutorial();
    auto c = cells3();
    m.update(board3(c), "st3b_room", 0);
    EXPECT_EQ(m.movingArea(0), std::nullopt);
    m.drag(present::LineDrag{Axis::Row, 2, 30}, 0);
    EXPECT_EQ(m.movingArea(0), (present::Clip{200, 500, 500, 600})) << "the dragged row, across the board";
    m.drag(std::nullopt, 0);
    EXPECT_EQ(m.movingArea(5), (present::Clip{200, 500, 500, 600})) << "held where it was let go";
    m.update(board3(c), "st3b_room", 10);  // not turned: row 2 springs back
    // Column 3 turns down while row 2 springs back: both, as one rectangle.
    c[2].second = 500, c[5].second = 600, c[8].second = 400;
    m.update(board3(c), "st3b_room", 40, turnedColumn(3));
    EXPECT_EQ(m.movingArea(50), (present::Clip{200, 400, 500, 700}));
    EXPECT_EQ(m.movingArea(135), (present::Clip{400, 400, 500, 700})) << "row 2 has settled";
    EXPECT_EQ(m.movingArea(160), std::nullopt);
    m.update(board3(c), "menu_room", 160);
    EXPECT_EQ(m.movingArea(160), std::nullopt) << "no board outside a stage";
}

TEST(Motion, TheTutorialGlidesUnderANewBoardThenRestsAndLeavesAtTheFirstTurn) {
    present::Motion m;
    m.update(board3({}), "st3b_room", 0);
    EXPECT_FALSE(m.tutorial()) << "no board laid yet";
    auto c = cells3();
    m.update(board3(c), "st3b_room", 1000, kLaid);
    ASSERT_TRUE(m.tutorial());
    auto arrowX = [&](double now) {
        for (const present::Item& i : m.picture(now))
            if (const auto* s = std::get_if<Sprite>(&i); s && s->sprite == present::kTutorialSprite) return s->x;
        return -1.0;
    };
    EXPECT_LT(arrowX(1000), arrowX(1000 + present::kTutorialCycleMs / 2)) << "it glides";
    EXPECT_TRUE(m.moving(1000 + 4000));
    const double rest = 1000 + present::kTutorialCycles * present::kTutorialCycleMs + 1;
    EXPECT_FALSE(m.moving(rest)) << "then rests, drawing nothing more";
    EXPECT_EQ(arrowX(rest), arrowX(rest + 700));
    c[0].first = 300, c[1].first = 400, c[2].first = 200;  // row 1 turns
    m.update(board3(c), "st3b_room", rest + 800, turnedRow(1));
    EXPECT_FALSE(m.tutorial());
    m.update(board3({}), "menu_room", rest + 900);
    m.update(board3(cells3()), "st3b_room", rest + 1000);
    EXPECT_FALSE(m.tutorial()) << "not again in this run";
}

// With less motion asked for, a turn, a release and the tutorial show no
// motion at all, and the tutorial still goes at the first turn.
TEST(Motion, WithReducedMotionNothingSlidesAndTheTutorialRests) {
    present::Motion m;
    m.setReducedMotion(true);
    auto c = cells3();
    m.update(board3(c), "st3b_room", 1000);
    ASSERT_TRUE(m.tutorial());
    EXPECT_FALSE(m.moving(1000)) << "the tutorial's arrow rests";
    c[0].first = 300, c[1].first = 400, c[2].first = 200;  // row 1 turns right
    m.update(board3(c), "st3b_room", 2000, turnedRow(1));
    EXPECT_FALSE(m.moving(2000));
    EXPECT_EQ(copiesOf(m, 1, 2000)[0].x, 300) << "in its new cell at once";
    EXPECT_EQ(copiesOf(m, 3, 2000).size(), 1u) << "no copy wrapping round";
    EXPECT_FALSE(m.tutorial());
    EXPECT_FALSE(m.movingArea(2000));
    // A drag still follows the pointer; let go, the line holds until the
    // next frame and then stands back in its cells at once.
    m.drag(present::LineDrag{Axis::Row, 2, 40}, 3000);
    EXPECT_NEAR(copiesOf(m, 4, 3000)[0].x, 240, 1e-6);
    m.drag(std::nullopt, 3000);
    EXPECT_NEAR(copiesOf(m, 4, 3010)[0].x, 240, 1e-6);
    m.update(board3(c), "st3b_room", 3033);
    EXPECT_FALSE(m.moving(3033));
    EXPECT_EQ(copiesOf(m, 4, 3033)[0].x, 200);
}

TEST(Gesture, TheAxisIsDecidedAtEightPointsByTheLargerDisplacement) {
    struct Case {
        double dx, dy;
        std::optional<Axis> axis;
    };
    const Case cases[] = {
        {7, 0, std::nullopt}, {8, 0, Axis::Row}, {0, -7.9, std::nullopt}, {0, -8, Axis::Column},
        {6, 6, Axis::Row},    {5, 6.5, Axis::Column}, {-30, 20, Axis::Row},
    };
    for (const Case& c : cases) {
        present::Gesture g;
        g.press(100, 200);
        g.move(100 + c.dx, 200 + c.dy);
        EXPECT_EQ(g.axis(), c.axis) << c.dx << "," << c.dy;
    }
    // Decided once: a later turn of the finger does not change it.
    present::Gesture g;
    g.press(100, 200);
    g.move(110, 203);
    g.move(110, 290);
    EXPECT_EQ(g.axis(), Axis::Row);
    EXPECT_EQ(g.release(180, 260), (std::pair<double, double>{180, 200})) << "projected onto the row";
    EXPECT_FALSE(g.down());
    g.press(100, 200);
    EXPECT_EQ(g.release(104, 203), (std::pair<double, double>{104, 203})) << "undecided: passed on as it is";
    g.press(100, 200);
    EXPECT_EQ(g.release(90, 300), (std::pair<double, double>{100, 300})) << "decided at the release itself";
}

TEST(Gesture, AReleasePastTheBoardOrTheRoomStillReachesTheLine) {
    struct Case {
        engine::Point press, release;
        std::optional<Axis> axis;
        engine::Point expect;
    };
    const Case cases[] = {
        // 3x3 row 2 reaches x 140..559; column 1 reaches y 340..759.
        {{250, 550}, {719, 550}, Axis::Row, {559, 550}},
        {{250, 550}, {-40, 550}, Axis::Row, {140, 550}},
        {{250, 550}, {250, 1500}, Axis::Column, {250, 759}},
        {{250, 550}, {250, 0}, Axis::Column, {250, 340}},
        {{250, 550}, {300, 560}, Axis::Row, {300, 560}},  // inside: untouched
        {{350, 980}, {900, 980}, Axis::Row, {719, 980}},  // START: only kept in the room
        {{250, 550}, {900, -5}, std::nullopt, {719, 0}},
    };
    for (const Case& c : cases) {
        const engine::Point p = present::reach("st3b_room", c.press, c.release, c.axis);
        EXPECT_EQ(p, c.expect) << c.release.x << "," << c.release.y;
    }
    core::GameState playing;
    playing.look = 1;
    const auto d = present::lineDrag("st3b_room", playing, {250, 550}, {900, 550}, Axis::Row);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->line, 2);
    EXPECT_EQ(d->along, 309);
    core::GameState frozen;  // after a win nothing follows
    EXPECT_FALSE(present::lineDrag("st3b_room", frozen, {250, 550}, {300, 550}, Axis::Row));
    EXPECT_FALSE(present::lineDrag("menu_room", playing, {250, 550}, {300, 550}, Axis::Row));
}

}  // namespace

namespace {

// A new board (new instances, as START lays them): each tile travels from
// where the old board's tile of its colour stood, one after another, glowing;
// a board that repeats the last still glows; under reduced motion nothing
// travels. A board shown on entering a stage is no new board.
TEST(Motion, ANewBoardsTilesTravelFromWhereTheirColoursStood) {
    for (const bool reduced : {false, true}) {
        present::Motion m;
        m.skipTutorial();
        m.setReducedMotion(reduced);
        engine::DrawList old{engine::SpriteDraw{"bg_3x3_s", 0, 0, 0, 0}};
        old.push_back(engine::SpriteDraw{"red_s", 0, 200, 400, 1});
        old.push_back(engine::SpriteDraw{"blue_s", 0, 400, 600, 2});
        m.update(old, "st3b_room", 0);
        EXPECT_FALSE(m.moving(0)) << "entering a stage deals nothing";
        engine::DrawList fresh{engine::SpriteDraw{"bg_3x3_s", 0, 0, 0, 0}};
        fresh.push_back(engine::SpriteDraw{"blue_s", 0, 200, 400, 11});  // first in reading order
        fresh.push_back(engine::SpriteDraw{"red_s", 0, 400, 600, 12});   // last: sets off latest
        m.update(fresh, "st3b_room", 1000, kLaid);
        EXPECT_TRUE(m.moving(1000));
        const Sprite blue = copiesOf(m, 11, 1000)[0], red = copiesOf(m, 12, 1000)[0];
        EXPECT_EQ(blue.x, reduced ? 200 : 400) << "from where the blue tile stood";
        EXPECT_EQ(red.x, reduced ? 400 : 200);
        const Sprite blueLater = copiesOf(m, 11, 1000 + present::kDealTravelMs / 2)[0];
        EXPECT_GT(blueLater.glow, 0);
        if (!reduced) {
            EXPECT_LT(blueLater.x, 300) << "past half way at half time, easing out";
        }
        EXPECT_EQ(copiesOf(m, 12, 1000 + present::kDealStaggerMs / 2)[0].x, reduced ? 400 : 200) << "not yet set off";
        const Sprite settled = copiesOf(m, 12, 1000 + present::kDealMs)[0];
        EXPECT_EQ(settled, (Sprite{"red_s", 0, 400, 600, std::nullopt, 12}));
        EXPECT_FALSE(m.moving(1000 + present::kDealMs));

        // The same board again: nothing travels, yet it glows.
        engine::DrawList again = fresh;
        std::get<engine::SpriteDraw>(again[1]).instance = 21;
        std::get<engine::SpriteDraw>(again[2]).instance = 22;
        m.update(again, "st3b_room", 5000, kLaid);
        const Sprite same = copiesOf(m, 21, 5000 + present::kDealTravelMs / 2)[0];
        EXPECT_EQ(same.x, 200);
        EXPECT_GT(same.glow, 0);
    }
}

}  // namespace
