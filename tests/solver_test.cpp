// The solver: its moves as text, its model of a turn against the game's,
// and shortest solutions of every 3x3 puzzle replayed through the game
// itself (its swipes, rotation and win test) to a win.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "solver/solver.hpp"
#include "solver.hpp"
#include "test_support.hpp"

namespace {

TEST(Solver, MovesReadAndWriteAsText) {
    for (const char* s : {"r1+", "r3-", "c2+", "c5-"}) {
        const auto m = solver::parseMove(s, 5);
        ASSERT_TRUE(m) << s;
        EXPECT_EQ(solver::text(*m), s);
    }
    for (const char* bad : {"", "r0+", "r6+", "x1+", "r1", "r1*", "r12+", "c4+ "})
        EXPECT_FALSE(solver::parseMove(bad, 5)) << bad;
    EXPECT_FALSE(solver::parseMove("r4+", 3)) << "no row 4 on 3x3";
}

TEST(Solver, ATurnMovesEachTileOfItsLineOneCellRound) {
    solver::Board b;
    b.n = 3;
    for (int i = 0; i < 9; ++i) b.colour[std::size_t(i)] = std::uint8_t(i);
    const solver::Board right = solver::turned(b, {true, 1, true});
    EXPECT_EQ((std::vector<int>{right.colour[0], right.colour[1], right.colour[2]}), (std::vector<int>{2, 0, 1}));
    const solver::Board up = solver::turned(b, {false, 3, false});
    EXPECT_EQ((std::vector<int>{up.colour[2], up.colour[5], up.colour[8]}), (std::vector<int>{5, 8, 2}));
    EXPECT_EQ(solver::turned(right, {true, 1, false}), b) << "the other way undoes it";
}

// Every 3x3 layout and pattern: a proved shortest solution, which the game
// itself, through its swipe handles, takes to a win in exactly that many moves.
TEST(Solver, EveryThreeByThreePuzzleIsSolvedShortestAndTheGameAgrees) {
    const core::Stage stage = core::Stage::Three;
    for (int layout = 1; layout <= play::kLayoutCount; ++layout)
        for (int pattern = 1; pattern <= play::kPatternCount; ++pattern) {
            SCOPED_TRACE("layout " + std::to_string(layout) + " pattern " + std::to_string(pattern));
            const solver::Solution s =
                solver::shortest(solver::layoutBoard(stage, layout), solver::patternGoal(stage, pattern));
            ASSERT_TRUE(s.proved);
            EXPECT_EQ(int(s.moves.size()), s.lowerBound);
            testsupport::Solution play{layout, pattern, {}};
            for (const solver::Move& m : s.moves)
                play.moves.push_back({m.row ? board::Axis::Row : board::Axis::Column, m.line,
                                      m.forward ? board::Direction::Forward : board::Direction::Backward});
            auto o = testsupport::defaultOptions();
            o.room = "st3b_room";
            const auto r = testsupport::runScript(
                "frames 1\n" + testsupport::solutionScript(stage, play) + "frames 3\nstate\n", o);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.states.back()["records"]["3x3"]["solved"], 1) << "the game saw a win";
            EXPECT_EQ(r.states.back()["puzzle"]["moves"], int(s.moves.size()));
        }
}

// The game's own moves for a stored solution, as a runner script from the
// stage room: START with the puzzle's layout and pattern, then its swipes.
std::string playScript(const solver::Par& p) {
    testsupport::Solution play{p.layout, p.pattern, {}};
    for (const solver::Move& m : p.moves)
        play.moves.push_back({m.row ? board::Axis::Row : board::Axis::Column, m.line,
                              m.forward ? board::Direction::Forward : board::Direction::Backward});
    return "frames 1\n" + testsupport::solutionScript(p.stage, play) + "frames 3\nstate\n";
}

// Every puzzle has a line in the built-in table, and the game itself,
// through its swipe handles, rotation and win test, wins with each stored
// solution in exactly its number of moves.
TEST(ParTable, EveryStoredSolutionWinsInTheGame) {
    const auto& table = solver::parTable();
    EXPECT_EQ(table.size(), 3u * play::kLayoutCount * play::kPatternCount);
    for (const core::StageDef& d : core::kStages)
        for (int layout = 1; layout <= play::kLayoutCount; ++layout)
            for (int pattern = 1; pattern <= play::kPatternCount; ++pattern)
                EXPECT_TRUE(solver::par(d.stage, layout, pattern)) << d.label << " " << layout << " " << pattern;
    for (const solver::Par& p : table) {
        SCOPED_TRACE(solver::parLine(p));
        auto o = testsupport::defaultOptions();
        o.room = core::stageDef(p.stage).room;
        const auto r = testsupport::runScript(playScript(p), o);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.states.back()["records"][core::stageDef(p.stage).label]["solved"], 1) << "the game saw a win";
        EXPECT_EQ(r.states.back()["puzzle"]["moves"], int(p.moves.size()));
    }
}

// The table built into the game, which the build writes as data from the
// table's text, holds every line of that text as the text's reader reads it.
TEST(ParTable, TheBuiltInTableIsTheTextsTable) {
    std::ifstream in(QUORVANE_PAR_TABLE_FILE);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto read = solver::parseParTable(text.str(), error);
    ASSERT_TRUE(read) << error;
    const auto& built = solver::parTable();
    ASSERT_EQ(built.size(), read->size());
    for (std::size_t i = 0; i < built.size(); ++i) {
        EXPECT_EQ(solver::parLine(built[i]), solver::parLine((*read)[i]));
        EXPECT_EQ(built[i].moves, (*read)[i].moves);
    }
}

// The 3x3 and 4x4 minima, proved again from scratch (4x4 takes a few
// seconds), are the stored ones.
TEST(ParTable, TheThreeAndFourMinimaAreProvedAgain) {
    for (const core::Stage stage : {core::Stage::Three, core::Stage::Four})
        for (int layout = 1; layout <= play::kLayoutCount; ++layout)
            for (int pattern = 1; pattern <= play::kPatternCount; ++pattern) {
                const solver::Par* stored = solver::par(stage, layout, pattern);
                ASSERT_TRUE(stored);
                const solver::Solution s =
                    solver::shortest(solver::layoutBoard(stage, layout), solver::patternGoal(stage, pattern));
                ASSERT_TRUE(s.proved) << solver::parLine(*stored);
                EXPECT_TRUE(stored->proved()) << solver::parLine(*stored);
                EXPECT_EQ(int(s.moves.size()), stored->lowerBound) << solver::parLine(*stored);
            }
}

TEST(ParTable, BadLinesAreNamed) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"3x3 1 1", "expected STAGE LAYOUT PATTERN BEST LOWER SECONDS MOVES..."},
        {"6x6 1 1 0 0 0.1", "unknown stage '6x6'"},
        {"3x3 10 1 0 0 0.1", "layout or pattern out of range"},
        {"3x3 1 1 1 1 0.1 r4+", "bad move 'r4+'"},
        {"3x3 1 1 2 2 0.1 r1+", "BEST is not the number of moves"},
        {"3x3 1 1 1 2 0.1 r1+", "LOWER is above BEST"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(solver::parseParLine(c.line, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
    std::string error;
    EXPECT_FALSE(solver::parseParTable("# a comment\n3x3 1 1 0 0 0.000\nnonsense\n", error));
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
}

}  // namespace
