#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/local_service.hpp"
#include "core/game.hpp"
#include "core/snapshot.hpp"
#include "engine/geometry.hpp"
#include "present/announcer.hpp"
#include "present/coach.hpp"
#include "present/controls.hpp"
#include "present/layout.hpp"
#include "present/motion.hpp"
#include "present/puzzle_view.hpp"
#include "session/input.hpp"
#include "session/keeper.hpp"
#include "session/midend.hpp"
#include "session/keyboard.hpp"
#include "session/keys.hpp"
#include "session/memory.hpp"
#include "session/pad.hpp"
#include "session/saved.hpp"
#include "session/panels.hpp"

namespace session {

// Revisions of what the picture is made from, compared whole.
struct Changes {
    long list = 0;    // the rules' draw list
    long layout = 0;  // where the picture's parts stand
    long drag = 0;    // the dragged line's drawn place
    bool operator==(const Changes&) const = default;
};

// What the next picture must be. Where it changed comes from the picture
// itself (present::changedArea), not from a list of what may change.
struct Redraw {
    bool needed = false;    // the picture differs from the one shown
    bool whole = false;     // all of it: the first, a new layout, or most of the screen changed
    bool list = false;      // the draw list changed
    bool drag = false;      // the dragged line moved with the pointer: draw it at once
    bool moving = false;    // something is on its way: draw again at the display's pace
    bool controls = false;  // the controls, or where they stand, changed
    std::optional<present::Clip> area;  // where it changed, in screen points (none when whole)
};

// The picture of one moment, built once, and what it changes against the
// picture shown: a backend decides from `redraw`, draws `picture` (and
// `over` on it), then gives it back to be taken as shown.
struct Drawing {
    Redraw redraw;
    present::Picture picture;
    std::vector<present::AdItem> over;
    std::vector<std::pair<std::string, present::Clip>> controls;
    double ms = 0;    // its moment
    Changes changes;  // the revisions it was made from
};

// Everything between the rules and a backend, once for every backend, put
// together from its parts: the midend (the frame pump, the rules' events,
// the history, the kept puzzles, the win's trigger), input (hit-testing,
// touch targets, the pointer's gesture, the key map and the keyboard's
// focus), the panels over the rules' picture, and the keeper's rules for
// what is saved when; with the motion, the puzzle's view, the coach and the
// announcer, which it tells what the rules did. A backend gives it native
// input in its own points and its clock, and takes the picture, the sounds,
// what is said and what to keep. It changes the game only through the
// engine input a player's pointer gives, and through undo, redo and restart.
class Session {
public:
    struct Options {
        present::Coach::Mode coach = present::Coach::Mode::AtOnce;
        bool reducedMotion = false;
        // The stand-in ad service, whose loads this session's frames finish
        // and whose banner and interstitial are a panel; none in the runner.
        ads::LocalService* ads = nullptr;
        // Plays a sound, the rules' and the session's own (none: silent).
        std::function<void(const std::string&)> sound;
        // Sound only from the player's first gesture (browsers ask for it).
        bool soundAfterGesture = false;
        // Told what a screen reader is to hear, a sentence at a time.
        std::function<void(const std::string&)> say;
        // Told when a line turned and the sound is on (a phone buzzes).
        std::function<void()> feel;
        // Hands a won puzzle's line to the system to send or copy (the win
        // card's Share control; none: no such control); true when it was
        // copied, which the control then says.
        std::function<bool(const std::string&)> share;
        // The game's address, put after a shared result (none on the desktop).
        std::string address;
        // Told, a line at a time, of a kept puzzle that could not be continued.
        std::function<void(const std::string&)> warn;
        // Told what the rules did, after each frame (a test listens).
        std::function<void(const core::Events&)> told;
        // The day the day's puzzles are drawn from (the device's local date).
        core::Date today;
        // Told the sounds' loudness, 0 to 1, at the start and when the player changes it.
        std::function<void(double)> volume;
    };
    // When a turned line is read out with its new contents: after the
    // keyboard's turns (the default), after every turn, or never.
    enum class LineReading { Keys, Always, Off };
    Session(core::Game& game, Options options, double nowMs);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // --- time ---
    // Runs the frames due by `nowMs` at 30 a second; returns how many ran.
    int advance(double nowMs);
    // Runs exactly one frame at `nowMs` (the runner, on game time).
    void step(double nowMs);
    // Milliseconds until the next frame that may change something is due (0:
    // due now; infinity: nothing is due until input comes). Frames before
    // it change nothing and may be slept through; advance() runs them.
    double untilNextMs(double nowMs) const;
    // Coming frames known to change nothing (engine::Engine::kForever: all).
    long quietFrames() const;
    // Forgets the time passed so far (the game starts, a long pause).
    void restartClock(double nowMs);
    // True while a hint's search wants the loop to look in often.
    bool busy() const { return coach_.busy(); }
    // Runs after every frame (the audio's idle check, a frame limit).
    std::function<void()> afterFrame;

    // --- input, in the backend's points ---
    // The backend's screen, in its own points (window points, CSS pixels),
    // with the parts a phone covers (a notch, the home bar) kept clear; the
    // session keeps the banner's strip itself.
    void setScreen(const present::Screen& screen);
    const present::Screen& screen() const { return screen_; }
    // Where every part of the picture stands on the screen, in points
    // times `unitsPerPoint` (1: points; the screen's pixel scale: output pixels).
    present::Layout layout(double unitsPerPoint = 1) const;
    // A control's touch target on the screen, in points: what is drawn,
    // grown to at least kMinTargetPoints each way.
    present::Clip target(const present::Control& c) const;
    // The mouse (or the one touch of a backend without fingers).
    void press(double x, double y, double nowMs);
    // A move; `held` false is a mouse with no button down.
    void move(double x, double y, bool held, double nowMs);
    void release(double x, double y, double nowMs);
    // Fingers: the first one down is the pointer, others are ignored. A
    // finger down while the tracked one is gone from the screen
    // (`trackedGone`: its end never came) takes over from it.
    void fingerDown(long id, double x, double y, double nowMs, bool trackedGone = false);
    void fingerMove(long id, double x, double y, double nowMs);
    void fingerUp(long id, double x, double y, double nowMs);
    // The finger the pointer follows, if one is down.
    std::optional<long> finger() const { return pointer_.finger(); }
    // Input was lost (a cancelled touch, a hidden window or page, a lost
    // grab): the gesture ends where it began, so nothing turns.
    void lost(double nowMs);
    // A key; false when it does nothing here.
    bool key(Key k, double nowMs);
    // A gamepad's button went down or up: the key it stands for in the one
    // pad map (kPadBindings), as key() takes it; false when it does nothing
    // here. A held direction repeats as advance() runs. A alone presses the
    // focused control, never START.
    bool pad(PadButton b, bool down, double nowMs);
    // Every pad went away: nothing of it is held.
    void padGone() { pad_.clear(); }
    // A control pressed by its id, as Enter on it (the page's buttons).
    // `gesture` false: pressed for the player by the system (an installed
    // app's shortcut), which is no gesture that lets sound start.
    void pressControl(const std::string& id, double nowMs, bool gesture = true);
    // Undo, redo and restart, as their keys and controls.
    void undo();
    void redo();
    void restart();
    // Undo brings back the puzzle START replaced, whole (a short line says so).
    bool undoBringsBack() const { return midend_.undoBringsBack(); }
    bool down() const { return pointer_.down(); }
    // The stage whose next START lays the day's puzzle, if any.
    std::optional<core::Stage> dailyArmed() const { return midend_.dailyArmed(); }
    const core::Date& today() const { return midend_.today(); }
    // A new day (the device's clock passed midnight): its puzzles from now on.
    void setToday(const core::Date& d) { midend_.setToday(d); }

    // --- output ---
    // The controls on the screen now, in reading order (only the overlay's
    // close control while one is up, as "overlay-close").
    std::vector<present::Control> controls() const;
    // The menu's screen that is up, if any.
    std::optional<present::MenuScreen> screenUp() const { return screens_.up(); }
    // The panel that traps input now (the interstitial, a menu's screen), if any.
    const Panel* overlay() const;
    // The interstitial as the player sees it (the rules may have shown it a
    // moment before, while a win's card is read).
    bool interstitialShown() const { return ad_ && ad_->up(); }
    // What is drawn over the picture, in the screen's points: the stand-in
    // ad service's banner and, while it is up, its interstitial.
    std::vector<present::AdItem> overPicture(double nowMs) const;
    std::vector<present::AdItem> overPicture() const { return overPicture(lastMs_); }  // as at the last frame
    // Where those stand, named as the runner's `layout` names them.
    std::vector<present::LaidItem> overItems() const;
    // The line the keyboard's cursor marks, if it shows.
    std::optional<std::pair<bool, int>> markedLine() const { return keys_.marked(game_); }
    // Something is on its way: the picture is drawn again at the display's pace.
    bool moving(double nowMs) const;
    // The picture at `nowMs` and what it changes; show() takes it as shown.
    Drawing next(double nowMs) const;
    const present::Picture& show(Drawing frame);
    Redraw redraw(double nowMs) const { return next(nowMs).redraw; }
    // The picture at `nowMs`, taken as the one shown.
    present::Picture picture(double nowMs) { return show(next(nowMs)); }
    // The same, not taken as shown (a screenshot).
    present::Picture peek(double nowMs) const;
    const present::Motion& motion() const { return motion_; }
    // The records and the sound setting, once each time they changed.
    std::optional<Saved> takeSave();
    // The records and the sound setting as they stand.
    Saved saved() const { return Saved{game_.puzzle.records, muted_, helpSeen_, settings_}; }
    const present::Settings& settings() const { return settings_; }
    // What was kept last time.
    void load(const Saved& saved);
    bool muted() const { return muted_; }
    void setMuted(bool muted);

    // --- the puzzles in progress ---
    // A puzzle left on its stage by Go Back is kept: a Continue button under
    // the stage's menu card offers it, and pressing it enters the stage and
    // puts the puzzle back as it was (board, goal, timer, moves and
    // history); the run's ad cadence stays the run's. The card itself always
    // enters the stage fresh, as the rules make it, and the kept puzzle stays
    // offered. START on that stage replaces it; before the new puzzle's first
    // turn, Undo brings back whatever START replaced.
    // Every puzzle a player could continue now, taken between frames: the
    // one running on the stage shown, and those left on the others.
    std::vector<core::Snapshot> puzzlesToKeep() const { return midend_.puzzlesToKeep(); }
    // Puzzles kept by an earlier run, offered on their stages' cards. One
    // that is not a running puzzle on its stage is passed over (said to warn).
    void keepPuzzles(std::vector<core::Snapshot> puzzles) { midend_.keepPuzzles(std::move(puzzles)); }
    // Rises whenever what puzzlesToKeep() gives changes, beyond the running
    // clock: a turn, a START, a win, a stage left or entered.
    long puzzlesRevision() const { return midend_.puzzlesRevision(); }
    // True once the puzzles changed kKeepPuzzlesWithinMs ago and were not
    // kept since: the backend keeps them now (and when it goes away).
    bool puzzlesDue(double nowMs) const { return midend_.keepClock().due(nowMs); }
    // Milliseconds until they fall due; negative when nothing waits.
    double untilPuzzlesDueMs(double nowMs) const { return midend_.keepClock().untilDueMs(nowMs); }
    // The backend kept puzzlesToKeep() as they stand now.
    void puzzlesKept() { midend_.puzzlesKept(); }
    const present::Resumables& resumables() const { return midend_.resumables(); }
    // What of this session a snapshot holds, taken between frames.
    Memory memory() const;
    // What is wrong with a memory for a game in `room`, if anything.
    static std::optional<std::string> checkMemory(const Memory& m, const std::string& room);
    // Takes a memory back into a session made for a loaded game; what is
    // wrong with it (nothing changed then) when it does not fit the game.
    std::optional<std::string> restoreMemory(Memory m);
    // The system asks for less motion, or no longer; the player's Motion
    // setting, unless it is "as the system says", comes first.
    void setReducedMotion(bool reduced);
    void setLineReading(LineReading r) { lineReading_ = r; }
    LineReading lineReading() const { return lineReading_; }

private:
    // The controls, each by its name and label, with where a press reaches it.
    std::vector<std::pair<std::string, present::Clip>> controlTargets() const;
    // After each frame: what the rules did, presented.
    void frameWork(const core::Events& told, double nowMs);
    // A puzzle was put back whole: those who follow the puzzle take it as laid.
    void restored(bool turned);
    void askHint();
    // The Continue button of `stage`: its card, then its kept puzzle.
    void continueOn(const core::StageDef& stage, double nowMs);
    void pressAt(double x, double y, double nowMs);
    void moveAt(double x, double y, bool held, double nowMs);
    void releaseAt(double x, double y, double nowMs);
    void tap(engine::Point at, double nowMs);
    void activate(const present::Control& c, double nowMs);
    void flipMute();
    void unlockSound();
    // The won puzzle's Share control, while the win card stands at rest.
    bool shareShown(double nowMs) const;
    void share(double nowMs);
    void followOverlay(double nowMs);
    // Holds a newly shown interstitial back while a win's card is read,
    // and opens it when its time comes; true when `tapped` opened it.
    bool followAd(double nowMs, bool tapped = false);
    void followChime(double nowMs);
    // A puzzle was won: the day's puzzle marks its day and the streak.
    void wonPuzzle(const core::WinSummary& win);
    void openScreen(present::MenuScreen s);
    // Plays a sound unless muted, or before the first gesture where sound waits for one.
    void play(const std::string& name);
    void say(std::string text);
    // What the announcer and the coach have to say since last asked.
    void sayNews();
    Changes changes(double nowMs) const;
    // The button at room point `at`: a control's id, "drawn N" for the
    // rules' button drawn N-th, or empty for none.
    std::string buttonAt(engine::Point at) const;
    bool pressedLook(double nowMs) const;
    void fillPuzzleInputs() const;

    core::Game& game_;
    Options options_;
    Midend midend_;
    std::string chime_;  // the win's sound, waiting for the colours to come back
    present::Motion motion_;
    mutable present::PuzzleInputs puzzleInputs_;  // what the tools can do now, filled as they are shown
    present::PuzzleView puzzleView_;
    present::Coach coach_;
    present::Announcer announcer_;
    // The panels over the rules' picture, bottom first.
    MenuPanel menu_;
    StagePanel stage_;
    WinCardPanel card_;
    SoundPanel sound_;
    ScreenPanel screens_;
    std::unique_ptr<AdPanel> ad_;
    std::vector<Panel*> panels_;
    long springsHeard_ = 0;
    bool overlayWasUp_ = false;

    present::Screen screen_;

    Pointer pointer_;
    KeyFocus keys_;
    Pad pad_;
    std::optional<engine::Point> hover_;
    engine::Point pressedAt_;
    double pressedMs_ = -1e18;
    bool pressing_ = false;

    bool muted_ = false;          // the player's setting, shown from the first frame
    bool soundUnlocked_ = true;   // false until the first gesture where sound waits for one
    double lastMs_ = 0;           // the time of the last frame or picture
    LineReading lineReading_ = LineReading::Keys;
    bool turnByKey_ = false;      // the last turn came from the keys
    long toggles_ = 0;
    long savedRecords_ = 0;
    bool keptMuted_ = false;
    bool helpSeen_ = false;  // How to play was opened, in this run or an earlier one
    bool keptHelpSeen_ = false;
    present::Settings settings_, keptSettings_;
    bool systemReduced_ = false;  // the system asks for less motion
    // The settings as they stand, told to whoever follows them.
    void applySettings();
    // The Settings screen's button `id` pressed (step 0), or turned down or up (-1, 1).
    void changeSetting(const std::string& id, int step);
    long coachSaid_ = 0;
    core::Records recordsBefore_;  // the records before the last frame, to tell what a win completed

    const present::Layout& cachedLayout() const;
    mutable present::Layout layout_;
    mutable std::string layoutRoom_;
    mutable present::Screen layoutScreen_;
    mutable std::array<bool, 3> layoutKept_{};
    mutable long layoutRevision_ = 0;
    mutable bool layoutMade_ = false;
    Changes shown_;
    bool shownOnce_ = false;
    present::Picture shownPicture_;                // the last picture given out
    std::vector<present::AdItem> shownOver_;       // and what was drawn over it
    std::vector<std::pair<std::string, present::Clip>> shownControls_;  // its controls and their targets

};

}  // namespace session
