#include "solver/solver.hpp"

#include "solver/hint.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <charconv>
#include <unordered_map>

#include "board/tiles.hpp"
#include "play/layouts.hpp"
#include "play/patterns.hpp"

namespace solver {

std::string text(const Move& m) { return (m.row ? "r" : "c") + std::to_string(m.line) + (m.forward ? "+" : "-"); }

std::vector<Move> allMoves(int n) {
    std::vector<Move> out;
    for (const bool row : {true, false})
        for (int line = 1; line <= n; ++line)
            for (const bool forward : {true, false}) out.push_back({row, line, forward});
    return out;
}

std::optional<Move> parseMove(std::string_view s, int size) {
    if (s.size() != 3 || (s[0] != 'r' && s[0] != 'c') || (s[2] != '+' && s[2] != '-')) return std::nullopt;
    const int line = s[1] - '0';
    if (line < 1 || line > size) return std::nullopt;
    return Move{s[0] == 'r', line, s[2] == '+'};
}

Board turned(const Board& b, const Move& m) {
    Board out = b;
    const int n = b.n;
    for (int k = 0; k < n; ++k) {
        const int to = (k + (m.forward ? 1 : n - 1)) % n;
        const int r = m.row ? m.line - 1 : k, c = m.row ? k : m.line - 1;
        const int r2 = m.row ? r : to, c2 = m.row ? to : c;
        out.colour[std::size_t(r2 * n + c2)] = b.colour[std::size_t(r * n + c)];
    }
    return out;
}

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
        out.lowerBound = depth[0] + depth[1] + 1;  // no path of depth[0] + depth[1] or fewer
        if (out.visited > budget) return out;
        frontier[s] = std::move(next);
    }
    return out;
}

Par findPar(core::Stage stage, int layout, int pattern, long budget, LowerBound* proofs) {
    const auto start = std::chrono::steady_clock::now();
    Par p{stage, layout, pattern, {}, 0, 0};
    const Board from = layoutBoard(stage, layout);
    const Goal goal = patternGoal(stage, pattern);
    if (stage != core::Stage::Five) {
        const Solution s = shortest(from, goal, budget);
        p.lowerBound = s.lowerBound;
        p.moves = s.moves;
    } else {
        // A good solution first, by the beam search the hints use...
        LowerBound play(5);
        play.build(std::chrono::steady_clock::time_point::max());
        HintSearch beam(play);
        beam.proveBudget = 0;
        beam.beamWidth = 5000;
        beam.start(from, goal);
        beam.work(std::chrono::steady_clock::time_point::max());
        p.moves = beam.moves();
        if (proofs) {
            // ...then a shorter one, or the proof that there is none.
            HintSearch prove(*proofs);
            prove.proveBudget = budget;
            prove.start(from, goal, p.moves);
            prove.work(std::chrono::steady_clock::time_point::max());
            if (prove.moves().size() <= p.moves.size()) p.moves = prove.moves();
            p.lowerBound = prove.lowerBound();
        }
        if (p.lowerBound == 0) p.lowerBound = shortest(from, goal, std::min(budget, 1'500'000L)).lowerBound;
    }
    p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return p;
}

std::string parLine(const Par& p) {
    char head[96];
    std::snprintf(head, sizeof head, "%s %d %d %zu %d %.3f", core::stageDef(p.stage).label, p.layout, p.pattern,
                  p.moves.size(), p.lowerBound, p.seconds);
    std::string out = head;
    for (const Move& m : p.moves) out += " " + text(m);
    return out;
}

namespace {

// The words of a line, split at spaces (no streams: the page carries none).
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) out.emplace_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool wholeNumber(const std::string& w, int& out) {
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size();
}

// "0.125": digits, and a point and digits (read by hand: the page's build
// would otherwise carry the whole of the C library's number reader).
bool decimal(const std::string& w, double& out) {
    out = 0;
    double scale = 0;  // after the point: the place of the next digit
    bool digits = false;
    for (const char c : w) {
        if (c == '.' && scale == 0) {
            scale = 0.1;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (scale == 0) out = out * 10 + (c - '0');
            else out += (c - '0') * scale, scale /= 10;
        } else {
            return false;
        }
    }
    return digits;
}

}  // namespace

std::optional<Par> parseParLine(const std::string& line, std::string& error) {
    const std::vector<std::string> w = words(line);
    Par p;
    int best = 0;
    if (w.size() < 6 || !wholeNumber(w[1], p.layout) || !wholeNumber(w[2], p.pattern) || !wholeNumber(w[3], best) ||
        !wholeNumber(w[4], p.lowerBound) || !decimal(w[5], p.seconds)) {
        error = "expected STAGE LAYOUT PATTERN BEST LOWER SECONDS MOVES...";
        return std::nullopt;
    }
    const core::StageDef* stage = nullptr;
    for (const core::StageDef& d : core::kStages)
        if (w[0] == d.label) stage = &d;
    if (!stage) return error = "unknown stage '" + w[0] + "'", std::nullopt;
    p.stage = stage->stage;
    if (p.layout < 1 || p.layout > play::kLayoutCount || p.pattern < 1 || p.pattern > play::kPatternCount)
        return error = "layout or pattern out of range", std::nullopt;
    for (std::size_t k = 6; k < w.size(); ++k) {
        const auto m = parseMove(w[k], stage->size);
        if (!m) return error = "bad move '" + w[k] + "'", std::nullopt;
        p.moves.push_back(*m);
    }
    if (best < 0 || p.moves.size() != std::size_t(best)) return error = "BEST is not the number of moves", std::nullopt;
    if (p.lowerBound < 0 || p.lowerBound > best) return error = "LOWER is above BEST", std::nullopt;
    return p;
}

std::optional<std::vector<Par>> parseParTable(const std::string& text, std::string& error) {
    std::vector<Par> out;
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto p = parseParLine(line, error);
        if (!p) {
            error = "line " + std::to_string(number) + ": " + error;
            return std::nullopt;
        }
        out.push_back(std::move(*p));
    }
    return out;
}

bool replays(const Par& p) {
    Board b = layoutBoard(p.stage, p.layout);
    for (const Move& m : p.moves) b = turned(b, m);
    return solved(b, patternGoal(p.stage, p.pattern));
}

const std::vector<Par>& parTable() {
    static const std::vector<Par> table = [] {
        std::string error;
        auto t = parseParTable(
#include "solver/par_table.inc"
            , error);
        return t ? *t : std::vector<Par>{};  // a bad table is caught by the tests and quorvane-solve --table
    }();
    return table;
}

const Par* par(core::Stage stage, int layout, int pattern) {
    for (const Par& p : parTable())
        if (p.stage == stage && p.layout == layout && p.pattern == pattern) return &p;
    return nullptr;
}

}  // namespace solver
