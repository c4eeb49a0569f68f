#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw_list.hpp"
#include "engine/geometry.hpp"
#include "engine/instance.hpp"
#include "engine/service_event.hpp"

namespace engine {

// The farthest a position of a snapshot may lie from the room's corner, either
// way, in room pixels (an instance, a pointer, a drawn item, a field): far
// past any room or region, yet no sum of two overflows.
inline constexpr int kMaxCoordinate = 1'000'000;
// The most frames an alarm of a snapshot may have to go.
inline constexpr int kMaxAlarmFrames = 1'000'000'000;
// The latest frame a snapshot may be of, and the last a game reaches (a year
// of play; the engine holds still there); with an alarm's most frames to go
// it still fits a 32-bit long.
inline constexpr long kMaxFrame = 1'000'000'000;

enum class PointerKind { Press, Release };

struct PointerEvent {
    PointerKind kind;
    Point at;
};

// One instance as a snapshot holds it.
struct InstanceSnapshot {
    int id = 0;
    std::string object;  // its type's name
    int x = 0, y = 0, depth = 0;
    SpriteState sprite;
    std::array<int, 2> alarm{-1, -1};  // frames to go, -1 when not armed
    FieldList fields;                  // what saveFields() wrote
};

// The engine's whole state between two frames: the frame, the room, every
// instance in creation order, the generator, the input waiting for the next
// frame and the last frame's draw list.
struct EngineSnapshot {
    long frame = 0;
    std::string room;
    int nextId = 1;
    std::vector<InstanceSnapshot> instances;
    std::string random;                         // the generator's state, as Random::state() writes it
    std::vector<std::pair<int, int>> forced;    // queued random values, with their tags
    std::vector<PointerEvent> pointers;
    std::vector<ServiceEvent> events;
    DrawList drawn;
};

// How much of the engine a restore replaces.
enum class RestoreScope {
    // Everything: the frame count, every instance, the generator, the input.
    Whole,
    // The room and its instances only: the objects that live across rooms,
    // the frame count and the generator stay the running game's; the
    // restored instances take fresh ids, and input waiting is dropped.
    Room,
};

}  // namespace engine
