/*
 * Turns an event into its one-line text. std::visit picks the overload of Line for the type the
 * event holds, so a new alternative in Event does not compile until Line can take it.
 */
#include "core/events.hpp"

namespace core {

namespace {

// The return after the switch is reached only by a value outside the enum.
const char* byName(TurnedBy by) {
    switch (by) {
        case TurnedBy::Swipe: return "swipe";
        case TurnedBy::Undo: return "undo";
        case TurnedBy::Redo: return "redo";
        case TurnedBy::Restart: return "restart";
    }
    return "";
}

}  // namespace

std::string describe(const Event& e) {
    struct Line {
        std::string operator()(const Laid& l) const {
            std::string s = std::string("laid ") + stageDef(l.stage).label + " layout " + std::to_string(l.layout) +
                            " pattern " + std::to_string(l.pattern);
            // An unknown par adds nothing; an unproved par of 9 reads "par at most 9".
            if (l.par) s += (l.par->proved ? " par " : " par at most ") + std::to_string(l.par->moves);
            return s;
        }
        std::string operator()(const Turned& t) const { return "turned " + text(t.turn) + " by " + byName(t.by); }
        // Puzzle::won never sets both inPar and assisted, so its wins carry at most one of the two
        // endings.
        std::string operator()(const Won& w) const {
            return std::string("won ") + stageDef(w.win.stage).label + " " + std::to_string(w.win.seconds) + " s " +
                   std::to_string(w.win.moves) + " moves" + (w.win.inPar ? " in par" : "") +
                   (w.win.assisted ? " with a hint" : "");
        }
        std::string operator()(const Sound& s) const { return "sound " + s.name; }
        std::string operator()(const Interstitial&) const { return "interstitial"; }
    };
    return std::visit(Line{}, e);
}

}  // namespace core
