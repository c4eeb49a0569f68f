#include "assets/art.hpp"

#include "assets/svg.hpp"

namespace assets {

void addArt(engine::Catalogue& c) {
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
