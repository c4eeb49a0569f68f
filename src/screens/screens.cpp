#include "screens/screens.hpp"

#include "core/game.hpp"
#include "core/stages.hpp"

namespace screens {

namespace {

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
        playSound("introo_s");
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
        playSound("click_s");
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

}  // namespace

void define(core::Game& game) {
    core::defineObject<Splash>(game, "logo_obj", {"logo_s"});
    core::defineObject<Title>(game, "object65", {"title_s"});
    for (const core::StageDef& s : core::kStages)
        core::defineObject<RoomButton>(game, s.menuButton, {s.menuSprite}, s.room, "");
    core::defineObject<RoomButton>(game, "go_back_o", {"goback_s"}, kMenuRoom, "Go Back");
}
}  // namespace screens
