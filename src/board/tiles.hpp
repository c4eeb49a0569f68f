#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/game.hpp"
#include "core/stages.hpp"

namespace board {

// Each colour also has a shape, drawn on its tiles and in the pattern
// pictures, so the colours can be told apart without colour vision.
enum class Symbol { Circle, Triangle, Square, Cross, Star };

// The five tile colours, in the order the stages add them: a stage of size
// n uses the first n. Their lightness is spread so that every pair stays
// apart under the common colour blindnesses too, and each symbol's ink (a
// dark or a light one, tinted by its tile) stands out from its tile by 3:1
// or more; tests/contrast_test.cpp measures both.
struct Colour {
    char letter;
    const char* sprite;
    const char* fill;  // the tile's paint in the art
    const char* ink;   // the symbol's paint on that fill
    Symbol symbol;
    const char* name;    // said aloud: the colour and its symbol
    const char* symbolName;
};

inline constexpr std::array<Colour, 5> kColours{{
    {'r', "red_s", "#c92b38", "#faeaeb", Symbol::Circle, "red", "circle"},
    {'g', "gren_s", "#69b885", "#223432", Symbol::Triangle, "green", "triangle"},
    {'b', "blue_s", "#0156b9", "#e6eef8", Symbol::Square, "blue", "square"},
    {'p', "purple_s", "#b474fe", "#31264a", Symbol::Cross, "purple", "cross"},
    {'y', "yellow_s", "#ffcc30", "#403821", Symbol::Star, "yellow", "star"},
}};

// Every tile shows this during the win flash.
inline constexpr const char* kWhiteSprite = "white_s";

// A tile kind: a colour and an index from 1 to 5, named like "r1" or "p4".
struct Kind {
    int colour = 0;  // into kColours
    int index = 1;
    bool operator==(const Kind&) const = default;
};

const std::string& kindName(Kind k);
// The kind named like "r1"; none for any other name.
std::optional<Kind> kindFromName(const std::string& name);
const char* colourSprite(Kind k);
// The kind of an instance that is a tile; none for any other instance.
inline std::optional<Kind> tileKind(const engine::Instance& i) { return kindFromName(i.objectName()); }
// All 25 kinds, colour by colour.
const std::vector<Kind>& allKinds();
// The stage's kind set: its n colours with indices 1 to n.
const std::vector<Kind>& kindSet(core::Stage stage);

// A cell is a pair of room coordinates; a tile is on it when its position
// equals them exactly.
struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};
Cell cell(core::Stage stage, int row, int column);

// The tile types are the first object types the game defines, in the order
// of allKinds(), so a kind's type id is its place there; defineTiles()
// checks it. No name is looked up while playing.
constexpr engine::TypeId tileType(Kind k) { return k.colour * core::kMaxSize + (k.index - 1); }

// Defines the 25 tile object types; they must be the first.
void defineTiles(core::Game& game);

// Creates a tile of a kind on a cell, showing its colour.
engine::Instance& createTile(engine::Engine& engine, Kind kind, Cell at);
// Removes every tile of all 25 kinds.
void removeAllTiles(engine::Engine& engine);
// Does a tile of this kind stand exactly on the cell?
bool occupies(engine::Engine& engine, Kind kind, Cell at);

// Visits every existing tile of a kind; nothing when there is none.
template <class F>
void forEachTile(engine::Engine& engine, Kind kind, F&& f) {
    engine.forEach(tileType(kind), f);
}

}  // namespace board
