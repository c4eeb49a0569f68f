// Hints: the search from any board (shortest on 3x3 and 4x4, checked
// against the search from both ends; proved near the goal on 5x5), a
// search cut into slices that ends as the whole one does, and the coach in
// the running game: par shown at START, a marked move one step nearer, a
// game played by its hints to a win, and what a hint does to the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "ads/recording_service.hpp"
#include "game/quorvane.hpp"
#include "solver/hint.hpp"
#include "solver/solver.hpp"
#include "solver.hpp"
#include "test_support.hpp"

namespace {

using Clock = std::chrono::steady_clock;

solver::Board shuffled(int n, const solver::Goal& g, std::mt19937& rng) {
    solver::Board b = solver::target(n, g);
    std::shuffle(b.colour.begin(), b.colour.begin() + n * n, rng);
    return b;
}

core::Stage stageOfSize(int n) { return n == 3 ? core::Stage::Three : n == 4 ? core::Stage::Four : core::Stage::Five; }

std::vector<solver::Move> hintSearch(solver::LowerBound& bound, const solver::Board& b, const solver::Goal& g,
                                     bool& shortest) {
    solver::HintSearch s(bound);
    s.start(b, g);
    EXPECT_TRUE(s.work(Clock::time_point::max()));
    shortest = s.shortest();
    return s.moves();
}

bool wins(solver::Board b, const solver::Goal& g, const std::vector<solver::Move>& moves) {
    for (const solver::Move& m : moves) b = solver::turned(b, m);
    return solver::solved(b, g);
}

TEST(HintSearch, OnThreeAndFourItFindsAShortestFromAnyBoard) {
    const struct {
        int n, boards;
    } cases[] = {{3, 300}, {4, 40}};
    for (const auto& c : cases) {
        solver::LowerBound bound(c.n);
        std::mt19937 rng(17);
        for (int i = 0; i < c.boards; ++i) {
            const solver::Goal g = solver::patternGoal(stageOfSize(c.n), 1 + i % 4);
            const solver::Board b = shuffled(c.n, g, rng);
            bool shortest = false;
            const auto moves = hintSearch(bound, b, g, shortest);
            const solver::Solution both = solver::shortest(b, g);
            ASSERT_TRUE(both.proved);
            EXPECT_TRUE(shortest) << c.n << "x" << c.n << " board " << i;
            EXPECT_EQ(moves.size(), both.moves.size()) << c.n << "x" << c.n << " board " << i;
            EXPECT_TRUE(wins(b, g, moves)) << c.n << "x" << c.n << " board " << i;
        }
    }
}

TEST(HintSearch, OnFiveItProvesNearTheGoalAndElseFindsAWin) {
    solver::LowerBound bound(5);
    std::mt19937 rng(5);
    for (int i = 0; i < 24; ++i) {
        const solver::Goal g = solver::patternGoal(core::Stage::Five, 1 + i % 4);
        const int scramble = 1 + i % 6;  // moves away from the goal at most
        solver::Board b = solver::target(5, g);
        for (int k = 0; k < scramble; ++k)
            b = solver::turned(b, {rng() % 2 == 0, int(rng() % 5) + 1, rng() % 2 == 0});
        bool shortest = false;
        const auto moves = hintSearch(bound, b, g, shortest);
        EXPECT_TRUE(shortest) << "scrambled by " << scramble;
        EXPECT_EQ(moves.size(), solver::shortest(b, g).moves.size()) << "scrambled by " << scramble;
        EXPECT_TRUE(wins(b, g, moves));
    }
    for (int i = 0; i < 6; ++i) {  // far from the goal: not proved, but a win
        const solver::Goal g = solver::patternGoal(core::Stage::Five, 1 + i % 4);
        const solver::Board b = shuffled(5, g, rng);
        bool shortest = true;
        const auto moves = hintSearch(bound, b, g, shortest);
        EXPECT_FALSE(moves.empty());
        EXPECT_TRUE(wins(b, g, moves)) << "random board " << i;
    }
}

// A search given no time at all goes on a little each call and ends with
// the same answer as one that runs at once: a frame loop can slice it.
TEST(HintSearch, CutIntoSlicesItEndsAsTheWholeSearchDoes) {
    for (int n = 3; n <= 5; ++n) {
        std::mt19937 rng{unsigned(n)};
        const solver::Goal g = solver::patternGoal(stageOfSize(n), 2);
        const solver::Board b = shuffled(n, g, rng);
        solver::LowerBound sliced(n);
        solver::HintSearch s(sliced);
        s.start(b, g);
        int calls = 0;
        while (!s.work(Clock::now())) ++calls;
        if (n > 3) {
            EXPECT_GT(calls, 0) << n << "x" << n << ": the search did stop on the way";
        }
        solver::LowerBound whole(n);
        bool shortest = false;
        EXPECT_EQ(s.moves(), hintSearch(whole, b, g, shortest)) << n << "x" << n;
        EXPECT_EQ(s.shortest(), shortest);
    }
}

// --- the coach in the game ---------------------------------------------------

std::string stageRoom(core::Stage s) { return core::stageDef(s).room; }

testsupport::Move toTestMove(const solver::Move& m) {
    return {m.row ? board::Axis::Row : board::Axis::Column, m.line,
            m.forward ? board::Direction::Forward : board::Direction::Backward};
}

// The moves, each a swipe and a frame.
std::string swipes(core::Stage stage, const std::vector<solver::Move>& moves) {
    testsupport::Solution play{1, 1, {}};
    for (const solver::Move& m : moves) play.moves.push_back(toTestMove(m));
    return testsupport::solutionScript(stage, play).substr(testsupport::solutionScript(stage, {1, 1, {}}).size());
}

// A puzzle started with its layout and pattern, then the moves.
std::string playScript(core::Stage stage, int layout, int pattern, const std::vector<solver::Move>& moves) {
    return "frames 1\n" + testsupport::solutionScript(stage, {layout, pattern, {}}) + swipes(stage, moves);
}

testsupport::ScriptResult run(core::Stage stage, const std::string& script) {
    auto o = testsupport::defaultOptions();
    o.room = stageRoom(stage);
    return testsupport::runScript(script, o);
}

TEST(Coach, StartShowsTheParOfThePuzzleLaid) {
    const struct {
        core::Stage stage;
        int layout, pattern;
    } cases[] = {{core::Stage::Three, 1, 1}, {core::Stage::Four, 9, 3}, {core::Stage::Five, 4, 2}};
    for (const auto& c : cases) {
        const auto r = run(c.stage, playScript(c.stage, c.layout, c.pattern, {}) + "frames 1\nstate\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const solver::Par* par = solver::par(c.stage, c.layout, c.pattern);
        ASSERT_TRUE(par);
        EXPECT_EQ(r.states.back()["puzzle"]["par"], int(par->moves.size()));
        EXPECT_EQ(r.states.back()["puzzle"]["assisted"], false);
        EXPECT_TRUE(r.states.back()["puzzle"]["hint"].is_null());
    }
}

// Off the par's way by a move, a hint marks a move that leaves the board
// one move nearer its goal; on every board, asking again and again and
// making each marked move wins in the fewest moves.
TEST(Coach, EachMarkedMoveBringsTheBoardOneNearerUntilItWins) {
    const struct {
        core::Stage stage;
        int layout, pattern;
        solver::Move astray;
    } cases[] = {{core::Stage::Three, 2, 3, {false, 2, true}}, {core::Stage::Four, 5, 1, {true, 3, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(core::stageDef(c.stage).label);
        const solver::Goal goal = solver::patternGoal(c.stage, c.pattern);
        std::vector<solver::Move> moves{c.astray};
        solver::Board board = solver::turned(solver::layoutBoard(c.stage, c.layout), c.astray);
        const std::size_t fewest = solver::shortest(board, goal).moves.size();
        for (std::size_t step = 0; step < fewest; ++step) {
            const auto r = run(c.stage, playScript(c.stage, c.layout, c.pattern, moves) + "key h\nframes 1\nstate\n");
            ASSERT_EQ(r.status, 0) << r.err;
            const auto& hint = r.states.back()["puzzle"]["hint"];
            ASSERT_TRUE(hint.is_string()) << "step " << step;
            const auto m = solver::parseMove(hint.get<std::string>(), board.n);
            ASSERT_TRUE(m);
            const std::size_t before = solver::shortest(board, goal).moves.size();
            board = solver::turned(board, *m);
            EXPECT_EQ(solver::shortest(board, goal).moves.size(), before - 1) << "step " << step;
            moves.push_back(*m);
        }
        const auto r = run(c.stage, playScript(c.stage, c.layout, c.pattern, {}) + "key h\nframes 1\n" +
                                        swipes(c.stage, moves) + "frames 3\nstate\n");
        const auto& s = r.states.back();
        EXPECT_EQ(s["records"][core::stageDef(c.stage).label]["solved"], 1) << "the game saw a win";
        EXPECT_EQ(s["puzzle"]["moves"], int(moves.size()));
        EXPECT_TRUE(s["records"][core::stageDef(c.stage).label]["best_seconds"].is_null())
            << "a win with hints sets no best time";
        EXPECT_EQ(s["records"][core::stageDef(c.stage).label]["in_par"], 0);
    }
}

// From START on 5x5, where the shortest is out of reach, the hints walk the
// par's own solution: following them wins in par moves.
TEST(Coach, OnFiveTheHintsFromStartFollowThePar) {
    const core::Stage stage = core::Stage::Five;
    const solver::Par* par = solver::par(stage, 7, 4);
    ASSERT_TRUE(par);
    std::string script = playScript(stage, 7, 4, {});
    for (std::size_t k = 0; k < par->moves.size(); ++k) {
        const auto r = run(stage, script + "key h\nframes 1\nstate\n");
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.states.back()["puzzle"]["hint"], solver::text(par->moves[k])) << "move " << k;
        script += swipes(stage, {par->moves[k]});
    }
    const auto r = run(stage, script + "frames 3\nstate\n");
    EXPECT_EQ(r.states.back()["records"]["5x5"]["solved"], 1);
    EXPECT_EQ(r.states.back()["puzzle"]["moves"], int(par->moves.size()));
}

TEST(Coach, AWinInParWithoutHintsIsMarkedInTheRecords) {
    const solver::Par* par = solver::par(core::Stage::Three, 3, 2);
    ASSERT_TRUE(par && par->proved());
    const auto r = run(core::Stage::Three, playScript(core::Stage::Three, 3, 2, par->moves) + "frames 3\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& rec = r.states.back()["records"]["3x3"];
    EXPECT_EQ(rec["in_par"], 1);
    EXPECT_FALSE(rec["best_seconds"].is_null());
}

// The par is a fact of the puzzle: the same win counts in par when the game
// is driven through its engine alone, with no presentation or coach at all.
TEST(Par, AWinCountsInParTheSameWithoutAnyPresentation) {
    const solver::Par* par = solver::par(core::Stage::Three, 3, 2);
    ASSERT_TRUE(par && par->proved());
    const std::string script = playScript(core::Stage::Three, 3, 2, par->moves) + "frames 3\n";
    ads::RecordingService ads;
    game::Quorvane game(ads);
    game.engine.random().seed(1);
    game.start(stageRoom(core::Stage::Three));
    std::istringstream in(script);
    for (std::string cmd; in >> cmd;) {
        if (cmd == "frames") {
            long n = 0;
            in >> n;
            while (n-- > 0) game.engine.step();
        } else if (cmd == "random") {
            int v = 0;
            in >> v;
            game.engine.random().force(v, 0);
        } else {
            engine::Point p;
            in >> p.x >> p.y;
            game.engine.pointer(cmd == "press" ? engine::PointerKind::Press : engine::PointerKind::Release, p);
        }
    }
    const auto withCoach = run(core::Stage::Three, script + "state\n");
    ASSERT_EQ(withCoach.status, 0) << withCoach.err;
    EXPECT_EQ(game.puzzle.records[0].inPar, 1);
    EXPECT_EQ(withCoach.states.back()["records"]["3x3"]["in_par"], game.puzzle.records[0].inPar);
}

TEST(Coach, AHintAskedWithNoPuzzleRunningDoesNothing) {
    const auto r = run(core::Stage::Three, "frames 1\nkey h\nframes 2\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.states.back()["puzzle"]["assisted"], false);
    EXPECT_TRUE(r.states.back()["puzzle"]["hint"].is_null());
}

}  // namespace
