/*
 * Converts par entries to and from lines of text and serves the table compiled into the program.
 * Text goes through parseParTable, which hands each line to parseParLine and stops at the first
 * bad one. The compiled entries take a shorter path in parTable, which decodes their packed moves
 * on first use. parEntry searches that result, and parOf reduces an entry to its move count and
 * whether that is proved shortest.
 */
#include "play/par.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "play/layouts.hpp"
#include "play/patterns.hpp"

namespace play {

std::string parLine(const ParEntry& p) {
    // Only the six leading fields go through the fixed buffer; the moves are appended to the
    // string, so a long solution is not cut off.
    char head[96];
    std::snprintf(head, sizeof head, "%s %d %d %zu %d %.3f", core::stageDef(p.stage).label, p.layout, p.pattern,
                  p.moves.size(), p.lowerBound, p.seconds);
    std::string out = head;
    for (const core::Turn& m : p.moves) out += " " + core::text(m);
    return out;
}

namespace {

// The words of a line, split at spaces (no streams: the page carries none).
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < line.size();) {
        // With no space left, find gives npos and min turns it into the line's end. In a run of
        // spaces end equals at, and no word is added.
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) out.emplace_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool wholeNumber(const std::string& w, int& out) {
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    // from_chars stops at the first character it cannot use, so the end test is what refuses
    // "12x"; out may already hold 12 by then.
    return ec == std::errc() && end == w.data() + w.size();
}

// "0.125": digits, and a point and digits (read by hand: the page's build
// would otherwise carry the whole of the C library's number reader).
bool decimal(const std::string& w, double& out) {
    out = 0;
    double scale = 0;  // after the point: the place of the next digit
    bool digits = false;
    for (const char c : w) {
        // scale is 0 until the point is met, so a second point falls through to the refusal. In
        // "0.125" the digits after it add 0.1, 0.02 and 0.005.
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

std::optional<ParEntry> parseParLine(const std::string& line, std::string& error) {
    const std::vector<std::string> w = words(line);
    ParEntry p;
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
    if (p.layout < 1 || p.layout > kLayoutCount || p.pattern < 1 || p.pattern > kPatternCount)
        return error = "layout or pattern out of range", std::nullopt;
    // The stage has to be found before this loop, since a turn is read against its board size.
    for (std::size_t k = 6; k < w.size(); ++k) {
        const auto m = core::parseTurn(w[k], stage->size);
        if (!m) return error = "bad move '" + w[k] + "'", std::nullopt;
        p.moves.push_back(*m);
    }
    // parOf takes the par from the number of moves, so a line with a move lost or added must not
    // pass.
    if (best < 0 || p.moves.size() != std::size_t(best)) return error = "BEST is not the number of moves", std::nullopt;
    if (p.lowerBound < 0 || p.lowerBound > best) return error = "LOWER is above BEST", std::nullopt;
    return p;
}

std::optional<std::vector<ParEntry>> parseParTable(const std::string& text, std::string& error) {
    std::vector<ParEntry> out;
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line's place in the text.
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

namespace {
// An entry as the build writes it from the table's text: its moves as their
// texts, three letters each ("c1-c3+").
struct StoredPar {
    core::Stage stage;
    int layout, pattern, best, lowerBound;
    double seconds;
    const char* moves;
};
constexpr StoredPar kStoredPars[] = {
#include "play/par_table.inc"
};
}  // namespace

const std::vector<ParEntry>& parTable() {
    // Built once, on the first call, and constant afterwards, so the pointers parEntry gives out
    // into it stay valid.
    static const std::vector<ParEntry> table = [] {
        std::vector<ParEntry> out;
        for (const StoredPar& s : kStoredPars) {
            ParEntry p{s.stage, s.layout, s.pattern, {}, s.lowerBound, s.seconds};
            const std::string_view moves = s.moves;
            // A best of 2 with "r1+c2-" is kept: two moves, six characters. A turn that does not
            // parse lowers the move count, and a leftover tail shorter than three breaks the
            // length test, so either drops the entry.
            for (std::size_t at = 0; at + 3 <= moves.size(); at += 3)
                if (const auto m = core::parseTurn(moves.substr(at, 3), core::stageDef(s.stage).size))
                    p.moves.push_back(*m);
            // A line the build could not read whole is left out: the tests and
            // quorvane-solve --table read the text itself and say what is wrong.
            if (int(p.moves.size()) == s.best && 3 * std::size_t(s.best) == moves.size()) out.push_back(std::move(p));
        }
        return out;
    }();
    return table;
}

const ParEntry* parEntry(core::Stage stage, int layout, int pattern) {
    for (const ParEntry& p : parTable())
        if (p.stage == stage && p.layout == layout && p.pattern == pattern) return &p;
    return nullptr;
}


std::optional<core::Par> parOf(core::Stage stage, int layout, int pattern) {
    const ParEntry* p = parEntry(stage, layout, pattern);
    if (!p) return std::nullopt;
    // Nine moves with a lower bound of 7 give a par of 9, not proved; a bound of 9 makes it
    // proved.
    return core::Par{int(p->moves.size()), p->proved()};
}

}  // namespace play
