#pragma once

#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <map>
#include <vector>

#include "engine/catalogue.hpp"
#include "engine/draw_list.hpp"
#include "engine/instance.hpp"
#include "engine/random.hpp"
#include "engine/service_event.hpp"
#include "engine/snapshot.hpp"

namespace engine {

// The room every backend shows, in room pixels (portrait).
inline constexpr int kRoomWidth = 720;
inline constexpr int kRoomHeight = 1280;
inline constexpr int kFramesPerSecond = 30;

struct ObjectType {
    std::string name;
    std::function<std::unique_ptr<Instance>()> make;
    std::string sprite;       // the picture an instance starts with; may be empty
    int depth = 0;
    bool persistent = false;  // lives across rooms
};

struct Placement {
    std::string object;
    int x = 0;
    int y = 0;
};

struct Room {
    std::string name;
    std::vector<Placement> objects;  // created in this order
    std::string background;          // a sprite drawn at (0, 0) under everything; may be empty
    // The room point that stands at the centre of the window: drawing and
    // pointer input map through it, room coordinates do not change.
    Point view{kRoomWidth / 2, kRoomHeight / 2};
};

// The frame loop and everything an object can ask of it. One call to step()
// runs one whole frame: alarms, service events, pointer, step, draw.
class Engine {
public:
    explicit Engine(const Catalogue& catalogue) : catalogue_(catalogue) {}
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // --- set-up -----------------------------------------------------------
    TypeId defineObject(ObjectType type);
    void defineRoom(Room room);
    // The id of a defined object type, or -1.
    TypeId typeId(const std::string& name) const;
    const ObjectType& objectType(TypeId id) const { return types_.at(id); }
    bool hasRoom(const std::string& name) const { return rooms_.count(name) != 0; }
    std::vector<std::string> roomNames() const;
    const Catalogue& catalogue() const { return catalogue_; }

    // --- the frame loop ---------------------------------------------------
    // Runs one frame (frames are numbered from 1).
    void step();
    long frame() const { return frame_; }
    // How many of the coming frames are known to change nothing, given no
    // input: 0 while anything is queued, an alarm fired or an instance came
    // or went in the last frame, or a sprite animates; else the frames before
    // the next alarm (kForever with none). A backend may sleep through them.
    // Step handlers keep to the rule that makes this true: in a frame where
    // nothing else happened, they change nothing.
    static constexpr long kForever = std::numeric_limits<long>::max();
    long quietFrames() const;
    const DrawList& drawList() const { return drawList_; }

    // --- input from the platform -------------------------------------------
    void pointer(PointerKind kind, Point at) { pointerQueue_.push_back({kind, at}); }
    void deliver(ServiceEvent ev) { serviceQueue_.push_back(std::move(ev)); }
    void setDisplaySize(int w, int h) {
        displayW_ = w;
        displayH_ = h;
    }
    int displayWidth() const { return displayW_; }
    int displayHeight() const { return displayH_; }

    // --- what objects may do ------------------------------------------------
    // Creates an instance and runs its creation handler at once.
    Instance& create(TypeId type, int x, int y);
    Instance& create(const std::string& type, int x, int y) { return create(mustType(type), x, y); }
    // Immediate: the instance gets no further handler and its alarms are dropped.
    void remove(Instance& inst);
    void removeAll(TypeId type);

    // Visits the live instances of a type in creation order. Instances created
    // during the visit are not visited; removed ones are skipped.
    template <class F>
    void forEach(TypeId type, F&& f) {
        if (type < 0 || type >= int(byType_.size())) return;
        auto& list = byType_[type];
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i)
            if (list[i]->alive_) f(*list[i]);
    }
    bool exists(TypeId type) const;
    int count(TypeId type) const;

    // Asked from a handler: takes effect when that handler returns, or, from a
    // handler run inside another (a creation handler), when the outermost one
    // returns. Asked from outside any handler: at once.
    void gotoRoom(const std::string& name);
    const std::string& room() const { return room_; }
    // Rises with every room change (and every restore).
    long roomGeneration() const { return roomGeneration_; }
    // The current room's view (the room's centre before any room).
    Point view() const { return view_; }

    void playSound(const std::string& name) {
        if (soundSink) soundSink(name);
    }
    void log(const std::string& text) {
        if (logSink) logSink(text);
    }
    Random& random() { return random_; }

    // Every live instance in creation order.
    std::vector<const Instance*> instances() const;

    // --- snapshots (between frames only) ----------------------------------------
    EngineSnapshot snapshot() const;
    // Rebuilds the state of `s`, or says what is wrong with it and changes
    // nothing: an unknown room, type or sprite, an alarm, image or id out of
    // range, an object's own fields that do not fit it.
    std::optional<std::string> restore(const EngineSnapshot& s, RestoreScope scope = RestoreScope::Whole);
    // Input waits for the next frame.
    bool inputPending() const { return !pointerQueue_.empty() || !serviceQueue_.empty(); }

    // Where sounds and debug-log lines go; set by the backend.
    std::function<void(const std::string&)> soundSink;
    std::function<void(const std::string&)> logSink;

private:
    TypeId mustType(const std::string& name) const;
    template <class F>
    void call(Instance& inst, F&& handler);
    void changeRoom(const std::string& name);
    void compact();
    void drawPhase();
    double nextImage(const SpriteState& s) const;
    bool animates(const SpriteState& s) const;

    const Catalogue& catalogue_;
    std::vector<ObjectType> types_;
    std::map<std::string, TypeId> typeByName_;  // ordered maps: looked up rarely, and smaller code in the page
    std::map<std::string, Room> rooms_;
    std::vector<std::string> roomOrder_;

    std::vector<std::unique_ptr<Instance>> all_;   // creation order
    std::vector<std::vector<Instance*>> byType_;   // creation order, per type
    int nextId_ = 1;
    long frame_ = 0;
    bool dirty_ = false;  // something was removed since the last compaction
    long changes_ = 0;      // rises at every alarm, event, creation, removal and room change
    long settledAt_ = -1;   // changes_ at the end of the last frame that changed nothing

    std::string room_;
    std::string background_;  // the current room's
    Point view_{kRoomWidth / 2, kRoomHeight / 2};  // the current room's
    std::optional<std::string> pendingRoom_;
    int handlerDepth_ = 0;
    long roomGeneration_ = 0;

    std::deque<PointerEvent> pointerQueue_;
    std::deque<ServiceEvent> serviceQueue_;
    DrawList drawList_;
    std::vector<Instance*> drawOrder_;
    int displayW_ = kRoomWidth;
    int displayH_ = kRoomHeight;
    Random random_;

    friend class Instance;
};

}  // namespace engine
