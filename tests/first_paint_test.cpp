// The page paints its first picture from its own HTML before the game has
// loaded: the same mark, speaker and backdrop that the game's art draws.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "ads/recording_service.hpp"
#include "assets/art.hpp"
#include "game/quorvane.hpp"

namespace {

std::string pageHtml() {
    std::ifstream in(std::string(QUORVANE_TEST_DIR) + "/../web/index.html");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FirstPaint, ThePageDrawsTheGamesOwnArt) {
    ads::RecordingService ads;
    game::Quorvane game{ads};
    const std::string html = pageHtml();
    ASSERT_FALSE(html.empty());
    for (const char* sprite : {"logo_s", "sound_on_s", "sound_off_s"}) {
        const engine::SpriteDef* def = game.catalogue.sprite(sprite);
        ASSERT_TRUE(def) << sprite;
        EXPECT_NE(html.find(def->svg(0)), std::string::npos)
            << sprite << " as the game draws it, in web/index.html:\n" << def->svg(0);
    }
    // The backdrop's bands run from its first colour to its last.
    const std::string backdrop = game.catalogue.sprite(assets::kBackdrop)->svg(0);
    std::vector<std::string> fills;
    const std::regex fill("fill='(#[0-9a-f]{6})'");
    for (auto it = std::sregex_iterator(backdrop.begin(), backdrop.end(), fill); it != std::sregex_iterator(); ++it)
        fills.push_back((*it)[1]);
    ASSERT_GE(fills.size(), 2u) << backdrop.substr(0, 300);
    const std::string gradient = "linear-gradient(" + fills.front() + " 0.4%, " + fills.back() + " 99.6%)";
    EXPECT_NE(html.find(gradient), std::string::npos) << gradient;
}

}  // namespace
