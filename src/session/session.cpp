/*
 * Joins the rules' engine to what the player sees, hears and presses. As midend_ runs the game it
 * calls back into frameWork, which hands the rules' events to the motion, the puzzle view, the
 * coach and the announcer, then plays sounds and speaks. Input from the mouse, fingers, keys and
 * pad first goes to an interstitial held back, then to an overlay, and after that becomes presses
 * and releases for the engine or calls on midend_. For output, next() builds a drawing and
 * compares it with the one show() last stored, so show() has to be given each drawing that reaches
 * the screen. Many methods judge what is shown by lastMs_, the time of the latest step or drawing.
 */
#include "session/session.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/engine.hpp"
#include "play/collection.hpp"
#include "play/daily.hpp"
#include "play/undo.hpp"
#include "present/words.hpp"

namespace session {

// The first row whose name and modifiers fit wins. A row's modifier of 1 needs the key held, 0
// needs it up and a negative one takes either: a row with shift 1 is passed over when Shift is up.
std::optional<Key> keyNamed(std::string_view name, bool shift, bool ctrl) {
    auto fits = [](int want, bool held) { return want < 0 || (want == 1) == held; };
    for (const KeyBinding& b : kKeyBindings)
        if (name == b.name && fits(b.shift, shift) && fits(b.ctrl, ctrl)) return b.key;
    return std::nullopt;
}

// The panels keep references into midend_ and to muted_, settings_ and helpSeen_, and the
// callbacks capture this. The session must therefore stay at the address where it was built, and
// midend_ must be constructed before the panels that are given its parts.
Session::Session(core::Game& game, Options options, double nowMs)
    : game_(game),
      options_(std::move(options)),
      midend_(game, options_.ads,
              {[this](const core::Events& told, double now) { frameWork(told, now); },
               [this](bool turned) { restored(turned); },
               [this](const std::string& w) {
                   if (options_.warn) options_.warn(w);
               }},
              nowMs),
      puzzleView_(game, midend_.won(), midend_.resumables(), puzzleInputs_),
      coach_(game, options_.coach),
      announcer_(game),
      menu_(game, puzzleView_, midend_.resumables(), midend_.today(), helpSeen_),
      stage_(game, puzzleView_, coach_),
      card_(game, puzzleView_, options_.share, options_.address, midend_.today()),
      sound_(muted_),
      screens_(game, midend_.today(), settings_, muted_, options_.feel != nullptr) {
    midend_.setToday(options_.today);
    screens_.onSetting = [this](const std::string& id, int step) { changeSetting(id, step); };
    if (options_.ads) {
        // The service's events go straight into the engine, through a callback that holds this
        // session until the destructor takes it back.
        options_.ads->deliver = [this](engine::ServiceEvent ev) { game_.engine.deliver(std::move(ev)); };
        ad_ = std::make_unique<AdPanel>(*options_.ads);
    }
    // Bottom first: drawing and control lists run in this order and overlay() searches it from the
    // end, so the interstitial, added last, comes before an open screen.
    panels_ = {&menu_, &stage_, &card_, &sound_, &screens_};
    if (ad_) panels_.push_back(ad_.get());
    // Goes through applySettings, which also sets the volume and the banner, so it has to follow
    // the making of ad_.
    setReducedMotion(options_.reducedMotion);
    // Sound waits for the first gesture; the toggle shows the setting all along.
    if (options_.soundAfterGesture) soundUnlocked_ = false;
    motion_.update(game_.engine.drawList(), game_.engine.room(), nowMs);
}

// The callback would otherwise point to a session that is gone. The service itself must still
// exist here.
Session::~Session() {
    if (options_.ads) options_.ads->deliver = nullptr;
}

// --- time ----------------------------------------------------------------------

void Session::restartClock(double nowMs) { midend_.restartClock(nowMs); }

long Session::quietFrames() const { return midend_.quietFrames(); }

int Session::advance(double nowMs) {
    // Set before the frames run, because frameWork asks overlay(), which reads this time.
    lastMs_ = nowMs;
    const int ran = midend_.advance(nowMs);
    // The room is asked for after the frames have run, so a repeat that falls due as the room
    // changes gives the key of the new room.
    if (const auto k = pad_.repeat(core::stageOfRoom(game_.engine.room()) != nullptr, nowMs)) key(*k, nowMs);
    // A hint's answer from its thread, or a slice of its search here.
    coach_.observe(nowMs);
    // The slice is multiplied up to microseconds before it is cut to a whole number, so part of a
    // millisecond counts: 2.5 ms gives 2500.
    if (options_.coach == present::Coach::Mode::Slices)
        coach_.work(std::chrono::steady_clock::now() +
                    std::chrono::microseconds(long(present::kHintSliceMs * 1000)));
    sayNews();  // a hint marked just now is said at once
    // The ad comes first, so an interstitial whose wait is over is let up before the check for a
    // new overlay.
    followAd(nowMs);
    followOverlay(nowMs);
    return ran;
}

// In the Keys mode a line is read out only if the last turn came from a key or one of the page's
// buttons; pressAt clears that flag.
void Session::sayNews() {
    const bool readLine = lineReading_ == LineReading::Always || (lineReading_ == LineReading::Keys && turnByKey_);
    for (std::string& s : announcer_.observe(readLine)) say(std::move(s));
    // The revision is compared, not the hint, so a hint that stays up is spoken once. A revision
    // that leaves no hint is noted in silence.
    if (coach_.revision() != coachSaid_) {
        coachSaid_ = coach_.revision();
        if (game_.puzzle.hint) motion_.skipTutorial();  // the mark shows the way now; its line stands there
        if (const auto& t = game_.puzzle.hint)
            say(present::hintText(*t) + (puzzleView_.firstHint() ? std::string(" ") + present::kHintsOnText + "." : ""));
    }
}

// Takes the nearest of several deadlines, so a caller that sleeps this long misses none of them.
// With nothing else nearer, an ad due at 1800 gives 300 at time 1500, and 0 once that time has
// passed.
double Session::untilNextMs(double nowMs) const {
    double until = midend_.untilNextMs(nowMs);
    // The Share control's "Copied" goes back to "Share" then.
    if (card_.copiedShown(nowMs)) until = std::min(until, card_.copiedUntil() - nowMs);
    until = std::min(until, pad_.untilRepeatMs(nowMs));  // a held direction of the pad
    if (ad_ && ad_->held())
        until = std::min(until, std::max(0.0, midend_.won().at(present::kAdAfterWinMs) - nowMs));
    return until;
}

// Goes through midend_ alone, without the pad's repeat and the slice of hint search that advance
// adds.
void Session::step(double nowMs) {
    lastMs_ = nowMs;
    midend_.step(nowMs);
}

void Session::restored(bool turned) {
    announcer_.continued();
    coach_.restored();
    puzzleView_.restored();
    motion_.dealNext();
    if (turned) motion_.skipTutorial();  // the player has turned lines already, if in a run before this one
}

// A Continue that is taken starts the pressed look again from now, at the place last pressed.
void Session::continueOn(const core::StageDef& stage, double nowMs) {
    if (midend_.continueOn(stage)) pressedMs_ = nowMs;
}

// Gathers what restoreMemory puts back: midend_'s own part, the keyboard's place and whether a
// hint is still wanted.
Memory Session::memory() const {
    Memory m;
    midend_.remember(m);
    m.keys = keys_.state();
    m.hintWanted = coach_.wanted();
    return m;
}

// Gives the first thing that does not fit as a message, or nothing when all fits. It changes
// nothing, so it can be asked before anything is restored.
std::optional<std::string> Session::checkMemory(const Memory& m, const std::string& room) {
    const core::StageDef* here = core::stageOfRoom(room);
    // The slot's index is the stage's index in kStages, and both the kept room and the kept puzzle
    // must name that stage. An empty slot passes.
    for (std::size_t i = 0; i < m.kept.size(); ++i)
        if (const auto& s = m.kept[i]; s && !(s->puzzle.running && core::stageOfRoom(s->engine.room) == &core::kStages[i] &&
                                                s->puzzle.stage == core::kStages[i].stage))
            return "the puzzle kept for " + std::string(core::kStages[i].label) + " is not one in progress there";
    if (const auto& s = m.replaced; s && !(here && s->puzzle.running && core::stageOfRoom(s->engine.room) == here &&
                                            s->puzzle.stage == here->stage))
        return "the puzzle START replaced is not one in progress on the stage shown";
    // A Continue starts from the menu, so one noted in another room, or for an empty slot, is
    // refused.
    if (m.continuing && (room != "menu_room" || !m.kept[static_cast<std::size_t>(*m.continuing)]))
        return "a Continue is on its way to a stage that keeps no puzzle";
    if (m.daily && room != "menu_room" && core::stageOfRoom(room) != &core::stageDef(*m.daily))
        return "the day's puzzle is on its way to a stage that is not shown";
    // The restore is tried on a scratch object, so a cursor that does not fit leaves the session's
    // own untouched.
    KeyFocus keys;
    if (!keys.restore(m.keys)) return "the keyboard's cursor is not on its stage's board";
    return std::nullopt;
}

// The game must already be in its restored room, since the check and the hint's condition read it.
// An error returns before anything here has changed, and the keys' restore below repeats one that
// the check has already seen succeed.
std::optional<std::string> Session::restoreMemory(Memory m) {
    if (auto e = checkMemory(m, game_.engine.room())) return e;
    keys_.restore(m.keys);
    if (m.hintWanted && game_.puzzle.running()) coach_.want();
    midend_.recall(m);
    return std::nullopt;
}

// The parts are told of the events before any sound or speech, since sayNews and the spring's
// sound read what those parts made of them.
void Session::frameWork(const core::Events& told, double nowMs) {
    if (options_.told && !told.empty()) options_.told(told);
    motion_.update(game_.engine.drawList(), game_.engine.room(), nowMs, told);
    puzzleView_.told(told);
    coach_.told(told);
    announcer_.told(told);
    // A pass of its own, so that a win is known before the sounds are looked at, wherever it
    // stands among the events.
    bool turned = false, won = false;
    for (const core::Event& e : told) {
        turned = turned || std::holds_alternative<core::Turned>(e);
        if (const auto* w = std::get_if<core::Won>(&e)) {
            won = true;
            wonPuzzle(w->win);
        }
    }
    // With a win among the events, a sound is put by for followChime instead of being played. If
    // there are several, the last one is kept.
    for (const core::Event& e : told) {
        if (const auto* s = std::get_if<core::Sound>(&e)) {
            if (won) chime_ = s->name;  // the win's sound comes with the colours, after the flash
            else play(s->name);
        }
        // Shown by the rules just after a win: the card is read first.
        if (std::holds_alternative<core::Interstitial>(e) && ad_ && !midend_.won().after(present::kAdAfterWinMs, nowMs))
            ad_->hold(true);
    }
    // Follows the loop above, so an interstitial just held back stays so until its time after the
    // win.
    followAd(nowMs);
    followChime(nowMs);
    coach_.observe(nowMs);
    sayNews();
    // A turned line is heard and felt as well as seen (where the device
    // can), a line let go that springs back is heard more lightly; neither
    // when the player turned the sound off.
    if (turned) {
        play(present::kTurnSound);
        if (!muted_ && soundUnlocked_ && settings_.vibration && options_.feel) options_.feel();
    } else if (motion_.springs() != springsHeard_) {
        play(present::kSpringSound);
    }
    // Brought up to date even when a turn was heard instead or the sound is off, so an old spring
    // is not played in a later frame.
    springsHeard_ = motion_.springs();
    followOverlay(nowMs);
    // Copied after the events are handled, because wonPuzzle compares the records before the win
    // with those after it.
    if (won || recordsBefore_ != game_.puzzle.records) recordsBefore_ = game_.puzzle.records;
    // Last, so that whoever listens finds the frame's sounds, speech and overlay already dealt
    // with.
    if (afterFrame) afterFrame();
}

// Relies on recordsBefore_ still lacking this win while the game's records already count it; what
// the win completed is the difference between the two.
void Session::wonPuzzle(const core::WinSummary& win) {
    core::Records& records = game_.puzzle.records;
    // Every puzzle of the board in par, or all 108, by this win: told once, on its card.
    const std::string done = present::completedText(play::completedBy(recordsBefore_, records, win.stage), win.stage);
    puzzleView_.celebrate(done);
    if (!done.empty()) say(done);
    // The day's puzzle solved on its day, however it was laid: the day and the streak.
    if (play::isDailyPuzzle(today(), win.stage, game_.puzzle.layout(), game_.puzzle.pattern())) {
        records.daily = play::dailyWon(records.daily, today(), win.stage);
        // The daily record is changed here and not by the rules, so midend_ has to be told:
        // takeSave goes by its revision.
        midend_.recordsChanged();
    }
}

// --- overlays --------------------------------------------------------------------

const Panel* Session::overlay() const {
    // Searches from the top down and passes over panels that do not trap input, such as the sound
    // toggle. A null result means that input goes to the game.
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it)
        if ((*it)->traps() && (*it)->shown(lastMs_)) return *it;
    return nullptr;
}

// Acts when an overlay comes or goes, not while one stays. One that takes another's place between
// two calls is not announced, which is why openScreen clears the flag first.
void Session::followOverlay(double nowMs) {
    const bool up = overlay() != nullptr;
    if (up == overlayWasUp_) return;
    overlayWasUp_ = up;
    if (up) {
        // Whatever the player was doing under it ends, and turns nothing.
        lost(nowMs);
        say(overlay()->announcement());
    }
}

// A sound that comes while muted, or before the first gesture, is dropped and not kept for later.
void Session::play(const std::string& name) {
    if (!muted_ && soundUnlocked_ && options_.sound) options_.sound(name);
}

// True means that the tap was spent on letting up the interstitial held back, so the caller must
// not use it for anything else.
bool Session::followAd(double nowMs, bool tapped) {
    if (!ad_) return false;
    if (!ad_->held()) {
        // Clears a hold whose ad is no longer showing; left set, it would hide the next
        // interstitial.
        ad_->hold(false);
        return false;
    }
    // Without a tap the ad waits until kAdAfterWinMs after the win. A tap ends the wait at once.
    if (!tapped && !midend_.won().after(present::kAdAfterWinMs, nowMs)) return false;
    ad_->hold(false);
    followOverlay(nowMs);
    return tapped;
}

// The name is emptied as it is handed over, so the chime is tried once, even if play drops it
// because the sound is off.
void Session::followChime(double nowMs) {
    if (chime_.empty() || !midend_.won().after(present::kChimeAfterWinMs, nowMs)) return;
    play(std::exchange(chime_, {}));
}

// --- input -------------------------------------------------------------------------

void Session::setScreen(const present::Screen& screen) {
    midend_.stir();
    // Kept in points as given, while the engine gets whole ones: a width of 390.5 becomes 391.
    screen_ = screen;
    // The screen is the display the ad service works in.
    game_.engine.setDisplaySize(int(std::lround(screen.width)), int(std::lround(screen.height)));
}


// Made anew when the room, the screen or the set of stages with a kept puzzle changes. The
// revision counts these and tells next() to draw the whole screen. The reference shows the new
// layout after such a change, so a caller that needs the old one must copy it.
const present::Layout& Session::cachedLayout() const {
    present::Screen screen = screen_;
    screen.bannerHeight = kBannerHeight;
    std::array<bool, 3> kept{};
    for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = midend_.resumables()[i].has_value();
    if (!layoutMade_ || game_.engine.room() != layoutRoom_ || !(screen == layoutScreen_) || kept != layoutKept_) {
        layoutMade_ = true;
        layoutRoom_ = game_.engine.room();
        layoutScreen_ = screen;
        layoutKept_ = kept;
        layout_ = present::Layout::of(layoutRoom_, screen, kept);
        ++layoutRevision_;
    }
    return layout_;
}

present::Layout Session::layout(double u) const { return u == 1 ? cachedLayout() : cachedLayout().scaled(u); }

// An overlay may place its own controls in points. Where it gives no box, and for the game's
// controls, the touch target comes from the room's layout.
present::Clip Session::target(const present::Control& c) const {
    if (const Panel* o = overlay())
        if (const auto box = o->controlBox(c.id, screen_)) return *box;
    return touchTarget(cachedLayout(), c);
}

void Session::unlockSound() { soundUnlocked_ = true; }

// The mouse and the fingers share the private handlers below. While a finger is tracked, mouse
// events stop here.
void Session::press(double x, double y, double nowMs) {
    midend_.stir();
    if (!pointer_.finger()) pressAt(x, y, nowMs);  // else a finger is the pointer
}

void Session::move(double x, double y, bool held, double nowMs) {
    midend_.stir();
    if (!pointer_.finger()) moveAt(x, y, held, nowMs);
}

void Session::release(double x, double y, double nowMs) {
    midend_.stir();
    if (!pointer_.finger()) releaseAt(x, y, nowMs);
}

// The order matters: a held interstitial takes the tap first, then an overlay, and a second press
// is ignored while one is down. What is left is sorted by where it lands.
void Session::pressAt(double x, double y, double nowMs) {
    unlockSound();
    turnByKey_ = false;
    if (followAd(nowMs, true)) return;  // the tap opens the interstitial held back
    if (Panel* o = const_cast<Panel*>(overlay())) return o->press(x, y, screen_);
    if (pointer_.down()) return;  // one pointer at a time
    const std::vector<present::Control> shown = controls();
    const Landing landing = land(x, y, cachedLayout(), shown);
    if (landing.kind == Landing::Nothing) return keys_.hide();  // still a use of the pointer
    if (landing.kind == Landing::Own) {
        // The session's own controls act on the press. pointer_ is not pressed for them, so their
        // release sends the engine nothing.
        activate(*landing.control, nowMs);
        pressing_ = true;  // looks pressed while held, as the game's buttons do
        return;
    }
    keys_.hide();
    // pointer_ keeps where the gesture began, and the later moves and the release are worked out
    // from that.
    pointer_.press(x, y, landing.at, landing.view);
    pressedAt_ = landing.at, pressedMs_ = nowMs, pressing_ = true;
    motion_.drag(std::nullopt, nowMs);
    game_.engine.pointer(engine::PointerKind::Press, landing.at);
}

// A drag only changes how the line is drawn. The engine hears of the press and the release, not of
// the moves between them.
void Session::moveAt(double x, double y, bool held, double nowMs) {
    if (!held) {
        // A press whose release never came (it went to another window, or
        // the page lost it): the gesture ends where it began.
        if (pointer_.down()) lost(nowMs);
        hover_ = hoverAt(x, y, cachedLayout());
        return;
    }
    if (!pointer_.down() || overlay()) return;
    if (const std::optional<engine::Point> at = pointer_.move(x, y))
        motion_.drag(present::lineDrag(game_.engine.room(), game_.state, pointer_.pressRoom(), *at, pointer_.axis()),
                     nowMs);
}

void Session::releaseAt(double x, double y, double nowMs) {
    // Cleared before the check below, because a press on one of the session's own controls sets it
    // without pressing pointer_.
    pressing_ = false;
    if (!pointer_.down()) return;  // a release whose press went elsewhere
    const engine::Point at = pointer_.release(x, y, game_.engine.room());
    // The line stays where it is drawn until the rules decide at the next step.
    motion_.drag(std::nullopt, nowMs);
    game_.engine.pointer(engine::PointerKind::Release, at);
}

// trackedGone says that the finger being followed is no longer on the screen. A finger that
// pointer_ does not take is ignored.
void Session::fingerDown(long id, double x, double y, double nowMs, bool trackedGone) {
    midend_.stir();
    bool endFirst = false;
    if (!pointer_.takeFinger(id, trackedGone, endFirst)) return;
    if (endFirst) {  // the tracked finger's end never came
        lost(nowMs);
        // lost() has dropped the tracked finger, so the new one has to be taken again before its
        // press counts.
        pointer_.takeFinger(id, false, endFirst);
    }
    pressAt(x, y, nowMs);
}

void Session::fingerMove(long id, double x, double y, double nowMs) {
    midend_.stir();
    if (pointer_.isFinger(id)) moveAt(x, y, true, nowMs);
}

void Session::fingerUp(long id, double x, double y, double nowMs) {
    midend_.stir();
    if (!pointer_.isFinger(id)) return;
    // Dropped before the release, so the mouse is heard again from here on, even if the release
    // finds no press to end.
    pointer_.dropFinger();
    releaseAt(x, y, nowMs);
}

// Ends whatever is held without acting on it. If a press is down the engine still gets a release,
// at the point cancel() gives, as it would otherwise wait for one.
void Session::lost(double nowMs) {
    midend_.stir();
    pad_.clear();
    pointer_.dropFinger();
    pressing_ = false;
    hover_.reset();
    if (!pointer_.down()) return;
    const engine::Point at = pointer_.cancel();
    motion_.drag(std::nullopt, nowMs);
    game_.engine.pointer(engine::PointerKind::Release, at);
}

// Both halves go to the engine at one point, so it is a press without a drag. It is refused while
// the pointer is down, as the engine would get a second press inside the first.
void Session::tap(engine::Point at, double nowMs) {
    if (pointer_.down()) return;
    pressedAt_ = at, pressedMs_ = nowMs;
    game_.engine.pointer(engine::PointerKind::Press, at);
    game_.engine.pointer(engine::PointerKind::Release, at);
}

void Session::flipMute() {
    muted_ = !muted_;
    ++toggles_;
}

// Goes through flipMute so that toggles_ counts real changes and not a setting repeated.
void Session::setMuted(bool m) {
    if (m != muted_) flipMute();
}

void Session::activate(const present::Control& c, double nowMs) {
    // Noted before the control acts, so it looks pressed for a moment even when a key or a screen
    // reader pressed it.
    pressedAt_ = c.middle(), pressedMs_ = nowMs;
    switch (c.kind) {
        case present::ControlKind::Sound: return flipMute();
        case present::ControlKind::Share: return share(nowMs);
        case present::ControlKind::Undo: return undo();
        case present::ControlKind::Redo: return redo();
        case present::ControlKind::Restart: return restart();
        case present::ControlKind::Hint: return askHint();
        case present::ControlKind::Continue:
            if (c.stage) continueOn(core::stageDef(*c.stage), nowMs);
            return;
        case present::ControlKind::Daily:
            if (c.stage) midend_.enterDaily(core::stageDef(*c.stage));
            return;
        case present::ControlKind::Screen:
            if (const auto screen = present::screenOf(c.id)) openScreen(*screen);
            return;
        case present::ControlKind::Close:
            // A close goes to the open screen only while that is the topmost overlay; otherwise it
            // closes the interstitial.
            if (screens_.up() && overlay() == &screens_) return screens_.activate(c.id);
            if (ad_) ad_->close();
            return;
        case present::ControlKind::Card:
        case present::ControlKind::Start:
        case present::ControlKind::Back: return tap(c.middle(), nowMs);  // the rules' own buttons, as a tap on them
    }
}

// Finds the control by id in the list as it stands now, so an id that is no longer on the screen
// does nothing.
void Session::pressControl(const std::string& id, double nowMs, bool gesture) {
    midend_.stir();
    if (gesture) {
        unlockSound();
        turnByKey_ = true;  // the page's buttons: the keyboard's or a screen reader's
    }
    if (followAd(nowMs, true)) return;
    if (overlay()) {  // only its own controls are on the screen
        // The loop runs over its own copy of the list, so closing the overlay from inside it does
        // not disturb it.
        for (const present::Control& c : controls())
            if (c.id == id) activate(c, nowMs);
        return;
    }
    if (pointer_.down()) return;
    for (const present::Control& c : controls())
        if (c.id == id) return activate(c, nowMs);
}

// Does nothing under an overlay or while a line is being dragged, so a turn is not taken back in
// the middle of a gesture.
void Session::undo() {
    midend_.stir();
    if (!overlay() && !pointer_.down()) midend_.undo();
}

// If midend_ turns the request down, neither the coach nor the view hears of it.
void Session::askHint() {
    if (!midend_.askHint()) return;
    coach_.want();
    puzzleView_.hintAsked();
}

void Session::redo() {
    midend_.stir();
    if (!overlay() && !pointer_.down()) midend_.redo();
}

void Session::restart() {
    midend_.stir();
    if (!overlay() && !pointer_.down()) midend_.restart();
}

// True means that the key was used here; on false the caller may let it do something else. A held
// interstitial takes the key first, then an overlay, and then a press in progress blocks all but
// Mute.
bool Session::key(Key k, double nowMs) {
    if (k == Key::Quit) return false;  // not the game's: a window quits on it
    midend_.stir();
    unlockSound();  // a key is a player's gesture too
    if (followAd(nowMs, true)) return true;
    if (Panel* o = const_cast<Panel*>(overlay())) {
        o->key(k);
        return true;  // nothing under it hears a key
    }
    if (pointer_.down() && k != Key::Mute) return true;  // one way of playing at a time
    // Both kinds of direction key share this. Its default stands for Down and TurnDown, so it must
    // be called with direction keys alone.
    const auto arrow = [](Key key) {
        switch (key) {
            case Key::Left: case Key::TurnLeft: return Arrow::Left;
            case Key::Right: case Key::TurnRight: return Arrow::Right;
            case Key::Up: case Key::TurnUp: return Arrow::Up;
            default: return Arrow::Down;
        }
    };
    switch (k) {
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down:
            keys_.arrow(arrow(k), game_);
            // The cursor moved: its line is read out, cell by cell.
            if (const auto line = keys_.marked(game_)) say(present::lineText(game_, line->first, line->second));
            return true;
        case Key::TurnLeft:
        case Key::TurnRight:
        case Key::TurnUp:
        case Key::TurnDown:
            // The turn is sent as the press and release of a swipe, so the engine treats it as it
            // does a pointer's. Without a swipe nothing is sent, though the key still counts as
            // used.
            if (const std::optional<Swipe> s = keys_.turn(arrow(k), game_)) {
                turnByKey_ = true;
                game_.engine.pointer(engine::PointerKind::Press, s->press);
                game_.engine.pointer(engine::PointerKind::Release, s->release);
            }
            return true;
        case Key::Tab:
        case Key::BackTab: keys_.tab(k == Key::BackTab, controls()); return true;
        case Key::Enter:
            // With nothing focused, Enter leaves the switch and goes on to press START below.
            if (const auto id = keys_.focused(controls())) {
                pressControl(*id, nowMs);
                return true;
            }
            break;
        case Key::Mute: flipMute(); return true;
        case Key::Hint: askHint(); return true;
        // The flag is set before the undo, so the line it brings back can be read out in the Keys
        // mode.
        case Key::Undo: turnByKey_ = true; undo(); return true;
        case Key::Redo: turnByKey_ = true; redo(); return true;
        case Key::Status:
            say(present::statusText(game_));
            return true;
        case Key::ReadBoard:
            if (const std::string board = present::boardText(game_); !board.empty())
                say(present::goalText(game_) + ". " + board);
            return true;
        default: break;
    }
    // Back presses Go Back, Start (and Enter with no focus) presses START.
    const core::StageDef* stage = core::stageOfRoom(game_.engine.room());
    if (!stage) return false;  // both buttons stand on the stages only
    const std::string object = k == Key::Back ? "go_back_o" : stage->startButton;
    // Looks for the button among the room's instances and taps where it stands, so the key goes
    // through the rules as a pointer would. If it is not there, the key is not used.
    for (const engine::Instance* i : game_.engine.instances())
        if (i->objectName() == object) {
            tap({int(i->x), int(i->y)}, nowMs);
            return true;
        }
    return false;
}

// The pad has no actions of its own: a button becomes a key, and key() applies its usual order.
// Letting a direction go gives no key but ends its repeat.
bool Session::pad(PadButton b, bool down, double nowMs) {
    const bool onBoard = core::stageOfRoom(game_.engine.room()) != nullptr;
    const std::optional<Key> k = down ? pad_.press(b, onBoard, nowMs) : pad_.release(b, onBoard);
    if (!k) return false;
    // Enter with nothing focused would press START: A, the turn's modifier
    // let go, must not throw a puzzle away.
    if (*k == Key::Enter && !overlay() && !keys_.focused(controls())) return false;
    return key(*k, nowMs);
}

// --- output ------------------------------------------------------------------------

std::vector<present::AdItem> Session::overPicture(double nowMs) const {
    std::vector<present::AdItem> out;
    // Panels that are not shown are asked too, since the banner is drawn while no interstitial is
    // up. Each decides for itself what to add.
    for (const Panel* p : panels_) p->drawOver(out, screen_, nowMs);
    return out;
}

std::vector<present::LaidItem> Session::overItems() const {
    std::vector<present::LaidItem> out = screens_.items(screen_);
    if (!ad_) return out;
    // The setting is looked at here as well, so a hidden banner is not listed as drawn.
    const auto banner = settings_.banner ? ad_->banner(screen_) : std::nullopt;
    for (present::LaidItem& i : present::adItems(banner, ad_->up(), screen_.width, screen_.height, screen_.safe))
        out.push_back(std::move(i));
    return out;
}

void Session::openScreen(present::MenuScreen s) {
    // A screen opens over the menu alone, so a request that comes after the room has changed is
    // dropped.
    if (game_.engine.room() != "menu_room") return;
    midend_.stir();
    screens_.open(s, lastMs_);
    if (s == present::MenuScreen::Help) helpSeen_ = true;  // offered no more
    overlayWasUp_ = false;  // said as it comes up, though one closed since the last frame
    followOverlay(lastMs_);
}

// puzzleView_ reads these flags by reference, so they are filled before controls are listed or a
// picture is built.
void Session::fillPuzzleInputs() const {
    const core::Puzzle& p = game_.puzzle;
    puzzleInputs_.undoBringsBack = midend_.undoBringsBack();
    // Undo can also take back a restart or bring back a replaced puzzle. With no turn to undo but
    // restartTook() at 5, Undo is offered and Restart is not.
    puzzleInputs_.canUndo = p.canUndo() || p.restartTook() > 0 || puzzleInputs_.undoBringsBack;
    puzzleInputs_.canRedo = p.canRedo();
    puzzleInputs_.canRestart = p.canUndo();
}

std::vector<present::Control> Session::controls() const {
    fillPuzzleInputs();
    std::vector<present::Control> out;
    // An overlay's controls replace the whole list, so the keys, the page and pressControl cannot
    // reach what lies under it.
    if (const Panel* o = overlay()) {
        o->addControls(out, lastMs_);
        return out;
    }
    for (const Panel* p : panels_)
        if (p->shown(lastMs_)) p->addControls(out, lastMs_);
    return out;
}

bool Session::shareShown(double nowMs) const { return card_.shareShown(nowMs) && !overlay(); }

// Spoken only if the line was copied; a failed share is silent.
void Session::share(double nowMs) {
    if (card_.share(nowMs)) say("Copied");
}

std::string Session::buttonAt(engine::Point at) const {
    // The session's own controls by their ids, then the rules' buttons as drawn.
    for (const present::Control& c : controls())
        if (!present::isGameControl(c) && c.box.contains(at)) return c.id;
    const engine::DrawList& list = game_.engine.drawList();
    // Runs from the last item drawn to the first, so where buttons overlap the upper one is found.
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const auto* s = std::get_if<engine::SpriteDraw>(&list[std::size_t(i)]);
        if (!s || !present::isButtonSprite(s->sprite)) continue;
        const engine::SpriteDef* def = game_.catalogue.sprite(s->sprite);
        if (!def) continue;
        // A sprite is placed by its origin: one at x = 100 with origin 20 and width 40 covers 80
        // to 120.
        const engine::Rect r{s->x - def->originX, s->y - def->originY, s->x - def->originX + def->width,
                             s->y - def->originY + def->height};
        if (r.contains(at)) return "drawn " + std::to_string(i);
    }
    return {};
}

bool Session::pressedLook(double nowMs) const { return pressing_ || nowMs - pressedMs_ < present::kPressedMs; }

Changes Session::changes(double) const {
    Changes c;
    c.list = motion_.listRevision();
    c.drag = motion_.dragRevision();
    // Called for its effect: it brings the layout up to date, and the revision read next would
    // otherwise be that of the old one.
    cachedLayout();
    c.layout = layoutRevision_;
    return c;
}

// The controls and where a press reaches each, to tell when they changed.
std::vector<std::pair<std::string, present::Clip>> Session::controlTargets() const {
    std::vector<std::pair<std::string, present::Clip>> out;
    // The label is part of the entry, so "Share" turning into "Copied" counts as a change although
    // the box stays the same.
    for (const present::Control& c : controls()) out.emplace_back(c.id + "\n" + c.label, target(c));
    return out;
}

// A press that met no button has no look to fade, so it asks for no extra pictures.
bool Session::moving(double nowMs) const {
    // A pressed look that is about to end needs its picture on time.
    const bool pressFading = !pressing_ && pressedLook(nowMs) && !buttonAt(pressedAt_).empty();
    return motion_.moving(nowMs) || motion_.tutorialGliding(nowMs) || puzzleView_.moving(nowMs) ||
           coach_.moving(nowMs) || screens_.moving(nowMs) || pressFading;
}

Drawing Session::next(double nowMs) const {
    const Changes revisions = changes(nowMs);  // first: it brings the layout up to date
    Drawing f{.redraw = {}, .picture = peek(nowMs), .over = overPicture(nowMs), .controls = controlTargets(), .ms = nowMs,
            .changes = revisions};
    Redraw& r = f.redraw;
    const Changes& now = f.changes;
    r.list = now.list != shown_.list;
    r.drag = now.drag != shown_.drag;
    r.moving = moving(nowMs);
    r.controls = !shownOnce_ || f.controls != shownControls_;
    // With nothing shown yet, or under a new layout, the old picture says nothing about which
    // parts changed, so the comparison is skipped.
    if (!shownOnce_ || now.layout != shown_.layout) {
        r.needed = r.whole = true;
        return f;
    }
    const present::Layout& layout = cachedLayout();
    std::optional<present::Clip> area =
        present::changedArea(shownPicture_, f.picture, layout, game_.catalogue, screen_.width, screen_.height);
    if (const auto over = present::changedArea(shownOver_, f.over)) area = area ? present::united(*area, *over) : *over;
    // No changed area means nothing to draw. On a screen of 400 by 800, a change of 300 by 600 is
    // 180000 of 320000 points, over half, and is drawn whole.
    r.needed = area.has_value();
    // Most of the screen: drawn whole, which costs no more.
    if (area && (area->right - area->left) * (area->bottom - area->top) > 0.5 * screen_.width * screen_.height)
        r.whole = true;
    else
        r.area = area;
    return f;
}

// Builds the picture without storing it as shown, so it can be asked for at will. Panels below the
// overlay are told so and can leave out their controls.
present::Picture Session::peek(double nowMs) const {
    fillPuzzleInputs();
    present::Picture picture = motion_.picture(nowMs);
    const Panel* top = overlay();
    for (const Panel* p : panels_)
        if (p->shown(nowMs)) p->draw(picture, nowMs, top && p != top);
    if (top) return picture;  // nothing under it answers the pointer or the keys
    // These come last because they mark what the panels have already drawn. The hover is left out
    // while the pointer is down.
    keys_.decorate(picture, game_, controls());
    present::addButtonFeedback(picture, game_.catalogue, pointer_.down() ? std::nullopt : hover_,
                               pressedLook(nowMs) ? std::optional(pressedAt_) : std::nullopt);
    return picture;
}

// Makes this frame the one that next() compares with. The picture returned is the stored one and
// is replaced at the following call.
const present::Picture& Session::show(Drawing frame) {
    lastMs_ = frame.ms;
    shown_ = frame.changes;
    shownOnce_ = true;
    shownPicture_ = std::move(frame.picture);
    shownOver_ = std::move(frame.over);
    shownControls_ = std::move(frame.controls);
    return shownPicture_;
}

void Session::say(std::string text) {
    if (!text.empty() && options_.say) options_.say(text);
}

void Session::load(const Saved& saved) {
    midend_.stir();
    game_.puzzle.records = saved.records;
    // Taken along with the records, so what was completed in an earlier run is not announced at
    // the next win.
    recordsBefore_ = saved.records;
    midend_.recordsChanged();
    setMuted(saved.muted);
    helpSeen_ = saved.helpSeen;
    settings_ = keptSettings_ = saved.settings;
    applySettings();
    // Read after recordsChanged, so what was just loaded does not count as something to save.
    savedRecords_ = midend_.recordsRevision();
    keptMuted_ = saved.muted;
    keptHelpSeen_ = saved.helpSeen;
}

// Gives nothing when nothing has changed since the last save or load. What it gives counts as
// saved from then on, so the caller has to write it: the next call will not offer it again by
// itself.
std::optional<Saved> Session::takeSave() {
    if (midend_.recordsRevision() == savedRecords_ && muted_ == keptMuted_ && helpSeen_ == keptHelpSeen_ &&
        settings_ == keptSettings_)
        return std::nullopt;
    savedRecords_ = midend_.recordsRevision();
    keptMuted_ = muted_;
    keptHelpSeen_ = helpSeen_;
    keptSettings_ = settings_;
    return Saved{game_.puzzle.records, muted_, helpSeen_, settings_};
}

// Keeps the system's wish apart from the player's setting, so it is still known when the player
// goes back to following the system.
void Session::setReducedMotion(bool reduced) {
    systemReduced_ = reduced;
    applySettings();
}

void Session::applySettings() {
    using M = present::Settings::Motion;
    // The system's wish counts only under the System setting; otherwise the player's own choice
    // decides.
    const bool reduced = settings_.motion == M::System ? systemReduced_ : settings_.motion == M::Less;
    motion_.setReducedMotion(reduced);
    puzzleView_.setReducedMotion(reduced);
    coach_.setReducedMotion(reduced);
    screens_.setReducedMotion(reduced);
    // The setting is a percentage and the callback takes a fraction: 70 becomes 0.7.
    if (options_.volume) options_.volume(settings_.volume / 100.0);
    if (ad_) ad_->showBanner(settings_.banner);
}

void Session::changeSetting(const std::string& id, int step) {
    midend_.stir();
    present::Settings& st = settings_;
    if (id == present::kSetSound) {
        flipMute();
    } else if (id == present::kSetVolume) {
        // A press goes up and round; the arrows go down or up and stop at the ends.
        const int v = st.volume + (step < 0 ? -present::kVolumeStep : present::kVolumeStep);
        // With a step of 10, say, a press at 100 makes 110 and wraps to 0, while an arrow up at
        // 100 stays there and an arrow down at 5 stops at 0.
        st.volume = step == 0 && v > 100 ? 0 : std::clamp(v, 0, 100);
    } else if (id == present::kSetVibration) {
        st.vibration = !st.vibration;
    } else if (id == present::kSetMotion) {
        // Going back one of the three choices is written as two forward, which keeps the sum from
        // going negative: from 0 a step down gives 2.
        st.motion = present::Settings::Motion((int(st.motion) + (step < 0 ? 2 : 1)) % 3);
    } else if (id == present::kSetBanner) {
        st.banner = !st.banner;
    } else {
        // An unknown id leaves before anything is applied or said.
        return;
    }
    applySettings();
    // The list is built after the change, so the label read out carries the new value.
    for (const present::Control& c : controls())
        if (c.id == id) say(c.label);
}

}  // namespace session
