/*
 * Assembles the game in its constructor and starts it in a room. Pictures and sounds go in first
 * because defining an object type or room throws on an unknown sprite.
 */
#include "core/game.hpp"

#include "ads/ads.hpp"
#include "assets/art.hpp"
#include "assets/sounds.hpp"
#include "board/board.hpp"
#include "play/play.hpp"
#include "screens/screens.hpp"

namespace core {

Game::Game(ads::Service& ads) : ads(ads) {
    assets::addArt(catalogue);
    assets::addSounds(catalogue);
    board::define(*this);
    play::define(*this);
    ads::define(*this);
    screens::define(*this);  // rooms last: they name the other objects
}

std::string Game::firstRoom() { return screens::kFirstRoom; }

void Game::start(const std::string& room) {
    // A second start() changes the room without making the startup objects again.
    if (!started_) {
        started_ = true;
        for (const char* name : ads::kStartupObjects) engine.create(name, 0, 0);
    }
    engine.gotoRoom(room);
}

}  // namespace core
