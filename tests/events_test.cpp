// What the rules tell: every START, turn, win, sound and interstitial is
// told once, where it happens, and a fixed play tells a fixed list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "solver.hpp"
#include "test_support.hpp"

namespace {

const std::string kEvents = std::string(QUORVANE_TEST_DIR) + "/golden/events.txt";

// From the splash: the 3x3 card, then three wins of one puzzle, the first
// with a turn taken back, made again, restarted and the restart undone; the
// ad cadence shows the interstitial on the way.
std::string fixedPlay(const testsupport::Solution& solution) {
    const auto [a, b] = testsupport::dragFor(core::Stage::Three, solution.moves.front());
    const std::string first = "press " + std::to_string(a.x) + " " + std::to_string(a.y) + "\nrelease " +
                              std::to_string(b.x) + " " + std::to_string(b.y) + "\nframes 1\n";
    std::string win = testsupport::solutionScript(core::Stage::Three, solution) + "frames 15\n";
    std::string s = "frames 61\npress 360 540\nrelease 360 540\nframes 2\n";
    std::string played = win;
    played.insert(played.find("frames 2\n") + 9, first + "undo\nredo\nrestart\nundo\nframes 1\nundo\nframes 1\n");
    return s + played + win + win;
}

TEST(Events, AFixedPlayTellsEachThingTheRulesDoOnce) {
    const auto solution = *testsupport::findSolution(core::Stage::Three);
    std::vector<std::string> told;
    auto o = testsupport::defaultOptions();
    o.told = [&](const core::Events& events) {
        for (const core::Event& e : events) told.push_back(core::describe(e));
    };
    const auto r = testsupport::runScript(fixedPlay(solution), o);
    ASSERT_EQ(r.status, 0) << r.err;
    if (std::getenv("QUORVANE_RECORD_EVENTS")) {
        std::ofstream out(kEvents);
        for (const std::string& l : told) out << l << "\n";
        GTEST_SKIP() << "recorded " << kEvents;
    }
    std::ifstream golden(kEvents);
    ASSERT_TRUE(golden) << kEvents << " is missing; record it with QUORVANE_RECORD_EVENTS=1";
    std::vector<std::string> expected;
    for (std::string l; std::getline(golden, l);) expected.push_back(l);
    EXPECT_EQ(told, expected);
}

}  // namespace
