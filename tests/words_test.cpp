// The game's words for what a player sees: the status line, the stage
// cards' names with their records, and a won puzzle as a line to share.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "present/words.hpp"
#include "test_support.hpp"

namespace {

TEST(Words, AClockShowsMinutesAndSeconds) {
    const std::pair<long, const char*> cases[] = {{0, "0:00"}, {9, "0:09"}, {41, "0:41"}, {60, "1:00"},
                                                  {725, "12:05"}, {-3, "0:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(present::clockText(seconds), text) << seconds;
}

TEST(Words, ACardIsNamedWithItsRecords) {
    const core::StageDef& three = core::stageDef(core::Stage::Three);
    const struct {
        core::Record record;
        const char* name;
    } cases[] = {
        {{}, "3 by 3 puzzle"},
        {{12, 4, 9, 3}, "3 by 3 puzzle. Best 0:12, fewest 4 moves, 9 solved, 3 in par"},
        {{75, 1, 1, 0}, "3 by 3 puzzle. Best 1:15, fewest 1 move, 1 solved"},
        {{std::nullopt, std::nullopt, 2, 0}, "3 by 3 puzzle. 2 solved"},  // won with hints only
    };
    for (const auto& c : cases) EXPECT_EQ(present::cardName(three, c.record), c.name);
}

TEST(Words, AResultToShare) {
    const auto win = [](core::Stage s, long seconds, long moves, std::optional<int> par, bool proved, bool hint) {
        core::WinSummary w;
        w.stage = s, w.seconds = seconds, w.moves = moves, w.par = par, w.parProved = proved, w.assisted = hint;
        return w;
    };
    EXPECT_EQ(present::shareText(win(core::Stage::Four, 41, 12, 10, true, false)),
              "Quorvane 4x4 \u00b7 12 moves (par 10) \u00b7 0:41");
    EXPECT_EQ(present::shareText(win(core::Stage::Three, 7, 1, std::nullopt, true, false), "https://example.org/q/"),
              "Quorvane 3x3 \u00b7 1 move \u00b7 0:07 https://example.org/q/");
    EXPECT_EQ(present::shareText(win(core::Stage::Five, 130, 16, 14, false, true)),
              "Quorvane 5x5 \u00b7 16 moves (par \u2264 14) \u00b7 2:10 \u00b7 with a hint");
}

// What the header shows, through a whole puzzle: nothing to count before
// START, then the moves, the par and the timer, and the win's words.
TEST(Words, TheStatusLineFollowsThePuzzle) {
    std::ostringstream out, err;
    auto o = testsupport::defaultOptions();
    platform::Runner runner(o, out, err);
    auto run = [&](const std::string& script) {
        std::istringstream in(script);
        ASSERT_EQ(runner.run(in), 0) << err.str();
    };
    run("frames 70\n");
    EXPECT_EQ(present::statusText(runner.game()), "Choose a puzzle: 3 by 3, 4 by 4 or 5 by 5.");
    run("press 360 540\nrelease 360 540\nframes 3\n");
    EXPECT_EQ(present::statusText(runner.game()), "Press Start to begin.");
    run("press 350 980\nframes 1\nrandom 1\nrandom 1\nframes 2\npress 300 450\nrelease 360 450\nframes 75\n");
    const core::Puzzle& p = runner.game().puzzle;
    ASSERT_TRUE(p.par());
    EXPECT_EQ(present::statusText(runner.game()), "Moves 1, par " + std::to_string(p.par()->moves) + ", 0:02");
}

}  // namespace
