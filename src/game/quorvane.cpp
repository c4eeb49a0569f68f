#include "game/quorvane.hpp"

#include <vector>

#include "ads/ads.hpp"
#include "assets/art.hpp"
#include "assets/sounds.hpp"
#include "board/board.hpp"
#include "board/swipe.hpp"
#include "play/play.hpp"
#include "screens/screens.hpp"

namespace game {

Quorvane::Quorvane(core::AdService& ads) : Game(ads) {
    assets::addArt(catalogue);
    assets::addSounds(catalogue);
    board::define(*this);  // first: the tile types take the first ids
    play::define(*this);
    ads::define(*this);
    screens::define(*this);
    defineRooms();  // last: they name the other objects
}

// Every room of the game, from the subsystems' own placements.
void Quorvane::defineRooms() {
    // The interstitial trigger counts once a run, at start-up; the wins do
    // the rest of the counting.
    engine.defineRoom({screens::kFirstRoom, {{ads::kTrigger, 0, 0}, {"logo_obj", 360, 600}}, assets::kBackground});

    std::vector<engine::Placement> menu{{"object65", 360, 320}};
    for (std::size_t i = 0; i < core::kStages.size(); ++i)
        menu.push_back({core::kStages[i].menuButton, 360,
                        screens::kFirstStageButtonY + int(i) * screens::kStageButtonPitch});
    engine.defineRoom({screens::kMenuRoom, menu, assets::kBackground});

    for (const core::StageDef& s : core::kStages) {
        const engine::Placement start = play::startPlacement(s.stage);
        std::vector<engine::Placement> objects{start};
        for (const engine::Placement& p : board::handlePlacements(s.stage)) objects.push_back(p);
        objects.push_back({"go_back_o", start.x, screens::kGoBackY});
        // The board stands at the centre of the window, whatever its size.
        const engine::Point view{s.columnX[0] + s.size * core::kCellPitch / 2, engine::kRoomHeight / 2};
        engine.defineRoom({s.room, objects, s.background, view});
    }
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
