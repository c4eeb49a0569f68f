#include "game/quorvane.hpp"

#include "ads/ads.hpp"
#include "assets/art.hpp"
#include "assets/sounds.hpp"
#include "board/board.hpp"
#include "play/play.hpp"
#include "screens/screens.hpp"

namespace game {

Quorvane::Quorvane(core::AdService& ads) : Game(ads) {
    assets::addArt(catalogue);
    assets::addSounds(catalogue);
    board::define(*this);  // first: the tile types take the first ids
    play::define(*this);
    ads::define(*this);
    screens::define(*this);  // rooms last: they name the other objects
}

std::string Quorvane::firstRoom() { return screens::kFirstRoom; }

void Quorvane::start(const std::string& room) {
    if (!started_) {
        started_ = true;
        for (const char* name : ads::kStartupObjects) engine.create(name, 0, 0);
    }
    engine.gotoRoom(room);
}

}  // namespace game
