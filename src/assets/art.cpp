#include "assets/art.hpp"

#include "assets/svg.hpp"
#include "board/tiles.hpp"
#include "core/stages.hpp"
#include "play/patterns.hpp"

namespace assets {

namespace {

// A tile fills its 100-pixel cell from the cell's corner, less a small gap,
// with a soft highlight along its top edge.
constexpr int kTile = 100;

std::string tileSvg(const std::string& fill) {
    return svgDocument(kTile, kTile,
                       "<rect x='4' y='4' width='92' height='92' rx='16' fill='" + fill +
                           "'/>"
                           "<rect x='12' y='10' width='76' height='22' rx='11' fill='#ffffff' opacity='0.18'/>"
                           "<rect x='4.5' y='4.5' width='91' height='91' rx='15.5' fill='none' stroke='#000000' "
                           "stroke-opacity='0.18'/>");
}

void addTile(engine::Catalogue& c, const char* name, const std::string& fill) {
    c.add(engine::SpriteDef{name, kTile, kTile, 0, 0, 1, [fill](int) { return tileSvg(fill); }});
}

// A pattern picture: the stage's board in miniature with every line in the
// colour that the pattern gives it, so the picture is the goal itself.
constexpr int kPattern = 100;

std::string patternSvg(const play::Pattern& p) {
    const int n = core::stageDef(p.stage).size;
    const double pad = 8, gap = 3;
    const double cellSize = (kPattern - 2 * pad - (n - 1) * gap) / n;
    std::string body = "<rect x='1' y='1' width='98' height='98' rx='12' fill='#2a3042' stroke='#ffffff' "
                       "stroke-opacity='0.35' stroke-width='2'/>";
    for (int row = 1; row <= n; ++row)
        for (int col = 1; col <= n; ++col) {
            const int line = p.lines == board::Axis::Row ? row : col;
            const char* fill = "#000000";
            for (int c = 0; c < n; ++c)
                if (p.lineOf[c] == line) fill = board::kColours[c].fill;
            const double x = pad + (col - 1) * (cellSize + gap), y = pad + (row - 1) * (cellSize + gap);
            body += "<rect x='" + std::to_string(x) + "' y='" + std::to_string(y) + "' width='" +
                    std::to_string(cellSize) + "' height='" + std::to_string(cellSize) + "' rx='3' fill='" + fill +
                    "'/>";
        }
    return svgDocument(kPattern, kPattern, body);
}

// A pill-shaped button whose middle lines up with a label drawn 25 pixels
// above the button's origin.
void addButton(engine::Catalogue& c, const char* name, const char* fill) {
    const std::string f = fill;
    c.add(engine::SpriteDef{name, 240, 90, 120, 52, 1, [f](int) {
                                return svgDocument(240, 90,
                                                   "<rect x='3' y='3' width='234' height='84' rx='42' fill='" + f +
                                                       "'/>"
                                                       "<rect x='3' y='3' width='234' height='84' rx='42' fill='none' "
                                                       "stroke='#ffffff' stroke-opacity='0.3' stroke-width='3'/>");
                            }});
}

}  // namespace

void addArt(engine::Catalogue& c) {
    for (const play::Pattern& p : play::kPatterns)
        c.add(engine::SpriteDef{p.picture, kPattern, kPattern, 0, 0, 1, [&p](int) { return patternSvg(p); }});
    addButton(c, "start_s", "#16a34a");
    for (const board::Colour& colour : board::kColours) addTile(c, colour.sprite, colour.fill);
    addTile(c, board::kWhiteSprite, "#ffffff");

    c.add(engine::SpriteDef{"logo_s", 240, 240, 120, 120, 1, [](int) {
                                return svgDocument(240, 240,
                                                   "<rect x='10' y='10' width='220' height='220' rx='40' fill='#3b82f6'/>"
                                                   "<rect x='50' y='50' width='60' height='60' rx='12' fill='#ef4444'/>"
                                                   "<rect x='130' y='50' width='60' height='60' rx='12' fill='#22c55e'/>"
                                                   "<rect x='50' y='130' width='60' height='60' rx='12' fill='#eab308'/>"
                                                   "<rect x='130' y='130' width='60' height='60' rx='12' fill='#a855f7'/>");
                            }});
}

}  // namespace assets
