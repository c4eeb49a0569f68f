#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalogue.hpp"
#include "engine/geometry.hpp"
#include "present/ad_standin.hpp"
#include "present/screen.hpp"
#include "present/motion.hpp"

namespace present {

// A slot: a region of the room's picture (room pixels) and the view that
// puts it on the screen. Everything drawn whose middle lies in the region
// is drawn through the view, and a press on the slot's screen box reaches
// the room through the same view, so the rules keep their coordinates.
struct Slot {
    std::string name;
    Clip room;
    engine::Viewport view;
    bool input = false;  // presses on its screen box go to the room through it
    Clip screen() const {
        return {view.offsetX + room.left * view.scale, view.offsetY + room.top * view.scale,
                view.offsetX + room.right * view.scale, view.offsetY + room.bottom * view.scale};
    }
};

// Where every part of a screen stands on a device: the board as large as
// the screen allows (as wide as is comfortable upright, as tall as it can
// be on its side or near square, with the header, the buttons and the card
// beside it), texts and buttons growing with the board up to a comfortable
// size, the controls pinned to the safe area's bottom corners (the sound
// toggle in one place on every screen of a size), nothing over another.
class Layout {
public:
    // The layout of `room` on `screen`; on the menu, `kept` are the stages
    // whose card has a Continue button under it.
    static Layout of(const std::string& room, const Screen& screen, const std::array<bool, 3>& kept = {});

    // The view for what lies in no slot: the board's (or on the menu, the room's).
    engine::Viewport base;
    std::vector<Slot> slots;
    bool landscape = false;

    // The slot an item is drawn through; -1 for the base view.
    int slotOf(const Item& item, const engine::Catalogue& catalogue) const;
    const engine::Viewport& view(int slot) const { return slot < 0 ? base : slots[std::size_t(slot)].view; }
    const engine::Viewport& viewOf(const Item& item, const engine::Catalogue& catalogue) const {
        return view(slotOf(item, catalogue));
    }
    // The input slot whose screen box holds (x, y); -1: none (the base view).
    int inputSlotAt(double x, double y) const;
    const Slot* find(const std::string& name) const;
    // Every view in units of `u` per point (output pixels: the pixel scale).
    Layout scaled(double u) const;

    // The screen box of room box `box` drawn through slot `slot`.
    Clip onScreen(const Clip& box, int slot) const;

    // The slot whose room region holds room point (x, y); -1: none.
    int slotAtRoom(double x, double y) const;
};

// Where the picture changed between two of its states, in screen points:
// the boxes of the items that one holds and the other does not (gone,
// come or changed, wherever they stand in the list), each with room for
// its edges (a text's widest letters, an outline's stroke, a pressed
// button's sink). None when nothing changed. The same for what is drawn
// over the picture. Everything a backend redraws in part comes from here.
std::optional<Clip> changedArea(const Picture& before, const Picture& now, const Layout& layout,
                                const engine::Catalogue& catalogue, double screenW, double screenH);
std::optional<Clip> changedArea(const std::vector<AdItem>& before, const std::vector<AdItem>& now);

// One part of the picture as it stands on the screen: its name and box
// (left, top, width, height) in points.
struct LaidItem {
    std::string name;
    double x = 0, y = 0, w = 0, h = 0;
};
// Every named part of `picture` as `layout` draws it, in a fixed order:
// board, goal, caption (the goal's), moves, timer, tutorial, hint, card,
// start, go_back, undo, redo, restart, ask_hint, sound, card_3x3 ... and records_3x3 ... (those shown).
std::vector<LaidItem> laidItems(const Picture& picture, const Layout& layout, const engine::Catalogue& catalogue);
// The ad stand-in's parts as drawn: the banner, the interstitial ("ad")
// and its close control ("ad_close").
std::vector<LaidItem> adItems(const std::optional<core::BannerBox>& banner, bool interstitial, double displayW,
                              double displayH, const Insets& safe);
// The names of the parts a player presses.
bool isControlItem(const std::string& name);

}  // namespace present
