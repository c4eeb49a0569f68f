/*
 * Turns a running engine into a plain EngineSnapshot and back again. Saving copies the live
 * instances, the random generator, the queued input and the last draw list. Restoring works in two
 * stages: it builds and checks new instances in a side list, returning an error text at the first
 * misfit, and only then replaces the engine's own state. No creation handler runs on the way back,
 * so an instance's own data comes solely from its saved fields.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.hpp"

namespace engine {

EngineSnapshot Engine::snapshot() const {
    EngineSnapshot s;
    s.frame = frame_;
    s.room = room_;
    s.nextId = nextId_;
    for (const auto& owned : all_) {
        const Instance& i = *owned;
        // remove() only marks an instance, so one removed since the last compaction can still be
        // in all_.
        if (!i.alive_) continue;
        InstanceSnapshot is;
        is.id = i.id_;
        is.object = types_[i.type_].name;
        is.x = i.x, is.y = i.y, is.depth = i.depth;
        is.sprite = i.sprite;
        // Alarms are stored as frames left, not as due frames, so they still fit when the frame
        // count differs: due at 130 in frame 100 is saved as 30, and restored at frame 500 it
        // falls due at 530.
        is.alarm = {i.alarmLeft(0), i.alarmLeft(1)};
        i.saveFields(is.fields);
        s.instances.push_back(std::move(is));
    }
    s.random = random_.state();
    s.forced = random_.forced();
    s.pointers.assign(pointerQueue_.begin(), pointerQueue_.end());
    s.events.assign(serviceQueue_.begin(), serviceQueue_.end());
    s.drawn = drawList_;
    return s;
}

namespace {

// Returns nothing when the sprite state fits, else a message starting with `who`. An image may be
// fractional: with 4 images 3.9 passes and 4.0 does not.
std::optional<std::string> checkSprite(const Catalogue& catalogue, const SpriteState& s, const std::string& who) {
    if (!std::isfinite(s.image) || !std::isfinite(s.speed) || std::fabs(s.speed) > 1000)
        return who + ": its image and speed must be finite numbers";
    if (s.name.empty()) return std::nullopt;
    const SpriteDef* def = catalogue.sprite(s.name);
    if (!def) return who + ": unknown sprite \"" + s.name + "\"";
    // (Its own number is not said: a double's text would bring the whole
    // printf engine into the page for this one line.)
    if (const int images = std::max(1, def->images); s.image < 0 || s.image >= images)
        return who + ": its image is not one of sprite \"" + s.name + "\"'s " + std::to_string(images) +
               " (0 to " + std::to_string(images - 1) + ")";
    return std::nullopt;
}

}  // namespace

// A whole restore also takes over the frame count, next id, random state and both queues. Any
// other scope keeps those of the running game, apart from the pointer queue, and keeps its
// persistent instances.
std::optional<std::string> Engine::restore(const EngineSnapshot& s, RestoreScope scope) {
    // Inside a handler, compact() below could free the very instance whose handler is running.
    if (handlerDepth_ != 0) return "a snapshot is restored between frames only";
    const bool whole = scope == RestoreScope::Whole;
    if (!rooms_.count(s.room)) return "unknown room \"" + s.room + "\"";
    if (s.frame < 0 || s.frame > kMaxFrame) return "the frame must be from 0 to " + std::to_string(kMaxFrame);
    // The largest int is refused because create() increments nextId_ after using it.
    if (whole && (s.nextId < 1 || s.nextId == std::numeric_limits<int>::max()))
        return "the next id must be from 1 up";

    // Everything is made and checked aside first: a snapshot that does not
    // fit changes nothing.
    std::vector<std::unique_ptr<Instance>> made;
    int lastId = 0;
    for (std::size_t k = 0; k < s.instances.size(); ++k) {
        const InstanceSnapshot& is = s.instances[k];
        const std::string who = "instance " + std::to_string(k + 1);
        const TypeId type = typeId(is.object);
        if (type < 0) return who + ": unknown object type \"" + is.object + "\"";
        const bool persistent = types_[type].persistent;
        if (!whole && persistent) continue;  // the running game keeps its own
        if (whole) {
            // Ids must rise strictly and stay below nextId, since drawing breaks depth ties by id:
            // 3 then 7 with nextId 8 passes, 3 then 3 does not.
            if (is.id <= lastId || is.id >= s.nextId)
                return who + ": its id " + std::to_string(is.id) + " is out of creation order";
            lastId = is.id;
        }
        if (auto e = checkSprite(catalogue_, is.sprite, who)) return e;
        // Zero is refused because step() advances the frame before comparing, so an alarm due in
        // the current frame would never fire.
        for (int a = 0; a < 2; ++a)
            if (is.alarm[a] != -1 && (is.alarm[a] < 1 || is.alarm[a] > kMaxAlarmFrames))
                return who + ": alarm " + std::to_string(a) + " at " + std::to_string(is.alarm[a]) +
                       " frames is out of range (-1, or 1 to " + std::to_string(kMaxAlarmFrames) + ")";
        std::unique_ptr<Instance> inst = types_[type].make();
        inst->engine_ = this;
        inst->type_ = type;
        inst->id_ = is.id;
        inst->x = is.x, inst->y = is.y, inst->depth = is.depth;
        inst->sprite = is.sprite;
        if (!inst->restoreFields(is.fields)) return who + " (" + is.object + "): its fields do not fit it";
        made.push_back(std::move(inst));
    }
    for (const DrawItem& item : s.drawn)
        if (const auto* d = std::get_if<SpriteDraw>(&item))
            if (auto e = checkSprite(catalogue_, {d->sprite, double(d->image), 0}, "the draw list")) return e;
    if (whole && !Random::isState(s.random))
        return "the random generator's state is not one (SEED DRAWS, at most " + std::to_string(Random::kMaxDraws) +
               " draws)";

    // Commit. The old instances go without running anything, as in a room change.
    for (auto& inst : all_)
        if (inst->alive_ && (whole || !types_[inst->type_].persistent)) remove(*inst);
    // Frees the old instances before the new ones are appended to the same lists.
    compact();
    pendingRoom_.reset();
    ++roomGeneration_;
    ++changes_;  // a game rebuilt: the next frame is not quiet
    if (whole) {
        // Set before the alarms below, which are counted from frame_.
        frame_ = s.frame;
        nextId_ = s.nextId;
        random_.setState(s.random);
        random_.setForced(s.forced);
        pointerQueue_.assign(s.pointers.begin(), s.pointers.end());
        serviceQueue_.assign(s.events.begin(), s.events.end());
    } else {
        pointerQueue_.clear();
    }
    room_ = s.room;
    background_ = rooms_.at(s.room).background;
    view_ = rooms_.at(s.room).view;
    // Instances that live across rooms, kept from the running game, stay
    // first, as they were created first; the rest follow in the snapshot's order.
    std::size_t k = 0;
    for (const InstanceSnapshot& is : s.instances) {
        // Must skip the same entries as the checking loop, or `k` would pair a snapshot with the
        // wrong instance.
        if (!whole && types_[typeId(is.object)].persistent) continue;
        std::unique_ptr<Instance>& inst = made[k++];
        // Fresh ids cannot clash with those of the persistent instances that stayed.
        if (!whole) inst->id_ = nextId_++;
        for (int a = 0; a < 2; ++a) inst->alarmDue_[a] = is.alarm[a] < 0 ? -1 : frame_ + is.alarm[a];
        byType_[inst->type_].push_back(inst.get());
        all_.push_back(std::move(inst));
    }
    drawList_ = s.drawn;
    if (!whole) {
        // Ids in the draw list name the snapshot's instances; map them over.
        std::vector<std::pair<int, int>> renamed;
        std::size_t m = 0;
        for (const InstanceSnapshot& is : s.instances)
            if (!types_[typeId(is.object)].persistent) renamed.emplace_back(is.id, 0), ++m;
        // The restored instances are the last m of all_: with 2 kept and 3 restored, j starts at
        // 2.
        std::size_t j = all_.size() - m;
        for (auto& r : renamed) r.second = all_[j++]->id_;
        for (DrawItem& item : drawList_)
            if (auto* d = std::get_if<SpriteDraw>(&item)) {
                auto it = std::find_if(renamed.begin(), renamed.end(), [&](const auto& r) { return r.first == d->instance; });
                // An id not in the table, such as a background's 0, stays as it is.
                if (it != renamed.end()) d->instance = it->second;
            }
    }
    return std::nullopt;
}

}  // namespace engine
