/*
 * Turns presses, drags and keys into engine input, and adds the looks that go with them. A press
 * that starts a gesture sends the engine a Press; moves only feed the motion layer, and the
 * Release goes out when the gesture ends. Controls drawn by this layer act at once and start no
 * gesture, so the release that follows them finds nothing down and is ignored. The last press
 * point and its time are kept so that even a quick tap shows as pressed for a while.
 */
#include "platform/shared/pointer_input.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "play/undo.hpp"
#include "present/coach.hpp"
#include "present/controls.hpp"
#include "present/puzzle_view.hpp"

namespace platform {

void PointerInput::press(double x, double y, const engine::Viewport& view, double nowMs) {
    if (gesture_.down()) return;  // one pointer at a time
    engine::Point at = view.toRoom(x, y);
    // A small screen draws some controls smaller than a finger: a press
    // within a control's touch target but outside the control counts as a
    // press on its middle. The rules' own hit areas stay as they are.
    const double minSide = view.scale > 0 ? present::kMinTargetPoints / view.scale : 0;
    const std::vector<present::Control> shown = controls();
    if (std::none_of(shown.begin(), shown.end(), [&](const auto& c) { return c.box.contains(at); }))
        for (const present::Control& c : shown)
            if (present::touchTarget(c.box, minSide).contains(at)) {
                // The first control in the list wins where widened targets overlap.
                at = c.middle();
                break;
            }
    // The sound toggle, undo and restart are the page's, not the game's.
    for (const present::Control& c : shown)
        if (!isGameButton(c) && c.box.contains(at)) return activate(c, nowMs);
    keys_.hide();
    gesture_.press(x, y);
    pressRoom_ = at;
    pressedAt_ = at, pressedMs_ = nowMs, pressing_ = true;
    // Clears any line drag left in the motion layer before the new press is sent.
    motion_.drag(std::nullopt, nowMs);
    game_.engine.pointer(engine::PointerKind::Press, pressRoom_);
}

void PointerInput::hover(double x, double y, const engine::Viewport& view) { hover_ = view.toRoom(x, y); }

// Press and release go out together at one point, and pressing_ stays unset, so the pressed look
// runs out by time alone.
void PointerInput::tap(engine::Point at, double nowMs) {
    if (gesture_.down()) return;
    pressedAt_ = at, pressedMs_ = nowMs;
    game_.engine.pointer(engine::PointerKind::Press, at);
    game_.engine.pointer(engine::PointerKind::Release, at);
}

bool PointerInput::isGameButton(const present::Control& c) {
    return c.id != "sound" && c.id != "undo" && c.id != "restart" && c.id != "hint";
}

void PointerInput::flipMute() {
    muted_ = !muted_;
    ++toggles_;
}

void PointerInput::activate(const present::Control& c, double nowMs) {
    pressedAt_ = c.middle(), pressedMs_ = nowMs;
    if (c.id == "sound") flipMute();
    else if (c.id == "undo") play::undoTurn(game_);
    else if (c.id == "restart") play::restartPuzzle(game_);
    else if (c.id == "hint") game_.puzzle.askHint();
    else tap(c.middle(), nowMs);  // the game's own buttons, as a tap on them
}

void PointerInput::pressControl(const std::string& id, double nowMs) {
    if (gesture_.down()) return;
    for (const present::Control& c : controls())
        if (c.id == id) return activate(c, nowMs);
}

void PointerInput::key(Key k, double nowMs) {
    // Mute is let through during a drag because it touches neither the engine nor the puzzle.
    if (gesture_.down() && k != Key::Mute) return;  // one way of playing at a time
    switch (k) {
        case Key::Left: return keys_.arrow(Arrow::Left, game_);
        case Key::Right: return keys_.arrow(Arrow::Right, game_);
        case Key::Up: return keys_.arrow(Arrow::Up, game_);
        case Key::Down: return keys_.arrow(Arrow::Down, game_);
        case Key::TurnLeft:
        case Key::TurnRight:
        case Key::TurnUp:
        case Key::TurnDown: {
            const Arrow a = k == Key::TurnLeft ? Arrow::Left : k == Key::TurnRight ? Arrow::Right
                          : k == Key::TurnUp   ? Arrow::Up : Arrow::Down;
            // The turn is played as a swipe from one point to another. When no swipe comes back,
            // nothing is sent.
            if (const std::optional<Swipe> s = keys_.turn(a, game_)) {
                game_.engine.pointer(engine::PointerKind::Press, s->press);
                game_.engine.pointer(engine::PointerKind::Release, s->release);
            }
            return;
        }
        case Key::Tab:
        case Key::BackTab: return keys_.tab(k == Key::BackTab, controls());
        case Key::Enter:
            // With a control in focus Enter presses it and is done; otherwise it goes on as Start,
            // down to the search for the button below.
            if (const auto id = keys_.focused(controls())) return pressControl(*id, nowMs);
            k = Key::Start;
            break;
        default: break;
    }
    if (k == Key::Mute) return flipMute();
    if (k == Key::Hint) return game_.puzzle.askHint();
    if (k == Key::Undo || k == Key::Redo) {
        if (!gesture_.down()) k == Key::Undo ? play::undoTurn(game_) : play::redoTurn(game_);
        return;
    }
    const core::StageDef* stage = core::stageOfRoom(game_.engine.room());
    if (!stage) return;  // both buttons stand on the stages only
    // Only Back and Start get this far. The button is found by its object name among the live
    // instances and tapped at its own position; if it isn't in the room, the key does nothing.
    const std::string object = k == Key::Back ? "go_back_o" : stage->startButton;
    for (const engine::Instance* i : game_.engine.instances())
        if (i->objectName() == object) return tap({int(i->x), int(i->y)}, nowMs);
}

int PointerInput::buttonAt(engine::Point at) const {
    if (present::kSoundToggle.contains(at)) return -1;
    if (present::puzzleControlsShown(game_) && present::kUndoControl.contains(at)) return -3;
    if (present::puzzleControlsShown(game_) && present::kRestartControl.contains(at)) return -4;
    if (present::puzzleControlsShown(game_) && present::kHintControl.contains(at)) return -5;
    const engine::DrawList& list = game_.engine.drawList();
    // Searched from the end, because later entries are drawn over earlier ones and the uppermost
    // button should win.
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const auto* s = std::get_if<engine::SpriteDraw>(&list[i]);
        if (!s || !present::isButtonSprite(s->sprite)) continue;
        const engine::SpriteDef* def = game_.catalogue.sprite(s->sprite);
        if (!def) continue;
        // A sprite's position is that of its origin, not its corner: at x 100 with originX 20 and
        // width 60, it spans 80 to 140.
        const engine::Rect r{s->x - def->originX, s->y - def->originY, s->x - def->originX + def->width,
                             s->y - def->originY + def->height};
        if (r.contains(at)) return i;
    }
    return -2;
}

bool PointerInput::pressedLook(double nowMs) const { return pressing_ || nowMs - pressedMs_ < present::kPressedMs; }

void PointerInput::decorate(present::Picture& picture, double nowMs) const {
    present::addSoundToggle(picture, muted_);
    keys_.decorate(picture, game_, controls());
    // While a gesture is down the hover look is left out, so only the pressed look shows.
    present::addButtonFeedback(picture, game_.catalogue, gesture_.down() ? std::nullopt : hover_,
                               pressedLook(nowMs) ? std::optional(pressedAt_) : std::nullopt);
}

long PointerInput::looks(double nowMs) const {
    const long hovered = hover_ && !gesture_.down() ? buttonAt(*hover_) + 5 : 0;
    const long pressed = pressedLook(nowMs) ? buttonAt(pressedAt_) + 5 : 0;
    return ((keys_.looks() * 1024 + toggles_) * 64 + hovered) * 64 + pressed;
}

void PointerInput::move(double x, double y, const engine::Viewport& view, double nowMs) {
    if (!gesture_.down()) return;
    gesture_.move(x, y);
    const std::optional<board::Axis> axis = gesture_.axis();
    // Until the direction has locked, nothing is shown moving.
    if (!axis) return;
    const bool row = *axis == board::Axis::Row;
    // The coordinate across the locked axis stays at the press. With a row locked, a press at
    // (100, 200) moved to (160, 215) counts as (160, 200).
    const engine::Point at = view.toRoom(row ? x : gesture_.pressX(), row ? gesture_.pressY() : y);
    motion_.drag(present::lineDrag(game_.engine.room(), game_.state, pressRoom_, at, axis), nowMs);
}

void PointerInput::release(double x, double y, const engine::Viewport& view, double nowMs) {
    if (!gesture_.down()) return;  // a release whose press went elsewhere
    pressing_ = false;
    // The axis is read again below, after the gesture has ended, so Gesture must keep it past
    // release.
    const auto [rx, ry] = gesture_.release(x, y);
    motion_.drag(std::nullopt, nowMs);
    const engine::Point at = present::reach(game_.engine.room(), pressRoom_, view.toRoom(rx, ry), gesture_.axis());
    game_.engine.pointer(engine::PointerKind::Release, at);
}

// The engine already had the Press, so it must get a Release too; sending it at the press point
// gives a swipe of no length.
void PointerInput::cancel(double nowMs) {
    if (!gesture_.down()) return;
    pressing_ = false;
    gesture_.release(gesture_.pressX(), gesture_.pressY());
    motion_.drag(std::nullopt, nowMs);
    game_.engine.pointer(engine::PointerKind::Release, pressRoom_);
}

// Works with or without a gesture down, and always clears the line drag.
void PointerInput::forget(double nowMs) {
    pressing_ = false;
    if (gesture_.down()) gesture_.release(gesture_.pressX(), gesture_.pressY());
    motion_.drag(std::nullopt, nowMs);
}

}  // namespace platform
