#include <string>

#include "core/game.hpp"
#include "core/stages.hpp"
#include "play/objects.hpp"

namespace play {

namespace {

constexpr int kTickFrames = 30;
constexpr int kLabelBelow = 30;  // "Timer" stands this far below the count

// Counts the puzzle's seconds into `time1` until `timelock` stops it; a
// stopped timer never counts again.
class PuzzleTimer : public core::GameObject {
public:
    PuzzleTimer(core::Game& game, const core::StageDef* stage) : GameObject(game), stage_(*stage) {}

    void onCreate() override {
        setAlarm(0, kTickFrames);
        state().time1 = 0;
        state().timelock = 0;
    }
    void onAlarm(int which) override {
        if (which != 0 || state().timelock != 0) return;
        setAlarm(0, kTickFrames);
        // A count that would pass the game's bound (after 31 years) stays there.
        if (state().time1 < core::kMaxCount) state().time1 += 1;
    }
    void onDraw(engine::DrawList& out) override {
        out.push_back(engine::TextDraw{std::to_string(state().time1), stage_.timerX, stage_.timerY});
        out.push_back(engine::TextDraw{"Timer", stage_.timerX, stage_.timerY + kLabelBelow});
    }

private:
    const core::StageDef& stage_;
};

}  // namespace

void defineTimers(core::Game& game) {
    for (const core::StageDef& s : core::kStages) core::defineObject<PuzzleTimer>(game, s.timer, {}, &s);
}

}  // namespace play
