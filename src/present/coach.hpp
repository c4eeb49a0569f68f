#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/game.hpp"
#include "engine/geometry.hpp"
#include "present/motion.hpp"
#include "present/timeline.hpp"
#include "solver/hint.hpp"
#include "solver/solver.hpp"

namespace present {

// The next move's mark: the line outlined and an arrow that runs along it
// the way it turns, a few times, then rests in the line's middle (its
// timing: see the timeline).
// The arrow's pictures by the way the line turns.
inline constexpr const char* kNextMoveSprites[4] = {"next_right_s", "next_left_s", "next_down_s", "next_up_s"};
const char* nextMoveSprite(const solver::Move& m);

// The board and goal the game shows, as the solver sees them; none outside
// a stage or before START has laid a puzzle.
std::optional<solver::Board> boardOf(const core::Game& game);
std::optional<solver::Goal> goalOf(const core::Game& game);
// The fewest moves from the board shown to its goal, searched now to the
// end; none without a board or where the search proves no shortest.
std::optional<int> shortestDistance(const core::Game& game);

// Par and hints. When START lays a puzzle the coach looks up its par and
// tells the puzzle; when the player asks for a hint it finds the next move
// of a shortest solution from the board as it stands (the best known on
// 5x5, where shortest is out of reach in the time) and marks it. The search
// runs on a thread of its own, or, where there are no threads (the page),
// in slices the backend gives it each frame. It moves nothing: the rules
// see no difference.
class Coach {
public:
    enum class Mode {
        Thread,  // searches run on a thread, tables built only for a hint (the window)
        Slices,  // the backend calls `work` each frame (the page)
        AtOnce,  // searches run to the end inside `observe`, tables built only for a hint (the runner)
    };
    Coach(core::Game& game, Mode mode);
    ~Coach();
    Coach(const Coach&) = delete;
    Coach& operator=(const Coach&) = delete;

    // What the rules did: a new puzzle's par is the plan, a turn ends the mark.
    void told(const core::Events& events);
    // A puzzle was put back whole (Continue, undo after START): as a new one.
    void restored() { newPuzzle(); }
    // After every frame: a hint asked for, a search finished on the thread.
    void observe(double nowMs);
    // Runs the pending search until `deadline` (backends without a thread).
    void work(std::chrono::steady_clock::time_point deadline);
    // True while a search is wanted or running: keep calling observe/work.
    // (In the page a 5x5 board is searched ahead of a hint, a few frames.)
    bool busy() const;

    void addTo(Picture& picture, double nowMs) const;
    // True while the mark's arrow runs, and just after (the picture must be drawn again).
    bool moving(double nowMs) const;
    // Changes whenever what this coach adds changes (without motion).
    long revision() const { return revision_; }
    // True while a hint asked for is still to be marked.
    bool wanted() const;
    // A hint is to be marked (asked for now, or before a snapshot was taken).
    void want() { wantHint_ = true; }
    void setReducedMotion(bool reduced) { reduced_ = reduced; }


private:
    enum class Job { None, Build, Search };
    void planPar();
    void newPuzzle();
    void schedule();
    void buildAhead();
    // The move of the plan that leaves `board`, when the plan passes it.
    std::optional<std::size_t> planStep(const solver::Board& board) const;
    // A solution from `board` by way of the plan, when it is a turn or two off it.
    std::optional<std::vector<solver::Move>> wayBack(const solver::Board& board) const;
    void launch(Job job);
    bool runJob(std::chrono::steady_clock::time_point deadline);
    void finishJob();
    void mark(const solver::Move& m);
    void unmark();
    solver::LowerBound& bound(int n);
    // True once the tables for size n are built (made nothing if not yet).
    bool built(int n) const;

    core::Game& game_;
    const Mode mode_;
    std::array<std::unique_ptr<solver::LowerBound>, 3> bounds_;  // by size, 3 to 5, built once
    std::unique_ptr<solver::HintSearch> search_;
    Job job_ = Job::None;
    int jobSize_ = 3;
    std::thread worker_;
    std::atomic<bool> jobDone_{false}, cancel_{false};

    long boardSeen_ = 0;  // rises with every board: a new puzzle, a turn
    bool wantHint_ = false;
    bool markWhenDone_ = false;  // the running search answers a hint (else it thinks ahead)
    long thoughtOf_ = -1;  // the board thought ahead from
    solver::Board asked_;  // the board the running search started from
    solver::Goal goal_;
    // A solution from `planFrom_`: a board on it needs no search.
    std::vector<solver::Move> plan_;
    solver::Board planFrom_;
    double nowMs_ = 0, markedAtMs_ = 0, askedAtMs_ = 0;
    long revision_ = 0;
    bool reduced_ = false;
};

}  // namespace present
