#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <deque>
#include <vector>

#include "core/date.hpp"
#include "core/events.hpp"
#include "core/stages.hpp"
#include "core/state.hpp"
#include "core/turn.hpp"

namespace core {

// A stage's records on this device.
struct Record {
    std::optional<long> bestSeconds;
    std::optional<long> fewestMoves;
    long solved = 0;
    long inPar = 0;  // wins in par moves or fewer, without a hint
    bool operator==(const Record&) const = default;
};

// The collection: each stage has 9 layouts times 4 patterns, 108 puzzles in
// all, each known by its stage, layout (1 to 9) and pattern (1 to 4).
inline constexpr int kLayouts = 9, kPatternsPerStage = 4;
inline constexpr int kPuzzlesPerStage = kLayouts * kPatternsPerStage;  // 36
inline constexpr int kPuzzles = 3 * kPuzzlesPerStage;                    // 108
// A puzzle's place among its stage's 36: layout by layout, pattern by pattern.
constexpr int puzzleIndex(int layout, int pattern) { return (layout - 1) * kPatternsPerStage + (pattern - 1); }
constexpr bool isPuzzle(int layout, int pattern) {
    return layout >= 1 && layout <= kLayouts && pattern >= 1 && pattern <= kPatternsPerStage;
}

// One puzzle's records on this device.
struct PuzzleRecord {
    bool solved = false;
    bool inPar = false;  // solved in par moves or fewer, without a hint
    std::optional<long> fewestMoves;  // of the wins without a hint
    std::optional<long> bestSeconds;
    bool operator==(const PuzzleRecord&) const = default;
};
using StagePuzzles = std::array<PuzzleRecord, kPuzzlesPerStage>;  // by puzzleIndex

// A stage's wins without a hint by moves over par: par or fewer, +1, +2,
// +3, and +4 or more.
using OverPar = std::array<long, 5>;
constexpr std::size_t overParBar(long moves, int par) {
    return moves <= par ? 0 : std::size_t(std::min<long>(moves - par, 4));
}

// The day's puzzles solved: the latest day with one solved, which stages'
// were solved that day, and the streak of days in a row with any solved.
struct DailyRecord {
    std::optional<Date> day;      // none: no daily solved yet
    std::array<bool, 3> solved{};  // on `day`, by stage
    long streak = 0;               // the days in a row up to `day`
    long bestStreak = 0;
    bool operator==(const DailyRecord&) const = default;
};

// Everything this device keeps of the player's wins: each stage's record as
// it always was, and beside them each puzzle's, the bars of moves over par
// and the dailies.
struct Records {
    std::array<Record, 3> stages;            // by stage, in the order of kStages
    std::array<StagePuzzles, 3> puzzles{};   // by stage, then puzzleIndex
    std::array<OverPar, 3> overPar{};        // by stage
    DailyRecord daily;

    // The stages' records read as before: records[i] by the stage's place
    // in kStages, and a loop over the three.
    Record& operator[](std::size_t stage) { return stages[stage]; }
    const Record& operator[](std::size_t stage) const { return stages[stage]; }
    static constexpr std::size_t size() { return 3; }
    auto begin() { return stages.begin(); }
    auto end() { return stages.end(); }
    auto begin() const { return stages.begin(); }
    auto end() const { return stages.end(); }
    PuzzleRecord& puzzle(Stage s, int layout, int pattern) {
        return puzzles[std::size_t(s)][std::size_t(puzzleIndex(layout, pattern))];
    }
    const PuzzleRecord& puzzle(Stage s, int layout, int pattern) const {
        return puzzles[std::size_t(s)][std::size_t(puzzleIndex(layout, pattern))];
    }
    bool operator==(const Records&) const = default;
};

// How many turns undo can take back: the latest, so the history stays
// small however long a puzzle is played.
inline constexpr std::size_t kMaxUndo = 10'000;

// The running puzzle's one history: its moves, its turns for undo, redo and
// restart, its hint, and the records its wins make. The rules never read
// it: START, the one move of a line (board::turnLine) and the win write it,
// and tell what they did as events (core/events.hpp).
class Puzzle {
public:
    // START laid layout `layout` on `stage` against pattern `pattern`: a new
    // puzzle with no moves, played against `par` (none: not in the table).
    void begin(Stage stage, int layout = 0, int pattern = 0, std::optional<Par> par = std::nullopt);
    // No puzzle runs (a START pressed, a stage room entered).
    void clear();
    // A line turned the way `t` says, by a swipe, or by an undo, redo or
    // restart of this history (the turn it took back, or made again).
    void moved(Turn t, TurnedBy by);
    // The puzzle is solved after `seconds`: it stops and the records learn it.
    // A puzzle solved with a hint counts as solved and sets no record.
    // What the win did; none when no puzzle ran.
    std::optional<WinSummary> won(long seconds);
    // The running puzzle's par, from the game's par table.
    std::optional<Par> par() const { return running_ ? par_ : std::nullopt; }
    // The running puzzle's layout and pattern numbers (0 before any).
    int layout() const { return layout_; }
    int pattern() const { return pattern_; }
    // The player asks for a hint: the puzzle is assisted from now on.
    void askHint();
    bool assisted() const { return assisted_; }

    bool running() const { return running_; }
    Stage stage() const { return stage_; }
    int moves() const { return moves_; }
    bool canUndo() const { return running_ && !done_.empty(); }
    bool canRedo() const { return running_ && !undone_.empty(); }
    // The turn an undo takes back (the line then turns the other way).
    std::optional<Turn> toUndo() const;
    // The turn a redo makes again.
    std::optional<Turn> toRedo() const;
    // A restart just took back `turns` turns: an undo now brings them all
    // back. Any other move forgets it.
    void restarted(int turns) { restartTook_ = turns; }
    int restartTook() const { return running_ ? restartTook_ : 0; }

    // What a snapshot keeps of the puzzle: everything but the records.
    struct History {
        bool running = false;
        bool assisted = false;
        std::optional<Par> par;
        int layout = 0, pattern = 0;
        Stage stage = Stage::Three;
        std::vector<Turn> done, undone;
        int moves = 0;  // may count more turns than `done` keeps
        int restartTook = 0;  // the turns a restart took back, which an undo now brings back
        std::optional<WinSummary> lastWin;
        std::optional<Turn> hint;
    };
    History history() const;
    // Takes a history back.
    void restore(const History& h);

    Records records;
    std::optional<WinSummary> lastWin;  // set by a win, cleared by the next puzzle
    std::optional<Turn> hint;           // the next move a hint marks, while it shows

private:

    bool running_ = false;
    bool assisted_ = false;
    std::optional<Par> par_;
    int layout_ = 0, pattern_ = 0;
    Stage stage_ = Stage::Three;
    int moves_ = 0;               // turns made, less those taken back
    std::deque<Turn> done_;       // the last kMaxUndo turns made, to take back
    std::vector<Turn> undone_;    // turns taken back, to make again
    int restartTook_ = 0;
};

}  // namespace core
