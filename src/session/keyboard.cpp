/*
 * Lets keys drive the board and the controls through a cursor (a cell and the axis of its marked
 * line) and a focus held as a control's id. arrow() and turn() first follow the stage of the
 * current room, so their line numbers fit the board in play. turn() only hands back the swipe
 * lineSwipe() makes; the caller has to play it. marked() and decorate() are const and cannot
 * follow, so they compare the room's stage with the followed one themselves.
 */
#include "session/keyboard.hpp"

#include <algorithm>

#include "board/swipe.hpp"
#include "board/tiles.hpp"

namespace session {

Swipe lineSwipe(const core::StageDef& stage, board::Axis axis, int line, bool forward) {
    for (const board::HandleDef& h : board::kHandles) {
        if (h.stage != stage.stage || h.axis != axis || h.line != line) continue;
        // From one end of the handle's reach to the other, both in its
        // margins off the board, where no crossing line's handle reaches:
        // the press arms this line alone, and the release meets no other
        // line, so nothing armed is used or left behind.
        const engine::Rect area = board::handleArea(h);
        const bool row = axis == board::Axis::Row;
        // The far edge is exclusive, hence the -1 below: a reach from 100 to 200 with a margin of
        // 10 runs from 105 to 194, or back when not `forward`.
        const int lo = (row ? area.left : area.top) + board::kHandleMargin / 2;
        const int hi = (row ? area.right : area.bottom) - 1 - board::kHandleMargin / 2;
        const int from = forward ? lo : hi, to = forward ? hi : lo;
        const int across = row ? (area.top + area.bottom) / 2 : (area.left + area.right) / 2;
        if (row) return {{from, across}, {to, across}};
        return {{across, from}, {across, to}};
    }
    return {};
}

KeyState KeyFocus::state() const {
    KeyState s{shown_, focus_, std::nullopt, row_, column_, axis_ == board::Axis::Column};
    if (stage_) s.stage = stage_->stage;
    return s;
}

bool KeyFocus::restore(const KeyState& s) {
    const int n = s.stage ? core::stageDef(*s.stage).size : 1;  // off a stage the cursor waits at 1, 1
    // The focus id is not checked here: focused() gives none when no control has it.
    if (s.row < 1 || s.row > n || s.column < 1 || s.column > n) return false;
    shown_ = s.shown;
    focus_ = s.focus;
    stage_ = s.stage ? &core::stageDef(*s.stage) : nullptr;
    row_ = s.row, column_ = s.column;
    axis_ = s.columns ? board::Axis::Column : board::Axis::Row;
    ++revision_;
    return true;
}

void KeyFocus::follow(const core::Game& game) {
    const core::StageDef* stage = core::stageOfRoom(game.engine.room());
    if (stage == stage_) return;
    stage_ = stage;
    row_ = column_ = 1;
    axis_ = board::Axis::Row;
    ++revision_;
}

void KeyFocus::arrow(Arrow a, const core::Game& game) {
    follow(game);
    // Read before the lines below overwrite both. An arrow pressed while a control has the focus
    // also only brings the cursor back.
    const bool first = !shown_ || !focus_.empty();
    shown_ = true;
    focus_.clear();
    ++revision_;
    if (!stage_ || first) return;  // the first key shows where the cursor is
    const int n = stage_->size;
    switch (a) {
        // At an edge the cell stays but the axis still changes: Up on row 1 with a column marked
        // marks row 1.
        case Arrow::Up: row_ = std::max(1, row_ - 1), axis_ = board::Axis::Row; break;
        case Arrow::Down: row_ = std::min(n, row_ + 1), axis_ = board::Axis::Row; break;
        case Arrow::Left: column_ = std::max(1, column_ - 1), axis_ = board::Axis::Column; break;
        case Arrow::Right: column_ = std::min(n, column_ + 1), axis_ = board::Axis::Column; break;
    }
}

std::optional<Swipe> KeyFocus::turn(Arrow a, const core::Game& game) {
    follow(game);
    shown_ = true;
    focus_.clear();
    ++revision_;
    if (!stage_) return std::nullopt;
    const bool row = a == Arrow::Left || a == Arrow::Right;
    axis_ = row ? board::Axis::Row : board::Axis::Column;
    return lineSwipe(*stage_, axis_, row ? row_ : column_, a == Arrow::Right || a == Arrow::Down);
}

void KeyFocus::tab(bool backward, const std::vector<present::Control>& controls) {
    shown_ = true;
    ++revision_;
    if (controls.empty()) return focus_.clear();
    const auto at = std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.id == focus_; });
    const int n = int(controls.size());
    // An id not among the controls starts at the first one, or at the last going backward. Adding
    // n before the remainder wraps both ways: of 3 controls, index 2 forward gives 6 % 3 = 0, and
    // index 0 backward gives 2 % 3 = 2.
    int i = at == controls.end() ? (backward ? n - 1 : 0) : int(at - controls.begin()) + (backward ? -1 : 1);
    focus_ = controls[std::size_t((i + n) % n)].id;
}

std::optional<std::string> KeyFocus::focused(const std::vector<present::Control>& controls) const {
    if (!shown_ || focus_.empty()) return std::nullopt;
    for (const present::Control& c : controls)
        if (c.id == focus_) return focus_;
    return std::nullopt;  // it went with its screen
}

namespace {
// A won board is still: no line of it can be turned, so none is marked.
bool boardStill(const core::Game& game) { return game.state.look == 0; }
}  // namespace

std::optional<std::pair<bool, int>> KeyFocus::marked(const core::Game& game) const {
    // stage_ can lag behind the room until the next arrow, so a line of the stage just left is not
    // reported.
    if (!shown_ || !focus_.empty() || !stage_ || core::stageOfRoom(game.engine.room()) != stage_ || boardStill(game))
        return std::nullopt;
    const bool row = axis_ == board::Axis::Row;
    return std::pair{row, row ? row_ : column_};
}

// The cell and the focus id are kept, so the next Tab goes on from the same control.
void KeyFocus::hide() {
    if (!shown_) return;
    shown_ = false;
    ++revision_;
}

void KeyFocus::decorate(present::Picture& picture, const core::Game& game,
                        const std::vector<present::Control>& controls) const {
    if (!shown_) return;
    constexpr double kMargin = 6;  // room pixels round what it marks
    if (!focus_.empty()) {
        for (const present::Control& c : controls)
            if (c.id == focus_)
                picture.push_back(present::Frame{{c.box.left - kMargin, c.box.top - kMargin, c.box.right + kMargin,
                                                  c.box.bottom + kMargin},
                                                 present::kFocusFrame});
        // No cursor is drawn even when the focused control is gone, since the id holds the focus
        // until an arrow clears it.
        return;
    }
    const core::StageDef* stage = core::stageOfRoom(game.engine.room());
    if (!stage || boardStill(game)) return;
    // In a room entered since the last arrow, this shows row 1, where follow() will put the
    // cursor.
    const bool row = stage == stage_ ? axis_ == board::Axis::Row : true;
    const int line = stage == stage_ ? (row ? row_ : column_) : 1;
    picture.push_back(present::Frame{present::lineBox(*stage, row, line, kMargin), present::kCursorFrame});
}

}  // namespace session
