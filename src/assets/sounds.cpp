#include "assets/sounds.hpp"

namespace assets {

void addSounds(engine::Catalogue& c) {
    // A rising major arpeggio to greet the menu.
    c.add(engine::SoundDef{"introo_s", {{0.00, 0.35, 523.25, 0.22}, {0.09, 0.35, 659.25, 0.20}, {0.18, 0.50, 783.99, 0.20}}});
    // A short, soft tick for buttons.
    c.add(engine::SoundDef{"click_s", {{0.0, 0.06, 1318.5, 0.25}}});
    // A line turned: a soft tick, lower and rounder than the click.
    c.add(engine::SoundDef{"turn_s", {{0.0, 0.05, 880.0, 0.24}}});
    // A line let go short of a turn springs back: a lighter, higher tick.
    c.add(engine::SoundDef{"spring_s", {{0.0, 0.035, 1760.0, 0.22}}});
    // A bright chime for a solved board.
    c.add(engine::SoundDef{"win_s", {{0.00, 0.25, 783.99, 0.20},
                                     {0.08, 0.25, 987.77, 0.18},
                                     {0.16, 0.30, 1174.66, 0.18},
                                     {0.24, 0.60, 1567.98, 0.16}}});
}

}  // namespace assets
