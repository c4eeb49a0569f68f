// A million frames of seeded random play over every stage, checking the
// game's invariants after each frame.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

#include "ads/recording_service.hpp"
#include "game/quorvane.hpp"
#include "invariants.hpp"
#include "play_driver.hpp"
#include "solver.hpp"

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
