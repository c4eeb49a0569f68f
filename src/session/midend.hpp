#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/local_service.hpp"
#include "core/events.hpp"
#include "core/game.hpp"
#include "core/snapshot.hpp"
#include "play/daily.hpp"
#include "present/timeline.hpp"
#include "present/words.hpp"
#include "session/keeper.hpp"
#include "session/memory.hpp"

namespace session {

// The frame pump and what it owns beyond the rules: the frames due at 30 a
// second, the rules' events drained after each one, the one history of the
// running puzzle (undo, redo, restart and a hint), the puzzles kept for
// Continue and the one START replaced, and the last win's trigger. It tells
// whoever presents the game what happened; it draws nothing and reads no
// input but the pointer presses it makes itself (a Continue taps the
// rules' card).
class Midend {
public:
    struct Hooks {
        // After each frame: what the rules did in it, at `nowMs`.
        std::function<void(const core::Events&, double nowMs)> frame;
        // A puzzle was put back whole (Continue, undo after START); `turned`
        // when the player has turned its lines already.
        std::function<void(bool turned)> restored;
        // Told, a line at a time, of a kept puzzle that could not be put back.
        std::function<void(const std::string&)> warn;
    };
    Midend(core::Game& game, ads::LocalService* ads, Hooks hooks, double nowMs);

    // --- the pump ---
    // Runs the frames due by `nowMs`; returns how many ran.
    int advance(double nowMs);
    // Runs exactly one frame at `nowMs`.
    void step(double nowMs);
    double untilNextMs(double nowMs) const;
    long quietFrames() const;
    void restartClock(double nowMs);
    // Input came: the next frame may change things.
    void stir() { stirred_ = true; }

    // --- the history ---
    // Before the first turn of a puzzle START laid, Undo brings back the
    // puzzle START replaced, whole; otherwise it takes back a turn.
    void undo();
    // Undo would bring back the puzzle START replaced: the new one has no turn to take back.
    bool undoBringsBack() const;
    void redo();
    void restart();
    // A hint asked for on the running puzzle; false when none runs.
    bool askHint();

    // --- the puzzles in progress ---
    // The Continue button of `stage`: its card, then its kept puzzle.
    bool continueOn(const core::StageDef& stage);
    std::vector<core::Snapshot> puzzlesToKeep() const;
    void keepPuzzles(std::vector<core::Snapshot> puzzles);
    const present::Resumables& resumables() const { return resumables_; }
    // Rises whenever what puzzlesToKeep() gives changes, beyond the clock.
    long puzzlesRevision() const { return puzzlesRevision_; }
    const KeepClock& keepClock() const { return keepClock_; }
    void puzzlesKept() { keepClock_.kept(puzzlesRevision_); }
    // Rises whenever the records change (a win, a load).
    long recordsRevision() const { return recordsRevision_; }
    void recordsChanged() { ++recordsRevision_; }
    // The kept puzzles, the replaced one and a Continue on its way, as a snapshot holds them.
    void remember(Memory& m) const;
    void recall(Memory& m);

    // --- the day's puzzle ---
    // The daily of `stage`: the rules' own card enters the stage, and the
    // stage's next START lays `daily`, its two random draws (the layout,
    // then the pattern) fixed to it. Leaving the stage first forgets it.
    bool enterDaily(const core::StageDef& stage);
    // The stage whose next START lays the day's puzzle, if any.
    std::optional<core::Stage> dailyArmed() const { return daily_; }
    // The day the day's puzzles are drawn from.
    void setToday(const core::Date& today) { today_ = today; }
    const core::Date& today() const { return today_; }

    // The last win: its sequence is offsets on it.
    const present::Trigger& won() const { return won_; }

private:
    void resumeOn(const core::StageDef& stage);
    void resumesChanged();
    // Puts a puzzle back in the room; false (and why in failure_) when it does not fit.
    bool putBack(const core::Snapshot& s, bool turned);
    std::string failure_;

    core::Game& game_;
    ads::LocalService* ads_;
    Hooks hooks_;
    double last_ = 0, accumulator_ = 0;
    bool stirred_ = true;
    present::Trigger won_;
    std::array<std::optional<core::Snapshot>, 3> resumes_;  // by stage
    std::optional<core::Stage> continuing_;     // the stage the player's Continue enters in the next frame
    std::optional<core::Stage> daily_;  // the stage whose next START lays the day's puzzle
    core::Date today_;
    void followDaily(bool roomChanged);
    // Presses the rules' card of `stage` for the player; false when none stands.
    bool pressCard(const core::StageDef& stage);
    std::optional<core::Snapshot> replaced_;    // the puzzle START replaced on the stage shown, for Undo
    present::Resumables resumables_;
    long puzzlesRevision_ = 0, resumesRevision_ = 0, resumesSeen_ = 0;
    std::string puzzlesRoom_;
    KeepClock keepClock_;
    long recordsRevision_ = 0;
};

}  // namespace session
