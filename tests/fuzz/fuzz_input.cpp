// Arbitrary bytes as a player: presses, releases, drags, START, navigation
// and waits, with the game's invariants checked after every frame.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ads/recording_service.hpp"
#include "game/quorvane.hpp"
#include "invariants.hpp"
#include "play_driver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ads::RecordingService ads;
    game::Quorvane game(ads);
    // The seed and the starting room both come from the input's length, so the same bytes always
    // replay the same game.
    game.engine.random().seed(size);
    std::size_t at = 0;
    bool done = false;
    auto next = [&]() -> std::uint32_t {
        // With fewer than two bytes left the input ends: an action still asking for values gets
        // zeros, its frames still run before the loop stops, and an odd last byte goes unused.
        if (at + 2 > size) {
            done = true;
            return 0;
        }
        // High byte first, so 0x01 0x2C gives 300.
        const std::uint32_t v = std::uint32_t(data[at]) << 8 | data[at + 1];
        at += 2;
        return v;
    };
    game.start(size % 2 ? "menu_room" : game::Quorvane::firstRoom());
    while (!done) {
        const int run = testsupport::queueAction(game, next);
        for (int i = 0; i < run; ++i) {
            game.engine.step();
            const std::string broken = testsupport::checkInvariants(game);
            if (!broken.empty()) {
                std::fprintf(stderr, "invariant broken at frame %ld: %s\n", game.engine.frame(), broken.c_str());
                std::abort();
            }
        }
    }
    return 0;
}
