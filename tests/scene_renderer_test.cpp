// The scene renderer's spreading of work after a resize: with a budget, the
// first render at a new scale draws what it has not made yet from the old
// scale, stretched, and the renders after it end in the same pixels as a
// render with no budget.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include <SDL.h>

#include "ads/recording_service.hpp"
#include "canvas.hpp"
#include "game/quorvane.hpp"
#include "platform/headless/runner.hpp"
#include "platform/render/scene_renderer.hpp"
#include "present/motion.hpp"
#include "present/timeline.hpp"
#include "session/session.hpp"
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

// A stage of a window of w x h with its puzzle just dealt, drawn through a
// session as the window draws it.
struct Dealt {
    Dealt(const char* room, unsigned seed, int w, int h) {
        game.engine.random().seed(seed);
        game.start(room);
        present::Screen screen;
        screen.width = w, screen.height = h;
        s.setScreen(screen);
        frames(1);
        s.key(session::Key::Start, now);
        frames(int(present::kDealMs / present::kFrameMs) + 3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) s.step(now += present::kFrameMs);
    }
    ads::RecordingService ads;
    game::Quorvane game{ads};
    session::Session s{game, {}, 0};
    double now = 0;
};

// The window redraws only where the picture changed: a drag across a row
// and back, while the first steps' arrow glides, each step drawn only in the
// session's area (in pixels, with the window's margin of 2), ends in the
// same pixels as drawing each picture whole.
TEST(SceneRenderer, ADragRedrawnOnlyWhereItChangedEndsInTheWholeRedrawsPixels) {
  for (const auto& [w, h] : {std::pair{720, 1280}, {450, 800}, {390, 844}, {700, 1100}, {600, 600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Dealt dealt("st4b_room", 3, w, h);
    session::Session& s = dealt.s;
    game::Quorvane& game = dealt.game;
    const double now = dealt.now;

    const std::string font = testsupport::defaultOptions().fontPath;
    Canvas partial, whole;
    platform::SceneRenderer inParts(partial.renderer, game.catalogue, font), atOnce(whole.renderer, game.catalogue, font);
    auto draw = [&](platform::SceneRenderer& scene, Canvas& c, const present::Picture& picture,
                    std::optional<present::Clip> area) {
        if (area) {
            const int x0 = std::max(0, int(std::floor(area->left)) - 2), y0 = std::max(0, int(std::floor(area->top)) - 2);
            const int x1 = std::min(w, int(std::ceil(area->right)) + 2), y1 = std::min(h, int(std::ceil(area->bottom)) + 2);
            const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            SDL_RenderSetClipRect(c.renderer, &r);
        }
        scene.render(picture, w, h, s.layout());
        SDL_RenderSetClipRect(c.renderer, nullptr);
        SDL_RenderFlush(c.renderer);
    };
    (void)s.redraw(now);
    draw(inParts, partial, s.picture(now), std::nullopt);

    const present::Layout l = s.layout();
    const engine::Viewport& v = l.view(l.slotAtRoom(300, 450));
    const double x = v.offsetX + 300 * v.scale, y = v.offsetY + 450 * v.scale;
    double t = now;
    s.press(x, y, t);
    int partials = 0;
    for (int i = 1; i <= 24; ++i) {
        t += 8;
        const int k = i <= 12 ? i : 24 - i;  // out 12 steps and back
        s.move(x + k * 9.5 * v.scale, y + k * 0.7 * v.scale, true, t);
        const session::Redraw r = s.redraw(t);
        const present::Picture picture = s.picture(t);
        if (!r.needed) continue;
        partials += !r.whole && r.area;
        draw(inParts, partial, picture, r.whole ? std::nullopt : r.area);
        draw(atOnce, whole, picture, std::nullopt);
        const std::vector<std::uint8_t> a = partial.pixels(), b = whole.pixels();
        long differ = 0;
        for (std::size_t j = 0; j < a.size(); ++j) differ += std::abs(int(a[j]) - int(b[j])) > 16;
        ASSERT_EQ(differ, 0) << "at step " << i;
    }
    EXPECT_GT(partials, 12) << "the steps were drawn in part";
  }
}
// On a software renderer the scene renderer copies what it can instead of
// blending it: a tile's opaque middle, the board's well composed with the
// backdrop under it, nothing drawn where a later opaque picture covers it.
// Each must leave exactly the pixels of blending every picture whole.
TEST(SceneRenderer, CopyingWhatIsOpaqueGivesTheSamePixelsAsBlendingEverything) {
    for (const auto& [w, h] : {std::pair{720, 1280}, {450, 800}, {600, 600}, {1280, 720}, {2160, 3840}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Dealt dealt("st5b_room", 5, w, h);
        session::Session& s = dealt.s;
        game::Quorvane& game = dealt.game;
        (void)s.redraw(dealt.now);
        present::Picture picture = s.picture(dealt.now);

        const std::string font = testsupport::defaultOptions().fontPath;
        auto canvas = [&] { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888); };
        SDL_Surface *fastOut = canvas(), *plainOut = canvas();
        SDL_Renderer *fastR = SDL_CreateSoftwareRenderer(fastOut), *plainR = SDL_CreateSoftwareRenderer(plainOut);
        {
            platform::SceneRenderer fast(fastR, game.catalogue, font, fastOut->format->format);
            platform::SceneRenderer plain(plainR, game.catalogue, font, plainOut->format->format);
            plain.setPlain(true);
            auto same = [&](const present::Picture& p, const char* what) {
                for (int i = 0; i < 3; ++i) fast.render(p, w, h, s.layout());  // composed at the second
                plain.render(p, w, h, s.layout());
                SDL_RenderFlush(fastR);
                SDL_RenderFlush(plainR);
                // The colour of each pixel; the fourth byte of the window's
                // format is padding.
                long differ = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        Uint32 a = 0, b = 0;
                        std::memcpy(&a, static_cast<const Uint8*>(fastOut->pixels) + y * fastOut->pitch + x * 4, 4);
                        std::memcpy(&b, static_cast<const Uint8*>(plainOut->pixels) + y * plainOut->pitch + x * 4, 4);
                        differ += (a & 0xffffff) != (b & 0xffffff);
                    }
                EXPECT_EQ(differ, 0) << what << ": pixels that differ";
            };
            same(picture, "at rest");
            // A tile pressed, one lit, one cut by a clip through it, as a
            // slide's clip cuts a tile.
            int tiles = 0;
            for (present::Item& item : picture) {
                auto* sprite = std::get_if<present::Sprite>(&item);
                if (!sprite || sprite->fill || sprite->sprite.find("_s") == std::string::npos) continue;
                if (++tiles == 3) sprite->tint = present::kPressed;
                if (tiles == 4) sprite->tint = present::kHover;
                if (tiles == 5) sprite->clip = present::Clip{sprite->x + 20, sprite->y - 50, sprite->x + 300, sprite->y + 70};
            }
            same(picture, "pressed, lit and cut");
        }
        SDL_DestroyRenderer(fastR);
        SDL_DestroyRenderer(plainR);
        SDL_FreeSurface(fastOut);
        SDL_FreeSurface(plainOut);
    }
}
}  // namespace
