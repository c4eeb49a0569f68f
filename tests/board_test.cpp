// The board: tile kinds and cells, line rotation, and the swipe handles
// driven by presses and releases through the engine.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "ads/recording_service.hpp"
#include "board/rotation.hpp"
#include "board/swipe.hpp"
#include "board/tiles.hpp"
#include "game/quorvane.hpp"
#include "core/stages.hpp"
#include "platform/headless/runner.hpp"
#include "test_support.hpp"

namespace {

using board::Axis;
using board::Cell;
using board::Direction;
using board::Kind;
using core::Stage;

// Where every tile stands, by kind name; a kind may have several tiles.
using Board = std::multimap<std::string, std::pair<int, int>>;

// Checks the board from the bottom up: kinds and cells, lines turned by direct calls, swipes sent
// as pointer events, and finally the runner's state output and screenshot pixels. The tiles live
// as instances in the engine, so a test lays them, acts, and compares what tiles() or at() reads
// back. A press stores a line's number in horz or vert, a release over that line's handle may turn
// it, and look switches the turning on or off. Swipe tests must call enter first, since the
// handles come with the room.
Kind kind(const std::string& name) { return *board::kindFromName(name); }

class BoardTest : public ::testing::Test {
protected:
    // Sets both together because layFullBoard and rotate read their cells from stage, while the
    // handles belong to the room.
    void enter(Stage s) {
        stage = s;
        game.start(core::stageDef(s).room);
    }
    void put(const std::string& k, int x, int y) { board::createTile(game.engine, kind(k), {x, y}); }
    // A full board: row i holds colour i with indices 1..n from left to right.
    void layFullBoard() {
        // On the 3x3 this gives r1 r2 r3, g1 g2 g3 and b1 b2 b3. Each kind is there once, so at()
        // can follow a single tile.
        const int n = core::stageDef(stage).size;
        for (int row = 1; row <= n; ++row)
            for (int col = 1; col <= n; ++col) board::createTile(game.engine, {row - 1, col}, board::cell(stage, row, col));
    }
    // Looks through all 25 kinds, not just the stage's, so a stray tile shows up too. Tiles of one
    // kind stay in the order visited, which counts when two boards are compared.
    Board tiles() {
        Board b;
        for (const Kind& k : board::allKinds())
            board::forEachTile(game.engine, k, [&](engine::Instance& t) { b.emplace(board::kindName(k), std::pair{t.x, t.y}); });
        return b;
    }
    // Gives -1, -1 for a kind that is not on the board. With several tiles of the kind it picks
    // one, so it suits kinds laid once.
    std::pair<int, int> at(const std::string& k) {
        const Board b = tiles();
        auto it = b.find(k);
        return it == b.end() ? std::pair{-1, -1} : it->second;
    }
    void rotate(Axis axis, int line, Direction d) { board::rotateLine(game.engine, stage, axis, line, d); }
    // The press gets a step of its own before the release is sent, so the handles have armed by
    // the time the release is judged.
    void drag(int x0, int y0, int x1, int y1) {
        game.engine.pointer(engine::PointerKind::Press, {x0, y0});
        game.engine.step();
        game.engine.pointer(engine::PointerKind::Release, {x1, y1});
        game.engine.step();
    }

    ads::RecordingService ads;
    game::Quorvane game{ads};
    Stage stage = Stage::Three;
};

// --- tiles and cells ---------------------------------------------------------

TEST_F(BoardTest, KindSetsHoldTheStagesColoursAndIndices) {
    struct Case {
        Stage stage;
        std::size_t count;
        const char* first;
        const char* last;
    };
    for (const Case& c : {Case{Stage::Three, 9, "r1", "b3"}, Case{Stage::Four, 16, "r1", "p4"},
                          Case{Stage::Five, 25, "r1", "y5"}}) {
        const auto set = board::kindSet(c.stage);
        ASSERT_EQ(set.size(), c.count);
        EXPECT_EQ(board::kindName(set.front()), c.first);
        EXPECT_EQ(board::kindName(set.back()), c.last);
        for (const Kind& k : set) {
            // Indices count from 1 and colours from 0, hence at most size for the one and below it
            // for the other.
            EXPECT_LE(k.index, core::stageDef(c.stage).size) << board::kindName(k);
            EXPECT_LT(k.colour, core::stageDef(c.stage).size) << board::kindName(k);
        }
    }
    EXPECT_EQ(board::allKinds().size(), 25u);
}

TEST_F(BoardTest, CellsFollowTheStagesCoordinates) {
    EXPECT_EQ(board::cell(Stage::Three, 1, 1), (Cell{200, 400}));
    // The call takes row before column, but a cell is x before y: column 2 gives x = 300 and row 3
    // gives y = 600.
    EXPECT_EQ(board::cell(Stage::Three, 3, 2), (Cell{300, 600}));
    EXPECT_EQ(board::cell(Stage::Four, 2, 2), (Cell{300, 400}));
    EXPECT_EQ(board::cell(Stage::Four, 4, 4), (Cell{500, 600}));
    EXPECT_EQ(board::cell(Stage::Five, 1, 1), (Cell{150, 300}));
    EXPECT_EQ(board::cell(Stage::Five, 5, 5), (Cell{550, 700}));
}

TEST_F(BoardTest, ATileOccupiesOnlyItsExactCell) {
    put("p4", 300, 400);
    EXPECT_TRUE(board::occupies(game.engine, kind("p4"), {300, 400}));
    EXPECT_FALSE(board::occupies(game.engine, kind("p4"), {300, 500}));
    EXPECT_FALSE(board::occupies(game.engine, kind("p4"), {301, 400}));
    EXPECT_FALSE(board::occupies(game.engine, kind("p3"), {300, 400}));
}

TEST_F(BoardTest, RemovingAndVisitingWithNoTilesDoNothing) {
    board::removeAllTiles(game.engine);
    int visits = 0;
    board::forEachTile(game.engine, kind("r1"), [&](engine::Instance&) { ++visits; });
    EXPECT_EQ(visits, 0);
    put("r1", 200, 400);
    put("y5", 550, 700);
    board::removeAllTiles(game.engine);
    EXPECT_TRUE(tiles().empty());
}

TEST_F(BoardTest, TilesShowTheirColourSprite) {
    put("g2", 200, 400);
    put("y5", 550, 700);
    std::map<std::string, std::string> sprites;
    for (const engine::Instance* i : game.engine.instances()) sprites[i->objectName()] = i->sprite.name;
    EXPECT_EQ(sprites["g2"], "gren_s");
    EXPECT_EQ(sprites["y5"], "yellow_s");
}

// --- rotation ------------------------------------------------------------------

TEST_F(BoardTest, RotatingRowOneOfThe3x3MovesOnlyThatRow) {
    put("r2", 200, 400);
    put("g1", 300, 400);
    put("r3", 400, 400);
    put("b1", 200, 500);
    put("g3", 400, 600);
    // r2 g1 r3 becomes r3 r2 g1: each tile moves 100 to the right and the last wraps to the first
    // cell.
    rotate(Axis::Row, 1, Direction::Forward);
    EXPECT_EQ(at("r3"), (std::pair{200, 400}));
    EXPECT_EQ(at("r2"), (std::pair{300, 400}));
    EXPECT_EQ(at("g1"), (std::pair{400, 400}));
    EXPECT_EQ(at("b1"), (std::pair{200, 500}));
    EXPECT_EQ(at("g3"), (std::pair{400, 600}));
}

TEST_F(BoardTest, ColumnsMoveDownAndUpWithWrapAround) {
    stage = Stage::Five;
    for (int row = 1; row <= 5; ++row) board::createTile(game.engine, {row - 1, 2}, board::cell(stage, row, 2));
    rotate(Axis::Column, 2, Direction::Forward);
    EXPECT_EQ(at("r2"), (std::pair{250, 400}));
    EXPECT_EQ(at("y2"), (std::pair{250, 300}));
    // The first turn back undoes the one above and the second carries on: r2 wraps from 300 at the
    // top to 700, and g2 comes up from 400 to 300.
    rotate(Axis::Column, 2, Direction::Backward);
    rotate(Axis::Column, 2, Direction::Backward);
    EXPECT_EQ(at("r2"), (std::pair{250, 700}));
    EXPECT_EQ(at("g2"), (std::pair{250, 300}));
}

TEST_F(BoardTest, NTurnsAndATurnWithItsOppositeGiveTheBoardBack) {
    for (const core::StageDef& s : core::kStages) {
        board::removeAllTiles(game.engine);
        stage = s.stage;
        layFullBoard();
        const Board start = tiles();
        for (Axis axis : {Axis::Row, Axis::Column})
            for (int line = 1; line <= s.size; ++line) {
                for (Direction d : {Direction::Forward, Direction::Backward}) {
                    rotate(axis, line, d);
                    // Makes sure that a turn does something; otherwise getting the start back
                    // would prove nothing.
                    EXPECT_NE(tiles(), start) << s.label << " line " << line;
                    // One turn is already done, so size - 1 more complete the cycle: 1 + 4 on the
                    // 5x5.
                    for (int k = 1; k < s.size; ++k) rotate(axis, line, d);
                    EXPECT_EQ(tiles(), start) << s.label << " line " << line;
                }
                rotate(axis, line, Direction::Forward);
                rotate(axis, line, Direction::Backward);
                EXPECT_EQ(tiles(), start) << s.label << " line " << line;
            }
    }
}

TEST_F(BoardTest, AGapMovesWithTheTiles) {
    put("r1", 200, 400);
    put("g2", 300, 400);
    // The empty third cell wraps like a tile, so the gap lands on the first cell.
    rotate(Axis::Row, 1, Direction::Forward);
    EXPECT_EQ(at("r1"), (std::pair{300, 400}));
    EXPECT_EQ(at("g2"), (std::pair{400, 400}));
    EXPECT_FALSE(board::occupies(game.engine, kind("r1"), {200, 400}));
}

TEST_F(BoardTest, TwoTilesOfOneKindOnTheLineBothMove) {
    put("b2", 200, 500);
    put("b2", 400, 500);
    // The tile at 200 wraps to 400 while the one at 400 goes to 300, so each must move exactly
    // once although one ends where the other began. Had they met on one cell, the set would hold a
    // single place.
    rotate(Axis::Row, 2, Direction::Backward);
    std::set<std::pair<int, int>> where;
    for (const auto& [k, p] : tiles()) where.insert(p);
    EXPECT_EQ(where, (std::set<std::pair<int, int>>{{300, 500}, {400, 500}}));
}

TEST_F(BoardTest, KindsOutsideTheStageAndTilesOffTheLineStay) {
    put("p1", 300, 400);  // purple is not in the 3x3 set
    put("r1", 200, 400);
    put("g1", 250, 400);  // on the row but on no cell of it
    // r1 moves to 300, where p1 already stands: a tile outside the stage's kinds does not block
    // the cell.
    rotate(Axis::Row, 1, Direction::Forward);
    EXPECT_EQ(at("p1"), (std::pair{300, 400}));
    EXPECT_EQ(at("g1"), (std::pair{250, 400}));
    EXPECT_EQ(at("r1"), (std::pair{300, 400}));
}

TEST_F(BoardTest, TurningWithNoTilesChangesNothing) {
    rotate(Axis::Column, 3, Direction::Forward);
    EXPECT_TRUE(tiles().empty());
}

// --- swipe handles ---------------------------------------------------------------

// The rule of every handle, written out from the rules of the game so that a
// slip in the handle table shows.
const std::map<std::string, char> kExpectedRule = {
    {"fingure_300h_o", 'A'}, {"fingure_400h_o", 'A'}, {"fingure_500h_o", 'A'}, {"fingure_300v_o", 'B'},
    {"fingure_400v_o", 'B'}, {"fingure_500v_o", 'C'}, {"fingure4_h1_o", 'A'}, {"fingure4_h2_o", 'A'},
    {"fingure4_h3_o", 'A'},  {"fingure4_h4_o", 'A'},  {"fingure4_v1_o", 'B'}, {"fingure4_v2_o", 'B'},
    {"fingure4_v3_o", 'B'},  {"fingure4_v4_o", 'B'},  {"fingure5_h1_o", 'A'}, {"fingure5_h2_o", 'A'},
    {"fingure5_h3_o", 'A'},  {"fingure5_h4_o", 'A'},  {"fingure5_h5_o", 'A'}, {"fingure5_v1_o", 'B'},
    {"fingure5_v2_o", 'A'},  {"fingure5_v3_o", 'A'},  {"fingure5_v4_o", 'A'}, {"fingure5_v5_o", 'A'},
};

// Drags on the middle of a line and where its first tile ends up.
class HandleTest : public BoardTest {
protected:
    // +1: forward, -1: backward, 0: unchanged.
    int dragOn(const board::HandleDef& h, int d) {
        board::removeAllTiles(game.engine);
        layFullBoard();
        // The line's first cell, and below it the kind that layFullBoard puts there: index 1 of
        // the row's colour, or red with the column's number.
        const Cell first = h.axis == Axis::Row ? board::cell(stage, h.line, 1) : board::cell(stage, 1, h.line);
        const Kind k = h.axis == Axis::Row ? Kind{h.line - 1, 1} : Kind{0, h.line};
        const int n = core::stageDef(stage).size;
        // The middle of the line, n * 100 / 2 along and 50 across: row 1 of the 3x3 is pressed at
        // 350, 450. The other coordinate stays still during the drag, so a handle crossing there
        // measures 0.
        const int mid = first.x + (h.axis == Axis::Row ? n * 50 : 50);
        const int midY = first.y + (h.axis == Axis::Row ? 50 : n * 50);
        if (h.axis == Axis::Row)
            drag(mid, midY, mid + d, midY);
        else
            drag(mid, midY, mid, midY + d);
        const auto p = at(board::kindName(k));
        const Cell second = h.axis == Axis::Row ? board::cell(stage, h.line, 2) : board::cell(stage, 2, h.line);
        const Cell last = h.axis == Axis::Row ? board::cell(stage, h.line, n) : board::cell(stage, n, h.line);
        // One cell on means forward; the far end means that the first tile wrapped, so backward.
        // The two differ because the smallest board has three cells to a line.
        if (p == std::pair{second.x, second.y}) return 1;
        if (p == std::pair{last.x, last.y}) return -1;
        // Anything else must be an unmoved tile, so a wrong landing fails here instead of passing
        // as 0.
        EXPECT_EQ(p, (std::pair{first.x, first.y})) << h.name;
        return 0;
    }
};

TEST_F(HandleTest, EveryHandleTurnsItsLineByItsRuleAtTheBoundaries) {
    struct Boundary {
        int drag;
        int result;
    };
    // Rule A needs more than 25 pixels either way, B turns from 25 on, and C turns forward from 25
    // but backward only from 50. The drags sit on both sides of these limits.
    const std::map<char, std::vector<Boundary>> boundaries = {
        {'A', {{25, 0}, {26, 1}, {-25, 0}, {-26, -1}, {0, 0}}},
        {'B', {{25, 1}, {24, 0}, {-24, 0}, {-25, -1}}},
        {'C', {{25, 1}, {24, 0}, {-30, 0}, {-49, 0}, {-50, -1}}},
    };
    // Equal sizes, together with at() throwing on an unknown name below, tie the handle table to
    // the expected one.
    ASSERT_EQ(board::kHandles.size(), kExpectedRule.size());
    for (const board::HandleDef& h : board::kHandles) {
        enter(h.stage);
        const char rule = kExpectedRule.at(h.name);
        for (const Boundary& b : boundaries.at(rule))
            EXPECT_EQ(dragOn(h, b.drag), b.result) << h.name << " rule " << rule << " drag " << b.drag;
        EXPECT_EQ(game.state.horz, 0) << h.name;
        EXPECT_EQ(game.state.vert, 0) << h.name;
    }
}

TEST_F(HandleTest, EachStageHasOneHandlePerLineArmingItsNumber) {
    for (const core::StageDef& s : core::kStages) {
        enter(s.stage);
        for (Axis axis : {Axis::Row, Axis::Column})
            for (int line = 1; line <= s.size; ++line) {
                int found = 0;
                for (const board::HandleDef& h : board::kHandles)
                    if (h.stage == s.stage && h.axis == axis && h.line == line) ++found;
                EXPECT_EQ(found, 1) << s.label << " line " << line;
            }
        // The room itself must hold one handle per row and column: 6, 8 or 10 of them.
        int handles = 0;
        for (const engine::Instance* i : game.engine.instances()) handles += i->objectName().rfind("fingure", 0) == 0;
        EXPECT_EQ(handles, 2 * s.size) << s.label;
    }
}

TEST_F(HandleTest, DragsTheRulesNeedFitInsideTheHandles) {
    for (const board::HandleDef& h : board::kHandles) {
        const engine::Rect a = board::handleArea(h);
        const int n = core::stageDef(h.stage).size;
        const Cell first = h.axis == Axis::Row ? board::cell(h.stage, h.line, 1) : board::cell(h.stage, 1, h.line);
        // From the outer edge of either end tile, 50 pixels outward; and a
        // drag from one end of the board to the other.
        const int lo = h.axis == Axis::Row ? first.x : first.y;
        // The last pixel of the line: on a 3x3 row 200 + 300 - 1 = 499, so the points tried are
        // 150, 200, 499 and 549.
        const int hi = lo + n * core::kCellPitch - 1;
        auto pt = [&](int along) {
            return h.axis == Axis::Row ? engine::Point{along, first.y + 50} : engine::Point{first.x + 50, along};
        };
        for (int along : {lo - 50, lo, hi, hi + 50}) EXPECT_TRUE(a.contains(pt(along))) << h.name << " " << along;
        EXPECT_LE(a.left, a.right);
        EXPECT_GE(a.left, 0) << h.name;
        EXPECT_LE(a.right, engine::kRoomWidth) << h.name;
        // Across the line the area is exactly the line's band.
        const int across = h.axis == Axis::Row ? first.y : first.x;
        const engine::Point in = h.axis == Axis::Row ? engine::Point{lo, across} : engine::Point{across, lo};
        // 100 across is the first pixel of the next line, so the band takes in its near edge and
        // leaves out its far one.
        const engine::Point out = h.axis == Axis::Row ? engine::Point{lo, across + 100} : engine::Point{across + 100, lo};
        EXPECT_TRUE(a.contains(in)) << h.name;
        EXPECT_FALSE(a.contains(out)) << h.name;
    }
}

TEST_F(HandleTest, EnteringAStageRoomDisarmsBothAxesAndEnablesSwipes) {
    for (const core::StageDef& s : core::kStages) {
        // Leftovers for entering to overwrite; without them the values checked below could be
        // there by chance.
        game.state.horz = 3;
        game.state.vert = 2;
        game.state.look = 0;
        enter(s.stage);
        EXPECT_EQ(game.state.horz, 0) << s.label;
        EXPECT_EQ(game.state.vert, 0) << s.label;
        EXPECT_EQ(game.state.look, 1) << s.label;
    }
}

TEST_F(HandleTest, ReleaseOnAnotherRowIn3x3KeepsTheArmedRow) {
    enter(Stage::Three);
    layFullBoard();
    const Board start = tiles();
    drag(300, 450, 250, 550);  // press on row 1 column 2, release over row 2 column 1
    EXPECT_EQ(tiles(), start);
    // On the 3x3 a release over another row is ignored, so the 1 stored by the press is still
    // there.
    EXPECT_EQ(game.state.horz, 1);
    // A press on no row handle, then a release over row 1 measures from the
    // first press at x = 300.
    drag(600, 1000, 330, 450);
    // 330 - 300 = 30 is over 25, so the row moves forward. Measured from the second press at 600
    // it would be -270, and r1 would have wrapped to 400.
    EXPECT_EQ(at("r1"), (std::pair{300, 400}));
    EXPECT_EQ(game.state.horz, 0);
}

TEST_F(HandleTest, ReleaseOnAnotherRowIn4x4And5x5Disarms) {
    for (Stage s : {Stage::Four, Stage::Five}) {
        enter(s);
        layFullBoard();
        const Board start = tiles();
        const Cell r1 = board::cell(s, 1, 2);
        drag(r1.x + 50, r1.y + 50, r1.x - 30, r1.y + 150);  // row 1 column 2 to row 2 column 1
        EXPECT_EQ(game.state.horz, 0);
        // The release is 40 to the right of the first press, enough to turn row 1 had it still
        // been armed, so an unchanged board confirms the disarming.
        drag(700, 1000, r1.x + 90, r1.y + 50);
        EXPECT_EQ(tiles(), start);
        board::removeAllTiles(game.engine);
    }
}

TEST_F(HandleTest, AShortDragOnTheArmedHandleDisarms) {
    for (const core::StageDef& s : core::kStages) {
        enter(s.stage);
        const Cell c = board::cell(s.stage, 2, 2);
        // Sent without drag() so that the state between the two events can be checked. A row and a
        // column handle cross here, so one press arms both.
        game.engine.pointer(engine::PointerKind::Press, {c.x + 50, c.y + 50});
        game.engine.step();
        EXPECT_EQ(game.state.horz, 2) << s.label;
        EXPECT_EQ(game.state.vert, 2) << s.label;
        game.engine.pointer(engine::PointerKind::Release, {c.x + 60, c.y + 55});
        game.engine.step();
        EXPECT_EQ(game.state.horz, 0) << s.label;
        EXPECT_EQ(game.state.vert, 0) << s.label;
    }
}

TEST_F(HandleTest, WhileSwipesAreOffAPressArmsAndTheReleaseKeepsIt) {
    for (const core::StageDef& s : core::kStages) {
        enter(s.stage);
        layFullBoard();
        const Board start = tiles();
        game.state.look = 0;
        const Cell c = board::cell(s.stage, 1, 1);
        // 80 pixels along row 1 would turn it with swipes on. Here the press still stores 1 for
        // both lines, and the release neither turns nor clears.
        drag(c.x + 10, c.y + 50, c.x + 90, c.y + 50);
        EXPECT_EQ(tiles(), start) << s.label;
        EXPECT_EQ(game.state.horz, 1) << s.label;
        EXPECT_EQ(game.state.vert, 1) << s.label;
        board::removeAllTiles(game.engine);
    }
}

TEST_F(HandleTest, ARowReleaseNeverTouchesVertNorAColumnReleaseHorz) {
    for (const core::StageDef& s : core::kStages) {
        enter(s.stage);
        const Cell c = board::cell(s.stage, 1, 1);
        // In the margin left of the board only the row handle answers.
        game.state.vert = 2;
        // The 2 in vert is planted: a release that cleared the wrong axis would leave 0 there.
        drag(c.x - 30, c.y + 50, c.x - 5, c.y + 50);
        EXPECT_EQ(game.state.vert, 2) << s.label;
        // Above the board only the column handle answers.
        game.state.horz = 2;
        drag(c.x + 50, c.y - 40, c.x + 50, c.y - 10);
        EXPECT_EQ(game.state.horz, 2) << s.label;
    }
}

TEST_F(HandleTest, ADragAlongARowOverTheTilesTurnsOnlyTheRow) {
    enter(Stage::Four);
    layFullBoard();
    // 200 pixels still turn the row by one cell only. The press also arms column 1, but the
    // release comes over column 3, so no column turns and vert is cleared.
    drag(250, 450, 450, 450);  // row 2, from column 1 to column 3
    // Row 2 (the green row) moved right; every other row stayed.
    EXPECT_EQ(at("g4"), (std::pair{200, 400}));
    EXPECT_EQ(at("g1"), (std::pair{300, 400}));
    EXPECT_EQ(at("r1"), (std::pair{200, 300}));
    EXPECT_EQ(at("b3"), (std::pair{400, 500}));
    EXPECT_EQ(game.state.horz, 0);
    EXPECT_EQ(game.state.vert, 0);
}

TEST(BoardRunner, StateShowsEachHandlesPressCoordinateAndArea) {
    auto o = testsupport::defaultOptions();
    o.room = "st4b_room";
    // Lies in row 2 (y from 400) and column 2 (x from 300), so two handles answer: the row's keeps
    // the x of the press, the column's its y.
    const auto r = testsupport::runScript("press 330 420\nframes 1\nstate\n", o);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& s = r.states.at(0);
    EXPECT_EQ(s["global"]["horz"], 2);
    EXPECT_EQ(s["global"]["vert"], 2);
    std::map<std::string, nlohmann::json> byName;
    for (const auto& i : s["instances"]) byName[i["object"]] = i;
    EXPECT_EQ(byName["fingure4_h2_o"]["fields"]["xx1"], 330);
    EXPECT_EQ(byName["fingure4_v2_o"]["fields"]["yy1"], 420);
    EXPECT_EQ(byName["fingure4_h1_o"]["fields"]["xx1"], 0);
    // Left, top, right, bottom: row 2 spans x from 200 to 600, and the handle reaches 60 past
    // either end. The column does the same in y, from 300 - 60 to 700 + 60.
    EXPECT_EQ(byName["fingure4_h2_o"]["bbox"], (nlohmann::json{140, 400, 660, 500}));
    EXPECT_EQ(byName["fingure4_v2_o"]["bbox"], (nlohmann::json{300, 240, 400, 760}));
}

// A laid board in each stage room draws its tiles on their cells.
TEST(BoardRunner, ScreenshotShowsTheTilesOnTheirCells) {
    for (const core::StageDef& s : core::kStages) {
        auto o = testsupport::defaultOptions();
        o.room = s.room;
        std::ostringstream out, err;
        platform::Runner runner(o, out, err);
        // The colour shifts by one with each row and column, so a tile drawn one cell too far
        // along its row or column would show the wrong colour.
        for (int row = 1; row <= s.size; ++row)
            for (int col = 1; col <= s.size; ++col)
                board::createTile(runner.game().engine, {(row + col) % s.size, col}, board::cell(s.stage, row, col));
        const std::string file =
            (std::filesystem::temp_directory_path() / (std::string("quorvane_board_") + s.label + ".png")).string();
        // Only the layout command prints here, so the whole output can be parsed as one JSON
        // document.
        std::istringstream script("frames 1\nlayout\nscreenshot " + file + "\n");
        ASSERT_EQ(runner.run(script), 0) << err.str();
        // Where the layout put the board's well (its cells and a 12-pixel rim).
        nlohmann::json well;
        const nlohmann::json laid = nlohmann::json::parse(out.str());
        for (const auto& i : laid["items"])
            if (i["name"] == "board") well = i["box"];
        ASSERT_FALSE(well.is_null());
        // Screen pixels per board unit: on the 3x3 the well is 300 + 24 = 324 units wide.
        const double k = well[2].get<double>() / (s.size * core::kCellPitch + 24);
        SDL_Surface* img = IMG_Load(file.c_str());
        ASSERT_NE(img, nullptr) << IMG_GetError();
        // Puts the bytes in the order red, green, blue, alpha whatever format the image was loaded
        // in, as the reads through p need.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
        for (int row = 1; row <= s.size; ++row)
            for (int col = 1; col <= s.size; ++col) {
                const Cell c = board::cell(s.stage, row, col);
                // Offset from the first cell, plus the rim of 12, plus 25 into the tile, then
                // scaled: column 2 of the 3x3 is 100 + 12 + 25 = 137 units in. The y goes 82 into
                // the tile.
                const int x = int(well[0].get<double>() + (c.x - s.columnX[0] + 12 + 25) * k);
                const int y = int(well[1].get<double>() + (c.y - s.rowY[0] + 12 + 82) * k);
                const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
                unsigned want = 0;
                // The + 1 skips the character ahead of the hex digits; red is then the top byte,
                // green the middle and blue the low one.
                std::sscanf(board::kColours[(row + col) % s.size].fill + 1, "%x", &want);
                EXPECT_NEAR(p[0], (want >> 16) & 0xff, 3) << s.label << " " << row << "," << col;
                EXPECT_NEAR(p[1], (want >> 8) & 0xff, 3) << s.label << " " << row << "," << col;
                EXPECT_NEAR(p[2], want & 0xff, 3) << s.label << " " << row << "," << col;
            }
        // The conversion made a second surface, so both have to be freed.
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(img);
    }
}

}  // namespace
