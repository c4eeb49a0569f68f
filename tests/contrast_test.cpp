// Every text the game draws is white on a dark ground; this measures it.
// Each text is drawn alone over the picture without texts, and its glyphs'
// pixels are found by the difference; the ground under them (at the 95th
// percentile of lightness) gives the contrast ratio against white, which
// must meet WCAG AA for normal text (4.5:1). Prints every figure.
// Also the tiles: each symbol against its tile (3:1, as for any graphic a
// player must see), and every pair of tile colours kept apart under
// simulated colour blindness.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "canvas.hpp"
#include "platform/render/scene_renderer.hpp"
#include "board/tiles.hpp"
#include "present/ad_standin.hpp"
#include "solver.hpp"
#include "test_support.hpp"

namespace {

// An sRGB level as linear light.
double linear(std::uint8_t c8) {
    const double c = c8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// Relative luminance of an sRGB colour, as WCAG defines it.
double luminance(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8) {
    return 0.2126 * linear(r8) + 0.7152 * linear(g8) + 0.0722 * linear(b8);
}
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Renders a picture at the room's own size and gives its pixels.
std::vector<std::uint8_t> draw(testsupport::Canvas& canvas, platform::SceneRenderer& scene, const present::Picture& p,
                               engine::Point view) {
    scene.render(p, 720, 1280, testsupport::fitRoom(720, 1280, view));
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

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// CIELAB (D65) of a colour in linear sRGB.
Vec3 lab(const Vec3& rgb) {
    const double x = (0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2]) / 0.95047;
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = (0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The CIEDE2000 colour difference, as Sharma, Wu and Dalal (2005) set it out.
double deltaE2000(const Vec3& lab1, const Vec3& lab2) {
    const double deg = M_PI / 180;
    const double c1 = std::hypot(lab1[1], lab1[2]), c2 = std::hypot(lab2[1], lab2[2]);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * lab1[1], a2 = (1 + g) * lab2[1];
    const double cp1 = std::hypot(a1, lab1[2]), cp2 = std::hypot(a2, lab2[2]);
    auto hue = [deg](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = std::atan2(b, a) / deg;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(lab1[2], a1), h2 = hue(lab2[2], a2);
    const double dL = lab2[0] - lab1[0], dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) dh = h2 - h1 > 180 ? h2 - h1 - 360 : h2 - h1 < -180 ? h2 - h1 + 360 : h2 - h1;
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(dh / 2 * deg);
    const double lMean = (lab1[0] + lab2[0]) / 2, cpMean = (cp1 + cp2) / 2;
    double hMean = h1 + h2;
    if (cp1 * cp2 != 0) hMean = std::abs(h1 - h2) <= 180 ? hMean / 2 : hMean < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2;
    const double t = 1 - 0.17 * std::cos((hMean - 30) * deg) + 0.24 * std::cos(2 * hMean * deg) +
                     0.32 * std::cos((3 * hMean + 6) * deg) - 0.20 * std::cos((4 * hMean - 63) * deg);
    const double turn = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cpMean7 = std::pow(cpMean, 7);
    const double rC = 2 * std::sqrt(cpMean7 / (cpMean7 + std::pow(25.0, 7)));
    const double sL = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sC = 1 + 0.045 * cpMean, sH = 1 + 0.015 * cpMean * t;
    const double rT = -std::sin(2 * turn * deg) * rC;
    return std::sqrt(std::pow(dL / sL, 2) + std::pow(dC / sC, 2) + std::pow(dH / sH, 2) + rT * (dC / sC) * (dH / sH));
}

// Reference pairs from Sharma, Wu and Dalal's table of test data.
TEST(Contrast, ColourDifferenceMatchesItsReferencePairs) {
    struct Pair {
        Vec3 a, b;
        double deltaE;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},  // blues, where hue is turned
        {{50, 0, 0}, {50, -1, 2}, 2.3669},                    // a grey
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},               // hues across 0 degrees
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(deltaE2000(p.a, p.b), p.deltaE, 1e-4);
        EXPECT_NEAR(deltaE2000(p.b, p.a), p.deltaE, 1e-4);
    }
}

// A pixel of an RGBA surface.
std::array<std::uint8_t, 3> pixel(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

// Each tile as drawn: its paint, from below its symbol, and its symbol's,
// from the symbol's middle. The symbol's contrast against the tile; and for
// every pair of tile colours, their CIEDE2000 difference in normal vision
// and under simulated protanopia, deuteranopia and tritanopia (Machado,
// Oliveira and Fernandes 2009, severity 1.0, on linear RGB, clamped to the
// gamut). Prints the table.
TEST(Contrast, TilesStayApartForColourBlindPlayers) {
    struct Vision {
        const char* name;
        Mat3 m;
    };
    const Vision visions[] = {
        {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
        {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
        {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
    };
    auto o = testsupport::defaultOptions();
    std::ostringstream out, err;
    platform::Runner runner(o, out, err);
    std::vector<std::array<std::uint8_t, 3>> tiles;
    for (const board::Colour& c : board::kColours) {
        const engine::SpriteDef* def = runner.game().catalogue.sprite(c.sprite);
        ASSERT_NE(def, nullptr) << c.sprite;
        const std::string svg = def->svg(0);
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
        SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, 100, 100);
        SDL_RWclose(rw);
        ASSERT_NE(raw, nullptr) << IMG_GetError();
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        const auto tile = pixel(s, 50, 86), symbol = pixel(s, 50, 55);
        SDL_FreeSurface(s);
        SDL_FreeSurface(raw);
        const double ratio = contrast(luminance(tile[0], tile[1], tile[2]), luminance(symbol[0], symbol[1], symbol[2]));
        std::printf("tiles  symbol  %-22s %5.2f:1\n", (std::string(c.name) + " " + c.symbolName).c_str(), ratio);
        EXPECT_GE(ratio, 3.0) << c.name << "'s " << c.symbolName;
        tiles.push_back(tile);
    }
    for (const Vision& v : visions) {
        auto seen = [&v](const std::array<std::uint8_t, 3>& c8) {
            const Vec3 rgb{linear(c8[0]), linear(c8[1]), linear(c8[2])};
            Vec3 out{};
            for (int i = 0; i < 3; ++i)
                out[i] = std::clamp(v.m[i][0] * rgb[0] + v.m[i][1] * rgb[1] + v.m[i][2] * rgb[2], 0.0, 1.0);
            return lab(out);
        };
        for (std::size_t i = 0; i < tiles.size(); ++i)
            for (std::size_t j = i + 1; j < tiles.size(); ++j) {
                const double d = deltaE2000(seen(tiles[i]), seen(tiles[j]));
                const std::string pair = std::string(board::kColours[i].name) + "/" + board::kColours[j].name;
                std::printf("tiles  %-13s %-13s dE2000 %5.1f\n", v.name, pair.c_str(), d);
                EXPECT_GE(d, 15.0) << pair << " under " << v.name;
            }
    }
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
    const auto items = present::adStandIn(core::BannerBox{35, 0, 320, 50}, true, 390, 844);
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

namespace {

// The buttons' labels against every pixel of the button under them, as
// drawn, hovered and pressed: a gloss or a tint never leaves a part of a
// letter below AA.
TEST(Contrast, ButtonLabelsMeetAAOverEveryPartOfTheirButton) {
    struct Button {
        const char* sprite;
        const char* label;
        int above = core::kLabelAbove;  // the label's top over the button's origin
    };
    // A Continue's two lines stand 43 and 3 pixels over its origin.
    const Button buttons[] = {{"start_s", "START"},
                              {"goback_s", "Go Back"},
                              {"share_s", "Share"},
                              {"continue_s", "Continue", 43},
                              {"continue_s", "12:42 \u00b7 17 moves", 3},
                              {"daily_s", "Daily"},
                              {"daily_solved_s", "Daily \u00b7 solved"}};
    auto o = testsupport::defaultOptions();
    std::ostringstream out, err;
    platform::Runner runner(o, out, err);
    testsupport::Canvas canvas;
    platform::SceneRenderer scene(canvas.renderer, runner.game().catalogue, QUORVANE_FONT_FILE);
    const engine::Point view{360, 640};
    for (const Button& b : buttons)
        for (const int tint : {present::kNoTint, present::kHover, present::kPressed}) {
            present::Sprite pill{b.sprite, 0, 360, 640, std::nullopt, 0};
            pill.tint = tint;
            const present::Picture ground{pill};
            // Pressed, the button sinks 3 pixels and its label with it.
            const int sunk = tint == present::kPressed ? 3 : 0;
            present::Picture labelled = ground;
            labelled.push_back(engine::TextDraw{b.label, 360, 640 - b.above + sunk});
            const std::vector<std::uint8_t> under = draw(canvas, scene, ground, view);
            const std::vector<std::uint8_t> with = draw(canvas, scene, labelled, view);
            double brightest = 0;
            for (std::size_t i = 0; i + 3 < with.size(); i += 4)
                if (std::abs(int(with[i]) - int(under[i])) + std::abs(int(with[i + 1]) - int(under[i + 1])) +
                        std::abs(int(with[i + 2]) - int(under[i + 2])) > 30)
                    brightest = std::max(brightest, luminance(under[i], under[i + 1], under[i + 2]));
            const double ratio = contrast(1.0, brightest);
            std::printf("contrast button %-8s tint %d %5.1f:1\n", b.label, tint, ratio);
            EXPECT_GE(ratio, 4.5) << b.label << ", tint " << tint;
        }
}

}  // namespace
