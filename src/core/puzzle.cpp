/*
 * Keeps the running puzzle's turns as two stacks, done and undone, and turns a win into records.
 * begin starts a puzzle, moved shifts turns between the stacks, and won stops the puzzle and
 * updates the records. toUndo and toRedo only look at a stack's top; the stacks change when moved
 * reports the turn.
 */
#include "core/puzzle.hpp"

#include <algorithm>

namespace core {

void Puzzle::begin(Stage stage, int layout, int pattern, std::optional<Par> par) {
    // Must come first, since it also resets the running flag and the par set below.
    clear();
    running_ = true;
    stage_ = stage;
    layout_ = layout, pattern_ = pattern;
    par_ = par;
}

Puzzle::History Puzzle::history() const {
    return {running_, assisted_, par_, layout_, pattern_, stage_, {done_.begin(), done_.end()}, undone_, moves_,
            restartTook_, lastWin, hint};
}

void Puzzle::restore(const History& h) {
    running_ = h.running;
    assisted_ = h.assisted;
    par_ = h.par;
    layout_ = h.layout, pattern_ = h.pattern;
    stage_ = h.stage;
    done_.assign(h.done.begin(), h.done.end());
    undone_ = h.undone;
    // Keeps the count at least as large as the kept turns, so undoing them all cannot take it
    // below zero.
    moves_ = std::max(h.moves, int(h.done.size()));
    restartTook_ = std::clamp(h.restartTook, 0, int(h.undone.size()));
    lastWin = h.lastWin;
    hint = h.hint;
}

// The records, stage, layout and pattern numbers stay as they were.
void Puzzle::clear() {
    running_ = false;
    restartTook_ = 0;
    assisted_ = false;
    par_.reset();
    hint.reset();
    moves_ = 0;
    done_.clear();
    undone_.clear();
    lastWin.reset();
}

void Puzzle::askHint() {
    if (!running_) return;
    assisted_ = true;
}

void Puzzle::moved(Turn t, TurnedBy by) {
    hint.reset();  // the board moved: the mark has done its job
    // A restart reports its turns one by one and must not wipe its own count. The first redo does
    // wipe it, so a caller bringing a restart back has to read restartTook before that.
    if (by != TurnedBy::Restart) restartTook_ = 0;
    if (!running_) return;
    switch (by) {
        case TurnedBy::Swipe:
            if (moves_ < kMaxCount) ++moves_;  // the count stays within the game's bound
            done_.push_back(t);
            if (done_.size() > kMaxUndo) done_.pop_front();  // the oldest can no longer be taken back
            undone_.clear();  // a new turn ends what could be redone
            break;
        case TurnedBy::Undo:
        case TurnedBy::Restart:
            // With nothing to take back, the count stays put too.
            if (done_.empty()) break;
            undone_.push_back(done_.back());
            done_.pop_back();
            --moves_;
            break;
        case TurnedBy::Redo:
            if (undone_.empty()) break;
            done_.push_back(undone_.back());  // never more than kMaxUndo: each was taken back from there
            undone_.pop_back();
            ++moves_;
            break;
    }
}

std::optional<Turn> Puzzle::toUndo() const {
    if (!canUndo()) return std::nullopt;
    return done_.back();
}

std::optional<Turn> Puzzle::toRedo() const {
    if (!canRedo()) return std::nullopt;
    return undone_.back();
}

std::optional<WinSummary> Puzzle::won(long seconds) {
    if (!running_) return std::nullopt;
    running_ = false;
    Record& r = records[static_cast<int>(stage_)];
    WinSummary w;
    w.stage = stage_;
    seconds = std::min<long>(seconds, kMaxCount);
    w.seconds = seconds;
    w.moves = moves();
    // Strictly less: equalling a best is not a new one, while a first win without a hint always
    // is. The flags are worked out before the records are written, as they compare with the old
    // values.
    w.bestTime = !assisted_ && (!r.bestSeconds || seconds < *r.bestSeconds);
    w.fewestMoves = !assisted_ && (!r.fewestMoves || moves() < *r.fewestMoves);
    if (par_) {
        w.par = par_->moves;
        w.parProved = par_->proved;
        w.inPar = !assisted_ && moves() <= par_->moves;
    }
    w.assisted = assisted_;
    if (w.bestTime) r.bestSeconds = seconds;
    if (w.fewestMoves) r.fewestMoves = moves();
    if (w.inPar && r.inPar < kMaxCount) ++r.inPar;
    if (r.solved < kMaxCount) ++r.solved;
    // Layout and pattern default to 0 in begin; such a puzzle counts for its stage but has no slot
    // of its own here.
    if (isPuzzle(layout_, pattern_)) {
        // The puzzle's own records, by the same rules as the stage's.
        PuzzleRecord& pr = records.puzzle(stage_, layout_, pattern_);
        pr.solved = true;
        pr.inPar = pr.inPar || w.inPar;
        if (!assisted_ && (!pr.bestSeconds || seconds < *pr.bestSeconds)) pr.bestSeconds = seconds;
        if (!assisted_ && (!pr.fewestMoves || moves() < *pr.fewestMoves)) pr.fewestMoves = moves();
    }
    if (par_ && !assisted_) {
        // With par 9, a win in 11 moves goes to bar 2, and one in 15 to bar 4, the last.
        long& bar = records.overPar[static_cast<std::size_t>(stage_)][overParBar(moves(), par_->moves)];
        if (bar < kMaxCount) ++bar;
    }
    lastWin = w;
    undone_.clear();
    return w;
}

}  // namespace core
