#include "board/tiles.hpp"

namespace board {

namespace {

// A tile does nothing of its own: it is drawn with its sprite where it stands.
class Tile : public core::GameObject {
public:
    using GameObject::GameObject;
};

}  // namespace

std::string kindName(Kind k) { return std::string(1, kColours[k.colour].letter) + std::to_string(k.index); }

Kind kindFromName(const std::string& name) {
    for (const Kind& k : allKinds())
        if (kindName(k) == name) return k;
    return {};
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

std::vector<Kind> kindSet(core::Stage stage) {
    const int n = core::stageDef(stage).size;
    std::vector<Kind> v;
    for (int c = 0; c < n; ++c)
        for (int i = 1; i <= n; ++i) v.push_back({c, i});
    return v;
}

Cell cell(core::Stage stage, int row, int column) {
    const core::StageDef& s = core::stageDef(stage);
    return {s.columnX[column - 1], s.rowY[row - 1]};
}

void defineTiles(core::Game& game) {
    for (const Kind& k : allKinds()) core::defineObject<Tile>(game, kindName(k), {colourSprite(k)});
}

engine::Instance& createTile(core::Game& game, Kind kind, Cell at) {
    return game.engine.create(kindName(kind), at.x, at.y);
}

void removeAllTiles(core::Game& game) {
    for (const Kind& k : allKinds()) game.engine.removeAll(game.engine.typeId(kindName(k)));
}

bool occupies(core::Game& game, Kind kind, Cell at) {
    bool found = false;
    forEachTile(game, kind, [&](engine::Instance& t) { found = found || (t.x == at.x && t.y == at.y); });
    return found;
}

}  // namespace board
