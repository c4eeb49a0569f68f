#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// One turn of a line by one cell: a row (else a column), its number from 1,
// and the way it goes (forward is right for a row, down for a column). The
// one shape of a move everywhere: a swipe, a key, undo and redo, the
// puzzle's history, a hint and the solver all make and take it.
struct Turn {
    bool row = true;
    int line = 1;
    bool forward = true;
    bool operator==(const Turn&) const = default;
};

// The same line turned back.
inline Turn reversed(const Turn& t) { return {t.row, t.line, !t.forward}; }

// "r1+", "c3-": r or c, the line, + (right, down) or - (left, up).
inline std::string text(const Turn& t) { return (t.row ? "r" : "c") + std::to_string(t.line) + (t.forward ? "+" : "-"); }
// Reads a turn of a board of `size` lines; none when it is not one.
inline std::optional<Turn> parseTurn(std::string_view s, int size) {
    if (s.size() != 3 || (s[0] != 'r' && s[0] != 'c') || (s[2] != '+' && s[2] != '-')) return std::nullopt;
    const int line = s[1] - '0';
    if (line < 1 || line > size) return std::nullopt;
    return Turn{s[0] == 'r', line, s[2] == '+'};
}

}  // namespace core
