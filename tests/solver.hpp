#pragma once

// A small search for short solutions, on a model of the board (the kind on
// each cell), so that tests can play real wins through the swipe handles.
#include <optional>
#include <queue>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/rotation.hpp"
#include "board/tiles.hpp"
#include "core/stages.hpp"
#include "play/layouts.hpp"
#include "play/patterns.hpp"
#include "play/play.hpp"

namespace testsupport {

struct Move {
    board::Axis axis;
    int line;
    board::Direction direction;
};

// cells[(row-1)*n + (col-1)] = colour of the tile there.
struct Model {
    int n = 0;
    std::vector<int> colour;

    static Model ofLayout(core::Stage stage, int layout) {
        Model m;
        m.n = core::stageDef(stage).size;
        for (const auto& row : play::layoutKinds(stage, layout))
            for (const board::Kind& k : row) m.colour.push_back(k.colour);
        return m;
    }
    void apply(const Move& mv) {
        std::vector<int> line;
        for (int k = 0; k < n; ++k) line.push_back(at(mv, k));
        const int step = mv.direction == board::Direction::Forward ? 1 : n - 1;
        for (int k = 0; k < n; ++k) at(mv, (k + step) % n) = line[k];
    }
    bool solves(const play::Pattern& p) const {
        for (int row = 1; row <= n; ++row)
            for (int col = 1; col <= n; ++col)
                if (p.lineOf[colour[(row - 1) * n + col - 1]] != (p.lines == board::Axis::Row ? row : col))
                    return false;
        return true;
    }

private:
    int& at(const Move& mv, int k) {
        return mv.axis == board::Axis::Row ? colour[(mv.line - 1) * n + k] : colour[k * n + mv.line - 1];
    }
};

// Tiles not yet in the line of their colour.
inline int misplaced(const Model& m, const play::Pattern& p) {
    int count = 0;
    for (int row = 1; row <= m.n; ++row)
        for (int col = 1; col <= m.n; ++col)
            count += p.lineOf[m.colour[(row - 1) * m.n + col - 1]] != (p.lines == board::Axis::Row ? row : col);
    return count;
}

// Weighted best-first search (moves so far plus twice the misplaced tiles):
// not always the shortest solution, but a short one found quickly. Gives up
// after `budget` boards.
inline std::optional<std::vector<Move>> solve(core::Stage stage, int layout, int number, std::size_t budget) {
    const play::Pattern& p = play::pattern(stage, number);
    const Model start = Model::ofLayout(stage, layout);
    std::vector<Move> moves;
    for (board::Axis a : {board::Axis::Row, board::Axis::Column})
        for (int line = 1; line <= start.n; ++line)
            for (board::Direction d : {board::Direction::Forward, board::Direction::Backward}) moves.push_back({a, line, d});

    auto key = [](const Model& m) { return std::string(m.colour.begin(), m.colour.end()); };
    struct Seen {
        std::string parent;
        int move = -1;
        int depth = 0;
    };
    std::unordered_map<std::string, Seen> seen;
    using Entry = std::pair<int, std::string>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    seen[key(start)] = {};
    open.push({2 * misplaced(start, p), key(start)});
    while (!open.empty() && seen.size() < budget) {
        const std::string k = open.top().second;
        open.pop();
        Model m{start.n, std::vector<int>(k.begin(), k.end())};
        if (m.solves(p)) {
            std::vector<Move> path;
            for (std::string at = k; seen[at].move >= 0; at = seen[at].parent) path.push_back(moves[seen[at].move]);
            return std::vector<Move>(path.rbegin(), path.rend());
        }
        const int depth = seen[k].depth;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            Model next = m;
            next.apply(moves[i]);
            const std::string nk = key(next);
            auto it = seen.find(nk);
            if (it != seen.end() && it->second.depth <= depth + 1) continue;
            seen[nk] = {k, int(i), depth + 1};
            open.push({depth + 1 + 2 * misplaced(next, p), nk});
        }
    }
    return std::nullopt;
}

struct Solution {
    int layout = 0;
    int pattern = 0;
    std::vector<Move> moves;
};

// The first layout and pattern of the stage that the search solves.
inline std::optional<Solution> findSolution(core::Stage stage, std::size_t budget = 50000) {
    for (int layout = 1; layout <= play::kLayoutCount; ++layout)
        for (int number = 1; number <= play::kPatternCount; ++number)
            if (auto moves = solve(stage, layout, number, budget)) return Solution{layout, number, *moves};
    return std::nullopt;
}

// The drag that makes a move: 60 pixels along the line from the middle of
// the board, as a press point and a release point.
inline std::pair<engine::Point, engine::Point> dragFor(core::Stage stage, const Move& m) {
    const core::StageDef& s = core::stageDef(stage);
    const int n = s.size, d = m.direction == board::Direction::Forward ? 60 : -60;
    const bool row = m.axis == board::Axis::Row;
    const engine::Point from{(row ? s.columnX[n / 2] : s.columnX[m.line - 1]) + 50,
                             (row ? s.rowY[m.line - 1] : s.rowY[n / 2]) + 50};
    return {from, {row ? from.x + d : from.x, row ? from.y : from.y + d}};
}

// A runner script that presses START, forces the solution's layout and
// pattern, and plays its swipes one a frame.
inline std::string solutionScript(core::Stage stage, const Solution& solution) {
    const engine::Placement start = play::startPlacement(stage);
    std::string out = "press " + std::to_string(start.x) + " " + std::to_string(start.y) + "\nframes 1\nrandom " +
                      std::to_string(solution.layout) + "\nrandom " + std::to_string(solution.pattern) + "\nframes 2\n";
    for (const Move& m : solution.moves) {
        const auto [a, b] = dragFor(stage, m);
        out += "press " + std::to_string(a.x) + " " + std::to_string(a.y) + "\nrelease " + std::to_string(b.x) + " " +
               std::to_string(b.y) + "\nframes 1\n";
    }
    return out;
}

}  // namespace testsupport
