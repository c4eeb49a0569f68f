#include "assets/art.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/svg.hpp"
#include "board/tiles.hpp"
#include "core/stages.hpp"
#include "engine/engine.hpp"
#include "play/patterns.hpp"

namespace assets {

namespace {

// The palette the whole game shares.
constexpr const char* kSkyTop = "#232a40";
constexpr const char* kSkyBottom = "#12151f";
constexpr const char* kPanel = "#2b3248";
constexpr const char* kWell = "#0c0f18";

// A number for SVG to two decimals, without trailing zeros (written by hand:
// printf's formatting would be the largest part of the page's number code).
std::string num(double v) {
    long long c = std::llround(v * 100);
    std::string s = c < 0 ? "-" : "";
    if (c < 0) c = -c;
    s += std::to_string(c / 100);
    if (const int f = int(c % 100); f != 0) {
        s += '.';
        s += char('0' + f / 10);
        if (f % 10 != 0) s += char('0' + f % 10);
    }
    return s == "-0" ? "0" : s;
}

std::string rect(double x, double y, double w, double h, double r, const std::string& fill,
                 const std::string& extra = "") {
    return "<rect x='" + num(x) + "' y='" + num(y) + "' width='" + num(w) + "' height='" + num(h) + "' rx='" + num(r) +
           "' fill='" + fill + "' " + extra + "/>";
}

// A colour from #rrggbb, the mix of two at t (0: a, 1: b), and its #rrggbb.
struct Rgb {
    int r, g, b;
};
Rgb rgb(const char* hex) {
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    auto at = [&](int i) { return digit(hex[1 + i]) * 16 + digit(hex[2 + i]); };
    return {at(0), at(2), at(4)};
}
Rgb mixed(Rgb a, Rgb b, double t) {
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}
std::string hex(Rgb c) {
    const char* hexDigits = "0123456789abcdef";
    std::string out = "#";
    for (const int v : {c.r, c.g, c.b}) out += {hexDigits[v >> 4], hexDigits[v & 15]};
    return out;
}

std::string polygon(const std::string& points, const std::string& fill, const std::string& extra) {
    return "<polygon points='" + points + "' fill='" + fill + "' " + extra + "/>";
}

// A colour's shape centred on (cx, cy), about 2r across.
std::string symbol(board::Symbol s, double cx, double cy, double r, const std::string& fill,
                   const std::string& extra = "") {
    switch (s) {
        case board::Symbol::Circle:
            return "<circle cx='" + num(cx) + "' cy='" + num(cy) + "' r='" + num(r * 0.9) + "' fill='" + fill + "' " +
                   extra + "/>";
        case board::Symbol::Triangle:
            return polygon(num(cx) + "," + num(cy - r) + " " + num(cx + r) + "," + num(cy + r * 0.75) + " " +
                               num(cx - r) + "," + num(cy + r * 0.75),
                           fill, extra);
        case board::Symbol::Square:
            return rect(cx - r * 0.8, cy - r * 0.8, r * 1.6, r * 1.6, r * 0.2, fill, extra);
        case board::Symbol::Cross:
            return rect(cx - r, cy - r * 0.3, r * 2, r * 0.6, r * 0.12, fill, extra) +
                   rect(cx - r * 0.3, cy - r, r * 0.6, r * 2, r * 0.12, fill, extra);
        case board::Symbol::Star: {
            // Its ten corners, from the top round clockwise, 36 degrees apart
            // (written out: the page then carries no sine of its own).
            constexpr double c54 = 0.5877852522924731, s54 = 0.8090169943749475;
            constexpr double c18 = 0.9510565162951535, s18 = 0.3090169943749474;
            constexpr double kCorners[10][2] = {{0, -1},    {c54, -s54},  {c18, -s18}, {c18, s18},   {c54, s54},
                                                {0, 1},     {-c54, s54},  {-c18, s18}, {-c18, -s18}, {-c54, -s54}};
            std::string pts;
            for (int i = 0; i < 10; ++i) {
                const double rr = i % 2 == 0 ? r * 1.1 : r * 0.47;
                pts += num(cx + rr * kCorners[i][0]) + "," + num(cy + rr * kCorners[i][1]) + " ";
            }
            return polygon(pts, fill, extra);
        }
    }
    return {};
}

std::string glossyTile(double x, double y, double size, const std::string& fill) {
    const double inset = size * 0.04, body = size - 2 * inset, r = size * 0.16;
    return rect(x + inset, y + inset, body, body, r, fill) +
           rect(x + size * 0.12, y + size * 0.1, size * 0.76, size * 0.2, size * 0.1, "#ffffff", "opacity='0.16'") +
           rect(x + inset + 0.5, y + inset + 0.5, body - 1, body - 1, r - 0.5, "none",
                "stroke='#000000' stroke-opacity='0.2'");
}

// --- tiles ------------------------------------------------------------------

// A tile fills its 100-pixel cell from the cell's corner, less a small gap,
// and carries its colour's symbol.
constexpr int kTile = 100;

void addTiles(engine::Catalogue& c) {
    for (const board::Colour& colour : board::kColours) {
        const board::Colour* col = &colour;
        c.add(engine::SpriteDef{colour.sprite, kTile, kTile, 0, 0, 1, [col](int) {
                                    return svgDocument(kTile, kTile,
                                                       glossyTile(0, 0, kTile, col->fill) +
                                                           symbol(col->symbol, 50, 55, 19, col->ink));
                                }});
    }
    c.add(engine::SpriteDef{board::kWhiteSprite, kTile, kTile, 0, 0, 1,
                            [](int) { return svgDocument(kTile, kTile, glossyTile(0, 0, kTile, "#ffffff")); }});
}

// --- pattern pictures ---------------------------------------------------------

// The goal: the stage's board in miniature, each line of the pattern one bar
// in its colour with the colour's symbol on every cell, laid the way the
// lines run on the board.

std::string patternSvg(const play::Pattern& p) {
    constexpr int kPattern = kGoalSize;
    const int n = core::stageDef(p.stage).size;
    const double pad = 9, gap = 4;
    const double cell = (kPattern - 2 * pad - (n - 1) * gap) / n;
    std::string body = rect(1.5, 1.5, kPattern - 3, kPattern - 3, 14, kPanel,
                            "stroke='#ffffff' stroke-opacity='0.45' stroke-width='3'");
    for (int c = 0; c < n; ++c) {
        const board::Colour& colour = board::kColours[c];
        const int line = p.lineOf[c];
        const double along = pad + (line - 1) * (cell + gap);
        const double length = kPattern - 2 * pad;
        const bool rows = p.lines == board::Axis::Row;
        body += rows ? rect(pad, along, length, cell, cell * 0.25, colour.fill)
                     : rect(along, pad, cell, length, cell * 0.25, colour.fill);
        for (int k = 0; k < n; ++k) {
            const double across = pad + k * (cell + gap) + cell / 2;
            const double mid = along + cell / 2;
            body += rows ? symbol(colour.symbol, across, mid, cell * 0.3, colour.ink)
                         : symbol(colour.symbol, mid, across, cell * 0.3, colour.ink);
        }
    }
    return svgDocument(kPattern, kPattern, body);
}

void addPatterns(engine::Catalogue& c) {
    for (const play::Pattern& p : play::kPatterns)
        c.add(engine::SpriteDef{p.picture, kGoalSize, kGoalSize, 0, goalLift(p.stage), 1,
                                [&p](int) { return patternSvg(p); }});
}

// --- buttons ------------------------------------------------------------------

// A pill whose middle lines up with a label drawn 25 pixels above the
// button's origin (font 0 is 30 pixels high).
void addPill(engine::Catalogue& c, const char* name, int w, int h, const std::string& fill) {
    const int originY = h / 2 + 7;
    c.add(engine::SpriteDef{name, w, h, w / 2, originY, 1, [=](int) {
                                const double r = (h - 6) / 2.0;
                                return svgDocument(w, h,
                                                   rect(3, 3, w - 6, h - 6, r, fill) +
                                                       rect(10, 7, w - 20, (h - 6) * 0.35, r * 0.6, "#ffffff",
                                                            "opacity='0.12'") +
                                                       rect(3, 3, w - 6, h - 6, r, "none",
                                                            "stroke='#ffffff' stroke-opacity='0.35' stroke-width='3'"));
                            }});
}

struct Glyph {
    char ch;
    int advance;
    const char* outline;
};
// Font 0's outlines, 2048 units to the em, y up (scripts/glyphs.py).
constexpr Glyph kGlyphs[] = {
    {'3', 1425, "M954 805Q1105 766 1183.5 669.5Q1262 573 1262 424Q1262 202 1092.0 86.5Q922 -29 596 -29Q481 -29 365.5 -10.5Q250 8 137 45V342Q245 288 351.5 260.5Q458 233 561 233Q714 233 795.5 286.0Q877 339 877 438Q877 540 793.5 592.5Q710 645 547 645H393V893H555Q700 893 771.0 938.5Q842 984 842 1077Q842 1163 773.0 1210.0Q704 1257 578 1257Q485 1257 390.0 1236.0Q295 1215 201 1174V1456Q315 1488 427.0 1504.0Q539 1520 647 1520Q938 1520 1082.5 1424.5Q1227 1329 1227 1137Q1227 1006 1158.0 922.5Q1089 839 954 805Z"},
    {'4', 1425, "M754 1176 332 551H754ZM690 1493H1118V551H1331V272H1118V0H754V272H92V602Z"},
    {'5', 1425, "M217 1493H1174V1210H524V979Q568 991 612.5 997.5Q657 1004 705 1004Q978 1004 1130.0 867.5Q1282 731 1282 487Q1282 245 1116.5 108.0Q951 -29 657 -29Q530 -29 405.5 -4.5Q281 20 158 70V373Q280 303 389.5 268.0Q499 233 596 233Q736 233 816.5 301.5Q897 370 897 487Q897 605 816.5 673.0Q736 741 596 741Q513 741 419.0 719.5Q325 698 217 653Z"},
    {'x', 1716, "M1460 1075 1026 641 1460 209 1292 41 858 473 424 41 256 209 690 641 256 1075 424 1243 858 809 1292 1243Z"},
};

constexpr double kGlyphCapHeight = 1493;  // the digits' height in font units

// A label in font 0's own outlines, white, its cap height `height` room
// pixels, its top-left at (x, y).
std::string label(const std::string& text, double x, double y, double height) {
    const double s = height / kGlyphCapHeight;
    std::string out;
    double pen = 0;
    for (char ch : text)
        for (const Glyph& g : kGlyphs)
            if (g.ch == ch) {
                out += "<path transform='translate(" + num(x + pen * s) + "," + num(y + height) + ") scale(" +
                       num(s) + "," + num(-s) + ")' fill='#ffffff' d='" + g.outline + "'/>";
                pen += g.advance;
            }
    return out;
}

constexpr int kCardW = 360, kCardH = 150;

void addStageButton(engine::Catalogue& c, const char* name, int n) {
    c.add(engine::SpriteDef{name, kCardW, kCardH, kCardW / 2, kCardH / 2, 1, [n](int) {
                                std::string body = rect(3, 3, kCardW - 6, kCardH - 6, 26, kPanel,
                                                        "stroke='#ffffff' stroke-opacity='0.3' stroke-width='3'");
                                const double grid = 110, x0 = 28, y0 = 20, gap = 4;
                                const double cell = (grid - (n - 1) * gap) / n;
                                for (int r = 0; r < n; ++r)
                                    for (int k = 0; k < n; ++k)
                                        body += rect(x0 + k * (cell + gap), y0 + r * (cell + gap), cell, cell,
                                                     cell * 0.2, board::kColours[(r + k) % n].fill);
                                const std::string text = std::to_string(n) + "x" + std::to_string(n);
                                body += label(text, 160, 44, 52);
                                return svgDocument(kCardW, kCardH, body);
                            }});
}

// --- splash and title ------------------------------------------------------------

// The game's mark: a 3x3 board whose middle row is caught mid-turn.
std::string markSvg(double size) {
    const double tile = size / 3.9, gap = size * 0.02;
    const double x0 = (size - 3 * tile - 2 * gap) / 2;
    std::string body = rect(0, 0, size, size, size * 0.18, kPanel,
                            "stroke='#ffffff' stroke-opacity='0.25' stroke-width='4'");
    const int colours[3][3] = {{1, 1, 1}, {0, 2, 0}, {2, 2, 0}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            const board::Colour& col = board::kColours[colours[r][k]];
            const double shift = r == 1 ? tile * 0.15 : 0;
            const double x = x0 + k * (tile + gap) + shift, y = x0 + r * (tile + gap);
            body += glossyTile(x, y, tile, col.fill) +
                    symbol(col.symbol, x + tile / 2, y + tile * 0.55, tile * 0.19, col.ink);
        }
    return body;
}

void addSplashAndTitle(engine::Catalogue& c) {
    c.add(engine::SpriteDef{"logo_s", 320, 320, 160, 160, 1, [](int) { return svgDocument(320, 320, markSvg(320)); }});
    // The menu's title picture: a row of the five tiles under the name.
    // The wordmark: a plate behind the title's text (drawn over it at the
    // room point (360, 220)) with a rule in the five colours, and the row of
    // the five tiles under it. The title stands at (360, 320).
    c.add(engine::SpriteDef{"title_s", 440, 184, 220, 128, 1, [](int) {
                                std::string body = rect(60, 6, 320, 76, 38, kPanel,
                                                        "stroke='#ffffff' stroke-opacity='0.25' stroke-width='3'");
                                for (int i = 0; i < 5; ++i)
                                    body += rect(130 + i * 36, 66, 32, 6, 3, board::kColours[i].fill);
                                for (int i = 0; i < 5; ++i) {
                                    const board::Colour& col = board::kColours[i];
                                    const double x = 8 + i * 86;
                                    body += glossyTile(x, 96, 80, col.fill) +
                                            symbol(col.symbol, x + 40, 140, 15, col.ink);
                                }
                                return svgDocument(440, 184, body);
                            }});
}

// --- backgrounds -----------------------------------------------------------------

void addBackgrounds(engine::Catalogue& c) {
    const int w = kBackdropWidth, h = engine::kRoomHeight;
    // The gradient as thin bands of one colour each (a step of about one
    // level): SVG gradients are not drawn alike by every rasteriser.
    constexpr int kBands = 128;
    const auto band = [](int i) { return mixed(rgb(kSkyTop), rgb(kSkyBottom), (i + 0.5) / kBands); };
    engine::SpriteDef backdrop{kBackdrop, w, h, 0, 0, 1, [=](int) {
                                   std::string body;
                                   for (int i = 0; i < kBands; ++i)
                                       body += rect(0, h * i / double(kBands), w, h / double(kBands) + 0.5, 0,
                                                    hex(band(i)));
                                   return svgDocument(w, h, body);
                               }};
    backdrop.bands = [=](int) {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < kBands; ++i) {
            const Rgb c = band(i);
            out.push_back(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b));
        }
        return out;
    };
    c.add(std::move(backdrop));
    // The splash and the menu show the backdrop alone.
    c.add(engine::SpriteDef{kBackground, 1, 1, 0, 0, 1, [](int) { return svgDocument(1, 1, ""); }});
    // Stage rooms: a recessed well under the board shows where it lies. The
    // room draws its background at (0, 0); the picture is only the well,
    // its origin set so that it lands round the board.
    constexpr int kRim = 12;
    for (const core::StageDef& s : core::kStages) {
        const int size = s.size * core::kCellPitch + 2 * kRim;
        c.add(engine::SpriteDef{s.background, size, size, -(s.columnX[0] - kRim), -(s.rowY[0] - kRim), 1, [=](int) {
                                    return svgDocument(size, size,
                                                       rect(0, 0, size, size, 26, kWell, "opacity='0.55'"));
                                }});
    }
}

// The tutorial's arrow: a soft white chevron pointing along a row.
void addTutorial(engine::Catalogue& c) {
    c.add(engine::SpriteDef{"tutorial_s", 80, 36, 40, 18, 1, [](int) {
                                return svgDocument(80, 36,
                                                   "<path d='M6 18 H66 M52 5 L70 18 L52 31' fill='none' stroke='#ffffff' "
                                                   "stroke-opacity='0.7' stroke-width='6' stroke-linecap='round' "
                                                   "stroke-linejoin='round'/>");
                            }});
}

// The win card's panel (its texts are drawn over it), centred on its x,
// its top at its y; and the puzzle's tools.
void addPuzzleControls(engine::Catalogue& c) {
    c.add(engine::SpriteDef{"card_s", 600, 134, 300, 0, 1, [](int) {
                                std::string body = rect(2, 2, 596, 130, 24, "#0f172a",
                                                        "stroke='#fbbf24' stroke-opacity='0.8' stroke-width='3'");
                                // The five colours in a strip inside its lower edge.
                                for (int i = 0; i < 5; ++i)
                                    body += rect(240 + i * 24, 118, 20, 5, 2.5, board::kColours[i].fill);
                                return svgDocument(600, 134, body);
                            }});
    // A tool's square; idle (it can do nothing now) it is flatter and its
    // glyph dim, so that the two cannot be taken for each other.
    auto control = [](const std::string& glyph, bool idle = false) {
        return svgDocument(72, 72, rect(2, 2, 68, 68, 18, idle ? "#141b28" : "#1e293b",
                                        idle ? "stroke='#ffffff' stroke-opacity='0.12' stroke-width='2'"
                                             : "stroke='#ffffff' stroke-opacity='0.3' stroke-width='2'") +
                                       (idle ? "<g opacity='0.3'>" + glyph + "</g>" : glyph));
    };
    // Undo and redo: a half turn over the top, back to the left (undo) or
    // on to the right (redo); restart: back to the start, a bar and a
    // triangle pointing at it.
    const std::string undo = "<path d='M52 48 A16 16 0 0 0 20 48 M12 40 L20 50 L28 40' fill='none' stroke='#ffffff' "
                             "stroke-width='4.5' stroke-linecap='round' stroke-linejoin='round'/>";
    const std::string redo = "<g transform='translate(72 0) scale(-1 1)'>" + undo + "</g>";
    const std::string restart = "<path d='M21 22 V50' stroke='#ffffff' stroke-width='5' stroke-linecap='round'/>"
                                "<path d='M50 23 L28 36 L50 49 Z' fill='#ffffff' stroke='#ffffff' stroke-width='3' "
                                "stroke-linejoin='round'/>";
    for (const auto& tool : {std::pair<std::string, std::string>{"undo", undo}, {"redo", redo}, {"restart", restart}})
        for (const bool idle : {false, true})
            c.add(engine::SpriteDef{tool.first + (idle ? "_idle_s" : "_s"), 72, 72, 0, 0, 1,
                                    [control, glyph = tool.second, idle](int) { return control(glyph, idle); }});
    c.add(engine::SpriteDef{"ask_hint_s", 72, 72, 0, 0, 1, [control](int) {  // a light bulb
                                return control("<path d='M36 15 A14 14 0 0 1 44 40 V46 H28 V40 A14 14 0 0 1 36 15 Z' "
                                               "fill='none' stroke='#ffffff' stroke-width='4' stroke-linejoin='round'/>"
                                               "<path d='M29 53 H43 M31 59 H41' stroke='#ffffff' stroke-width='4' "
                                               "stroke-linecap='round'/>");
                            }});
    // The menu's screens: the statistics' bars, a question mark for how to play.
    c.add(engine::SpriteDef{"statistics_s", 72, 72, 0, 0, 1, [control](int) {
                                return control("<path d='M22 52 V40 M36 52 V22 M50 52 V32' stroke='#ffffff' "
                                               "stroke-width='8' stroke-linecap='round'/>");
                            }});
    c.add(engine::SpriteDef{"help_s", 72, 72, 0, 0, 1, [control](int) {
                                return control("<path d='M27 28 A9.5 9.5 0 1 1 41 36.5 Q36 39 36 45' fill='none' "
                                               "stroke='#ffffff' stroke-width='5.5' stroke-linecap='round'/>"
                                               "<circle cx='36' cy='54' r='3.6' fill='#ffffff'/>");
                            }});
    c.add(engine::SpriteDef{"puzzles_s", 72, 72, 0, 0, 1, [control](int) {  // the collection: a grid
                                std::string cells;
                                for (int i = 0; i < 9; ++i)
                                    cells += rect(17 + (i % 3) * 13, 17 + (i / 3) * 13, 11, 11, 2.5, "#ffffff");
                                return control(cells);
                            }});
    c.add(engine::SpriteDef{"settings_s", 72, 72, 0, 0, 1, [control](int) {  // a cog
                                std::string teeth;
                                for (int a = 0; a < 360; a += 45)
                                    teeth += "<rect x='32' y='13' width='8' height='12' rx='2' fill='#ffffff' "
                                             "transform='rotate(" + std::to_string(a) + " 36 36)'/>";
                                return control(teeth + "<circle cx='36' cy='36' r='14' fill='none' stroke='#ffffff' "
                                                       "stroke-width='7'/>");
                            }});
    // The next move's arrow, one picture for each way a line turns, drawn
    // round its centre.
    struct Way {
        const char* sprite;
        int angle;
    };
    for (const Way w : {Way{"next_right_s", 0}, Way{"next_left_s", 180}, Way{"next_down_s", 90}, Way{"next_up_s", 270}})
        c.add(engine::SpriteDef{w.sprite, 64, 64, 32, 32, 1, [w](int) {
                                    return svgDocument(64, 64, "<g transform='rotate(" + std::to_string(w.angle) +
                                                                   " 32 32)'><path d='M12 20 L30 32 L12 44 M30 20 L48 32 "
                                                                   "L30 44' fill='none' stroke='#0b0d14' stroke-width='14' "
                                                                   "stroke-linecap='round' stroke-linejoin='round'/>"
                                                                   "<path d='M12 20 L30 32 L12 44 M30 20 L48 32 L30 44' "
                                                                   "fill='none' stroke='#7dd3fc' stroke-width='7' "
                                                                   "stroke-linecap='round' stroke-linejoin='round'/></g>");
                                }});
}

// The sound toggle: a speaker with its waves, or struck through.
void addSoundToggle(engine::Catalogue& c) {
    for (bool on : {true, false}) {
        c.add(engine::SpriteDef{on ? "sound_on_s" : "sound_off_s", 72, 72, 0, 0, 1, [on](int) {
                                    std::string body = rect(2, 2, 68, 68, 18, "#1e293b",
                                                            "stroke='#ffffff' stroke-opacity='0.3' stroke-width='2'") +
                                                       polygon("16,29 25,29 36,19 36,53 25,43 16,43", "#ffffff", "");
                                    body += on ? "<path d='M43 28 Q48 36 43 44 M49 23 Q57 36 49 49' fill='none' "
                                                 "stroke='#ffffff' stroke-width='3.5' stroke-linecap='round'/>"
                                               : "<path d='M44 28 L58 44 M58 28 L44 44' fill='none' stroke='#f87171' "
                                                 "stroke-width='4' stroke-linecap='round'/>";
                                    return svgDocument(72, 72, body);
                                }});
    }
}

}  // namespace

void addArt(engine::Catalogue& c) {
    addTiles(c);
    addPatterns(c);
    addPill(c, "start_s", 240, 90, "#016027");  // a lively green, yet dark enough for white text (AA), lit by a hover too
    addPill(c, "goback_s", 220, 80, "#44515f");  // slate, AA for its label when hovered too
    addPill(c, "share_s", 232, 72, "#44515f");  // a won puzzle's Share
    addPill(c, "continue_s", 340, 100, "#1e3a8a");  // a kept puzzle's Continue, on the menu (see continueBox)
    addPill(c, "daily_s", 300, 72, "#6d28d9");        // the day's puzzle of a stage, on the menu (see dailyBox)
    addPill(c, "daily_solved_s", 300, 72, "#0f5f58");  // and once it is solved
    for (const core::StageDef& s : core::kStages) addStageButton(c, s.menuSprite, s.size);
    addSplashAndTitle(c);
    addBackgrounds(c);
    addSoundToggle(c);
    addTutorial(c);
    addPuzzleControls(c);
}

}  // namespace assets
