#include "board/tiles.hpp"
#include "core/game.hpp"
#include "core/stages.hpp"
#include "ads/cadence.hpp"
#include "play/objects.hpp"

namespace play {

namespace {

// The flash and the colouring back visit the kinds colour by colour in
// this order.
constexpr const char kRecolourOrder[] = "grbpy";

template <class F>
void forEveryTile(core::Game& game, F&& f) {
    for (const char* letter = kRecolourOrder; *letter; ++letter)
        for (int colour = 0; colour < int(board::kColours.size()); ++colour)
            if (board::kColours[colour].letter == *letter)
                for (int index = 1; index <= core::kMaxSize; ++index)
                    board::forEachTile(game.engine, {colour, index}, [&](engine::Instance& t) { f(t, board::Kind{colour, index}); });
}

// Marks a solved puzzle: freezes the board and the timer, flashes the tiles
// white for 10 frames, then counts the win in the ad cadence and gives the
// tiles their colours back.
class WinCelebration : public core::GameObject {
public:
    WinCelebration(core::Game& game, const core::StageDef* stage) : GameObject(game), stage_(*stage) {}

    void onCreate() override {
        state().look = 0;
        playSound("win_s");
        state().timelock = 1;
        if (const auto win = game.puzzle.won(state().time1)) game.tell(core::Won{*win});
        if (engine().exists(engine().typeId(stage_.sample))) state().horz = 0;
        forEveryTile(game, [](engine::Instance& t, board::Kind) { t.sprite.name = board::kWhiteSprite; });
        setAlarm(0, kFlashFrames);
    }

    void onAlarm(int which) override {
        if (which != 0) return;
        // The interstitial shown three counts ago is used up; the re-run
        // asks for the next one, as the interstitial trigger does.
        if (afterInterstitial_) game.ads.loadInterstitial();
        afterInterstitial_ = ads::adCadenceStep(*this, game);
        forEveryTile(game, [](engine::Instance& t, board::Kind k) { t.sprite.name = board::colourSprite(k); });
    }

    void saveFields(engine::FieldList& out) const override {
        out.emplace_back("after_interstitial", afterInterstitial_ ? 1 : 0);
    }
    bool restoreFields(const engine::FieldList& in) override {
        int v = 0;
        if (!engine::readField(in, "after_interstitial", v, 0, 1)) return false;
        afterInterstitial_ = v == 1;
        return true;
    }

private:
    const core::StageDef& stage_;
    bool afterInterstitial_ = false;
};

}  // namespace

void defineWinCelebrations(core::Game& game) {
    for (const core::StageDef& s : core::kStages) core::defineObject<WinCelebration>(game, s.win, {}, &s);
}

}  // namespace play
