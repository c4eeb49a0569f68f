/*
 * Turns a menu screen into rows of title, text, bars, grids and buttons, and those rows into
 * panels and labels placed in screen points. The rows come from the game's records or the
 * settings; laySheet then tries text sizes, one or two columns and grid shares until the summed
 * row heights fit, and draws with the form it settled on. Measuring and drawing share one height
 * function, so a change to how a row is drawn needs the same change there. Items are appended back
 * to front. sheetText gives the same screens as plain words. Nothing is kept between calls.
 */
#include "present/sheet.hpp"

#include <algorithm>
#include <cmath>

#include "core/stages.hpp"
#include "board/tiles.hpp"
#include "play/collection.hpp"
#include "play/patterns.hpp"
#include "play/statistics.hpp"
#include "present/words.hpp"

namespace present {

namespace {

// Font 0's letters are about 0.62 of its height wide, a little more in bold.
constexpr double kLetter = 0.64;
constexpr double kMaxText = 20, kEdge = 8;  // points: the largest text, the edges
constexpr double kLeastText = 12;            // points: the smallest that reads well
constexpr double kDemoSide = 4.2;            // the demo board's side, in text heights
// The demo's loop: the board as laid, then its middle column turning up by
// one cell (the top tile coming back at the bottom), then solved and ringed.
constexpr double kDemoTurnAtMs = 1100, kDemoTurnMs = 600;
constexpr double kMaxColumn = 520;  // points: a comfortable line
constexpr double kLine = 1.25;       // a paragraph's line pitch, in text heights
// A grid's cells, twelve to a line with a gap of 0.08 of a cell between.
constexpr double kGridColumns = 12, kGridGap = 0.08;

constexpr std::array<std::uint8_t, 4> kBackdrop{15, 18, 30, 255}, kButton{68, 81, 95, 255},
    kRing{251, 191, 36, 255}, kBarInPar{1, 96, 39, 255}, kBarOver{109, 40, 217, 255}, kTrack{43, 50, 72, 255};

// `text` broken at spaces into lines of at most `width` points at `size`.
std::vector<std::string> wrap(const std::string& text, double width, double size) {
    // Letters to a line: 520 points at size 20 give 520 / 12.8, so 40. The floor of 8 keeps a very
    // narrow column from breaking after nearly every word, at the price of lines wider than
    // `width`.
    const std::size_t most = std::max<std::size_t>(8, std::size_t(width / (kLetter * size)));
    std::vector<std::string> lines;
    std::string line;
    std::size_t from = 0;
    // Greedy: a word joins the line while it fits. A word longer than a whole line is never cut;
    // it stands on a line of its own and overruns. Empty text gives no lines.
    while (from < text.size()) {
        std::size_t to = text.find(' ', from);
        if (to == std::string::npos) to = text.size();
        const std::string word = text.substr(from, to - from);
        // Counted in letters: "·" and "≤" take more than one byte.
        auto letters = [](const std::string& s) {
            // In UTF-8 the bytes after a letter's first have the form 10xxxxxx, so leaving those
            // out counts each letter once.
            return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
        };
        // The 1 is the space that would join them. An empty line takes its word whatever its
        // length, so no empty line is pushed.
        if (!line.empty() && letters(line) + 1 + letters(word) > most) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        from = to + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

struct Sizes {
    double title, buttonH, barH;
};
// A button's height stops shrinking at kMinTargetPoints, so under that point smaller text wins
// room only from the other rows.
Sizes sizesAt(double s) { return {1.4 * s, std::max(kMinTargetPoints, 2.2 * s), 1.5 * s}; }

// `grid`: the share of the width a grid takes, and of its size the demo
// board (less where the screen is short, so that the texts keep theirs).
double rowHeight(const SheetRow& r, double width, double s, double grid = 1) {
    // The height includes the row's own gap. laySheet calls this both to test a size and to step
    // down the sheet, so what a row draws has to stay within it.
    const Sizes z = sizesAt(s);
    switch (r.kind) {
        case SheetRow::Title: return z.title * 1.25;
        case SheetRow::Text: return double(wrap(r.text, width, s).size()) * s * kLine + 0.5 * s;  // its gap on top
        case SheetRow::Bar: return z.barH;
        case SheetRow::Button: return z.buttonH + 0.6 * s;
        // A share of 0 is how laySheet says the demo is left out: it then takes no height, not
        // even its gap.
        case SheetRow::Demo: return grid > 0 ? kDemoSide * s * grid + 0.6 * s : 0;
        case SheetRow::Grid: {
            // Twelve cells and eleven gaps make 12.88 cells: a width of 520 gives cells of about
            // 40.4 points. 36 cells then take 3 lines and 2 gaps, about 127.6 points, before the
            // space below.
            const double cell = width * grid / (kGridColumns + (kGridColumns - 1) * kGridGap);
            const double lines = std::ceil(double(r.cells.size()) / kGridColumns);
            return lines * cell + (lines - 1) * kGridGap * cell + 0.25 * s;
        }
    }
    return 0;
}

}  // namespace

namespace {

// Declared ahead because drawDemo needs it; the body is further down, in the same unnamed
// namespace.
std::array<std::uint8_t, 4> rgbOf(const char* hex);

// The demo: a 3x3 board whose rows are the first three colours once its
// middle column turns up by one cell, and the goal beside it.
void drawDemo(Sheet& out, double mid, double y, double s, double share, double demoMs) {
    // At text size 20 and full share: a board of 84 points, cells of 28, a goal 58.8 wide and 24
    // between them.
    const double side = kDemoSide * s * share, cell = side / 3, gap = 0.08 * cell, goalW = 0.7 * side, apart = 1.2 * s;
    // Board, space and goal are centred on `mid` as one piece.
    const double bx = mid - (side + apart + goalW) / 2, gx = bx + side + apart;
    // A negative time asks for a still picture and takes the loop's end, which is the solved board
    // as long as the loop lasts at least 1700 ms.
    const double t = demoMs < 0 ? kDemoLoopMs : std::fmod(demoMs, kDemoLoopMs);
    // Smoothstep, so that the turn starts and stops gently: at 1250 ms p is 0.25 and eased about
    // 0.16; at 1400 ms both are 0.5. Outside the turn p is held at 0 or 1.
    const double p = std::clamp((t - kDemoTurnAtMs) / kDemoTurnMs, 0.0, 1.0), eased = p * p * (3 - 2 * p);
    const auto colour = [](int row) { return rgbOf(board::kColours[std::size_t(row)].fill); };
    const bool solved = p >= 1;
    // Pushed before the board, which covers all of it but a rim of 4 points.
    if (solved) out.items.push_back(Panel{bx - 4, y - 4, side + 8, side + 8, kRing});
    out.items.push_back(Panel{bx, y, side, side, kTrack});
    // A tile at row position `at` (fractions while it turns), cut to the board.
    const auto tile = [&](int column, double at, std::array<std::uint8_t, 4> rgba) {
        const double top = y + at * cell + gap, bottom = top + cell - 2 * gap;
        // Only the part inside the board is kept, so a tile leaving at the top shrinks away
        // instead of showing above it. One wholly outside draws nothing.
        const double t0 = std::max(top, y + gap), t1 = std::min(bottom, y + side - gap);
        if (t1 > t0) out.items.push_back(Panel{bx + column * cell + gap, t0, cell - 2 * gap, t1 - t0, rgba});
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            if (column != 1) {
                tile(column, row, colour(row));
                continue;
            }
            // As laid, the middle column is its rows' colours one cell down.
            const double at = row - eased;
            // From the top the column is laid with colours 2, 0, 1. Moving up by one brings 0 to
            // the first row and 1 to the second, and 2 leaves at the top for the last.
            tile(1, at, colour((row + 2) % 3));
            // Only the first row's tile gets here. At eased 0.25 it stands at -0.25 and again at
            // 2.75, each copy cut by the board's edge, so that together they look like one tile
            // passing round.
            if (at < 0) tile(1, at + 3, colour((row + 2) % 3));  // coming back at the bottom
        }
    // The goal: each colour a row.
    const double band = side / 3;
    for (int row = 0; row < 3; ++row)
        out.items.push_back(Panel{gx, y + row * band + gap, goalW, band - 2 * gap, colour(row)});
    // The named part spans board and goal together, without the ring.
    out.parts.push_back({"demo", bx, y, gx + goalW - bx, side});
}

}  // namespace

// Expects titles first and closing buttons last, as sheetRows gives them, with at least one row
// between for the column search to work on. The button whose id is `focus` gets a ring.
Sheet laySheet(const std::vector<SheetRow>& rows, const Screen& screen, const std::string& focus, double demoMs) {
    Sheet out;
    const double left = screen.safe.left + kEdge, top = screen.safe.top + screen.bannerHeight + kEdge;
    // At least one point is left each way, so that insets larger than the screen cannot give a
    // negative width or height.
    const double right = std::max(left + 1, screen.width - screen.safe.right - kEdge);
    const double bottom = std::max(top + 1, screen.height - screen.safe.bottom - kEdge);
    // The title over the rest, the buttons under it; between them the body,
    // in one column or (where that reads larger) two side by side.
    std::size_t first = 0, last = rows.size();
    while (first < last && rows[first].kind == SheetRow::Title) ++first;
    while (last > first && rows[last - 1].kind == SheetRow::Button) --last;
    // One way to lay the sheet out. The search changes s, split, grid and demo; columns and w stay
    // as given.
    struct Form {
        int columns = 1;
        double w = 0, s = 0;
        std::size_t split = 0;  // the body's rows before it in the first column
        double grid = 1;        // the share of the width the grids take, and of its size the demo
        bool demo = true;       // the demo board drawn
    };
    // Returns the whole height and the body's. Title and closing buttons add up in `head`; the
    // body counts as its taller column. With one column every body row goes to `a` and `b` stays
    // 0.
    auto heights = [&](const Form& f, double s, std::size_t split) {
        double head = 0, a = 0, b = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const double h = rowHeight(rows[i], f.w, s, rows[i].kind == SheetRow::Demo && !f.demo ? 0 : f.grid);
            if (i < first || i >= last) head += h;
            else (f.columns == 1 || i < split ? a : b) += h;
        }
        return std::pair{head + std::max(a, b), std::max(a, b)};
    };
    // With the split that balances the columns: whether the sheet fits.
    auto fits = [&](Form& f) {
        // Tries each place to break the body, keeping reading order, and takes the one with the
        // least height, the earliest on a tie. One column has only the break after its last row.
        // The split is stored even when the sheet does not fit, so a form that never fits still
        // has one.
        double least = 1e18;
        for (std::size_t split = first + 1; split <= last; ++split) {
            if (f.columns == 1 && split != last) continue;
            const double h = heights(f, f.s, split).first;
            if (h < least) least = h, f.split = split;
        }
        return least <= bottom - top;
    };
    // Takes its form by value and hands back the changed copy, so one and two columns are searched
    // apart from each other.
    auto best = [&](Form f) {
        // The largest text, by half points, that fits; under the least that
        // reads well, smaller grids first, and only then smaller text.
        for (f.s = kMaxText; f.s >= kLeastText; f.s -= 0.5)
            if (fits(f)) return f;
        f.s = kLeastText;
        for (f.grid = 0.95; f.grid >= 0.4; f.grid -= 0.05)
            if (fits(f)) return f;
        // Then without the demo board, which the rule's words say too.
        f.demo = false;
        // The grids start again at full width, since the room the demo took is now free.
        for (f.grid = 1; f.grid >= 0.4; f.grid -= 0.05)
            if (fits(f)) return f;
        // The grid share stays where the loop above left it, just under 0.4, and the demo stays
        // off.
        for (f.s = kLeastText - 0.5; f.s > 4; f.s -= 0.5)
            if (fits(f)) return f;
        // Nothing fitted: the text is down at 4 points and the sheet may run past the bottom edge.
        return f;
    };
    // The space between two columns is 2 * kEdge, 16 points: 704 points across give two columns of
    // 344.
    Form one{1, std::min(right - left, kMaxColumn)}, two{2, std::min((right - left - 2 * kEdge) / 2, kMaxColumn)};
    one = best(one);
    Form f = one;
    // Columns under 200 points are not tried, so two need at least 416 points across.
    if (two.w >= 200) {
        two = best(two);
        // Strictly larger: at equal text size one column wins, even where two would have kept
        // larger grids or the demo.
        if (two.s > one.s) f = two;
    }
    const double s = f.s, w = f.w;
    out.textSize = s;
    // The buttons all as wide as the widest's label.
    std::size_t widestButton = 0;
    // Counts the buttons inside the body too, so the settings and Close come out equally wide.
    for (const SheetRow& r : rows)
        if (r.kind == SheetRow::Button) widestButton = std::max(widestButton, r.text.size());
    const Sizes z = sizesAt(s);
    // Goes first, under all the rest, and covers the whole screen, insets and banner strip
    // included.
    out.items.push_back(Panel{0, 0, screen.width, screen.height, kBackdrop});
    const double fullW = f.columns == 1 ? w : 2 * w + 2 * kEdge;
    const double x00 = (left + right) / 2 - fullW / 2;
    // Measured once more with the chosen form: the total centres the sheet, and the body's height
    // places the buttons under it.
    const auto [totalH, bodyH] = heights(f, s, f.split);
    // A sheet too tall for its space starts at the top edge, so that its title still shows.
    double y = top + std::max(0.0, (bottom - top - totalH) / 2);
    double bodyTop = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SheetRow& r = rows[i];
        const bool body = i >= first && i < last;
        if (i == first) bodyTop = y;
        // The second column starts again at the height where the first one did.
        if (body && f.columns == 2 && i == f.split) y = bodyTop;
        // The buttons go under the taller column: with columns of 300 and 260 points, y stands at
        // 260 after the second and has to move on to 300.
        if (i == last) y = bodyTop + bodyH;
        // Title and closing buttons keep one column's width, centred on the whole sheet, even over
        // two columns.
        const double x0 = !body || f.columns == 1 ? (left + right) / 2 - w / 2 : x00 + (i < f.split ? 0 : w + 2 * kEdge);
        // Has to be the same call as in `heights`, or the rows drift from the places the fit was
        // worked out for.
        const double h = rowHeight(r, w, s, r.kind == SheetRow::Demo && !f.demo ? 0 : f.grid);
        const double mid = x0 + w / 2;
        switch (r.kind) {
            case SheetRow::Title:
                out.items.push_back(Label{r.text, mid, y + z.title * 0.2, z.title});
                out.parts.push_back({r.id.empty() ? "screen_title" : r.id, x0, y, w, h});
                break;
            case SheetRow::Text: {
                const std::vector<std::string> lines = wrap(r.text, w, s);
                const double y0 = y + 0.5 * s;
                for (std::size_t k = 0; k < lines.size(); ++k)
                    out.items.push_back(Label{lines[k], mid, y0 + double(k) * s * kLine, s});
                // A row without an id is drawn but not listed among the parts.
                if (!r.id.empty()) out.parts.push_back({r.id, x0, y0, w, double(lines.size()) * s * kLine});
                break;
            }
            case SheetRow::Bar: {
                // Its label, the bar on its track, and its count.
                const double labelW = 7.5 * s, countW = 3.5 * s, track = std::max(1.0, w - labelW - countW);
                out.items.push_back(Label{r.text, x0 + labelW / 2, y + 0.25 * s, s});
                out.items.push_back(Panel{x0 + labelW, y + 0.15 * s, track, 1.2 * s, kTrack});
                // A `most` of 0 gives an empty bar instead of a division by zero.
                const double frac = r.most > 0 ? std::clamp(r.value / r.most, 0.0, 1.0) : 0;
                // Any count above 0 shows at least 0.3 of a text height: at size 20, 1 of 100 on a
                // track of 300 would be 3 points wide and is drawn 6. The colour hangs on the id
                // "bar_0", which sheetRows gives to the wins in par.
                if (r.value > 0)
                    out.items.push_back(Panel{x0 + labelW, y + 0.15 * s, std::max(0.3 * s, frac * track), 1.2 * s,
                                              r.id == "bar_0" ? kBarInPar : kBarOver});
                out.items.push_back(Label{std::to_string(long(r.value)), x0 + labelW + track + countW / 2, y + 0.25 * s, s});
                if (!r.id.empty()) out.parts.push_back({r.id, x0, y, w, z.barH});
                break;
            }
            case SheetRow::Demo:
                if (f.demo) drawDemo(out, mid, y + 0.3 * s, s, f.grid, demoMs);
                break;
            case SheetRow::Grid: {
                const double gw = w * f.grid, gx = mid - gw / 2;  // the grid, in the middle of its column
                const double cell = gw / (kGridColumns + (kGridColumns - 1) * kGridGap), pitch = cell * (1 + kGridGap);
                for (std::size_t k = 0; k < r.cells.size(); ++k) {
                    const GridCell& c = r.cells[k];
                    // Filled line by line: cell 13 is the second cell of the second line.
                    const double cx = gx + double(k % std::size_t(kGridColumns)) * pitch,
                                 cy = y + double(k / std::size_t(kGridColumns)) * pitch;
                    out.items.push_back(Panel{cx, cy, cell, cell, kTrack});
                    // Its goal's bands, dim until it is solved.
                    const double n = double(std::max<std::size_t>(1, c.bands.size())), inset = 0.08 * cell,
                                 band = (cell - 2 * inset) / n;
                    for (std::size_t b = 0; b < c.bands.size(); ++b) {
                        std::array<std::uint8_t, 4> rgba = c.bands[b];
                        // Works on a copy. At 70 of 255 the dark track shows through the colour
                        // and dims it.
                        rgba[3] = c.mark == GridCell::Unsolved ? 70 : 255;
                        out.items.push_back(c.columns ? Panel{cx + inset + double(b) * band, cy + inset, band, cell - 2 * inset, rgba}
                                                      : Panel{cx + inset, cy + inset + double(b) * band, cell - 2 * inset, band, rgba});
                    }
                    // Pushed after the bands, so it covers their top right corner; 0.62 and 0.38
                    // add up to the cell's full width.
                    if (c.mark == GridCell::InPar)  // a gold corner
                        out.items.push_back(Panel{cx + cell * 0.62, cy, cell * 0.38, cell * 0.38, kRing});
                }
                // Leaves out the space that rowHeight adds under the grid.
                if (!r.id.empty()) out.parts.push_back({r.id, gx, y, gw, h - 0.25 * s});
                break;
            }
            case SheetRow::Button: {
                // Wide enough for the longest label with one text height on each side, at least
                // 160 points, but never wider than the column. 30 letters at size 16 give 307.2 +
                // 32, so 339.2.
                const double bw = std::min(w, std::max(160.0, kLetter * s * double(widestButton) + 2 * s));
                const double bx = mid - bw / 2, by = y + 0.6 * s;
                // Pushed before the button, which leaves a rim of 3 points of it showing.
                if (r.id == focus) out.items.push_back(Panel{bx - 3, by - 3, bw + 6, z.buttonH + 6, kRing});
                out.items.push_back(Panel{bx, by, bw, z.buttonH, kButton});
                out.items.push_back(Label{r.text, mid, by + (z.buttonH - s) / 2 - 0.1 * s, s});
                out.parts.push_back({r.id, bx, by, bw, z.buttonH});
                // The same rectangle as the drawn button, without its ring. Clip is given the far
                // edges here, where Panel takes a width and a height.
                out.buttons.push_back({r.id, Clip{bx, by, bx + bw, by + z.buttonH}});
                break;
            }
        }
        y += h;
    }
    return out;
}

namespace {

// The best time decides whether there is a best at all; a missing move count beside it is written
// as 0.
std::string bestText(const play::StageStatistics& s) {
    if (!s.bestSeconds) return "no best yet";
    return "best " + clockText(*s.bestSeconds) + ", " + movesText(s.fewestMoves.value_or(0));
}

// "#rrggbb" as its colour.
std::array<std::uint8_t, 4> rgbOf(const char* hex) {
    // Takes digits and letters of either case: setting bit 0x20 makes a letter small. Nothing is
    // checked, so `hex` must be a full "#rrggbb". "#fb..." starts with 15 * 16 + 11, a red of 251.
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    auto at = [&](int i) { return std::uint8_t(digit(hex[1 + 2 * i]) * 16 + digit(hex[2 + 2 * i])); };
    return {at(0), at(1), at(2), 255};
}

std::string daysText(long n) { return std::to_string(n) + (n == 1 ? " day" : " days"); }

}  // namespace

// The title goes first and Close last on every screen, which is how laySheet tells them from the
// body. The ids name the parts and buttons of the finished sheet.
std::vector<SheetRow> sheetRows(MenuScreen screen, const core::Game& game, const core::Date& today,
                                const SheetInputs& in) {
    std::vector<SheetRow> rows;
    rows.push_back({SheetRow::Title, screenDef(screen).label, "screen_title"});
    switch (screen) {
        case MenuScreen::Statistics: {
            // Worked out from the records on each call, so the sheet follows them without anything
            // to refresh.
            const play::Statistics st = play::statistics(game.puzzle.records, today);
            rows.push_back({SheetRow::Text, "Daily streak: " + daysText(st.streak) + ", best " + daysText(st.bestStreak),
                            "streak"});
            auto figures = [&](const std::string& name, const play::StageStatistics& s, const std::string& id) {
                rows.push_back({SheetRow::Text,
                                name + ": " + std::to_string(s.solved) + " of " + std::to_string(s.puzzles) +
                                    " solved \u00b7 " + std::to_string(s.inPar) + " in par (" +
                                    std::to_string(s.inParPercent) + "%) \u00b7 " + bestText(s),
                                id});
            };
            for (const core::StageDef& d : core::kStages)
                figures(d.label, st.stages[std::size_t(d.stage)], std::string("stats_") + d.label);
            figures("In all", st.overall, "stats_all");
            rows.push_back({SheetRow::Text, "Wins by moves over par", "chart"});
            static constexpr const char* kBars[] = {"in par", "+1", "+2", "+3", "+4 or more"};
            // One scale for all the bars, so the largest count fills its track. Starting at 1
            // keeps the scale above zero before the first win.
            double most = 1;
            for (long n : st.overall.overPar) most = std::max(most, double(n));
            // Each count needs a label in kBars, so overPar may not have more entries than that
            // list.
            for (std::size_t b = 0; b < st.overall.overPar.size(); ++b)
                rows.push_back({SheetRow::Bar, kBars[b], "bar_" + std::to_string(b), double(st.overall.overPar[b]), most});
            break;
        }
        case MenuScreen::Help:
            rows.push_back({SheetRow::Text,
                            "Drag a row or a column to turn it by one cell; the tile pushed off one end comes back at "
                            "the other. START lays a puzzle, solved when every colour fills its row, or its column, as "
                            "the goal shows.",
                            "rule"});
            // Stands right after the rule, which says the same in words: laySheet may drop the
            // picture when room is short, and sheetText skips it.
            rows.push_back({SheetRow::Demo, "", "demo"});
            rows.push_back({SheetRow::Text,
                            "Drag or flick along a line. Keys: arrows move a cursor, Shift and an arrow turns its "
                            "line, Space is START, Escape Go Back, H a hint, U undo, R redo.",
                            "keys"});
            rows.push_back({SheetRow::Text,
                            "A pad: the d-pad moves, A with it turns, X undo, Y hint, B Go Back, Start START.",
                            "pad"});
            rows.push_back({SheetRow::Text,
                            "Par is the fewest moves that solve a puzzle. A hint shows the next move; a puzzle solved "
                            "with one sets no record. Each board counts its 36 puzzles solved in par.",
                            "par"});
            rows.push_back({SheetRow::Text, "A new puzzle of each board every day: solve one daily for a streak.",
                            "daily"});
            break;
        case MenuScreen::Puzzles: {
            const core::Records& rec = game.puzzle.records;
            for (const core::StageDef& d : core::kStages) {
                rows.push_back({SheetRow::Text,
                                std::string(d.label) + ": " + std::to_string(play::solvedCount(rec, d.stage)) +
                                    " of 36 solved \u00b7 " + std::to_string(play::inParCount(rec, d.stage)) + " in par",
                                std::string("puzzles_") + d.label});
                SheetRow grid{SheetRow::Grid, "", std::string("grid_") + d.label};
                // Patterns run fastest, so a layout's puzzles stand next to each other. Both
                // numbers start at 1.
                for (int layout = 1; layout <= core::kLayouts; ++layout)
                    for (int pattern = 1; pattern <= core::kPatternsPerStage; ++pattern) {
                        const play::Pattern& p = play::pattern(d.stage, pattern);
                        GridCell c;
                        c.columns = p.lines == board::Axis::Column;
                        c.bands.resize(std::size_t(d.size));
                        // lineOf gives each colour its line, counted from 1: a 1 for the third
                        // colour puts that colour in the first band. Numbers outside 1 to the
                        // board's size are passed over, which also keeps the index inside `bands`.
                        for (std::size_t colour = 0; colour < p.lineOf.size(); ++colour)
                            if (const int line = p.lineOf[colour]; line > 0 && line <= d.size)
                                c.bands[std::size_t(line - 1)] = rgbOf(board::kColours[colour].fill);
                        const core::PuzzleRecord& r = rec.puzzle(d.stage, layout, pattern);
                        // Par is asked first, since a puzzle solved in par would otherwise show as
                        // merely solved.
                        c.mark = r.inPar ? GridCell::InPar : r.solved ? GridCell::Solved : GridCell::Unsolved;
                        grid.cells.push_back(std::move(c));
                    }
                rows.push_back(std::move(grid));
            }
            rows.push_back({SheetRow::Text, "Dim: not yet solved. Gold corner: solved in par.", "legend"});
            break;
        }
        case MenuScreen::Settings: {
            // Without settings given, the sheet shows the defaults.
            const Settings st = in.settings ? *in.settings : Settings{};
            // Indexed by the Motion value, so the order must stay System, Less, Full.
            static constexpr const char* kMotion[] = {"as the system", "less", "full"};
            rows.push_back({SheetRow::Button, std::string("Sound: ") + (in.muted ? "off" : "on"), kSetSound});
            rows.push_back({SheetRow::Button, "Volume: " + std::to_string(st.volume) + "%", kSetVolume});
            // Left out where `vibrates` is false, so the number of rows differs between devices.
            if (in.vibrates)
                rows.push_back({SheetRow::Button, std::string("Vibration: ") + (st.vibration ? "on" : "off"), kSetVibration});
            rows.push_back({SheetRow::Button, std::string("Motion: ") + kMotion[int(st.motion)], kSetMotion});
            rows.push_back({SheetRow::Button, std::string("Test banner: ") + (st.banner ? "shown" : "hidden"), kSetBanner});
            // As a text row between the settings and Close, it makes laySheet count the settings
            // as body, which may go in two columns, and only Close as a closing button.
            rows.push_back({SheetRow::Text, "Kept with your records. Left and right arrows turn a setting down or up.",
                            "settings_note"});
            break;
        }
    }
    rows.push_back({SheetRow::Button, "Close", kCloseId});
    return rows;
}

// Statistics has its own wording, since its bars would read as bare labels without their counts.
// The other screens join their rows' texts, so new rows there are included by themselves.
std::string sheetText(MenuScreen screen, const core::Game& game, const core::Date& today, const SheetInputs& in) {
    if (screen == MenuScreen::Statistics)
        return std::string(screenDef(screen).label) + ". " +
               play::statisticsText(play::statistics(game.puzzle.records, today));
    std::string t;
    for (const SheetRow& r : sheetRows(screen, game, today, in)) {
        if (r.kind == SheetRow::Demo) continue;  // a picture: the rule above it says it
        // Close is left out as it tells nothing about the screen; the settings' buttons stay,
        // because their labels hold the values, as in "Volume: 80%. ".
        if (r.kind != SheetRow::Button || r.id != kCloseId) t += r.text + (r.kind == SheetRow::Text ? " " : ". ");
    }
    return t;
}

}  // namespace present
