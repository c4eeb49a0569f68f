#include "core/game.hpp"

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
    screens::define(*this);
}

std::string Game::firstRoom() { return screens::kFirstRoom; }

void Game::start(const std::string& room) { engine.gotoRoom(room); }

}  // namespace core
