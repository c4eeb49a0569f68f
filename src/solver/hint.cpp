#include "solver/hint.hpp"

#include <algorithm>
#include <bit>
#include <limits>
#include <tuple>

namespace solver {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kUnseen = 255;

std::uint64_t choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    std::uint64_t r = 1;
    for (int i = 1; i <= k; ++i) r = r * std::uint64_t(n - k + i) / std::uint64_t(i);
    return r;
}
struct Binomials {
    std::array<std::array<std::uint32_t, 6>, 26> of{};
    Binomials() {
        for (int n = 0; n < 26; ++n)
            for (int k = 0; k < 6; ++k) of[std::size_t(n)][std::size_t(k)] = std::uint32_t(choose(n, k));
    }
};
const Binomials kChoose;

std::uint32_t fullRow(int n) { return (1u << n) - 1; }

// What a turn does to a mask, worked out once for every turn of every size.
struct TurnSpec {
    bool row, forward;
    int at;            // a row's first bit
    std::uint32_t bits;  // the line's bits
};
struct TurnSpecs {
    std::array<std::array<TurnSpec, 20>, 6> of{};
    TurnSpecs() {
        for (int n = 3; n <= 5; ++n)
            for (int turn = 0; turn < 4 * n; ++turn) {
                TurnSpec& t = of[std::size_t(n)][std::size_t(turn)];
                const int line = (turn / 2) % n;
                t.row = turn / 2 < n;
                t.forward = (turn & 1) == 0;
                t.at = line * n;
                t.bits = 0;
                for (int k = 0; k < n; ++k) t.bits |= 1u << (t.row ? line * n + k : k * n + line);
            }
    }
};
const TurnSpecs kTurns;

// One turn of one colour's mask: a row's bits rotate by one place, a
// column's by one row.
inline std::uint32_t turnMask(std::uint32_t m, int n, int turn) {
    const TurnSpec& t = kTurns.of[std::size_t(n)][std::size_t(turn)];
    const std::uint32_t bits = m & t.bits;
    if (!bits) return m;
    std::uint32_t rot;
    if (t.row) {
        const std::uint32_t r = bits >> t.at, full = fullRow(n);
        rot = (t.forward ? ((r << 1) | (r >> (n - 1))) : ((r >> 1) | (r << (n - 1)))) & full;
        rot <<= t.at;
    } else {
        const int all = n * n;
        rot = (t.forward ? ((bits << n) | (bits >> (all - n))) : ((bits >> n) | (bits << (all - n)))) & t.bits;
    }
    return (m & ~t.bits) | rot;
}

// Turns that differ only by order: parallel lines commute, so of two in a
// row on the same axis only the one with the lower line comes first.
bool redundantAfter(int previous, int turn, int n) {
    if (previous < 0) return false;
    if (turn == (previous ^ 1)) return true;  // undoes the last
    const int pa = previous / 2 / n, ta = turn / 2 / n;
    return pa == ta && (turn / 2) % n < (previous / 2) % n;
}

}  // namespace

int turnCount(int n) { return 4 * n; }

Masks turned(const Masks& m, int turn) {
    Masks out = m;
    for (int k = 0; k < m.n; ++k) out.of[std::size_t(k)] = turnMask(m.of[std::size_t(k)], m.n, turn);
    return out;
}

Masks inGoalFrame(const Board& b, const Goal& g) {
    Masks m;
    m.n = b.n;
    for (int r = 0; r < b.n; ++r)
        for (int c = 0; c < b.n; ++c) {
            const int label = g.lineOf[b.colour[std::size_t(r * b.n + c)]] - 1;
            const int at = g.rows ? r * b.n + c : c * b.n + r;
            m.of[std::size_t(label)] |= 1u << at;
        }
    return m;
}

Move fromGoalFrame(int turn, int n, const Goal& g) {
    const bool row = turn / 2 < n;
    return {row == g.rows, (turn / 2) % n + 1, (turn & 1) == 0};
}

int toGoalFrame(const Move& m, int n, const Goal& g) {
    const int axis = m.row == g.rows ? 0 : 1;
    return (axis * n + m.line - 1) * 2 + (m.forward ? 0 : 1);
}

bool solvedMasks(const Masks& m) {
    for (int k = 0; k < m.n; ++k)
        if (m.of[std::size_t(k)] != fullRow(m.n) << (k * m.n)) return false;
    return true;
}

// ---- LowerBound ----

LowerBound::LowerBound(int n, Use use)
    : n_(n), cells_(n * n), pairs_(n <= 4 || use == Use::Proofs), freeCount_(std::size_t(choose(n * n - n, n))) {
    // Every mask of n cells in rising order: its place is its rank.
    const std::uint64_t count = choose(cells_, n_);
    unrank_.reserve(count);
    for (std::uint32_t m = (1u << n_) - 1; m < (1u << cells_);) {
        unrank_.push_back(m);
        const std::uint32_t low = m & (~m + 1), ripple = m + low;  // the next mask with as many bits
        m = (((ripple ^ m) >> 2) / low) | ripple;
    }
    if (pairs_) {
        // The columns turned and mirrored, for the tables' families of boards.
        for (std::uint32_t r = 0; r < (1u << n_); ++r)
            for (int c = 0; c < n_; ++c)
                if (r >> c & 1) mirrorRow_[r] |= std::uint8_t(1u << (n_ - c) % n_);
        for (int s = 0; s < n_; ++s)
            for (int p = 0; p < cells_; ++p)
                if (p % n_ < n_ - s) keepLow_[std::size_t(s)] |= 1u << p;
        // Each cell's place among the cells a mask leaves free, by the mask's rank.
        freePlace_.assign(unrank_.size() * std::size_t(cells_), 0);
        for (std::size_t r = 0; r < unrank_.size(); ++r)
            for (int p = 0, free = 0; p < cells_; ++p) {
                freePlace_[r * std::size_t(cells_) + std::size_t(p)] = std::uint8_t(free);
                if (!(unrank_[r] >> p & 1)) ++free;
            }
    }
    if (cells_ <= 16) {
        rankOf_.assign(std::size_t(1) << cells_, 0);
        for (std::size_t r = 0; r < unrank_.size(); ++r) rankOf_[unrank_[r]] = std::uint16_t(r);
        return;
    }
    rankLow_.assign(std::size_t(1) << kLowBits, 0);
    for (std::uint32_t m = 0; m < rankLow_.size(); ++m) {
        int k = 0;
        for (int p = 0; p < kLowBits; ++p)
            if (m >> p & 1) rankLow_[m] += std::uint32_t(choose(p, ++k));
        rankLow_[m] |= std::uint32_t(k) << 24;  // how many bits, for the high part's table
    }
    const int highBits = cells_ - kLowBits;
    rankHigh_.assign(std::size_t(n_) + 1, std::vector<std::uint32_t>(std::size_t(1) << highBits, 0));
    for (int below = 0; below <= n_; ++below)
        for (std::uint32_t m = 0; m < (1u << highBits); ++m) {
            int k = below;
            for (int p = 0; p < highBits; ++p)
                if (m >> p & 1) rankHigh_[std::size_t(below)][m] += std::uint32_t(choose(p + kLowBits, ++k));
        }
}

std::size_t LowerBound::tableCount() const { return pairs_ ? std::size_t(n_ / 2) : 1; }

std::uint32_t LowerBound::rank(std::uint32_t mask) const {
    if (!rankOf_.empty()) return rankOf_[mask];
    // The combinatorial number system (the k-th lowest bit at place p adds
    // C(p, k)), looked up for the low 13 bits and for the rest given how
    // many bits lie below them.
    const std::uint32_t low = mask & ((1u << kLowBits) - 1);
    return (rankLow_[low] & 0xffffff) + rankHigh_[rankLow_[low] >> 24][mask >> kLowBits];
}

std::size_t LowerBound::index(std::uint32_t a, std::uint32_t b) const {
    if (!pairs_) return rank(a);
    // B's rank among the cells A leaves free: the tables stay small enough
    // to sit in the cache while they are built.
    const std::uint32_t ra = rank(a);
    const std::uint8_t* freePlace = &freePlace_[std::size_t(ra) * std::size_t(cells_)];
    std::uint32_t r = 0;
    int k = 0;
    for (std::uint32_t m = b; m; m &= m - 1)
        r += kChoose.of[freePlace[std::countr_zero(m)]][std::size_t(++k)];
    return std::size_t(ra) * freeCount_ + r;
}

std::uint32_t LowerBound::shiftRows(std::uint32_t mask, int rows) const {
    if (rows == 0) return mask;
    const int s = rows * n_;
    const std::uint32_t all = cells_ == 32 ? ~0u : (1u << cells_) - 1;
    return ((mask >> s) | (mask << (cells_ - s))) & all;
}

std::pair<std::uint32_t, std::uint32_t> LowerBound::canonical(std::uint32_t a, std::uint32_t b) const {
    // Turning every row the same way, or mirroring the columns, keeps both
    // the turns and the goal rows: such boards are equally far from it, and
    // the tables keep one of each family (the least as a number).
    auto mirrored = [&](std::uint32_t m) {
        std::uint32_t out = 0;
        for (int r = 0; r < n_; ++r) out |= std::uint32_t(mirrorRow_[(m >> (r * n_)) & fullRow(n_)]) << (r * n_);
        return out;
    };
    std::uint64_t best = ~std::uint64_t(0);
    for (int mirror = 0; mirror < 2; ++mirror) {
        const std::uint32_t ma = mirror ? mirrored(a) : a, mb = mirror ? mirrored(b) : b;
        for (int s = 0; s < n_; ++s) {
            const std::uint32_t keep = keepLow_[std::size_t(s)];
            const std::uint32_t sa = ((ma & keep) << s) | ((ma & ~keep) >> (n_ - s));
            const std::uint32_t sb = ((mb & keep) << s) | ((mb & ~keep) >> (n_ - s));
            best = std::min(best, std::uint64_t(sa) << 32 | sb);
        }
    }
    return {std::uint32_t(best >> 32), std::uint32_t(best)};
}

bool LowerBound::build(Clock::time_point deadline) {
    // A search from the goal over simplified boards (colour A fills row 0,
    // colour B row d, the rest alike), in the order it reaches them.
    const std::size_t m = unrank_.size();
    while (cursor_.table < tableCount()) {
        // The queue holds the boards themselves (A's mask, and B's above it
        // on the sizes whose masks fit 16 bits), not their places.
        if (tables_.size() <= cursor_.table) {
            tables_.emplace_back(pairs_ ? m * freeCount_ : m, kUnseen);
            const int d = int(cursor_.table) + 1;
            std::uint32_t a = fullRow(n_), b = pairs_ ? fullRow(n_) << (d * n_) : 0;
            if (pairs_) std::tie(a, b) = canonical(a, b);
            tables_.back()[index(a, b)] = 0;
            queue_.assign(1, std::uint64_t(a) << 32 | b);
            cursor_.at = 0;
        }
        std::vector<std::uint8_t>& t = tables_[cursor_.table];
        while (cursor_.at < queue_.size()) {
            const std::uint32_t a = std::uint32_t(queue_[cursor_.at] >> 32), b = std::uint32_t(queue_[cursor_.at]);
            const std::uint8_t next = std::uint8_t(t[index(a, b)] + 1);
            for (int turn = 0; turn < turnCount(n_); ++turn) {
                std::uint32_t a2 = turnMask(a, n_, turn), b2 = turnMask(b, n_, turn);
                if (pairs_) std::tie(a2, b2) = canonical(a2, b2);
                const std::size_t j = index(a2, b2);
                if (t[j] == kUnseen) {
                    t[j] = next;
                    queue_.push_back(std::uint64_t(a2) << 32 | b2);
                }
            }
            if ((++cursor_.at & 127) == 0 && Clock::now() >= deadline) return false;
        }
        ++cursor_.table;
    }
    queue_ = {};
    return true;
}

int LowerBound::operator()(const Masks& m) const {
    int best = 0;
    if (!pairs_) {
        for (int x = 0; x < n_; ++x)
            best = std::max<int>(best, tables_[0][rank(shiftRows(m.of[std::size_t(x)], x))]);
        return best;
    }
    for (int x = 0; x < n_; ++x)
        for (int y = x + 1; y < n_; ++y) {
            // Seen from the first colour of the pair whose partner is at most
            // half the board further down.
            int from = x, to = y, d = y - x;
            if (d > n_ / 2) from = y, to = x, d = n_ - d;
            const auto [a, b] = canonical(shiftRows(m.of[std::size_t(from)], from), shiftRows(m.of[std::size_t(to)], from));
            best = std::max<int>(best, tables_[std::size_t(d - 1)][index(a, b)]);
        }
    return best;
}

int LowerBound::guide(const Masks& m) const {
    if (pairs_) return (*this)(m);
    int sum = 0, most = 0;
    for (int x = 0; x < n_; ++x) {
        const int d = tables_[0][rank(shiftRows(m.of[std::size_t(x)], x))];
        sum += d;
        most = std::max(most, d);
    }
    return sum * 4 + most;
}

std::size_t LowerBound::bytes() const {
    std::size_t b = unrank_.size() * 4 + rankOf_.size() * 2 + freePlace_.size() + rankLow_.size() * 4;
    for (const auto& r : rankHigh_) b += r.size() * 4;
    for (const auto& t : tables_) b += t.size();
    return b;
}

// ---- HintSearch ----

void HintSearch::start(const Board& from, const Goal& goal, std::optional<std::vector<Move>> known) {
    from_ = from;
    goal_ = goal;
    root_ = inGoalFrame(from, goal);
    known_ = std::move(known);
    result_.clear();
    shortest_ = false;
    lowerBound_ = 0;
    nodes_ = 0;
    stack_.clear();
    phase_ = Phase::Bound;
}

void HintSearch::finish(const std::vector<int>& turns, bool shortest) {
    result_.clear();
    for (int t : turns) result_.push_back(fromGoalFrame(t, from_.n, goal_));
    shortest_ = shortest;
    if (shortest) lowerBound_ = int(result_.size());
    phase_ = Phase::Done;
}

bool HintSearch::work(Clock::time_point deadline) {
    while (phase_ != Phase::Done && phase_ != Phase::Idle) {
        if (phase_ == Phase::Bound) {
            if (!bound_.build(deadline)) return false;
            phase_ = Phase::Prove;
            continue;
        }
        if (phase_ == Phase::Prove) {
            if (!prove(deadline)) return false;
            continue;
        }
        if (phase_ == Phase::Beam) {
            if (!beam(deadline)) return false;
            continue;
        }
    }
    return phase_ == Phase::Done;
}

bool HintSearch::prove(Clock::time_point deadline) {
    const int n = from_.n;
    if (stack_.empty()) {  // the first slice: the first bound
        const int h = bound_(root_);
        if (h == 0) {
            finish({}, true);
            return true;
        }
        // On 5x5 with a solution in hand only a shorter one is worth proving.
        cap_ = known_ ? int(known_->size()) - 1 : 64;
        limit_ = h;
        nextLimit_ = std::numeric_limits<int>::max();
        if (limit_ > cap_) {
            std::vector<int> turns;
            for (const Move& m : *known_) turns.push_back(toGoalFrame(m, n, goal_));
            finish(turns, true);
            return true;
        }
        stack_.push_back({root_, 0, -1});
    }
    const bool budgeted = n == 5;
    while (true) {
        if (stack_.empty()) {  // the limit held no solution: the next one
            if (nextLimit_ > cap_) {
                // Nothing up to the cap: the solution in hand is a shortest.
                std::vector<int> turns;
                if (known_)
                    for (const Move& m : *known_) turns.push_back(toGoalFrame(m, n, goal_));
                finish(turns, known_.has_value());
                return true;
            }
            limit_ = nextLimit_;
            nextLimit_ = std::numeric_limits<int>::max();
            stack_.push_back({root_, 0, -1});
        }
        Level& top = stack_.back();
        if (top.next == turnCount(n)) {
            stack_.pop_back();
            continue;
        }
        const int turn = top.next++;
        if (redundantAfter(top.turn, turn, n)) continue;
        const Masks child = turned(top.m, turn);
        const int g = int(stack_.size()), h = bound_(child);
        if (g + h > limit_) {
            nextLimit_ = std::min(nextLimit_, g + h);
            continue;
        }
        if (h == 0) {
            std::vector<int> turns;
            for (std::size_t k = 1; k < stack_.size(); ++k) turns.push_back(stack_[k].turn);
            turns.push_back(turn);
            finish(turns, true);
            return true;
        }
        stack_.push_back({child, 0, turn});
        if ((++nodes_ & 127) == 0) {
            if (budgeted && nodes_ > proveBudget) {
                lowerBound_ = limit_;  // every shorter limit was searched whole
                stack_.clear();
                startBeam();
                return true;
            }
            if (Clock::now() >= deadline) return false;
        }
    }
}

void HintSearch::startBeam() {
    beam_ = {};
    beam_.cur = {root_};
    beam_.lastTurn = {-1};
    beam_.seen.assign(std::size_t(1) << 18, 0);
    visit(root_);
    phase_ = Phase::Beam;
}

bool HintSearch::visit(const Masks& m) {
    // A hash of the board: a rare clash only costs the search one board.
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    for (int k = 0; k < m.n; ++k) h = (h ^ m.of[std::size_t(k)]) * 0x100000001b3ull, h ^= h >> 29;
    h |= 1;
    std::vector<std::uint64_t>& seen = beam_.seen;
    for (std::size_t i = h & (seen.size() - 1);; i = (i + 1) & (seen.size() - 1)) {
        if (seen[i] == h) return false;
        if (seen[i] == 0) {
            seen[i] = h;
            ++beam_.seenCount;
            return true;
        }
    }
}

bool HintSearch::beam(Clock::time_point deadline) {
    // Keeps the boards closest to the goal by the simplified distances at
    // each depth; stops at the first solved board. A slice may stop between
    // any two of a depth's boards.
    const int n = from_.n;
    const int maxDepth = known_ ? int(known_->size()) - 1 : 80;
    std::optional<std::vector<int>> found;
    while (int(beam_.layers.size()) < maxDepth && !beam_.cur.empty()) {
        for (; beam_.parent < beam_.cur.size() && !found; ++beam_.parent) {
            // Looked at after a board, so each call makes some progress.
            if (beam_.parent > 0 && (beam_.parent & 15) == 0 && Clock::now() >= deadline && !beam_.resumed) {
                beam_.resumed = true;
                return false;
            }
            beam_.resumed = false;
            const std::size_t p = beam_.parent;
            for (int turn = 0; turn < turnCount(n); ++turn) {
                if (redundantAfter(beam_.lastTurn[p], turn, n)) continue;
                const Masks c = turned(beam_.cur[p], turn);
                if (!visit(c)) continue;
                if (solvedMasks(c)) {
                    std::vector<int> turns{turn};
                    for (int l = int(beam_.layers.size()) - 1, at = int(p); l >= 0;
                         at = beam_.layers[std::size_t(l)][std::size_t(at)].parent, --l)
                        turns.push_back(beam_.layers[std::size_t(l)][std::size_t(at)].turn);
                    std::reverse(turns.begin(), turns.end());
                    found = turns;
                    break;
                }
                beam_.next.push_back({bound_.guide(c), int(p), turn, c});
            }
        }
        if (found) break;
        std::vector<Beam::Child>& next = beam_.next;
        const std::size_t keep = std::min<std::size_t>(next.size(), std::size_t(beamWidth));
        std::partial_sort(next.begin(), next.begin() + std::ptrdiff_t(keep), next.end(),
                          [](const Beam::Child& a, const Beam::Child& b) { return a.score < b.score; });
        next.resize(keep);
        beam_.layers.emplace_back();
        beam_.cur.clear();
        beam_.lastTurn.clear();
        for (const Beam::Child& c : next) {
            beam_.layers.back().push_back({c.parent, c.turn});
            beam_.cur.push_back(c.m);
            beam_.lastTurn.push_back(c.turn);
        }
        next.clear();
        beam_.parent = 0;
        if (beam_.seenCount + std::size_t(beamWidth) * std::size_t(turnCount(n)) > beam_.seen.size() / 2) {
            std::fill(beam_.seen.begin(), beam_.seen.end(), 0);  // full: forget what was seen, keep searching
            beam_.seenCount = 0;
            for (const Masks& m : beam_.cur) visit(m);
        }
    }
    if (!found && !known_) {  // none within reach: a wider beam
        beamWidth *= 2;
        startBeam();
        return false;
    }
    std::vector<int> turns;
    if (found && (!known_ || found->size() < known_->size())) {
        turns = *found;
    } else if (known_) {
        for (const Move& m : *known_) turns.push_back(toGoalFrame(m, n, goal_));
    }
    beam_ = {};
    finish(turns, false);
    return true;
}

}  // namespace solver
