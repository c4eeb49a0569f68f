/*
 * Turns drags on a row or column into line turns. Each handle type is bound to one entry of
 * kHandles, and its instances share the armed line of their axis through the game state. A press
 * must come first: it arms the line and notes the coordinate, and the release compares against
 * both before calling turnLine.
 */
#include "board/swipe.hpp"

#include "board/tiles.hpp"

namespace board {

namespace {

// Arms its line on a press and, on the release that follows, turns the line
// by the drag along it.
class SwipeHandle : public core::GameObject {
public:
    SwipeHandle(core::Game& game, const HandleDef* def) : GameObject(game), def_(*def) {}

    void onCreate() override {
        press_ = 0;
        if (def_.resetsArmed) armed() = 0;
        if (def_.enablesSwipes) state().look = 1;
    }

    void onPress(engine::Point p) override {
        armed() = def_.line;
        press_ = along(p);
    }

    // While look is not 1 this returns before disarming, so the armed line stays set. With
    // kOver25, a press at x 200 and a release at 226 gives d = 26 and turns the row forward; a
    // release at 225 turns nothing.
    void onRelease(engine::Point p) override {
        if (state().look != 1) return;
        const bool mine = armed() == def_.line;
        if (mine) {
            const int d = along(p) - press_;
            const Thresholds& t = def_.thresholds;
            const bool row = def_.axis == Axis::Row;
            if (d >= t.forwardFrom) turnLine(game, def_.stage, {row, def_.line, true}, core::TurnedBy::Swipe);
            else if (d <= t.backwardFrom) turnLine(game, def_.stage, {row, def_.line, false}, core::TurnedBy::Swipe);
        }
        if (mine || disarmsOnEveryRelease(def_.stage)) armed() = 0;
    }

    std::optional<engine::Rect> hitArea() const override { return handleArea(def_); }

    void fields(engine::FieldList& out) const override {
        out.emplace_back(def_.axis == Axis::Row ? "xx1" : "yy1", press_);
    }
    // The key must match the one fields() writes for the same axis. Only the press coordinate is
    // kept here; the armed line belongs to the shared state.
    bool restoreFields(const engine::FieldList& in) override {
        return engine::readField(in, def_.axis == Axis::Row ? "xx1" : "yy1", press_, -100000, 100000);
    }

private:
    int& armed() { return def_.axis == Axis::Row ? state().horz : state().vert; }
    int along(engine::Point p) const { return def_.axis == Axis::Row ? p.x : p.y; }

    // A reference, not a copy: it stays valid because defineHandles passes addresses inside the
    // static kHandles.
    const HandleDef& def_;
    int press_ = 0;  // xx1 for a row handle, yy1 for a column handle
};

}  // namespace

engine::Point handlePosition(const HandleDef& h) {
    const Cell first = h.axis == Axis::Row ? cell(h.stage, h.line, 1) : cell(h.stage, 1, h.line);
    return {first.x, first.y};
}

// The margin extends only along the line, so neighbouring bands do not overlap. Three cells of
// pitch 100 give a band 300 + 2 * 60 = 420 long.
engine::Rect handleArea(const HandleDef& h) {
    const engine::Point p = handlePosition(h);
    const int length = core::stageDef(h.stage).size * core::kCellPitch;
    if (h.axis == Axis::Row)
        return {p.x - kHandleMargin, p.y, p.x + length + kHandleMargin, p.y + core::kCellPitch};
    return {p.x, p.y - kHandleMargin, p.x + core::kCellPitch, p.y + length + kHandleMargin};
}

void defineHandles(core::Game& game) {
    for (const HandleDef& h : kHandles) core::defineObject<SwipeHandle>(game, h.name, {}, &h);
}

std::vector<engine::Placement> handlePlacements(Stage stage) {
    std::vector<engine::Placement> out;
    for (const HandleDef& h : kHandles)
        if (h.stage == stage) {
            const engine::Point p = handlePosition(h);
            out.push_back({h.name, p.x, p.y});
        }
    return out;
}

}  // namespace board
