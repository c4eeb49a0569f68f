#include "screens/screens.hpp"

#include "board/swipe.hpp"
#include "core/game.hpp"
#include "core/stages.hpp"
#include "play/play.hpp"

namespace screens {

namespace {

// The splash: its picture and the game's name.
class Logo : public core::GameObject {
public:
    using GameObject::GameObject;
    void onCreate() override { state().look = 1; }
    void onDraw(engine::DrawList& out) override {
        Instance::onDraw(out);
        out.push_back(engine::TextDraw{"Quorvane", 360, 760});
    }
};

}  // namespace

void define(core::Game& game) {
    core::defineObject<Logo>(game, "logo_obj", {"logo_s"});
    game.engine.defineRoom({kFirstRoom, {{"logo_obj", 360, 600}}});
    for (const core::StageDef& s : core::kStages) {
        std::vector<engine::Placement> objects{play::startPlacement(s.stage)};
        for (const engine::Placement& p : board::handlePlacements(s.stage)) objects.push_back(p);
        game.engine.defineRoom({s.room, objects});
    }
}

}  // namespace screens
