#include "engine/engine.hpp"

#include <algorithm>
#include <cmath>

#include "engine/fault.hpp"

namespace engine {

// --- Instance ----------------------------------------------------------------

const std::string& Instance::objectName() const { return engine_->objectType(type_).name; }

void Instance::setAlarm(int which, int frames) {
    // Set to 3 during frame 10, the alarm is due in frame 13; a count below 1 disarms it with -1.
    alarmDue_.at(which) = frames >= 1 ? engine_->frame() + frames : -1;
    ++engine_->changes_;
}

int Instance::alarmLeft(int which) const {
    const long due = alarmDue_.at(which);
    return due < 0 ? -1 : int(due - engine_->frame());
}

void Instance::onDraw(DrawList& out) {
    if (sprite.name.empty()) return;
    // The image can be a fraction while the sprite animates; 2.7 draws image 2.
    out.push_back(SpriteDraw{sprite.name, int(sprite.image), x, y, id()});
}

std::optional<Rect> Instance::hitArea() const {
    const SpriteDef* def = sprite.name.empty() ? nullptr : engine_->catalogue().sprite(sprite.name);
    if (!def) return std::nullopt;
    // The sprite's origin stands at x, y: at x 200 with origin 50 and width 100, the area runs
    // from 150 to 250.
    const int left = x - def->originX;
    const int top = y - def->originY;
    return Rect{left, top, left + def->width, top + def->height};
}

// --- set-up ------------------------------------------------------------------

Engine::~Engine() = default;

TypeId Engine::defineObject(ObjectType type) {
    if (typeByName_.count(type.name)) fault("object type defined twice: " + type.name);
    if (!type.sprite.empty() && !catalogue_.sprite(type.sprite))
        fault("object type " + type.name + " names an unknown sprite: " + type.sprite);
    const TypeId id = TypeId(types_.size());
    typeByName_[type.name] = id;
    types_.push_back(std::move(type));
    byType_.emplace_back();
    return id;
}

void Engine::defineRoom(Room room) {
    for (const Placement& p : room.objects) mustType(p.object);
    if (!room.background.empty() && !catalogue_.sprite(room.background))
        fault("room " + room.name + " names an unknown background: " + room.background);
    if (!rooms_.count(room.name)) roomOrder_.push_back(room.name);
    rooms_[room.name] = std::move(room);
}

TypeId Engine::typeId(const std::string& name) const {
    auto it = typeByName_.find(name);
    return it == typeByName_.end() ? -1 : it->second;
}

TypeId Engine::mustType(const std::string& name) const {
    const TypeId id = typeId(name);
    if (id < 0) fault("unknown object type: " + name);
    return id;
}

std::vector<std::string> Engine::roomNames() const { return roomOrder_; }

// --- handlers and rooms ------------------------------------------------------

// Runs one handler. A room change asked for inside it, or inside any handler
// it runs in turn (a creation handler), happens as the outermost one returns,
// so no handler goes on in a room that has already been left.
template <class F>
void Engine::call(Instance& inst, F&& handler) {
    ++handlerDepth_;
    handler(inst);
    --handlerDepth_;
    if (handlerDepth_ == 0 && pendingRoom_) {
        // Taken out before the change: the creation handlers that changeRoom() runs pass through
        // here too and would otherwise see the same request again.
        std::string next = std::move(*pendingRoom_);
        pendingRoom_.reset();
        changeRoom(next);
    }
}

void Engine::gotoRoom(const std::string& name) {
    if (!rooms_.count(name)) fault("unknown room: " + name);
    if (handlerDepth_ == 0) {
        changeRoom(name);
        return;
    }
    pendingRoom_ = name;
}

void Engine::changeRoom(const std::string& name) {
    ++changes_;
    // If a creation handler moves on to another room, the nested change raises the count, say from
    // 8 to 9, and the loop below, still holding 8, stops.
    const long generation = ++roomGeneration_;
    for (auto& inst : all_)
        if (inst->alive_ && !types_[inst->type_].persistent) remove(*inst);
    room_ = name;
    background_ = rooms_.at(name).background;
    view_ = rooms_.at(name).view;
    // Copy: a creation handler may redefine nothing, but the room's list must
    // not move under us if a nested change replaces the current room.
    const std::vector<Placement> objects = rooms_.at(name).objects;
    for (const Placement& p : objects) {
        if (roomGeneration_ != generation) break;  // a creation handler left this room already
        create(mustType(p.object), p.x, p.y);
    }
}

// --- instances ---------------------------------------------------------------

Instance& Engine::create(TypeId type, int x, int y) {
    const ObjectType& def = types_.at(type);
    std::unique_ptr<Instance> owned = def.make();
    Instance& inst = *owned;
    inst.engine_ = this;
    inst.id_ = nextId_++;
    inst.type_ = type;
    inst.x = x;
    inst.y = y;
    inst.depth = def.depth;
    inst.sprite.name = def.sprite;
    ++changes_;
    // Listed before onCreate() runs, so the handler can already find its own instance.
    all_.push_back(std::move(owned));
    byType_[type].push_back(&inst);
    call(inst, [](Instance& i) { i.onCreate(); });
    // A creation handler may have removed it by now; the reference holds until compact().
    return inst;
}

void Engine::remove(Instance& inst) {
    if (!inst.alive_) return;
    ++changes_;
    inst.alive_ = false;
    inst.alarmDue_ = {-1, -1};
    dirty_ = true;
}

void Engine::removeAll(TypeId type) {
    forEach(type, [this](Instance& i) { remove(i); });
}

bool Engine::exists(TypeId type) const { return count(type) > 0; }

int Engine::count(TypeId type) const {
    // An unknown type, such as the -1 from typeId(), counts as none rather than failing.
    if (type < 0 || type >= int(byType_.size())) return 0;
    return int(std::count_if(byType_[type].begin(), byType_[type].end(), [](const Instance* i) { return i->alive_; }));
}

std::vector<const Instance*> Engine::instances() const {
    std::vector<const Instance*> out;
    out.reserve(all_.size());
    for (const auto& i : all_)
        if (i->alive_) out.push_back(i.get());
    return out;
}

void Engine::compact() {
    if (!dirty_) return;
    // The type lists go first, as they hold bare pointers to instances that the erase from all_
    // destroys.
    for (auto& list : byType_)
        list.erase(std::remove_if(list.begin(), list.end(), [](Instance* i) { return !i->alive_; }), list.end());
    all_.erase(std::remove_if(all_.begin(), all_.end(), [](const std::unique_ptr<Instance>& i) { return !i->alive_; }),
               all_.end());
    dirty_ = false;
}

// --- the frame ---------------------------------------------------------------

void Engine::step() {
    // The last frame a game can reach is its last: counting on would write
    // snapshots that no reader takes (and, past it, overflow the count).
    if (frame_ >= kMaxFrame) return;
    ++frame_;

    // Instances created during a phase sit past the count taken at its start,
    // so they join from the next phase. Removed ones are only marked, so the
    // indices stay valid until the frame ends.
    std::size_t n = all_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Instance& inst = *all_[i];
        for (int a = 0; a < 2; ++a) {
            if (inst.alive_ && inst.alarmDue_[a] == frame_) {
                inst.alarmDue_[a] = -1;
                ++changes_;
                call(inst, [a](Instance& in) { in.onAlarm(a); });
            }
        }
    }

    std::deque<ServiceEvent> events;
    events.swap(serviceQueue_);
    n = all_.size();
    for (const ServiceEvent& ev : events)
        for (std::size_t i = 0; i < n; ++i)
            if (all_[i]->alive_) call(*all_[i], [&ev](Instance& in) { in.onServiceEvent(ev); });

    std::deque<PointerEvent> pointers;
    pointers.swap(pointerQueue_);
    n = all_.size();
    for (const PointerEvent& pe : pointers) {
        for (std::size_t i = 0; i < n; ++i) {
            Instance& inst = *all_[i];
            if (!inst.alive_) continue;
            const std::optional<Rect> area = inst.hitArea();
            if (!area || !area->contains(pe.at)) continue;
            if (pe.kind == PointerKind::Press)
                call(inst, [&pe](Instance& in) { in.onPress(pe.at); });
            else
                call(inst, [&pe](Instance& in) { in.onRelease(pe.at); });
        }
    }

    // Step handlers see everything the phases before did in this frame; if
    // they change nothing themselves, the coming frames repeat this one.
    const long beforeSteps = changes_;
    n = all_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (all_[i]->alive_) call(*all_[i], [](Instance& in) { in.onStep(); });

    drawPhase();
    compact();
    if (changes_ == beforeSteps) settledAt_ = changes_;
}

long Engine::quietFrames() const {
    if (frame_ >= kMaxFrame) return kForever;
    if (settledAt_ != changes_ || !pointerQueue_.empty() || !serviceQueue_.empty()) return 0;
    long quiet = kForever;
    for (const auto& inst : all_) {
        if (!inst->alive_) continue;
        if (animates(inst->sprite)) return 0;
        for (const long due : inst->alarmDue_)
            if (due > frame_) quiet = std::min(quiet, due - frame_ - 1);
    }
    return quiet;
}

// The sprite's image next frame, as the draw phase advances it.
double Engine::nextImage(const SpriteState& s) const {
    const SpriteDef* def = catalogue_.sprite(s.name);
    const int images = def ? std::max(1, def->images) : 1;
    double image = std::fmod(s.image + s.speed, double(images));
    // fmod keeps the sign, so playing backwards needs the wrap: image 0 at speed -0.5 of 4 images
    // becomes 3.5.
    if (image < 0) image += images;
    return image;
}

bool Engine::animates(const SpriteState& s) const {
    // A single image at speed 1 comes back to 0 and so counts as still.
    return s.speed != 0 && !s.name.empty() && nextImage(s) != s.image;
}

void Engine::drawPhase() {
    // By depth, then creation order (ids rise with creation); the vector is
    // kept between frames so drawing allocates nothing.
    std::vector<Instance*>& order = drawOrder_;
    order.clear();
    // Instances created while drawing are not in this list and show from the next frame.
    for (auto& i : all_)
        if (i->alive_) order.push_back(i.get());
    std::sort(order.begin(), order.end(), [](const Instance* a, const Instance* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->id_ < b->id_;
    });

    drawList_.clear();
    if (!background_.empty()) drawList_.push_back(SpriteDraw{background_, 0, 0, 0});
    for (Instance* inst : order)
        if (inst->alive_) call(*inst, [this](Instance& in) { in.onDraw(drawList_); });

    // Advanced after drawing, so an image set in this frame is shown before it moves on.
    for (Instance* inst : order) {
        SpriteState& s = inst->sprite;
        if (s.speed == 0 || s.name.empty()) continue;
        s.image = nextImage(s);
    }
}

}  // namespace engine
