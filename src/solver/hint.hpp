#pragma once

// The next move from any board, found fast enough to answer a hint: an
// IDA* search under pattern databases (the exact distances of simplified
// boards), in slices a frame loop can afford, or all at once on a thread.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "solver/solver.hpp"

namespace solver {

// A board seen as one bit mask of cells per colour, in the goal's own frame:
// colours relabelled so that colour k belongs in row k, and a column goal
// transposed into a row goal. Every goal of a size is then the same goal.
struct Masks {
    int n = 3;
    std::array<std::uint32_t, 5> of{};
    bool operator==(const Masks&) const = default;
};
// The 4n turns of a size as numbers: (axis * n + line) * 2 + way, axis 0
// for rows, way 0 forward; a turn's inverse is its number ^ 1.
int turnCount(int n);
Masks turned(const Masks& m, int turn);
// The board in its goal's frame, and a turn of that frame back in the
// board's own terms.
Masks inGoalFrame(const Board& b, const Goal& g);
Move fromGoalFrame(int turn, int n, const Goal& g);
int toGoalFrame(const Move& m, int n, const Goal& g);
bool solvedMasks(const Masks& m);

// A lower bound on the moves a board needs: the largest of the exact
// distances of its simplified boards. On 3x3 and 4x4 a simplified board
// keeps two colours and makes the rest alike (on 3x3 that is the board
// itself, so the bound is exact); on 5x5 it keeps one colour. Built by a
// search from the goal that can stop and go on, so a frame loop can build
// it a slice at a time.
class LowerBound {
public:
    // In play 5x5 keeps one colour (small tables, built in a moment); the
    // proofs of the par table keep two there too (1.6 GB, minutes).
    enum class Use { Play, Proofs };
    explicit LowerBound(int n, Use use = Use::Play);
    // Builds until done or `deadline`; true when complete.
    bool build(std::chrono::steady_clock::time_point deadline);
    bool built() const { return cursor_.table == tableCount(); }
    int operator()(const Masks& m) const;
    // A guide for a search that need not be shortest, smaller nearer the
    // goal: the sum of the simplified distances, then their largest (not a
    // lower bound).
    int guide(const Masks& m) const;
    std::size_t bytes() const;

private:
    std::size_t tableCount() const;
    std::uint32_t rank(std::uint32_t mask) const;
    std::size_t index(std::uint32_t a, std::uint32_t b) const;
    std::uint32_t shiftRows(std::uint32_t mask, int rows) const;
    std::pair<std::uint32_t, std::uint32_t> canonical(std::uint32_t a, std::uint32_t b) const;

    int n_, cells_;
    bool pairs_;
    std::size_t freeCount_;  // the ways to place B in the cells A leaves
    std::vector<std::uint32_t> unrank_;  // the masks of n cells, by rank
    std::vector<std::uint16_t> rankOf_;  // a mask's rank, by the mask (sizes whose masks fit 16 bits)
    std::vector<std::uint8_t> freePlace_;
    std::array<std::uint8_t, 32> mirrorRow_{};  // a row's cells with its columns mirrored (c to -c)
    std::array<std::uint32_t, 5> keepLow_{};    // the cells that stay in their row when turned s places
    static constexpr int kLowBits = 13;  // larger masks: their rank from two smaller tables
    std::vector<std::uint32_t> rankLow_;
    std::vector<std::vector<std::uint32_t>> rankHigh_;
    std::vector<std::vector<std::uint8_t>> tables_;
    std::vector<std::uint64_t> queue_;  // the table being built: its boards (A above B) in the order reached
    struct Cursor {
        std::size_t table = 0;
        std::size_t at = 0;
    } cursor_;
};

// One hint's search: a shortest solution from a board where a search can
// prove it (always on 3x3 and 4x4), else a good one. Call `work` until it
// returns true; every call stops by its deadline.
class HintSearch {
public:
    explicit HintSearch(LowerBound& bound) : bound_(bound) {}
    // A new search. `known`, when given, is a solution from this board
    // already (the rest of the par's, or the way back to it); on 5x5 the
    // search looks for a shorter one and keeps it otherwise.
    void start(const Board& from, const Goal& goal, std::optional<std::vector<Move>> known = std::nullopt);
    bool work(std::chrono::steady_clock::time_point deadline);
    bool done() const { return phase_ == Phase::Done; }
    // The solution found (empty when the board is solved).
    const std::vector<Move>& moves() const { return result_; }
    // True when the solution is a shortest one.
    bool shortest() const { return shortest_; }
    // No solution is shorter than this (the solution's length where shortest).
    int lowerBound() const { return lowerBound_; }

    // On 5x5, the proving search gives up after this many boards and the
    // best solution found stands.
    long proveBudget = 4'000;
    int beamWidth = 600;

private:
    enum class Phase { Idle, Bound, Prove, Beam, Done };
    bool prove(std::chrono::steady_clock::time_point deadline);
    void startBeam();
    bool beam(std::chrono::steady_clock::time_point deadline);
    bool visit(const Masks& m);  // false when the beam has seen it
    void finish(const std::vector<int>& turns, bool shortest);

    LowerBound& bound_;
    Phase phase_ = Phase::Idle;
    Board from_;
    Goal goal_;
    Masks root_;
    std::optional<std::vector<Move>> known_;
    std::vector<Move> result_;
    bool shortest_ = false;
    int lowerBound_ = 0;
    long nodes_ = 0;
    // The depth-first search's stack, so a slice can stop anywhere.
    struct Level {
        Masks m;
        int next = 0;
        int turn = -1;
    };
    std::vector<Level> stack_;
    int limit_ = 0, nextLimit_ = 0, cap_ = 0;
    // The beam search's depths so far, so a slice can stop between them.
    struct Step {
        int parent, turn;
    };
    struct Beam {
        struct Child {
            int score, parent, turn;
            Masks m;
        };
        std::vector<std::vector<Step>> layers;
        std::vector<Child> next;  // the depth being made
        std::size_t parent = 0;   // the board of the last depth it is made from
        bool resumed = false;     // the slice stopped at `parent`: the next one starts there
        std::vector<Masks> cur;
        std::vector<int> lastTurn;
        std::vector<std::uint64_t> seen;
        std::size_t seenCount = 0;
    } beam_;
};

}  // namespace solver
