// A million frames of seeded random play over every stage, checking the
// game's invariants after each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "ads/recording_service.hpp"
#include "game/quorvane.hpp"
#include "invariants.hpp"
#include "platform/headless/runner.hpp"
#include "play_driver.hpp"
#include "solver.hpp"
#include "test_support.hpp"

namespace {

TEST(Soak, AMillionFramesOfRandomPlayKeepEveryInvariant) {
    ads::RecordingService ads;
    game::Quorvane game(ads);
    game.engine.random().seed(20261223);
    std::mt19937 rng(7);
    auto next = [&] { return std::uint32_t(rng()); };
    game.start();
    std::map<std::string, long> framesIn;
    long frame = 0;
    int wins = 0;
    // Now and then a real win: START with a solvable layout and pattern,
    // then the solution's swipes, one a frame.
    std::map<core::Stage, testsupport::Solution> solutions;
    for (const core::StageDef& d : core::kStages) solutions[d.stage] = *testsupport::findSolution(d.stage);
    std::deque<testsupport::Move> script;
    const core::StageDef* scripted = nullptr;
    while (frame < 1'000'000) {
        const core::StageDef* stage = core::stageOfRoom(game.engine.room());
        if (stage != scripted) script.clear();
        int run = 1;
        if (!script.empty()) {
            const auto [from, to] = testsupport::dragFor(stage->stage, script.front());
            script.pop_front();
            game.engine.pointer(engine::PointerKind::Press, from);
            game.engine.pointer(engine::PointerKind::Release, to);
        } else if (stage && rng() % 150 == 0) {
            const testsupport::Solution& sol = solutions[stage->stage];
            const engine::Placement p = play::startPlacement(stage->stage);
            game.engine.pointer(engine::PointerKind::Press, {p.x, p.y});
            game.engine.random().force(sol.layout);
            game.engine.random().force(sol.pattern);
            script.assign(sol.moves.begin(), sol.moves.end());
            scripted = stage;
            run = 3;
        } else {
            run = testsupport::queueAction(game, next);
        }
        for (int i = 0; i < run && frame < 1'000'000; ++i, ++frame) {
            const bool before = game.state.look == 1;
            game.engine.step();
            if (before && game.state.look == 0) ++wins;
            ++framesIn[game.engine.room()];
            const std::string broken = testsupport::checkInvariants(game);
            ASSERT_EQ(broken, "") << "frame " << game.engine.frame();
        }
    }
    for (const char* room : {"menu_room", "st3b_room", "st4b_room", "st5b_room"})
        EXPECT_GT(framesIn[room], 10000) << room;
    EXPECT_GT(wins, 100);
    RecordProperty("wins", wins);
}

}  // namespace

namespace {

// Sanitizers keep their own shadow memory; the bound is for the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Runs the headless game as players run it, a process of its own, on a
// script made on the fly (`lines(i)` gives line i, up to the first empty
// one). Once it has answered the script's last line (a `state`), its peak
// resident memory is read from its /proc/PID/status, in MB; negative when it
// failed. (A forked child's own count would include the test's memory from
// before the exec.)
double headlessPeakMegabytes(const std::vector<std::string>& options, const std::function<std::string(long)>& lines) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        std::vector<std::string> args{QUORVANE_BINARY, "--headless", "--seed", "1"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // The state lines are read as they come, so the game never waits on them.
    std::atomic<long> answered{0};
    std::thread reader([&] {
        char buffer[1 << 16];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            answered += std::count(buffer, buffer + n, '\n');
    });
    long states = 0;
    std::string chunk;
    auto send = [&] {
        for (std::size_t at = 0; at < chunk.size();) {
            const ssize_t n = write(in[1], chunk.data() + at, chunk.size() - at);
            if (n <= 0) break;
            at += std::size_t(n);
        }
        chunk.clear();
    };
    for (long i = 0;; ++i) {
        std::string line = lines(i);
        if (line.empty()) break;
        states += line == "state";
        chunk += line + "\n";
        if (chunk.size() > 1 << 16) send();
    }
    chunk += "state\n";
    ++states;
    send();
    double peak = -1;
    for (int waited = 0; answered < states && waited < 600'000; ++waited) usleep(1000);
    if (answered == states) {
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) / 1024;
    }
    close(in[1]);
    int exit = 0;
    waitpid(child, &exit, 0);
    reader.join();
    close(out[0]);
    return WIFEXITED(exit) && WEXITSTATUS(exit) == 0 ? peak : -1;
}

// Headless memory stays bounded whatever the script: a million START
// presses with no `state`, and ten million frames of random play.
TEST(Soak, HeadlessMemoryStaysBoundedWithoutState) {
    const long presses = kSanitized ? 100'000 : 1'000'000;
    const double starts = headlessPeakMegabytes({"--room", "st3b_room"}, [presses](long i) -> std::string {
        if (i >= 2 * presses) return {};
        return i % 2 ? "frames 1" : "press 350 980";
    });
    ASSERT_GT(starts, 0) << "the run of START presses failed";

    // Random presses and releases between short runs of frames, with a
    // state now and then.
    const long frames = kSanitized ? 1'000'000 : 10'000'000;
    std::mt19937 rng(11);
    long played = 0;
    const double play = headlessPeakMegabytes({}, [&rng, &played, frames](long i) -> std::string {
        if (played >= frames) return {};
        if (i % 997 == 0) return "state";
        const int x = int(rng() % 720), y = int(rng() % 1280);
        switch (rng() % 4) {
            case 0: return "press " + std::to_string(x) + " " + std::to_string(y);
            case 1: return "release " + std::to_string(x) + " " + std::to_string(y);
            default: {
                const long n = std::min<long>(1 + long(rng() % 15), frames - played);
                played += n;
                return "frames " + std::to_string(n);
            }
        }
    });
    ASSERT_GT(play, 0) << "the random play failed";

    // The longest lines a script may have: comments, and words the runner
    // splits (a `frames 1` padded with spaces), a thousand of each.
    const std::string longest(platform::kMaxScriptLine - 2, ' ');
    const double longLines = headlessPeakMegabytes({}, [&longest](long i) -> std::string {
        if (i >= 2000) return {};
        return i % 2 ? "#" + longest : "frames 1" + longest.substr(7);
    });
    ASSERT_GT(longLines, 0) << "the long lines failed";

    // A puzzle played on and on: a column turned up (three make it whole
    // again, never a win), undone and made again now and then.
    const long turns = kSanitized ? 200'000 : 2'000'000;
    const double longPuzzle = headlessPeakMegabytes({"--room", "st3b_room"}, [turns](long i) -> std::string {
        static const char* start[] = {"press 350 980", "frames 1", "random 1", "random 1", "frames 2"};
        if (i < 5) return start[i];
        const long k = i - 5;
        if (k >= 3 * turns) return {};
        if (k % 3000 == 2999) return k % 6000 == 5999 ? "redo" : "undo";
        static const char* turn[] = {"press 250 550", "release 250 490", "frames 1"};
        return turn[k % 3];
    });
    ASSERT_GT(longPuzzle, 0) << "the long puzzle failed";
    std::printf("headless peak memory: %.1f MB for %ld START presses with no state, %.1f MB for %ld frames of "
                "random play, %.1f MB for 2000 lines of 64 KiB, %.1f MB for a puzzle of %ld turns\n", starts, presses,
                play, frames, longLines, longPuzzle, turns);
    if (!kSanitized) {
        EXPECT_LT(starts, 32.0);
        EXPECT_LT(play, 32.0);
        EXPECT_LT(longLines, 32.0);
        EXPECT_LT(longPuzzle, 32.0);
    }
}

}  // namespace
