// The page paints its first picture from its own HTML before the game has
// loaded: the same mark, speaker and backdrop that the game's art draws.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    std::vector<std::string> fills;  // each fill='#rrggbb', in order
    const std::string fill = "fill='";
    for (auto at = backdrop.find(fill); at != std::string::npos; at = backdrop.find(fill, at + 1)) {
        const std::string colour = backdrop.substr(at + fill.size(), 8);
        if (colour.size() == 8 && colour[0] == '#' && colour[7] == '\'' &&
            colour.find_first_not_of("0123456789abcdef", 1) == 7)
            fills.push_back(colour.substr(0, 7));
    }
    ASSERT_GE(fills.size(), 2u) << backdrop.substr(0, 300);
    const std::string gradient = "linear-gradient(" + fills.front() + " 0.4%, " + fills.back() + " 99.6%)";
    EXPECT_NE(html.find(gradient), std::string::npos) << gradient;
}

}  // namespace
