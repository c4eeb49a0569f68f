#pragma once

// Every duration of what the player sees and feels, named once, in the
// order a session meets them. Milliseconds unless the name says otherwise.
// The rules keep their own durations in frames (the flash, the timer's
// tick, the splash); those the picture waits on are read from them here.
#include "engine/engine.hpp"
#include "play/objects.hpp"

namespace present {

// The loop: the rules step at a fixed 30 frames a second of wall time.
inline constexpr double kFrameMs = 1000.0 / engine::kFramesPerSecond;
// After a stall (a dragged window, a suspended laptop, a hidden tab) at
// most this many frames run at once; the rest of the lost time is dropped.
inline constexpr int kMaxFramesPerTick = 4;
// With nothing due at all, at most this many slept-through frames are run on
// waking (two seconds); the rest changed nothing and are let go.
inline constexpr int kMaxQuietFramesPerTick = 2 * engine::kFramesPerSecond;
// While something moves, a picture is drawn this often (60 a second).
inline constexpr double kMotionFrameMs = 16;
// After a resize, pictures at the new scale are made in slices of about
// this much work each, the rest shown stretched meanwhile.
inline constexpr double kRasterBudgetMs = 8;

// A board laid: the tutorial's arrow glides under it kTutorialCycles times,
// one glide every kTutorialCycleMs, then rests until the first turn.
inline constexpr double kTutorialCycleMs = 1600;
inline constexpr int kTutorialCycles = 3;

// A button pressed looks pressed this long after the press.
inline constexpr double kPressedMs = 100;

// A turn: each tile slides into its new cell, easing out.
inline constexpr double kSlideMs = 120;

// A new board (START): each tile travels from where a tile of its colour
// stood to its new cell in kDealTravelMs, the tiles setting off one after
// another in reading order over kDealStaggerMs, glowing as they go (a
// glow alone under reduced motion, and for a tile that stays put).
inline constexpr double kDealTravelMs = 190;
inline constexpr double kDealStaggerMs = 90;
inline constexpr double kDealMs = kDealTravelMs + kDealStaggerMs;
inline constexpr int kDealGlow = 70;

// A hint asked for: the search runs on a thread that checks for a cancel
// every kThreadSliceMs, and the loop looks for its answer every
// kHintPollMs; in the page it gets at most kHintSliceMs of each animation
// frame (it stops at its first check after that, within 2 ms), and after
// kHintPatienceMs the known way back onto the plan stands in for it, so
// the mark is on screen within 50 ms of the press.
inline constexpr double kThreadSliceMs = 10;
inline constexpr double kHintPollMs = 4;
inline constexpr double kHintSliceMs = 1.8;
inline constexpr double kHintPatienceMs = 30;
// The marked move: an arrow runs along the line kNextMovePasses times, one
// pass every kNextMovePassMs, then rests; the picture is drawn
// kNextMoveSettleMs longer to leave it at rest.
inline constexpr double kNextMovePassMs = 650;
inline constexpr int kNextMovePasses = 3;
inline constexpr double kNextMoveMs = kNextMovePassMs * kNextMovePasses;
inline constexpr double kNextMoveSettleMs = 50;

// A win, as one sequence: the winning turn's slide ends in colour, then
// the rules' white flash; the colours come back with the chime and the
// solved board stands for kSolvedBoardMs; then the win card rises. An
// interstitial the rules show meanwhile opens only once the card has been
// on screen kCardBeforeAdMs, or at the player's next tap.
inline constexpr double kFlashMs = play::kFlashFrames * kFrameMs;
inline constexpr double kSolvedBoardMs = 450;
inline constexpr double kCardDelayMs = kFlashMs + kSolvedBoardMs;
inline constexpr double kCardRiseMs = 260;
inline constexpr double kCardBeforeAdMs = 1500;
// Under reduced motion the flash is a glow toward white, at most this much
// of 255, rising and falling over kFlashMs.
inline constexpr int kFlashGlow = 150;
// The win's sequence as offsets on one trigger, the frame the rules tell
// the win (each step is a condition on it, never a clock of its own): the
// chime as the colours come back (half a frame early, so the sound is
// heard with the picture), the card, and the interstitial's release.
inline constexpr double kChimeAfterWinMs = kFlashMs - kFrameMs / 2;
inline constexpr double kCardAfterWinMs = kCardDelayMs;
inline constexpr double kAdAfterWinMs = kCardDelayMs + kCardBeforeAdMs;

// A moment that sequences time from: fired, then asked whether an offset
// after it has come. Before it first fires it stands long ago, so whatever
// it sequences is at rest (a won puzzle loaded shows its card at once).
class Trigger {
public:
    void fire(double nowMs) { at_ = nowMs; }
    // True once `offsetMs` has passed since it fired.
    bool after(double offsetMs, double nowMs) const { return nowMs - at_ >= offsetMs; }
    double since(double nowMs) const { return nowMs - at_; }
    // When `offsetMs` after it falls.
    double at(double offsetMs) const { return at_ + offsetMs; }

private:
    double at_ = -1e18;
};

// How long the Share control says "Copied" after a copy.
inline constexpr double kCopiedMs = 2000;

}  // namespace present
