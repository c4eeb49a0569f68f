#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw_list.hpp"
#include "engine/geometry.hpp"
#include "engine/service_event.hpp"

namespace engine {

class Engine;
using TypeId = int;

// An object's own named fields, as tools and tests see them.
using FieldList = std::vector<std::pair<std::string, int>>;

// The field `name` of `in` into `v` when it is there and from lo to hi.
inline bool readField(const FieldList& in, const std::string& name, int& v, int lo, int hi) {
    for (const auto& [n, value] : in)
        if (n == name) {
            if (value < lo || value > hi) return false;
            v = value;
            return true;
        }
    return false;
}

struct SpriteState {
    std::string name;  // empty: no sprite
    double image = 0;
    double speed = 0;  // images per frame
};

// One live object in a room. A game object derives from it and overrides
// the handlers it answers; every handler is run by the engine, which keeps
// the order of the frame's phases.
class Instance {
public:
    virtual ~Instance() = default;

    virtual void onCreate() {}
    virtual void onAlarm(int /*which*/) {}
    virtual void onServiceEvent(const ServiceEvent&) {}
    virtual void onPress(Point) {}
    virtual void onRelease(Point) {}
    virtual void onStep() {}
    // By default: the sprite at the instance's position.
    virtual void onDraw(DrawList& out);

    // Where presses and releases reach this instance; by default the
    // sprite's bounds at the instance's position, none without a sprite.
    virtual std::optional<Rect> hitArea() const;
    virtual void fields(FieldList&) const {}
    // Everything the object keeps of its own, for a snapshot: its fields and
    // whatever else it remembers. restoreFields() takes back what
    // saveFields() wrote, on an instance that was made but never created;
    // false when a value is missing or out of its range.
    virtual void saveFields(FieldList& out) const { fields(out); }
    virtual bool restoreFields(const FieldList&) { return true; }

    int id() const { return id_; }
    TypeId type() const { return type_; }
    const std::string& objectName() const;
    Engine& engine() const { return *engine_; }

    // Arms alarm `which` (0 or 1) to fall due `frames` frames from the
    // current one; frames < 1 disarms it. Arming a pending alarm replaces it.
    void setAlarm(int which, int frames);
    // Frames left until the alarm falls due, or -1 when it is not armed.
    int alarmLeft(int which) const;

    int x = 0;
    int y = 0;
    int depth = 0;  // drawn from low to high depth
    SpriteState sprite;

private:
    friend class Engine;
    Engine* engine_ = nullptr;
    int id_ = 0;
    TypeId type_ = -1;
    bool alive_ = true;
    std::array<long, 2> alarmDue_{-1, -1};
};

}  // namespace engine
