// Every text the game draws is white on a dark ground; this measures it.
// Each text is drawn alone over the picture without texts, and its glyphs'
// pixels are found by the difference; the ground under them (at the 95th
// percentile of lightness) gives the contrast ratio against white, which
// must meet WCAG AA for normal text (4.5:1). Prints every figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "canvas.hpp"
#include "platform/render/scene_renderer.hpp"
#include "present/ad_standin.hpp"
#include "present/view.hpp"
#include "solver.hpp"
#include "test_support.hpp"

namespace {

// Relative luminance of an sRGB colour, as WCAG defines it.
double luminance(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8) {
    auto lin = [](std::uint8_t c8) {
        const double c = c8 / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r8) + 0.7152 * lin(g8) + 0.0722 * lin(b8);
}
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Renders a picture at the room's own size and gives its pixels.
std::vector<std::uint8_t> draw(testsupport::Canvas& canvas, platform::SceneRenderer& scene, const present::Picture& p,
                               engine::Point view) {
    scene.render(p, 720, 1280, present::roomViewport(720, 1280, view));
    return canvas.pixels();
}

// The lowest contrast of the screen's texts, after printing each.
double worstTextContrast(const std::string& screen, platform::Runner& runner) {
    const present::Picture all = runner.picture();
    present::Picture ground;
    std::vector<engine::TextDraw> texts;
    for (const present::Item& i : all) {
        if (const auto* t = std::get_if<engine::TextDraw>(&i)) texts.push_back(*t);
        else ground.push_back(i);
    }
    testsupport::Canvas canvas;
    platform::SceneRenderer scene(canvas.renderer, runner.game().catalogue, QUORVANE_FONT_FILE);
    const engine::Point view = runner.game().engine.view();
    const std::vector<std::uint8_t> under = draw(canvas, scene, ground, view);
    double worst = 21;
    for (const engine::TextDraw& t : texts) {
        present::Picture one = ground;
        one.push_back(t);
        const std::vector<std::uint8_t> with = draw(canvas, scene, one, view);
        std::vector<double> lights;
        for (std::size_t i = 0; i + 3 < with.size(); i += 4)
            if (std::abs(int(with[i]) - int(under[i])) + std::abs(int(with[i + 1]) - int(under[i + 1])) +
                    std::abs(int(with[i + 2]) - int(under[i + 2])) > 30)
                lights.push_back(luminance(under[i], under[i + 1], under[i + 2]));
        if (lights.empty()) continue;
        std::sort(lights.begin(), lights.end());
        const double ground95 = lights[lights.size() * 95 / 100];
        const double ratio = contrast(1.0, ground95);
        std::printf("contrast %-6s %-36s %5.1f:1\n", screen.c_str(), ("\"" + t.text + "\"").c_str(), ratio);
        worst = std::min(worst, ratio);
    }
    return worst;
}

TEST(Contrast, EveryTextMeetsAAOnEveryScreen) {
    struct Screen {
        const char* name;
        const char* room;
        std::string script;
    };
    const core::Stage three = core::Stage::Three;
    const std::string win = "frames 1\n" + testsupport::solutionScript(three, *testsupport::findSolution(three));
    const Screen screens[] = {
        {"menu", "", "frames 70\n"},
        {"stage", "st3b_room", "frames 3\n"},
        {"play", "st5b_room", "frames 1\npress 350 980\nrelease 350 980\nframes 40\n"},
        {"win", "st3b_room", win + "frames 60\n"},  // the card, risen
        {"records", "st3b_room", win + "frames 60\npress 350 1110\nrelease 350 1110\nframes 3\n"},
    };
    for (const Screen& s : screens) {
        auto o = testsupport::defaultOptions();
        o.room = s.room;
        std::ostringstream out, err;
        platform::Runner runner(o, out, err);
        std::istringstream in(s.script);
        ASSERT_EQ(runner.run(in), 0) << err.str();
        EXPECT_GE(worstTextContrast(s.name, runner), 4.5) << s.name;
    }
}

// The stand-in ads' labels, white on the panel each stands on.
TEST(Contrast, TheStandInAdsLabelsMeetAA) {
    const auto items = present::adStandIn(present::BannerBox{35, 0, 320, 50}, true, 390, 844);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto* label = std::get_if<present::Label>(&items[i]);
        if (!label) continue;
        const present::Panel* under = nullptr;
        for (std::size_t j = 0; j < i; ++j)
            if (const auto* p = std::get_if<present::Panel>(&items[j]);
                p && label->x >= p->x && label->x < p->x + p->w && label->y >= p->y && label->y < p->y + p->h)
                under = p;
        ASSERT_NE(under, nullptr) << label->text;
        const double ratio = contrast(1.0, luminance(under->rgba[0], under->rgba[1], under->rgba[2]));
        std::printf("contrast ad     %-36s %5.1f:1\n", ("\"" + label->text + "\"").c_str(), ratio);
        EXPECT_GE(ratio, 4.5) << label->text;
    }
}

}  // namespace
