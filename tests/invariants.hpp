/*
 * Judges a running game from its state and instances without changing it, and returns text for the
 * first rule found broken. Global values are checked first, then one pass over the instances
 * tallies names, cells and tile kinds, and the closing checks hold those tallies against the stage
 * whose room is current. In a room that belongs to no stage, a tile is itself an error and the
 * board checks are skipped.
 */
#pragma once

// What must hold after every frame, whatever the player does; shared by the
// soak test and the fuzzers.
#include <map>
#include <set>
#include <string>
#include <utility>

#include "board/tiles.hpp"
#include "core/game.hpp"
#include "core/stages.hpp"

namespace testsupport {

// More than this many instances would mean something piles up.
inline constexpr std::size_t kMaxInstances = 64;

// Empty when every invariant holds, else what broke.
inline std::string checkInvariants(const core::Game& game) {
    const core::GameState& s = game.state;
    if (s.look != 0 && s.look != 1) return "look is " + std::to_string(s.look);
    if (s.admoby < 0 || s.admoby > 3) return "admoby is " + std::to_string(s.admoby);
    if (s.horz < 0 || s.horz > core::kMaxSize) return "horz is " + std::to_string(s.horz);
    if (s.vert < 0 || s.vert > core::kMaxSize) return "vert is " + std::to_string(s.vert);
    if (s.num < 0 || s.num > 9) return "num is " + std::to_string(s.num);
    if (s.time1 < 0) return "time1 is negative";

    const auto instances = game.engine.instances();
    if (instances.size() > kMaxInstances) return std::to_string(instances.size()) + " instances";

    const core::StageDef* stage = core::stageOfRoom(game.engine.room());

    std::map<std::string, int> counts;
    std::map<std::pair<int, int>, int> onCell;
    std::set<std::string> kinds;
    int tiles = 0;
    const engine::Instance* start = nullptr;
    for (const engine::Instance* i : instances) {
        const std::string& name = i->objectName();
        ++counts[name];
        if (stage && name == stage->startButton) start = i;
        if (!board::tileKind(*i)) continue;
        ++tiles;
        kinds.insert(name);
        if (!stage) return "a tile outside a stage room";
        bool onACell = false;
        for (int r = 1; r <= stage->size; ++r)
            for (int c = 1; c <= stage->size; ++c) onACell = onACell || board::cell(stage->stage, r, c) == board::Cell{i->x, i->y};
        // The position must equal a cell's exactly, so a tile partway between two cells is
        // reported.
        if (!onACell) return name + " off every cell at (" + std::to_string(i->x) + ", " + std::to_string(i->y) + ")";
        if (++onCell[{i->x, i->y}] > 1) return "two tiles on (" + std::to_string(i->x) + ", " + std::to_string(i->y) + ")";
    }
    // At most one of each across all stages, not just the current one; a name not seen reads as 0
    // because the map inserts it.
    for (const core::StageDef& d : core::kStages)
        for (const char* role : {d.sample, d.timer, d.win})
            if (counts[role] > 1) return std::to_string(counts[role]) + " " + role;
    for (const char* once : {"objControl", "show_ads"})
        if (counts[once] != 1) return std::to_string(counts[once]) + " " + once;
    if (!stage) return {};

    const int full = stage->size * stage->size;
    // An empty board passes here but a partly filled one does not: on 3x3 the total must be 0 or
    // 9.
    if (tiles != 0 && tiles != full) return std::to_string(tiles) + " tiles on a board of " + std::to_string(full);
    if (tiles == full && int(kinds.size()) != full) return "a kind twice on the board";
    for (const std::string& k : kinds) {
        const board::Kind kind = *board::kindFromName(k);
        // A 3x3 board takes colours below 3 and indexes up to 3.
        if (kind.colour >= stage->size || kind.index > stage->size) return k + " does not belong on this stage";
    }
    // From two frames after START, with the puzzle's sample present, the
    // board is whole.
    const bool laying = start && (start->alarmLeft(0) >= 0 || start->alarmLeft(1) >= 0);
    // Partial boards have already been rejected, so this catches an empty one; a pending alarm 0
    // or 1 on the start button excuses it.
    if (counts[stage->sample] == 1 && !laying && tiles != full) return "the board is not whole during play";
    return {};
}

}  // namespace testsupport
