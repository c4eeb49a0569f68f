#include "session/midend.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/engine.hpp"
#include "play/undo.hpp"

namespace session {

namespace {
template <class E>
bool has(const core::Events& events) {
    return std::any_of(events.begin(), events.end(), [](const core::Event& e) { return std::holds_alternative<E>(e); });
}
}  // namespace

Midend::Midend(core::Game& game, ads::LocalService* ads, Hooks hooks, double nowMs)
    : game_(game), ads_(ads), hooks_(std::move(hooks)), last_(nowMs) {
    game_.events.clear();  // what the rules did before this midend is not its news
}

// --- the pump ---------------------------------------------------------------------

void Midend::restartClock(double nowMs) {
    last_ = nowMs;
    accumulator_ = 0;
}

long Midend::quietFrames() const {
    if (stirred_) return 0;
    long quiet = game_.engine.quietFrames();
    if (ads_) quiet = std::min(quiet, ads_->quietFrames());
    return quiet;
}

int Midend::advance(double nowMs) {
    // Frames slept through because nothing was due are all run on waking, so
    // the next alarm falls on its own frame; beyond the catch-up limit, only
    // frames that change nothing are let go.
    const long quiet = quietFrames();
    const long catchUp = present::kMaxFramesPerTick +
                         (quiet == engine::Engine::kForever ? present::kMaxQuietFramesPerTick : quiet);
    accumulator_ = std::min(accumulator_ + std::max(0.0, nowMs - last_), double(catchUp) * present::kFrameMs);
    last_ = nowMs;
    int ran = 0;
    while (accumulator_ >= present::kFrameMs) {
        accumulator_ -= present::kFrameMs;
        step(nowMs);
        ++ran;
    }
    return ran;
}

double Midend::untilNextMs(double nowMs) const {
    const double toNext = std::max(0.0, present::kFrameMs - (accumulator_ + std::max(0.0, nowMs - last_)));
    const long quiet = quietFrames();
    return quiet == engine::Engine::kForever ? std::numeric_limits<double>::infinity()
                                             : toNext + double(quiet) * present::kFrameMs;
}

void Midend::step(double nowMs) {
    stirred_ = false;
    engine::Engine& eng = game_.engine;
    const core::StageDef* here = core::stageOfRoom(eng.room());
    // Only input leaves a stage (Go Back) or ends its puzzle unsolved
    // (START): the puzzle as it was before the frame that takes it is the
    // one to keep.
    std::optional<core::Snapshot> before;
    if (here && game_.puzzle.running() && eng.inputPending()) before = core::takeSnapshot(game_);
    const long generation = eng.roomGeneration();
    const std::optional<core::Stage> continuing = std::exchange(continuing_, std::nullopt);
    eng.step();
    followDaily(eng.roomGeneration() != generation);
    // What the rules did in the frame, with the turns of an undo, redo or
    // restart since the last one.
    const core::Events told = std::exchange(game_.events, {});
    const bool laid = has<core::Laid>(told), turned = has<core::Turned>(told), won = has<core::Won>(told);
    if (eng.roomGeneration() != generation) {
        replaced_.reset();  // Go Back ends everything on the stage, Undo's way back too
        if (before) {
            resumes_[static_cast<std::size_t>(here->stage)] = std::move(before);
            resumesChanged();
        }
        // The rules made the stage's room afresh, as on every entry; only the
        // player's Continue puts the kept puzzle in its place.
        if (const core::StageDef* entered = core::stageOfRoom(eng.room()); entered && continuing == entered->stage)
            resumeOn(*entered);
    } else if (here) {
        std::optional<core::Snapshot>& kept = resumes_[static_cast<std::size_t>(here->stage)];
        if (before && !game_.puzzle.running() && !game_.puzzle.lastWin) {
            replaced_ = std::move(*before);  // START ended the puzzle that ran here
        } else if (laid && kept) {
            replaced_ = std::move(*kept);  // START laid a puzzle over the one kept for this stage
            kept.reset();
            resumesChanged();
        }
    }
    if (turned) replaced_.reset();  // a turn of the new puzzle: Undo takes back its turns, no longer START
    if (won) {
        won_.fire(nowMs);  // the win's sequence runs from this frame
        ++recordsRevision_;
    }
    if (ads_) ads_->frame();
    // What a kept session would hold has changed, beyond the clock.
    if (turned || won || laid || resumesRevision_ != resumesSeen_ || eng.room() != puzzlesRoom_) {
        resumesSeen_ = resumesRevision_;
        puzzlesRoom_ = eng.room();
        ++puzzlesRevision_;
    }
    keepClock_.follow(puzzlesRevision_, nowMs);
    if (hooks_.frame) hooks_.frame(told, nowMs);
}

// --- the history ------------------------------------------------------------------

bool Midend::putBack(const core::Snapshot& s, bool turned) {
    if (auto e = core::restoreSnapshot(game_, s, engine::RestoreScope::Room)) {
        failure_ = *e;
        return false;
    }
    if (hooks_.restored) hooks_.restored(turned);
    return true;
}

bool Midend::undoBringsBack() const {
    return replaced_ && !game_.puzzle.canUndo() && game_.puzzle.restartTook() == 0;
}

void Midend::undo() {
    stirred_ = true;
    if (undoBringsBack()) {
        const core::Snapshot s = std::move(*replaced_);
        replaced_.reset();
        if (!putBack(s, true) && hooks_.warn)
            hooks_.warn("the puzzle START replaced could not be brought back (" + failure_ + ")");
        return;
    }
    play::undoTurn(game_);
}

void Midend::redo() {
    stirred_ = true;
    play::redoTurn(game_);
}

void Midend::restart() {
    stirred_ = true;
    play::restartPuzzle(game_);
}

bool Midend::askHint() {
    stirred_ = true;
    if (!game_.puzzle.running()) return false;
    game_.puzzle.askHint();
    return true;
}

// --- the puzzles in progress ------------------------------------------------------

bool Midend::pressCard(const core::StageDef& stage) {
    for (const engine::Instance* i : game_.engine.instances())
        if (i->objectName() == stage.menuButton)
            if (const auto box = i->hitArea()) {
                stirred_ = true;
                const engine::Point at{(box->left + box->right) / 2, (box->top + box->bottom) / 2};
                game_.engine.pointer(engine::PointerKind::Press, at);
                game_.engine.pointer(engine::PointerKind::Release, at);
                return true;
            }
    return false;
}

bool Midend::continueOn(const core::StageDef& stage) {
    if (!resumes_[static_cast<std::size_t>(stage.stage)]) return false;
    // The rules' own card enters the stage (its sound, its fresh room); the
    // kept puzzle then takes the room's place.
    if (!pressCard(stage)) return false;
    continuing_ = stage.stage;
    daily_.reset();
    return true;
}

bool Midend::enterDaily(const core::StageDef& stage) {
    if (!pressCard(stage)) return false;
    continuing_.reset();
    daily_ = stage.stage;
    return true;
}

void Midend::followDaily(bool roomChanged) {
    if (!daily_) return;
    engine::Engine& eng = game_.engine;
    const core::StageDef& stage = core::stageDef(*daily_);
    if (eng.room() == stage.room) {
        // START was pressed in this frame when its first alarm waits: the
        // two draws it makes next (the layout, then the sample's pattern)
        // are the day's, ahead of anything a script queued.
        for (const engine::Instance* i : eng.instances())
            if (i->objectName() == stage.startButton && i->alarmLeft(0) > 0) {
                const play::DailyPuzzle day = play::dailyPuzzle(today_, *daily_);
                std::vector<std::pair<int, int>> forced{{day.layout, 0}, {day.pattern, 0}};
                for (const auto& f : eng.random().forced()) forced.push_back(f);
                eng.random().setForced(forced);
                daily_.reset();
                return;
            }
    } else if (roomChanged) {
        daily_.reset();  // the stage was left without a START: the next visit is an ordinary one
    }
}

void Midend::resumeOn(const core::StageDef& stage) {
    std::optional<core::Snapshot>& kept = resumes_[static_cast<std::size_t>(stage.stage)];
    if (!kept) return;
    const core::Snapshot s = std::move(*kept);
    kept.reset();
    resumesChanged();
    // The stage's room was just made afresh; the kept puzzle takes its place.
    if (!putBack(s, s.puzzle.moves > 0 || !s.puzzle.done.empty()) && hooks_.warn)
        hooks_.warn(std::string("the puzzle left on ") + stage.label + " could not be continued (" + failure_ +
                    "); it starts fresh");
}

void Midend::resumesChanged() {
    for (std::size_t i = 0; i < resumes_.size(); ++i) {
        resumables_[i].reset();
        if (const auto& s = resumes_[i]) resumables_[i] = present::Resumable{s->state.time1, long(s->puzzle.moves)};
    }
    ++resumesRevision_;
}

std::vector<core::Snapshot> Midend::puzzlesToKeep() const {
    std::vector<core::Snapshot> out;
    const core::StageDef* here = core::stageOfRoom(game_.engine.room());
    const bool runsHere = here && game_.puzzle.running() && game_.puzzle.stage() == here->stage;
    if (runsHere) out.push_back(core::takeSnapshot(game_));
    // A stage entered fresh keeps offering the puzzle left on it.
    for (std::size_t i = 0; i < resumes_.size(); ++i)
        if (resumes_[i] && !(runsHere && std::size_t(here->stage) == i)) out.push_back(*resumes_[i]);
    return out;
}

void Midend::keepPuzzles(std::vector<core::Snapshot> puzzles) {
    stirred_ = true;
    for (core::Snapshot& s : puzzles) {
        const core::StageDef* stage = core::stageOfRoom(s.engine.room);
        if (!stage || !s.puzzle.running || s.puzzle.stage != stage->stage) {
            if (hooks_.warn) hooks_.warn("a kept puzzle is not one in progress on a stage; passed over");
            continue;
        }
        resumes_[static_cast<std::size_t>(stage->stage)] = std::move(s);
    }
    resumesChanged();
}

void Midend::remember(Memory& m) const {
    m.kept = resumes_;
    m.replaced = replaced_;
    m.continuing = continuing_;
    m.daily = daily_;
}

void Midend::recall(Memory& m) {
    resumes_ = std::move(m.kept);
    resumesChanged();
    replaced_ = std::move(m.replaced);
    continuing_ = m.continuing;
    daily_ = m.daily;
}

}  // namespace session
