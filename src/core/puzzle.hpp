#pragma once

#include <array>
#include <optional>
#include <deque>
#include <vector>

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
using Records = std::array<Record, 3>;  // by stage, in the order of kStages

// What the last win did to the records, for the win card.
struct WinSummary {
    Stage stage = Stage::Three;
    long seconds = 0;
    long moves = 0;
    bool bestTime = false;   // a new best time (or the first win)
    bool fewestMoves = false;
    std::optional<int> par;  // the puzzle's par, when known
    bool parProved = false;  // the par is the shortest (else the best known)
    bool inPar = false;      // solved in par moves or fewer, without a hint
    bool assisted = false;   // a hint was asked for
};

// A puzzle's par: the fewest moves known to solve it, and whether that is
// proved to be the fewest possible.
struct Par {
    int moves = 0;
    bool proved = false;
    bool operator==(const Par&) const = default;
};

// How many turns undo can take back: the latest, so the history stays
// small however long a puzzle is played.
inline constexpr std::size_t kMaxUndo = 10'000;

// The running puzzle's turns, for counting moves and for undo, redo and
// restart, and the records its wins make. The rules never read it: it only
// listens to START, to the turns of the swipes and to the win.
class Puzzle {
public:
    // START laid layout `layout` on `stage` against pattern `pattern`: a new
    // puzzle with no moves, played against `par` (none: not in the table).
    void begin(Stage stage, int layout = 0, int pattern = 0, std::optional<Par> par = std::nullopt);
    // No puzzle runs (a START pressed, a stage room entered).
    void clear();
    // A swipe turned a line.
    void turned(Turn t);
    // The puzzle is solved after `seconds`: it stops and the records learn it.
    // A puzzle solved with a hint counts as solved and sets no record.
    void won(long seconds);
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
    // The turn to take back (the caller turns the line the other way).
    std::optional<Turn> undo();
    // The turn to make again.
    std::optional<Turn> redo();
    // A restart just took back `turns` turns: an undo now brings them all
    // back. Any other move forgets it.
    void restarted(int turns) { restartTook_ = turns; }
    int restartTook() const { return running_ ? restartTook_ : 0; }

    // What a snapshot keeps of the puzzle: everything but the records and
    // the counters the presentation watches.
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
    // Takes a history back: the puzzle it describes is laid again, for
    // whoever watches `begun`.
    void restore(const History& h);

    Records records;
    std::optional<WinSummary> lastWin;  // set by a win, cleared by the next puzzle
    long recordsRevision = 0;           // rises whenever the records change
    long linesTurned = 0;               // rises with every line turned: swipes, undo and redo (for haptics)
    Turn lastTurned;                    // that line, and the way it went
    long begun = 0;                     // rises with every puzzle START lays
    long hintsAsked = 0;                // rises with every hint asked for
    std::optional<Turn> hint;           // the next move a hint marks, while it shows

private:
    void moved(Turn t);  // a line went this way: counted, and remembered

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
