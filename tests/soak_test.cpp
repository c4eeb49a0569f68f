// A million frames of seeded random play over every stage, checking the
// game's invariants after each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <streambuf>

#include "ads/recording_service.hpp"
#include "game/quorvane.hpp"
#include "invariants.hpp"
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

// A script made on the fly: `lines(i)` gives line i, up to `count` lines
// or the first empty one, so a run of millions of lines needs no memory for
// its script.
class GeneratedScript : public std::streambuf {
public:
    GeneratedScript(long count, std::function<std::string(long)> lines) : count_(count), lines_(std::move(lines)) {}

protected:
    int_type underflow() override {
        if (next_ >= count_) return traits_type::eof();
        line_ = lines_(next_++);
        if (line_.empty()) {
            count_ = next_;
            return traits_type::eof();
        }
        line_ += "\n";
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    long count_, next_ = 0;
    std::function<std::string(long)> lines_;
    std::string line_;
};

// The peak resident memory of this process so far, in MB.
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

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

// Headless memory stays bounded whatever the script: a million START
// presses with no `state`, then a long random play through the runner.
TEST(Soak, HeadlessMemoryStaysBoundedWithoutState) {
    const long presses = kSanitized ? 100'000 : 1'000'000;
    GeneratedScript starts(2 * presses, [](long i) { return i % 2 ? "frames 1" : "press 350 980"; });
    std::istream startsIn(&starts);
    std::ostringstream out, err;
    auto o = testsupport::defaultOptions();
    o.room = "st3b_room";
    {
        platform::Runner runner(o, out, err);
        ASSERT_EQ(runner.run(startsIn), 0) << err.str();
    }
    const double afterStarts = peakMegabytes();

    // Random presses and releases between short runs of frames, ten
    // million frames in all, with a state now and then.
    const long frames = kSanitized ? 1'000'000 : 10'000'000;
    std::mt19937 rng(11);
    long played = 0;
    GeneratedScript play(std::numeric_limits<long>::max(), [&rng, &played, frames](long i) -> std::string {
        if (played >= frames) return {};  // the end of the script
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
    std::istream playIn(&play);
    struct Discard : std::streambuf {
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    } discard;
    std::ostream sink(&discard);  // the state lines go nowhere, so only the runner's memory counts
    std::ostringstream err2;
    {
        platform::Runner runner(testsupport::defaultOptions(), sink, err2);
        ASSERT_EQ(runner.run(playIn), 0) << err2.str();
    }
    const double peak = peakMegabytes();
    std::printf("peak memory: %.1f MB after %ld START presses with no state, %.1f MB after %ld frames of random play\n",
                afterStarts, presses, peak, frames);
    if (!kSanitized) {
        EXPECT_LT(peak, 32.0);
    }
}

}  // namespace
