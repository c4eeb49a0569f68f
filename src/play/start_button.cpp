#include "board/tiles.hpp"
#include "core/game.hpp"
#include "core/stages.hpp"
#include "play/layouts.hpp"
#include "play/objects.hpp"
#include "play/par.hpp"
#include "play/play.hpp"

namespace play {

namespace {

// Starts a puzzle: on a press it resets the timer and clears the old goal
// and win; one frame later it draws the layout, makes the new sample and
// empties the board; one frame after that it lays the layout.
class StartButton : public core::GameObject {
public:
    StartButton(core::Game& game, const core::StageDef* stage) : GameObject(game), stage_(*stage) {}

    void onCreate() override { game.puzzle.clear(); }  // a stage room entered: no puzzle yet

    void onPress(engine::Point) override {
        game.puzzle.clear();
        state().look = 1;
        state().time1 = 0;
        removeAll(stage_.sample);
        playSound("click_s");
        removeAll(stage_.win);
        removeAll(stage_.timer);
        engine().create(stage_.timer, 0, 0);
        setAlarm(0, 1);
    }

    void onAlarm(int which) override {
        if (which == 0) {
            state().num = engine().random().uniform(1, kLayoutCount);
            engine().create(stage_.sample, stage_.sampleX, stage_.sampleY);
            board::removeAllTiles(engine());
            setAlarm(1, 1);
        } else {
            layOut(engine(), stage_.stage, state().num);
            // The puzzle is this layout against this pattern: its par is a fact of it.
            const int pattern = samplePattern(game, stage_.sample);
            const core::Laid laid{stage_.stage, state().num, pattern, parOf(stage_.stage, state().num, pattern)};
            game.puzzle.begin(laid.stage, laid.layout, laid.pattern, laid.par);
            game.tell(laid);
        }
    }

    void onDraw(engine::DrawList& out) override {
        Instance::onDraw(out);
        out.push_back(engine::TextDraw{"START", x, y - core::kLabelAbove});
    }

private:
    void removeAll(const char* type) { engine().removeAll(engine().typeId(type)); }

    const core::StageDef& stage_;
};

}  // namespace

void defineStartButtons(core::Game& game) {
    for (const core::StageDef& s : core::kStages) core::defineObject<StartButton>(game, s.startButton, {"start_s"}, &s);
}

engine::Placement startPlacement(core::Stage stage) {
    // Centred under the board, clear of the column handles' reach below it.
    const core::StageDef& s = core::stageDef(stage);
    const int left = s.columnX[0], right = s.columnX[s.size - 1] + core::kCellPitch;
    return {s.startButton, (left + right) / 2, 980};
}

}  // namespace play
