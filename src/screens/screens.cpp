#include "screens/screens.hpp"

#include <vector>

#include "ads/ads.hpp"
#include "assets/art.hpp"
#include "board/swipe.hpp"
#include "core/game.hpp"
#include "core/stages.hpp"
#include "play/play.hpp"

namespace screens {

namespace {

constexpr const char* kMenuRoom = "menu_room";
constexpr int kSplashFrames = 60;

// The splash: shown for 60 frames, whatever the player does, then the menu.
class Splash : public core::GameObject {
public:
    using GameObject::GameObject;
    void onCreate() override {
        setAlarm(0, kSplashFrames);
        state().look = 1;
    }
    void onAlarm(int which) override {
        if (which != 0) return;
        engine().gotoRoom(kMenuRoom);
        engine().playSound("introo_s");
    }
};

// The menu's title: its picture where it stands, the name at a fixed place.
class Title : public core::GameObject {
public:
    using GameObject::GameObject;
    void onDraw(engine::DrawList& out) override {
        Instance::onDraw(out);
        out.push_back(engine::TextDraw{"Quorvane", 360, 220});
    }
};

// A button that goes to a room with a click.
class RoomButton : public core::GameObject {
public:
    RoomButton(core::Game& game, const char* room, const char* label)
        : GameObject(game), room_(room), label_(label) {}
    void onPress(engine::Point) override {
        engine().playSound("click_s");
        engine().gotoRoom(room_);
    }
    void onDraw(engine::DrawList& out) override {
        Instance::onDraw(out);
        if (*label_) out.push_back(engine::TextDraw{label_, x, y - core::kLabelAbove});
    }

private:
    const char* room_;
    const char* label_;  // empty: the picture says it all
};

// Where things stand: the menu's buttons in a column under the title; in a
// stage room, START and Go Back under the board, both centred on it.
constexpr int kGoBackY = 1120;

}  // namespace

void define(core::Game& game) {
    core::defineObject<Splash>(game, "logo_obj", {"logo_s"});
    core::defineObject<Title>(game, "object65", {"title_s"});
    for (const core::StageDef& s : core::kStages)
        core::defineObject<RoomButton>(game, s.menuButton, {s.menuSprite}, s.room, "");
    core::defineObject<RoomButton>(game, "go_back_o", {"goback_s"}, kMenuRoom, "Go Back");

    // The interstitial trigger counts once a run, at start-up; the wins do
    // the rest of the counting.
    game.engine.defineRoom({kFirstRoom, {{ads::kTrigger, 0, 0}, {"logo_obj", 360, 600}}, assets::kBackground});

    std::vector<engine::Placement> menu{{"object65", 360, 320}};
    for (std::size_t i = 0; i < core::kStages.size(); ++i)
        menu.push_back({core::kStages[i].menuButton, 360, kFirstStageButtonY + int(i) * kStageButtonPitch});
    game.engine.defineRoom({kMenuRoom, menu, assets::kBackground});

    for (const core::StageDef& s : core::kStages) {
        const engine::Placement start = play::startPlacement(s.stage);
        std::vector<engine::Placement> objects{start};
        for (const engine::Placement& p : board::handlePlacements(s.stage)) objects.push_back(p);
        objects.push_back({"go_back_o", start.x, kGoBackY});
        // The board stands at the centre of the window, whatever its size.
        const engine::Point view{s.columnX[0] + s.size * core::kCellPitch / 2, engine::kRoomHeight / 2};
        game.engine.defineRoom({s.room, objects, s.background, view});
    }
}

}  // namespace screens
