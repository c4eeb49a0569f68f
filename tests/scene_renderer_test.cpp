// The scene renderer's spreading of work after a resize: with a budget, the
// first render at a new scale draws what it has not made yet from the old
// scale, stretched, and the renders after it end in the same pixels as a
// render with no budget.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include <SDL.h>

#include "canvas.hpp"
#include "platform/headless/runner.hpp"
#include "platform/render/scene_renderer.hpp"
#include "present/motion.hpp"
#include "test_support.hpp"

namespace {

using testsupport::Canvas;

// Renders the room's view at a scale of outW / 720 into the top left of
// the canvas.
void render(platform::SceneRenderer& scene, const present::Picture& picture, engine::Point view, int outW, int outH) {
    scene.render(picture, outW, outH, testsupport::fitRoom(outW, outH, view));
}

TEST(SceneRenderer, ABudgetedRenderAtANewScaleStandsInAndThenMatchesTheWholeRender) {
    auto options = testsupport::defaultOptions();
    options.room = "st5b_room";  // the busiest screen: 25 tiles and the sample
    std::ostringstream out, err;
    platform::Runner runner(options, out, err);
    std::istringstream script("press 380 980\nframes 10\n");
    ASSERT_EQ(runner.run(script), 0) << err.str();
    present::Motion motion;
    motion.update(runner.game().engine.drawList(), runner.game().engine.room(), 0);
    present::Picture picture = motion.picture(1000);
    const engine::Point view = runner.game().engine.view();
    // Cut through the board's first column, as a slide's clip cuts a tile.
    constexpr double kCut = 165;
    for (present::Item& item : picture)
        if (auto* sprite = std::get_if<present::Sprite>(&item); sprite && !sprite->fill)
            sprite->clip = present::Clip{kCut, 0, 2000, 2000};

    Canvas whole;
    platform::SceneRenderer reference(whole.renderer, runner.game().catalogue, options.fontPath);
    render(reference, picture, view, 720, 1280);
    ASSERT_TRUE(reference.complete());
    const std::vector<std::uint8_t> expected = whole.pixels();

    Canvas spread;
    platform::SceneRenderer scene(spread.renderer, runner.game().catalogue, options.fontPath);
    scene.setRasterBudget(0.001);  // one picture a render
    render(scene, picture, view, 360, 640);
    EXPECT_TRUE(scene.complete()) << "nothing to stand in at the first scale: all is made at once";

    SDL_FillRect(spread.surface, nullptr, 0);
    render(scene, picture, view, 720, 1280);
    EXPECT_FALSE(scene.complete());
    // Stretched from half the size: close to the whole render everywhere,
    // with no gap where a picture is still to be made, and the cut tiles
    // showing the part that the cut leaves.
    const std::vector<std::uint8_t> first = spread.pixels();
    auto farShare = [&](int left, int top, int right, int bottom) {
        long far = 0, all = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left * 4; x < right * 4; ++x, ++all) {
                const std::size_t i = std::size_t(y) * std::size_t(spread.surface->pitch) + std::size_t(x);
                far += std::abs(int(first[i]) - int(expected[i])) > 64;
            }
        return double(far) / double(all);
    };
    const engine::Viewport vp = testsupport::fitRoom(720, 1280, view);
    const int cutX = int(vp.offsetX + kCut), boardTop = int(vp.offsetY + 250), boardBottom = int(vp.offsetY + 750);
    EXPECT_LT(farShare(0, 0, 720, 1280), 0.01);
    EXPECT_LT(farShare(cutX, boardTop, cutX + 45, boardBottom), 0.01);

    int renders = 1;
    for (; !scene.complete() && renders < 200; ++renders) render(scene, picture, view, 720, 1280);
    EXPECT_TRUE(scene.complete());
    EXPECT_GT(renders, 2) << "the work was not spread";
    EXPECT_TRUE(spread.pixels() == expected) << "the finished render differs from the whole one";
}

}  // namespace
