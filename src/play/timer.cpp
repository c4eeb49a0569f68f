#include <array>
#include <string>

#include "core/game.hpp"
#include "play/objects.hpp"

namespace play {

namespace {

constexpr int kTickFrames = 30;
constexpr int kLabelBelow = 30;  // "Timer" stands this far below the count

struct TimerDef {
    const char* name;
    int countX, countY;
};

// The 5x5 timer stands over its board as the 4x4 one does: 100 pixels in
// from the board's right edge.
constexpr std::array<TimerDef, 3> kTimers{{
    {"time3", 400, 210},
    {"timer_4", 500, 150},
    {"timer_5", 550, 150},
}};

// Counts the puzzle's seconds into `time1` until `timelock` stops it; a
// stopped timer never counts again.
class PuzzleTimer : public core::GameObject {
public:
    PuzzleTimer(core::Game& game, const TimerDef* def) : GameObject(game), def_(*def) {}

    void onCreate() override {
        setAlarm(0, kTickFrames);
        state().time1 = 0;
        state().timelock = 0;
    }
    void onAlarm(int which) override {
        if (which != 0 || state().timelock != 0) return;
        setAlarm(0, kTickFrames);
        state().time1 += 1;
    }
    void onDraw(engine::DrawList& out) override {
        out.push_back(engine::TextDraw{std::to_string(state().time1), def_.countX, def_.countY});
        out.push_back(engine::TextDraw{"Timer", def_.countX, def_.countY + kLabelBelow});
    }

private:
    const TimerDef& def_;
};

}  // namespace

void defineTimers(core::Game& game) {
    for (const TimerDef& t : kTimers) core::defineObject<PuzzleTimer>(game, t.name, {}, &t);
}

}  // namespace play
