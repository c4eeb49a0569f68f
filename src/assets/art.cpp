#include "assets/art.hpp"

#include "assets/svg.hpp"
#include "board/tiles.hpp"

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

}  // namespace

void addArt(engine::Catalogue& c) {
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
