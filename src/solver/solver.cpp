#include "solver/solver.hpp"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <charconv>
#include <unordered_map>

#include "board/tiles.hpp"
#include "play/layouts.hpp"
#include "play/patterns.hpp"

namespace solver {

// Gives 4n moves in the order of the turn numbers in hint.hpp: on 3x3, column 2 backward is entry
// (1 * 3 + 1) * 2 + 1 = 9.
std::vector<Move> allMoves(int n) {
    std::vector<Move> out;
    for (const bool row : {true, false})
        for (int line = 1; line <= n; ++line)
            for (const bool forward : {true, false}) out.push_back({row, line, forward});
    return out;
}

Board turned(const Board& b, const Move& m) {
    Board out = b;
    const int n = b.n;
    for (int k = 0; k < n; ++k) {
        // A backward step adds n - 1 rather than subtracting 1, so the remainder never sees a
        // negative number: on 5x5, cell 0 goes to 4.
        const int to = (k + (m.forward ? 1 : n - 1)) % n;
        const int r = m.row ? m.line - 1 : k, c = m.row ? k : m.line - 1;
        const int r2 = m.row ? r : to, c2 = m.row ? to : c;
        out.colour[std::size_t(r2 * n + c2)] = b.colour[std::size_t(r * n + c)];
    }
    return out;
}

// Equality also covers the array's entries past n * n, so a smaller board must leave those at
// zero, as target does.
bool solved(const Board& b, const Goal& g) { return b == target(b.n, g); }

Board target(int n, const Goal& g) {
    Board t;
    t.n = n;
    for (int c = 0; c < n; ++c)
        for (int k = 0; k < n; ++k) {
            const int line = g.lineOf[std::size_t(c)] - 1;
            t.colour[std::size_t(g.rows ? line * n + k : k * n + line)] = std::uint8_t(c);
        }
    return t;
}

Board layoutBoard(core::Stage stage, int layout) {
    Board b;
    b.n = core::stageDef(stage).size;
    int i = 0;
    for (const auto& row : play::layoutKinds(stage, layout))
        for (const board::Kind& k : row) b.colour[std::size_t(i++)] = std::uint8_t(k.colour);
    return b;
}

Goal patternGoal(core::Stage stage, int pattern) {
    const play::Pattern& p = play::pattern(stage, pattern);
    Goal g;
    g.rows = p.lines == board::Axis::Row;
    for (int c = 0; c < 5; ++c) g.lineOf[std::size_t(c)] = p.lineOf[std::size_t(c)];
    return g;
}

namespace {

// A board as one number: its colours in base n (5^25 fits in 64 bits).
std::uint64_t key(const Board& b) {
    // Keys are unique only among boards of one size whose colours are all below n; the first cell
    // is the highest digit.
    std::uint64_t k = 0;
    for (int i = 0; i < b.n * b.n; ++i) k = k * std::uint64_t(b.n) + b.colour[std::size_t(i)];
    return k;
}

Move inverse(Move m) {
    m.forward = !m.forward;
    return m;
}

// What one side of the search knows of a board: how it was reached from
// its side's start (the board before it, and the move), and how far.
struct Seen {
    // The two starting boards store 0 here, which is never followed because path walks stop at
    // their keys.
    std::uint64_t parent;
    Move move;
    int depth;
};

}  // namespace

Solution shortest(const Board& from, const Goal& goal, long budget) {
    Solution out;
    const Board to = target(from.n, goal);
    if (from == to) {
        out.proved = true;
        return out;
    }
    const std::vector<Move> moves = allMoves(from.n);
    // Each side grows a whole layer at a time, the smaller side first; a
    // board both sides have seen joins a path, and the first layer that
    // meets gives the shortest.
    std::unordered_map<std::uint64_t, Seen> side[2];
    std::vector<Board> frontier[2] = {{from}, {to}};
    side[0].emplace(key(from), Seen{0, {}, 0});
    side[1].emplace(key(to), Seen{0, {}, 0});
    int depth[2] = {0, 0};
    while (!frontier[0].empty() && !frontier[1].empty()) {
        const int s = frontier[0].size() <= frontier[1].size() ? 0 : 1;
        std::vector<Board> next;
        std::optional<std::uint64_t> meet;
        int best = 1 << 30;
        for (const Board& b : frontier[s]) {
            const std::uint64_t kb = key(b);
            for (const Move& m : moves) {
                const Board nb = turned(b, m);
                const std::uint64_t k = key(nb);
                // The first arrival is kept, so the stored depth is the least from this side; this
                // also drops moves that undo the last one.
                if (side[s].count(k)) continue;
                side[s].emplace(k, Seen{kb, m, depth[s] + 1});
                if (auto o = side[1 - s].find(k); o != side[1 - s].end()) {
                    if (depth[s] + 1 + o->second.depth < best) best = depth[s] + 1 + o->second.depth, meet = k;
                    continue;
                }
                next.push_back(nb);
            }
            out.visited = long(side[0].size() + side[1].size());
        }
        ++depth[s];
        if (meet) {
            // From the start to the meeting board, then on to the target.
            std::vector<Move> path;
            for (std::uint64_t k = *meet; k != key(from);) {
                const Seen& e = side[0].at(k);
                path.push_back(e.move);
                k = e.parent;
            }
            std::reverse(path.begin(), path.end());
            // This half was searched outwards from the target, so walking back is already in
            // playing order, but each turn must be reversed.
            for (std::uint64_t k = *meet; k != key(to);) {
                const Seen& e = side[1].at(k);
                path.push_back(inverse(e.move));
                k = e.parent;
            }
            out.moves = std::move(path);
            out.lowerBound = int(out.moves.size());
            out.proved = true;
            return out;
        }
        // With depths 2 and 3 and no meeting, 5 moves cannot be enough, so the bound is 6.
        out.lowerBound = depth[0] + depth[1] + 1;  // no path of depth[0] + depth[1] or fewer
        // The budget is tested only between layers, so the count can pass it by the layer just
        // finished.
        if (out.visited > budget) return out;
        frontier[s] = std::move(next);
    }
    return out;
}

bool replays(const Par& p) {
    Board b = layoutBoard(p.stage, p.layout);
    for (const Move& m : p.moves) b = turned(b, m);
    return solved(b, patternGoal(p.stage, p.pattern));
}

}  // namespace solver
