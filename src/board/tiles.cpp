/*
 * Maps tile kinds to names, sprites, type ids and board cells, and creates, removes and finds
 * tiles through the engine. The kind tables are built once on first use and run colour by colour,
 * then by index. That order ties names, type ids and definitions together, so defineTiles must run
 * before other object types are defined.
 */
#include "board/tiles.hpp"

#include "engine/fault.hpp"

namespace board {

namespace {

// A tile does nothing of its own: it is drawn with its sprite where it stands.
class Tile : public core::GameObject {
public:
    using GameObject::GameObject;
};

}  // namespace

const std::string& kindName(Kind k) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Colour& c : kColours)
            for (int i = 1; i <= core::kMaxSize; ++i) v.push_back(std::string(1, c.letter) + std::to_string(i));
        return v;
    }();
    // Same formula as tileType: with five indices per colour, p4 is colour 3, index 4, so 3 * 5 +
    // 3 = 18. The kind is not range-checked.
    return names[k.colour * core::kMaxSize + (k.index - 1)];
}

// Compares whole names, so "r6" or "r12" matches nothing.
std::optional<Kind> kindFromName(const std::string& name) {
    for (const Kind& k : allKinds())
        if (kindName(k) == name) return k;
    return std::nullopt;
}

const char* colourSprite(Kind k) { return kColours[k.colour].sprite; }

const std::vector<Kind>& allKinds() {
    static const std::vector<Kind> kinds = [] {
        std::vector<Kind> v;
        for (int c = 0; c < int(kColours.size()); ++c)
            for (int i = 1; i <= core::kMaxSize; ++i) v.push_back({c, i});
        return v;
    }();
    return kinds;
}

// The stage's enum value is the position in the array, so the values must stay within 0 to 2.
const std::vector<Kind>& kindSet(core::Stage stage) {
    static const std::array<std::vector<Kind>, 3> sets = [] {
        std::array<std::vector<Kind>, 3> out;
        for (const core::StageDef& s : core::kStages)
            for (int c = 0; c < s.size; ++c)
                for (int i = 1; i <= s.size; ++i) out[static_cast<int>(s.stage)].push_back({c, i});
        return out;
    }();
    return sets[static_cast<int>(stage)];
}

// Row and column count from 1 and are not checked; the column selects x and the row selects y.
Cell cell(core::Stage stage, int row, int column) {
    const core::StageDef& s = core::stageDef(stage);
    return {s.columnX[column - 1], s.rowY[row - 1]};
}

// Compares each id returned with tileType's computed one, as later lookups rely on that arithmetic
// alone.
void defineTiles(core::Game& game) {
    for (const Kind& k : allKinds())
        if (core::defineObject<Tile>(game, kindName(k), {colourSprite(k)}) != tileType(k))
            engine::fault("the tile types must be the first object types defined");
}

engine::Instance& createTile(engine::Engine& engine, Kind kind, Cell at) {
    return engine.create(tileType(kind), at.x, at.y);
}

void removeAllTiles(engine::Engine& engine) {
    for (const Kind& k : allKinds()) engine.removeAll(tileType(k));
}

bool occupies(engine::Engine& engine, Kind kind, Cell at) {
    bool found = false;
    forEachTile(engine, kind, [&](engine::Instance& t) { found = found || (t.x == at.x && t.y == at.y); });
    return found;
}

}  // namespace board
