// What a screen reader is told: the screen, the goal, each turn, the win,
// and the board read out on request.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "present/announcer.hpp"
#include "solver.hpp"
#include "test_support.hpp"

namespace {

using Said = std::vector<std::string>;

// The streams come before the runner, which is given them, and the runner before the announcer,
// which is given its game. Members are built in the order they are declared, so moving one up
// would hand over something not yet built.
struct Listening {
    std::ostringstream out, err;
    platform::Runner runner;
    present::Announcer announcer;
    explicit Listening(platform::RunnerOptions o)
        : runner(listening(std::move(o)), out, err), announcer(runner.game()) {}
    // Puts the callback into the options on their way to the runner. It keeps `this`, so events go
    // to the announcer of this very object.
    platform::RunnerOptions listening(platform::RunnerOptions o) {
        o.told = [this](const core::Events& e) { announcer.told(e); };
        return o;
    }
    // Runs more of the script, and says what the announcer had to say.
    Said after(const std::string& script, bool readTurnedLine = false) {
        // One runner plays all the scripts given here, so a call goes on from the state the last
        // one left, and a failure prints the errors gathered so far.
        std::istringstream in(script);
        EXPECT_EQ(runner.run(in), 0) << err.str();
        return announcer.observe(readTurnedLine);
    }
    std::string par() const { return std::to_string(runner.game().puzzle.par()->moves); }
};

TEST(Announcer, FollowsTheScreensTheGoalAndEveryTurn) {
    Listening l(testsupport::defaultOptions());
    EXPECT_EQ(l.after("frames 70\n"), Said{"Choose a puzzle: 3 by 3, 4 by 4 or 5 by 5."});
    EXPECT_EQ(l.after("press 360 540\nrelease 360 540\nframes 3\n"), Said{"3 by 3 puzzle. Press Start to begin."});
    // START, with layout 1 and target pattern 1 (green, red, blue by rows).
    const Said started = l.after("press 350 980\nframes 1\nrandom 1\nrandom 1\nframes 2\n");
    // Stops the test if the puzzle has no par, since l.par() below dereferences it.
    ASSERT_TRUE(l.runner.game().puzzle.par());
    EXPECT_EQ(started, Said{"New puzzle. Goal: green row 1, red row 2, blue row 3. Par " + l.par() + "."});
    EXPECT_EQ(l.after("press 300 450\nrelease 360 450\nframes 1\n"), Said{"Row 1 turned right."});
    // Undo is told as the turn that takes the move back: right becomes left.
    EXPECT_EQ(l.after("undo\nframes 1\n"), Said{"Row 1 turned left."});
    EXPECT_EQ(l.after("press 250 550\nrelease 250 490\nframes 1\n"), Said{"Column 1 turned up."});
    // Asked for, a turn is said with what its line holds now.
    const Said read = l.after("press 250 550\nrelease 250 610\nframes 1\n", true);
    EXPECT_EQ(read, Said{"Column 1 turned down. " + present::lineText(l.runner.game(), false, 1)});
    EXPECT_EQ(l.after("frames 30\n"), Said{}) << "nothing new, nothing said";

    // The board is its rows, each its three tiles, colour and symbol.
    const std::string board = present::boardText(l.runner.game());
    std::string rows;
    for (int r = 1; r <= 3; ++r) {
        const std::string row = present::lineText(l.runner.game(), true, r);
        // rfind from position 0 can match at the start alone, so this tests a prefix.
        EXPECT_EQ(row.rfind("Row " + std::to_string(r) + ": ", 0), 0u) << row;
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), 2) << row;
        // Two spaces in the heading, one inside each of the three tiles and one after each of the
        // two commas: 2 + 3 + 2 = 7.
        EXPECT_EQ(std::count(row.begin(), row.end(), ' '), 7) << row;  // "Row n: c s, c s, c s."
        rows += (r > 1 ? " " : "") + row;
    }
    EXPECT_EQ(board, rows);
    EXPECT_EQ(present::lineText(l.runner.game(), false, 2).rfind("Column 2: ", 0), 0u);
    EXPECT_EQ(l.after("press 350 1110\nrelease 350 1110\nframes 3\n"), Said{"Choose a puzzle: 3 by 3, 4 by 4 or 5 by 5."});
    EXPECT_EQ(present::boardText(l.runner.game()), "") << "no board on the menu";
}

TEST(Announcer, TellsTheWinWithItsTimeAndMoves) {
    const core::Stage stage = core::Stage::Three;
    const auto solution = *testsupport::findSolution(stage);
    auto o = testsupport::defaultOptions();
    o.room = "st3b_room";
    Listening l(o);
    l.after("frames 1\n");
    std::string script = testsupport::solutionScript(stage, solution);
    // 9 is the length of "frames 2" with its line end, so the wait lands right after the first
    // such line.
    script.insert(script.find("frames 2\n") + 9, "frames 45\n");  // a second and a half of thought
    Said said;  // listened to after every line, as the page does every frame
    std::istringstream lines(script + "frames 3\n");
    // getline drops the line's end, so it is put back before the line is run.
    for (std::string line; std::getline(lines, line);)
        for (std::string& s : l.after(line + "\n")) said.push_back(std::move(s));
    ASSERT_FALSE(said.empty());
    const std::string moves = std::to_string(solution.moves.size());
    const core::WinSummary& win = *l.runner.game().puzzle.lastWin;
    ASSERT_TRUE(win.par);
    // Signed, as a size is unsigned: 5 moves on a par of 7 must give -2 and read "in par", not
    // wrap to a huge count.
    const long over = long(solution.moves.size()) - *win.par;
    EXPECT_EQ(said.back(), "Solved in 1 second with " + moves + " moves. Par " + std::to_string(*win.par) + ": " +
                               (over <= 0 ? std::string("in par") : std::to_string(over) + " over par") +
                               ". A best time. Fewest moves yet.");
    // An exact count, so a line said twice or a turn left unsaid fails even when the last line is
    // right.
    EXPECT_EQ(said.size(), solution.moves.size() + 2) << "the new puzzle, each turn and the win";
}

TEST(Announcer, AHintedWinSaysSo) {
    const core::Stage stage = core::Stage::Three;
    const auto solution = *testsupport::findSolution(stage);
    auto o = testsupport::defaultOptions();
    o.room = "st3b_room";
    Listening l(o);
    l.after("frames 1\n");
    std::string script = testsupport::solutionScript(stage, solution);
    // The hint key goes in where the test above puts its wait. The script's own turns still solve
    // the puzzle, so having asked is what marks the win.
    script.insert(script.find("frames 2\n") + 9, "key h\n");
    Said said;
    std::istringstream lines(script + "frames 3\n");
    for (std::string line; std::getline(lines, line);)
        for (std::string& s : l.after(line + "\n")) said.push_back(std::move(s));
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find(": with a hint."), std::string::npos) << said.back();
    EXPECT_EQ(said.back().find("best"), std::string::npos) << "a hinted win sets no record: " << said.back();
}

}  // namespace
