#include "present/coach.hpp"

#include <cmath>
#include <map>

#include "board/rotation.hpp"
#include "board/tiles.hpp"
#include "core/stages.hpp"
#include "play/layouts.hpp"
#include "play/patterns.hpp"
#include "present/words.hpp"

namespace present {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kThreadSlice = std::chrono::microseconds(long(kThreadSliceMs * 1000));

}  // namespace

const char* nextMoveSprite(const solver::Move& m) { return kNextMoveSprites[(m.row ? 0 : 2) + (m.forward ? 0 : 1)]; }

std::optional<solver::Board> boardOf(const core::Game& game) {
    const core::StageDef* stage = core::stageOfRoom(game.engine.room());
    if (!stage) return std::nullopt;
    std::map<std::pair<int, int>, int> colourAt;
    for (const engine::Instance* i : game.engine.instances())
        if (const auto k = board::tileKind(*i)) colourAt[{i->x, i->y}] = k->colour;
    solver::Board b;
    b.n = stage->size;
    for (int r = 1; r <= b.n; ++r)
        for (int c = 1; c <= b.n; ++c) {
            const board::Cell cell = board::cell(stage->stage, r, c);
            const auto at = colourAt.find({cell.x, cell.y});
            if (at == colourAt.end() || at->second >= b.n) return std::nullopt;  // a cell without a tile of the board
            b.colour[std::size_t((r - 1) * b.n + c - 1)] = std::uint8_t(at->second);
        }
    // A board the goal can be reached from holds n tiles of each colour.
    std::array<int, 5> count{};
    for (int i = 0; i < b.n * b.n; ++i) ++count[b.colour[std::size_t(i)]];
    for (int c = 0; c < b.n; ++c)
        if (count[std::size_t(c)] != b.n) return std::nullopt;
    return b;
}

std::optional<solver::Goal> goalOf(const core::Game& game) {
    const play::Pattern* p = shownPattern(game);
    if (!p) return std::nullopt;
    return solver::patternGoal(p->stage, p->number);
}

std::optional<int> shortestDistance(const core::Game& game) {
    const auto board = boardOf(game);
    const auto goal = goalOf(game);
    if (!board || !goal) return std::nullopt;
    solver::LowerBound bound(board->n);
    solver::HintSearch search(bound);
    search.start(*board, *goal);
    search.work(std::chrono::steady_clock::time_point::max());
    if (!search.shortest()) return std::nullopt;
    return int(search.moves().size());
}

Coach::Coach(core::Game& game, Mode mode) : game_(game), mode_(mode) {
    // A coach made for a game already under way (a loaded snapshot) takes
    // its puzzle as it stands: the hint it shows, and its par's solution.
    planPar();
}

void Coach::planPar() {
    const core::Puzzle& p = game_.puzzle;
    const solver::Par* par = p.running() ? solver::par(p.stage(), p.layout(), p.pattern()) : nullptr;
    plan_ = par ? par->moves : std::vector<solver::Move>{};
    if (par) planFrom_ = solver::layoutBoard(p.stage(), p.layout());
}

void Coach::newPuzzle() {
    planPar();
    unmark();
    wantHint_ = false;
    ++boardSeen_;
    ++revision_;
}

void Coach::told(const core::Events& events) {
    for (const core::Event& e : events) {
        if (std::holds_alternative<core::Laid>(e)) newPuzzle();  // its par's solution is the plan
        if (std::holds_alternative<core::Turned>(e)) {  // the board moved: the puzzle has dropped the mark
            ++boardSeen_;
            ++revision_;
            unmark();
            if (job_ == Job::Search && mode_ == Mode::Slices) {  // a search from a board that is gone
                job_ = Job::None;
                search_.reset();
            }
        }
    }
}

Coach::~Coach() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

solver::LowerBound& Coach::bound(int n) {
    auto& b = bounds_[std::size_t(n - 3)];
    if (!b) b = std::make_unique<solver::LowerBound>(n);
    return *b;
}

bool Coach::busy() const { return job_ != Job::None || wantHint_; }

bool Coach::wanted() const {
    const core::Puzzle& p = game_.puzzle;
    return p.running() && (wantHint_ || (job_ == Job::Search && markWhenDone_));
}

bool Coach::built(int n) const {
    const auto& b = bounds_[std::size_t(n - 3)];
    return b && b->built();
}

void Coach::mark(const solver::Move& m) {
    game_.puzzle.hint = m;
    markedAtMs_ = nowMs_;
    ++revision_;
}

void Coach::unmark() {
    if (game_.puzzle.hint) ++revision_;
    game_.puzzle.hint.reset();
}

void Coach::observe(double nowMs) {
    nowMs_ = nowMs;
    if (job_ != Job::None && mode_ == Mode::Thread && jobDone_) finishJob();
    const core::Puzzle& p = game_.puzzle;
    if (!p.running() && (p.hint || wantHint_)) {
        unmark();
        wantHint_ = false;
    }
    schedule();
}

std::optional<std::size_t> Coach::planStep(const solver::Board& board) const {
    solver::Board b = planFrom_;
    for (std::size_t k = 0; k < plan_.size(); b = solver::turned(b, plan_[k++]))
        if (b == board) return k;
    return std::nullopt;
}

std::optional<std::vector<solver::Move>> Coach::wayBack(const solver::Board& board) const {
    // One or two turns back onto the plan, then the rest of it.
    const int n = board.n;
    std::optional<std::vector<solver::Move>> best;
    auto consider = [&](std::vector<solver::Move> first, const solver::Board& b) {
        if (const auto k = planStep(b)) {
            first.insert(first.end(), plan_.begin() + std::ptrdiff_t(*k), plan_.end());
            if (!best || first.size() < best->size()) best = std::move(first);
        }
    };
    const std::vector<solver::Move> moves = solver::allMoves(n);
    for (const solver::Move& m1 : moves) {
        const solver::Board b1 = solver::turned(board, m1);
        consider({m1}, b1);
        for (const solver::Move& m2 : moves) consider({m1, m2}, solver::turned(b1, m2));
    }
    return best;
}

void Coach::schedule() {
    const core::StageDef* stage = core::stageOfRoom(game_.engine.room());
    if (!stage) return buildAhead();
    // A stage opened while another's tables are being built: its own first
    // (a build in slices can stop and go on later).
    if (job_ == Job::Build && mode_ == Mode::Slices && !built(stage->size)) jobSize_ = stage->size;
    if (wantHint_) {
        const auto board = boardOf(game_);
        const auto goal = goalOf(game_);
        if (!board || !goal || !game_.puzzle.running() || solver::solved(*board, *goal)) {
            wantHint_ = false;
            return;
        }
        // On the plan: its next move, with no search.
        if (const auto k = planStep(*board)) {
            wantHint_ = false;
            plan_.erase(plan_.begin(), plan_.begin() + std::ptrdiff_t(*k));
            planFrom_ = *board;
            mark(plan_.front());
            return;
        }
        if (job_ == Job::Search && *board == asked_) {  // the search thinking ahead answers it
            wantHint_ = false;
            markWhenDone_ = true;
            askedAtMs_ = nowMs_;
        }
    }
    // A search in slices that keeps a hint waiting too long gives way to
    // the known way: back onto the plan, and on along it.
    if (markWhenDone_ && job_ == Job::Search && mode_ == Mode::Slices && nowMs_ - askedAtMs_ >= kHintPatienceMs) {
        if (auto back = wayBack(asked_)) {
            job_ = Job::None;
            search_.reset();
            markWhenDone_ = false;
            plan_ = std::move(*back);
            planFrom_ = asked_;
            mark(plan_.front());
            return;
        }
    }
    if (job_ != Job::None) return;
    // The window builds a stage's tables on the search's thread when its
    // first hint off the plan is asked for (0.1 s at most, then kept): a
    // player who asks for none never holds their megabytes. The page
    // builds them as soon as the stage's room shows, so that a hint asked
    // for later costs only its search in slices.
    if (!built(stage->size)) {
        if (mode_ != Mode::Slices && !wantHint_) return;
        jobSize_ = stage->size;
        launch(Job::Build);
        return;
    }
    // In slices a 5x5 search takes several frames: the page thinks ahead
    // from each new board, so the hint is ready when asked for.
    // Once for each board: a board the search has seen, or that is on the
    // plan, needs no more thought.
    const bool ahead = mode_ == Mode::Slices && stage->size == 5 && boardSeen_ != thoughtOf_;
    if (!wantHint_ && !ahead) return buildAhead();
    thoughtOf_ = boardSeen_;
    const auto board = boardOf(game_);
    const auto goal = goalOf(game_);
    if (!board || !goal || !game_.puzzle.running() || solver::solved(*board, *goal) || planStep(*board))
        return buildAhead();
    markWhenDone_ = wantHint_;
    askedAtMs_ = nowMs_;
    wantHint_ = false;
    asked_ = *board;
    goal_ = *goal;
    search_ = std::make_unique<solver::HintSearch>(bound(board->n));
    search_->start(asked_, goal_);
    jobSize_ = board->n;
    launch(Job::Search);
}

void Coach::buildAhead() {
    // With nothing else to do the page builds the other stages' tables
    // (a few seconds of slices, once), so no stage waits for them.
    if (mode_ != Mode::Slices || job_ != Job::None) return;
    for (const int n : {3, 5, 4})
        if (!built(n)) {
            jobSize_ = n;
            return launch(Job::Build);
        }
}

void Coach::launch(Job job) {
    job_ = job;
    if (mode_ == Mode::AtOnce) {
        runJob(Clock::time_point::max());
        return finishJob();
    }
    if (mode_ != Mode::Thread) return;
    jobDone_ = false;
    worker_ = std::thread([this] {
        while (!cancel_ && !runJob(Clock::now() + kThreadSlice)) {
        }
        jobDone_ = true;
    });
}

bool Coach::runJob(Clock::time_point deadline) {
    if (job_ == Job::Build) return bound(jobSize_).build(deadline);
    return search_->work(deadline);
}

void Coach::work(Clock::time_point deadline) {
    if (mode_ != Mode::Slices || job_ == Job::None) return;
    if (runJob(deadline)) finishJob();
}

void Coach::finishJob() {
    if (worker_.joinable()) worker_.join();
    const Job job = job_;
    job_ = Job::None;
    if (job == Job::Search && search_ && search_->done()) {
        // Still the board it was asked for: its solution is the plan now.
        const auto board = boardOf(game_);
        if (board && *board == asked_ && game_.puzzle.running() && !search_->moves().empty()) {
            plan_ = search_->moves();
            planFrom_ = asked_;
            if (markWhenDone_) mark(plan_.front());
        }
        search_.reset();
    }
    if (mode_ != Mode::Thread) schedule();
}

bool Coach::moving(double nowMs) const {
    return game_.puzzle.hint && !reduced_ && nowMs - markedAtMs_ < kNextMoveMs + kNextMoveSettleMs;
}

void Coach::addTo(Picture& picture, double nowMs) const {
    const core::StageDef* stage = core::stageOfRoom(game_.engine.room());
    if (!stage || stage->stage != game_.puzzle.stage()) return;
    if (!game_.puzzle.hint || !game_.puzzle.running()) return;
    const solver::Move m = *game_.puzzle.hint;
    const board::Cell first = m.row ? board::cell(stage->stage, m.line, 1) : board::cell(stage->stage, 1, m.line);
    const double pitch = core::kCellPitch, length = stage->size * pitch;
    constexpr double kMargin = 6;  // as the keyboard's cursor
    picture.push_back(Frame{lineBox(*stage, m.row, m.line, kMargin), kHintFrame});
    // The arrow runs from the line's first cell to its last the way it
    // turns, eased, then rests in the middle.
    const double t = nowMs - markedAtMs_;
    double along = 0.5;
    if (!reduced_ && t < kNextMoveMs) along = easeOut(std::fmod(t, kNextMovePassMs) / kNextMovePassMs);
    const double from = pitch / 2, to = length - pitch / 2;
    double at = from + (to - from) * along;
    if (!m.forward) at = length - at;
    const double x = first.x + (m.row ? at : pitch / 2), y = first.y + (m.row ? pitch / 2 : at);
    picture.push_back(Sprite{nextMoveSprite(m), 0, x, y, std::nullopt, 0});
}

}  // namespace present
