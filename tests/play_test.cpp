// One puzzle from START to the win: layouts, timer, sample and win test,
// win celebration and the ad cadence.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/recording_service.hpp"
#include "board/tiles.hpp"
#include "game/quorvane.hpp"
#include "core/stages.hpp"
#include "play/layouts.hpp"
#include "play/patterns.hpp"
#include "play/play.hpp"
#include "solver.hpp"
#include "test_support.hpp"

namespace {

using board::Axis;
using board::Kind;
using core::Stage;
using testsupport::Move;

// Runs the real game on a recording ad service and steps its engine by hand, so a test can say in
// exactly which frame something happens. Input is queued first and takes effect in the next step.
class PlayTest : public ::testing::Test {
protected:
    PlayTest() {
        game.engine.soundSink = [this](const std::string& s) { sounds.push_back(s); };
    }
    const core::StageDef& def() const { return core::stageDef(stage); }
    // The stage is set before the room is started, because def() reads it; the other helpers work
    // on the same stage.
    void enter(Stage s) {
        stage = s;
        game.start(def().room);
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) game.engine.step();
    }
    // Presses START; the press is taken in the next frame, which this runs.
    void pressStart() {
        const engine::Placement p = play::startPlacement(stage);
        game.engine.pointer(engine::PointerKind::Press, {p.x, p.y});
        frames();
    }
    // START with the layout and the pattern chosen, then on to the frame
    // in which the board is laid.
    void startPuzzle(int layout, int pattern) {
        // The press has its own frame F first. The layout and then the pattern are drawn in F + 1,
        // so they are forced in that order, and the board is laid in F + 2.
        pressStart();
        game.engine.random().force(layout);
        game.engine.random().force(pattern);
        frames(2);
    }
    // A drag of 60 pixels along the line, from the middle of the board.
    void swipe(const Move& m) {
        // Press and release are both queued before the single step, so the whole drag is over in
        // one frame.
        const auto [from, to] = testsupport::dragFor(stage, m);
        game.engine.pointer(engine::PointerKind::Press, from);
        game.engine.pointer(engine::PointerKind::Release, to);
        frames();
    }
    // The instances belong to the engine. Fetch them again after a step that may remove them
    // rather than keeping the pointers.
    std::vector<const engine::Instance*> all(const std::string& name) const {
        std::vector<const engine::Instance*> out;
        for (const engine::Instance* i : game.engine.instances())
            if (i->objectName() == name) out.push_back(i);
        return out;
    }
    int count(const std::string& name) const { return int(all(name).size()); }
    // Gives an empty map unless there is exactly one sample of the stage. Reading a missing name
    // through [] then yields 0, so a test that expects 0 should also know that the sample is
    // there.
    std::map<std::string, int> sampleFields() const {
        std::map<std::string, int> f;
        auto s = all(def().sample);
        if (s.size() != 1) return f;
        engine::FieldList list;
        s[0]->fields(list);
        for (auto& [k, v] : list) f[k] = v;
        return f;
    }
    std::vector<const engine::Instance*> tiles() const {
        std::vector<const engine::Instance*> out;
        for (const engine::Instance* i : game.engine.instances())
            if (board::tileKind(*i)) out.push_back(i);
        return out;
    }
    // The kind on each cell, row by row, as the layout table writes it.
    std::vector<std::string> boardRows() const {
        // A tile counts only if it stands exactly on the cell's coordinates; one that is a pixel
        // off leaves "--" there. Cells are joined by spaces, so a row of a 3x3 board reads "b2 b1
        // r3".
        std::vector<std::string> rows;
        for (int row = 1; row <= def().size; ++row) {
            std::string line;
            for (int col = 1; col <= def().size; ++col) {
                const board::Cell c = board::cell(stage, row, col);
                std::string here = "--";
                for (const engine::Instance* t : tiles())
                    if (t->x == c.x && t->y == c.y) here = t->objectName();
                line += (col > 1 ? " " : "") + here;
            }
            rows.push_back(line);
        }
        return rows;
    }
    std::vector<std::string> adOps() const {
        std::vector<std::string> ops;
        for (const auto& c : ads.calls()) ops.push_back(c.op);
        return ops;
    }
    int calls(const std::string& op) const {
        const auto ops = adOps();
        return int(std::count(ops.begin(), ops.end(), op));
    }
    int shows() const { return calls("show_interstitial"); }
    // Plays a real win: START, the solution's swipes; stops in the frame of
    // the win.
    void playWin(const testsupport::Solution& s) {
        // Forces the layout and pattern that the solution was found for, as its swipes fit no
        // other. The check before each swipe makes sure that no earlier one has already won;
        // whether the last one did is left to the caller.
        startPuzzle(s.layout, s.pattern);
        for (const Move& m : s.moves) {
            ASSERT_EQ(count(def().win), 0) << "won before the last swipe";
            swipe(m);
        }
    }
    // Solutions are found once for each stage and kept for all tests. A map does not move its
    // entries, so a reference stays good when other stages are added. The search must succeed, as
    // its result is used unchecked.
    static const testsupport::Solution& solution(Stage s) {
        static std::map<Stage, testsupport::Solution> cache;
        auto it = cache.find(s);
        if (it == cache.end()) it = cache.emplace(s, *testsupport::findSolution(s)).first;
        return it->second;
    }

    // Comes before the game, which is built with a reference to it and so has to be destroyed
    // first.
    ads::RecordingService ads;
    game::Quorvane game{ads};
    Stage stage = Stage::Three;
    std::vector<std::string> sounds;
};

// --- layouts -------------------------------------------------------------------

TEST_F(PlayTest, EveryLayoutIsAFullScrambledBoard) {
    for (const core::StageDef& s : core::kStages) {
        const int n = s.size;
        for (int k = 1; k <= play::kLayoutCount; ++k) {
            const auto rows = play::layoutKinds(s.stage, k);
            const std::string where = std::string(s.label) + " layout " + std::to_string(k);
            ASSERT_EQ(int(rows.size()), n) << where;
            std::set<std::string> kinds;
            for (const auto& row : rows) {
                ASSERT_EQ(int(row.size()), n) << where;
                for (const Kind& kind : row) kinds.insert(board::kindName(kind));
            }
            std::set<std::string> stageKinds;
            for (const Kind& kind : board::kindSet(s.stage)) stageKinds.insert(board::kindName(kind));
            // Comparing sets alone would let a kind appear twice, but the size checks above leave
            // n * n cells. With as many kinds in the stage, all of them can be present only if
            // none repeats.
            EXPECT_EQ(kinds, stageKinds) << where << ": every kind of the stage exactly once";

            // A line of a single colour would be partly solved from the start, so each row and
            // each column needs at least two.
            for (int line = 0; line < n; ++line) {
                std::set<int> rowColours, colColours;
                for (int i = 0; i < n; ++i) {
                    rowColours.insert(rows[line][i].colour);
                    colColours.insert(rows[i][line].colour);
                }
                EXPECT_GT(rowColours.size(), 1u) << where << " row " << line + 1 << " is one colour";
                EXPECT_GT(colColours.size(), 1u) << where << " column " << line + 1 << " is one colour";
                for (int i = 0; i < n; ++i) {
                    // On 4x4 a row holds a single index, such as "g4 p4 b4 r4" in row 4 of layout
                    // 2. On 5x5 a column does, so a top row reads "b1 g2 p3 p4 r5".
                    if (s.stage == Stage::Four) {
                        EXPECT_EQ(rows[line][i].index, line + 1) << where;
                    }
                    if (s.stage == Stage::Five) {
                        EXPECT_EQ(rows[i][line].index, line + 1) << where;
                    }
                }
            }
        }
    }
}

TEST_F(PlayTest, NoFreshLayoutMatchesAnyPatternOfItsStage) {
    for (const core::StageDef& s : core::kStages)
        for (int k = 1; k <= play::kLayoutCount; ++k) {
            // No room has been started, so after this the engine holds nothing but the tiles laid
            // next, which lets the instance count stand for the tile count.
            board::removeAllTiles(game.engine);
            play::layOut(game.engine, s.stage, k);
            ASSERT_EQ(int(game.engine.instances().size()), s.size * s.size);
            for (int number = 1; number <= play::kPatternCount; ++number) {
                // One flag for each kind, 1 when it stands in its line. The pattern matches when
                // all are 1, so a fresh board must have at least one 0.
                const auto flags = play::presenceFlags(game.engine, play::pattern(s.stage, number));
                EXPECT_NE(std::count(flags.begin(), flags.end(), 1), long(flags.size()))
                    << s.label << " layout " << k << " matches pattern " << number;
            }
        }
}

TEST_F(PlayTest, LayingALayoutPutsItsKindsOnTheirCells) {
    enter(Stage::Four);
    play::layOut(game.engine, stage, 2);
    EXPECT_EQ(boardRows(), (std::vector<std::string>{"g1 r1 b1 p1", "r2 b2 p2 g2", "b3 r3 p3 g3", "g4 p4 b4 r4"}));
    // Laying the same number again after clearing must give the same board: the layout comes from
    // its table and not from a draw.
    const auto first = boardRows();
    board::removeAllTiles(game.engine);
    play::layOut(game.engine, stage, 2);
    EXPECT_EQ(boardRows(), first);
}

// --- the START timeline ------------------------------------------------------------

TEST_F(PlayTest, StartRunsFrameByFrame) {
    enter(Stage::Three);
    EXPECT_EQ(count("time3"), 0);
    // Laid by hand to show that the press leaves the old board standing in its own frame and that
    // it goes only in the next.
    play::layOut(game.engine, stage, 1);  // an old board still standing
    const auto old = boardRows();

    pressStart();  // frame F
    EXPECT_EQ(game.state.look, 1);
    EXPECT_EQ(game.state.time1, 0);
    EXPECT_EQ(count("time3"), 1);
    EXPECT_EQ(count("sample_9_o"), 0);
    EXPECT_EQ(boardRows(), old);
    EXPECT_EQ(sounds, std::vector<std::string>{"click_s"});

    // Queued after the press's frame because both draws happen in the next one, the layout first.
    game.engine.random().force(7);  // the layout
    game.engine.random().force(3);  // the pattern
    frames();                       // F + 1
    EXPECT_TRUE(tiles().empty());
    EXPECT_EQ(game.state.num, 7);
    ASSERT_EQ(count("sample_9_o"), 1);
    const engine::Instance* sample = all("sample_9_o")[0];
    EXPECT_EQ(sample->x, 150);
    EXPECT_EQ(sample->y, 250);
    EXPECT_EQ(sampleFields()["num"], 3);
    EXPECT_EQ(sampleFields()["rv1"], 0);
    // The sample already knows its pattern here, but it has no picture until the board is laid a
    // frame later. With no tiles on the board it must not report a win either.
    EXPECT_TRUE(sample->sprite.name.empty());
    EXPECT_EQ(count("win_o"), 0);

    frames();  // F + 2
    EXPECT_EQ(boardRows(), (std::vector<std::string>{"b2 b1 r3", "r1 g3 g2", "b3 g1 r2"}));
    EXPECT_EQ(all("sample_9_o")[0]->sprite.name, "sprite18");
    EXPECT_EQ(all("sample_9_o")[0]->sprite.speed, 1);
    EXPECT_EQ(count("win_o"), 0);
    EXPECT_EQ(sampleFields()["num"], 3);

    // Two frames have run since the press, so 27 more reach F + 29, the last one still at 0. The
    // timer counts one for every 30 frames from the press.
    frames(27);  // F + 29
    EXPECT_EQ(game.state.time1, 0);
    frames();  // F + 30
    EXPECT_EQ(game.state.time1, 1);
    frames(30);
    EXPECT_EQ(game.state.time1, 2);
}

TEST_F(PlayTest, TwoPressesInARowGiveOneBoardOneSampleOneTimer) {
    for (const core::StageDef& s : core::kStages) {
        enter(s.stage);
        pressStart();
        // Layout 4 is queued for the first press and 6 for the second, whose press comes one frame
        // later. The 6 checked at the end shows that the second START decides the board.
        game.engine.random().force(4);
        pressStart();
        game.engine.random().force(6);
        frames(3);
        EXPECT_EQ(int(tiles().size()), s.size * s.size) << s.label;
        EXPECT_EQ(count(s.sample), 1) << s.label;
        EXPECT_EQ(count(s.timer), 1) << s.label;
        EXPECT_EQ(game.state.num, 6) << s.label;
    }
}

TEST_F(PlayTest, APressDuringAPuzzleAbandonsIt) {
    enter(Stage::Five);
    startPuzzle(2, 1);
    // The board was laid at F + 2, so this reaches F + 72, in which two full counts of 30 frames
    // fit.
    frames(70);
    EXPECT_EQ(game.state.time1, 2);
    swipe({Axis::Row, 1, board::Direction::Forward});
    pressStart();
    // The press's own frame already sets the timer back and removes the old sample; the new sample
    // and board follow in the two frames after it.
    EXPECT_EQ(game.state.time1, 0);
    EXPECT_EQ(count("sample_25_o"), 0);
    game.engine.random().force(9);
    game.engine.random().force(4);
    frames(2);
    EXPECT_EQ(count("win_25_o"), 0);
    EXPECT_EQ(sampleFields()["num"], 4);
    EXPECT_EQ(all("sample_25_o")[0]->sprite.name, "sprite28");
    EXPECT_EQ(boardRows()[0], "b1 g2 p3 p4 r5");
}

TEST_F(PlayTest, EachPressDrawsALayoutAndAPatternWithItsPicture) {
    enter(Stage::Four);
    std::set<int> layouts, patterns;
    // Nothing is forced here. If the nine layouts are equally likely, a given one is missing from
    // 80 draws about once in 12,000 runs. Comparing whole sets also shows that no number outside 1
    // to 9 or 1 to 4 is drawn.
    for (int i = 0; i < 80; ++i) {
        pressStart();
        frames(2);
        layouts.insert(game.state.num);
        const int number = sampleFields()["num"];
        patterns.insert(number);
        EXPECT_EQ(all("sample_16_o")[0]->sprite.name, play::pattern(stage, number).picture);
    }
    EXPECT_EQ(layouts, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(patterns, (std::set<int>{1, 2, 3, 4}));
}

// --- the win test ----------------------------------------------------------------

class WinTest : public PlayTest {
protected:
    // A sample of the stage testing pattern `number`, on an empty board.
    void sampleWith(int number) {
        // Clears the tiles and the previous sample so that the helper can be called again in a
        // loop. The number must be forced before the sample is created, since the new sample takes
        // its pattern from that draw.
        board::removeAllTiles(game.engine);
        game.engine.removeAll(game.engine.typeId(def().sample));
        game.engine.random().force(number);
        game.engine.create(def().sample, def().sampleX, def().sampleY);
    }
    // Lays the pattern's solved board, each line's tiles in the given order
    // of indices.
    void laySolved(const play::Pattern& p, const std::vector<int>& order) {
        // c is a colour and lineOf[c] its line, counted from 1; k is the place along the line.
        // With 4x4 pattern 2, whose blues belong in column 1, and the order 1 2 3 4, b3 lands in
        // row 3 of column 1.
        const int n = def().size;
        for (int c = 0; c < n; ++c)
            for (int k = 0; k < n; ++k) {
                const int line = p.lineOf[c];
                const board::Cell cell =
                    p.lines == Axis::Row ? board::cell(stage, line, k + 1) : board::cell(stage, k + 1, line);
                board::createTile(game.engine, {c, order[k]}, cell);
            }
    }
};

TEST_F(WinTest, TilesInTheirLinesMatchInAnyOrder) {
    for (const play::Pattern& p : play::kPatterns) {
        enter(p.stage);
        const int n = def().size;
        std::vector<int> order(n);
        // Reversed and then turned by one, a line of four becomes 3 2 1 4, neither rising nor
        // falling, so a match cannot depend on the indices being in sequence.
        for (int i = 0; i < n; ++i) order[i] = n - i;  // reversed
        std::rotate(order.begin(), order.begin() + 1, order.end());
        sampleWith(p.number);
        laySolved(p, order);
        frames();
        EXPECT_EQ(count(def().win), 1) << p.picture;
        // On the win the sample's num drops to 0 while the flags stay at 1. The five frames
        // further down check that the board, still solved, does not start a second win.
        EXPECT_EQ(sampleFields()["num"], 0) << p.picture;
        for (auto& [name, v] : sampleFields())
            if (name != "num") {
                EXPECT_EQ(v, 1) << p.picture << " " << name;
            }
        frames(5);
        EXPECT_EQ(count(def().win), 1) << "one win celebration only";
    }
}

TEST_F(WinTest, ThreeByThreePatternOneWithGreensReversedOnTop) {
    enter(Stage::Three);
    sampleWith(1);
    // Written out in pixels instead of through laySolved, so this case does not lean on the
    // pattern table or on cell(). Cells are 100 apart, starting at 200, 400.
    for (auto [k, x, y] : std::vector<std::tuple<const char*, int, int>>{
             {"g3", 200, 400}, {"g1", 300, 400}, {"g2", 400, 400}, {"r2", 200, 500}, {"r3", 300, 500},
             {"r1", 400, 500}, {"b1", 200, 600}, {"b3", 300, 600}, {"b2", 400, 600}})
        board::createTile(game.engine, *board::kindFromName(k), {x, y});
    frames();
    EXPECT_EQ(count("win_o"), 1);
}

TEST_F(WinTest, OneKindOutOfPlaceMissingOrOffTheBoardIsNoMatch) {
    // On 4x4 pattern 2 (columns: blue 1, red 2, green 3, purple 4), each
    // case spoils a solved board; the named kinds' flags drop to 0.
    struct Case {
        const char* what;
        std::function<void(engine::Instance& b3, engine::Instance& r3)> spoil;
        std::set<std::string> zero;
    };
    // Each spoiler gets b3 and r3 of a solved board. They stand in the same row, so swapping x
    // alone puts each in the other's column; only the kinds named last may lose their flag.
    const Case cases[] = {
        {"b3 and r3 swapped across their columns", [](auto& b3, auto& r3) { std::swap(b3.x, r3.x); }, {"bv3", "rv3"}},
        {"b3 taken off the board", [this](auto& b3, auto&) { game.engine.remove(b3); }, {"bv3"}},
        // In its column, but below the last row: no cell of the board.
        {"b3 in its column below the board", [](auto& b3, auto&) { b3.y = 700; }, {"bv3"}},
        {"b3 one pixel off its cell", [](auto& b3, auto&) { b3.x += 1; }, {"bv3"}},
    };
    enter(Stage::Four);
    const play::Pattern& p = play::pattern(stage, 2);
    for (const Case& c : cases) {
        // Every case starts from a new sample and board, so the damage done by one does not reach
        // the next.
        sampleWith(2);
        laySolved(p, {1, 2, 3, 4});
        engine::Instance* b3 = nullptr;
        engine::Instance* r3 = nullptr;
        // Looked up anew in each case, because the tiles of the case before have been removed.
        board::forEachTile(game.engine, *board::kindFromName("b3"), [&](engine::Instance& t) { b3 = &t; });
        board::forEachTile(game.engine, *board::kindFromName("r3"), [&](engine::Instance& t) { r3 = &t; });
        // Spoiled before any frame runs; a single step on the solved board would already start the
        // win.
        c.spoil(*b3, *r3);
        frames(2);
        EXPECT_EQ(count("win_16_o"), 0) << c.what;
        // The sample keeps its pattern number, so it goes on testing after a failed match.
        EXPECT_EQ(sampleFields()["num"], 2) << c.what;
        for (auto& [name, v] : sampleFields())
            if (name != "num") {
                EXPECT_EQ(v, c.zero.count(name) ? 0 : 1) << c.what << ": " << name;
            }
    }
}

TEST_F(WinTest, AnEmptyBoardHasEveryFlagAtZero) {
    enter(Stage::Five);
    sampleWith(3);
    frames(2);
    for (auto& [name, v] : sampleFields()) EXPECT_EQ(v, name == "num" ? 3 : 0) << name;
    // One flag for each of the 25 kinds, and num.
    EXPECT_EQ(sampleFields().size(), 26u);
}

// --- real wins -------------------------------------------------------------------

TEST_F(PlayTest, RealWinsOnEveryStageFreezeTheBoardAndFlashIt) {
    for (const core::StageDef& s : core::kStages) {
        enter(s.stage);
        // Starts the ad counter at 1, so this win only takes it to 2 and no interstitial comes
        // into the flash.
        game.state.admoby = 1;
        const auto& solution = PlayTest::solution(s.stage);
        playWin(solution);
        // The swipe that completed the pattern started the win in its frame.
        ASSERT_EQ(count(s.win), 1) << s.label;
        EXPECT_EQ(game.state.look, 0);
        EXPECT_EQ(game.state.timelock, 1);
        EXPECT_EQ(sampleFields()["num"], 0);
        EXPECT_EQ(sounds.back(), "win_s");
        for (const engine::Instance* t : tiles()) EXPECT_EQ(t->sprite.name, "white_s") << s.label;

        // Frozen: no swipe moves anything, the timer stops where it was.
        const auto frozen = boardRows();
        // Read after the win, so the later comparison shows that the timer has stopped, not merely
        // that it is slow.
        const int time = game.state.time1;
        swipe({Axis::Row, 1, board::Direction::Forward});
        EXPECT_EQ(boardRows(), frozen);
        // The swipe above took one frame, so eight more make nine since the win's. The tiles get
        // their colours back in the next, and the win is counted for the ads by then.
        frames(8);  // the 10th frame after the win
        for (const engine::Instance* t : tiles()) EXPECT_EQ(t->sprite.name, "white_s") << s.label;
        frames();
        for (const engine::Instance* t : tiles())
            EXPECT_EQ(t->sprite.name, board::colourSprite(*board::kindFromName(t->objectName()))) << s.label;
        EXPECT_EQ(game.state.admoby, 2);
        frames(60);
        EXPECT_EQ(game.state.time1, time);
        EXPECT_EQ(count(s.win), 1);

        // The next START thaws the board and counts from 0 again.
        pressStart();
        EXPECT_EQ(game.state.look, 1);
        EXPECT_EQ(count(s.win), 0);
        // The press was frame F, so this is F + 32: past the first count at F + 30 and short of
        // the second.
        frames(32);
        EXPECT_EQ(game.state.time1, 1);
        EXPECT_EQ(int(tiles().size()), s.size * s.size);
    }
}

TEST_F(PlayTest, StartDuringTheFlashCancelsTheWin) {
    enter(Stage::Three);
    // At 3 this win would show an interstitial if it ran its course, so the absence of a show
    // below proves that it was cancelled.
    game.state.admoby = 3;
    playWin(solution(stage));
    frames(3);
    pressStart();
    EXPECT_EQ(count("win_o"), 0);
    for (const engine::Instance* t : tiles()) EXPECT_EQ(t->sprite.name, "white_s");  // still there, still white
    // The usual START order: the old tiles go in the frame after the press, and the new board, in
    // its colours, comes one frame later.
    frames();
    EXPECT_TRUE(tiles().empty());
    frames();
    for (const engine::Instance* t : tiles()) EXPECT_NE(t->sprite.name, "white_s");
    // Runs well past the tenth frame after the win, when it would have been counted.
    frames(20);
    EXPECT_EQ(game.state.admoby, 3) << "the cancelled win is not counted";
    EXPECT_EQ(shows(), 0);
}

TEST_F(PlayTest, TheTimerFreezesAtTheWinAndOnlyANewOneCounts) {
    enter(Stage::Four);
    startPuzzle(1, 1);
    frames(40);
    // The win is created directly, so the timer can be tested without solving a board.
    game.engine.create("win_16_o", 0, 0);
    const int frozen = game.state.time1;
    frames(90);
    EXPECT_EQ(game.state.time1, frozen);
    // Clearing the lock by hand must not set the timer going again; it takes a new START to count.
    game.state.timelock = 0;  // a stopped timer does not start again
    frames(60);
    EXPECT_EQ(game.state.time1, frozen);
    // The timer's text shows the state's value, so a number set by hand has to appear in the next
    // frame's draw list.
    game.state.time1 = 1234;
    frames();
    bool drawn = false;
    for (const auto& item : game.engine.drawList())
        if (auto* t = std::get_if<engine::TextDraw>(&item); t && t->text == "1234") {
            drawn = true;
            EXPECT_EQ(t->x, 500);
            EXPECT_EQ(t->y, 150);
        }
    EXPECT_TRUE(drawn);
}

TEST_F(PlayTest, TheWinClearsTheArmedRowOnlyWithASamplePresent) {
    enter(Stage::Five);
    game.state.horz = 3;
    // Both are set so that the test can tell them apart: the win resets horz and leaves vert
    // alone, and it does even that only when a sample of its stage exists at the moment it is
    // created.
    game.state.vert = 4;
    game.engine.create("win_25_o", 0, 0);
    EXPECT_EQ(game.state.horz, 3) << "no sample of its stage";
    game.engine.create("sample_25_o", 150, 175);
    game.engine.create("win_25_o", 0, 0);
    EXPECT_EQ(game.state.horz, 0);
    EXPECT_EQ(game.state.vert, 4);
}

// --- the ad cadence -------------------------------------------------------------

TEST_F(PlayTest, EveryThirdWinShowsAnInterstitialAndTheNextIsLoaded) {
    enter(Stage::Three);
    // The controller loads an interstitial by itself at the beginning. Letting that pass first
    // keeps it out of the loads counted for each win.
    frames(12);  // past the controller's own first load
    game.state.admoby = 1;
    struct Row {
        // atAlarm is the counter just after the win is created, afterAlarm ten frames later, and
        // afterRerun another 50 frames on. shown is 1 if the win brought up an interstitial.
        int atAlarm, shown, afterAlarm, afterRerun;
    };
    // A counter of 1 goes to 2 and 2 goes to 3. At 3 the interstitial is shown and the counter
    // falls to 0, and the re-run lifts it to 1, so the cycle repeats every three wins.
    const Row cadence[] = {{1, 0, 2, 2}, {2, 0, 3, 3}, {3, 1, 0, 1}, {1, 0, 2, 2}, {2, 0, 3, 3}, {3, 1, 0, 1}};
    int win = 0;
    for (const Row& r : cadence) {
        ++win;
        pressStart();
        frames(2);
        game.engine.create("win_o", 0, 0);
        EXPECT_EQ(game.state.admoby, r.atAlarm) << "win " << win;
        const int before = shows();
        // Taken before the alarm, so the count at the end covers the whole 60 frames. A win that
        // shows an interstitial must load exactly one for next time, the others none.
        const int loadsBefore = calls("load_interstitial");
        frames(10);
        EXPECT_EQ(shows() - before, r.shown) << "win " << win;
        EXPECT_EQ(game.state.admoby, r.afterAlarm) << "win " << win;
        frames(50);
        EXPECT_EQ(game.state.admoby, r.afterRerun) << "win " << win;
        const int loads = calls("load_interstitial") - loadsBefore;
        EXPECT_EQ(loads, r.shown) << "win " << win << ": the re-run loads the next interstitial";
    }
}

TEST_F(PlayTest, StartBetweenTheShowAndItsRerunLeavesTheCounterAtZero) {
    enter(Stage::Three);
    game.state.admoby = 3;
    game.engine.create("win_o", 0, 0);
    frames(10);
    EXPECT_EQ(shows(), 1);
    // Comes after the show and before the re-run. START removes the win, so nothing is left to
    // lift the counter from 0 to 1.
    pressStart();
    frames(60);
    EXPECT_EQ(game.state.admoby, 0);
    // From 0 the cycle takes one win more: 0 to 1, 1 to 2, 2 to 3, then the show at 3, hence the
    // second show at the fourth win.
    for (int win = 1; win <= 4; ++win) {
        game.engine.create("win_o", 0, 0);
        // One frame more than the 60 the cadence test needs to see the re-run finished.
        frames(61);
        EXPECT_EQ(shows(), win == 4 ? 2 : 1) << "win " << win;
        pressStart();
    }
}

TEST(PlayRunner, AWholePuzzlePlaysThroughTheRunner) {
    const auto& s = core::stageDef(Stage::Four);
    const auto solution = *testsupport::findSolution(Stage::Four);
    std::string script = testsupport::solutionScript(Stage::Four, solution);
    const std::string firstState = "frames 2\n";
    // The solution's script must contain this text; its first "frames 2" is taken as the wait
    // after START, so the first state shows the board before any swipe. The second state follows
    // the last swipe and the third comes ten frames later.
    script.insert(script.find(firstState) + firstState.size(), "state\n");
    script += "state\nframes 10\nstate\n";
    auto o = testsupport::defaultOptions();
    o.room = s.room;
    const auto r = testsupport::runScript(script, o);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    auto objects = [](const nlohmann::json& st) {
        // A multiset keeps repeated names, so count() can tell one win object from two.
        std::multiset<std::string> names;
        for (const auto& i : st["instances"]) names.insert(i["object"].get<std::string>());
        return names;
    };
    EXPECT_EQ(objects(r.states[0]).count("win_16_o"), 0u);
    EXPECT_EQ(objects(r.states[1]).count("win_16_o"), 1u);
    EXPECT_EQ(r.states[1]["global"]["look"], 0);
    bool won = false;
    for (const auto& e : r.states[1]["events"]) won = won || (e["kind"] == "sound" && e["name"] == "win_s");
    EXPECT_TRUE(won);
    auto drawnCount = [](const nlohmann::json& st, const std::string& sprite) {
        int n = 0;
        // Not everything drawn has a sprite. The key is tested first because reading a missing one
        // from a const json object is not allowed.
        for (const auto& d : st["drawn"]) n += d.contains("sprite") && d["sprite"] == sprite;
        return n;
    };
    // The white flash covers all 16 tiles of the 4x4 board in the frame of the win. Ten frames
    // later it is over and the four reds are drawn in their own colour again.
    EXPECT_EQ(drawnCount(r.states[1], "white_s"), 16);
    EXPECT_EQ(drawnCount(r.states[1], "red_s"), 0);
    EXPECT_EQ(drawnCount(r.states[2], "white_s"), 0);
    EXPECT_EQ(drawnCount(r.states[2], "red_s"), 4);
}

}  // namespace
