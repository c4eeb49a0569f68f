/*
 * Turns a running game into one JSON object, and single advertising calls into event objects. The
 * stateJson overload that takes the advertising service only fetches the banner and hands on to
 * the other, which reads the engine, the state fields, the puzzle and the records through a const
 * game. The objects are ordered_json, which keeps keys in the order they are first set, so moving
 * an assignment changes the printed document.
 */
#include "platform/shared/state_json.hpp"

#include <cmath>

#include "core/turn.hpp"

namespace platform {

using json = nlohmann::ordered_json;

json jsonNumber(double v) {
    // The 9e15 bound lies just under 2^53 (about 9.007e15), so the cast neither overflows nor
    // loses a digit. 320.0 becomes 320, while 0.5 stays a double. The finite test comes first, as
    // infinity equals its own floor.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return json(static_cast<long long>(v));
    return json(v);
}

json stateJson(const core::Game& game, const ads::RecordingService& ads) {
    return stateJson(game, ads.banner());
}

json stateJson(const core::Game& game, const std::optional<core::BannerBox>& banner) {
    const engine::Engine& eng = game.engine;
    json out = json::object();
    out["frame"] = eng.frame();
    out["room"] = eng.room();

    json global = json::object();
    for (const core::StateField& f : core::kStateFields) global[f.name] = game.state.*f.member;
    out["global"] = global;
    out["display"] = {{"width", eng.displayWidth()}, {"height", eng.displayHeight()}};

    if (banner)
        out["banner"] = {{"x", jsonNumber(banner->x)}, {"y", jsonNumber(banner->y)},
                         {"width", jsonNumber(banner->width)}, {"height", jsonNumber(banner->height)}};
    else
        out["banner"] = nullptr;

    json instances = json::array();
    for (const engine::Instance* inst : eng.instances()) {
        json i = json::object();
        i["id"] = inst->id();
        i["object"] = inst->objectName();
        i["x"] = inst->x;
        i["y"] = inst->y;
        i["sprite"] = inst->sprite.name.empty() ? json(nullptr) : json(inst->sprite.name);
        i["image"] = int(inst->sprite.image);
        // Four plain numbers in braces make a JSON array; braces make an object only when each
        // element is a pair led by a string.
        if (auto r = inst->hitArea())
            i["bbox"] = {r->left, r->top, r->right, r->bottom};
        else
            i["bbox"] = nullptr;
        i["alarm"] = {inst->alarmLeft(0), inst->alarmLeft(1)};
        // The instance fills the list itself; if a name came twice, the later value would replace
        // the earlier.
        engine::FieldList fields;
        inst->fields(fields);
        json f = json::object();
        for (const auto& [name, value] : fields) f[name] = value;
        i["fields"] = f;
        instances.push_back(std::move(i));
    }
    out["instances"] = std::move(instances);

    // Set here, though empty, to hold its place between "instances" and "drawn".
    out["events"] = json::array();  // filled by the runner

    // Keeps the draw list's order; an item that is neither sprite nor text is left out.
    json drawn = json::array();
    for (const engine::DrawItem& item : eng.drawList()) {
        if (const auto* s = std::get_if<engine::SpriteDraw>(&item))
            drawn.push_back({{"sprite", s->sprite}, {"image", s->image}, {"x", s->x}, {"y", s->y}});
        else if (const auto* t = std::get_if<engine::TextDraw>(&item))
            drawn.push_back({{"text", t->text}, {"x", t->x}, {"y", t->y}});
    }
    out["drawn"] = std::move(drawn);

    // What the rules never read: the running puzzle's moves, and the records.
    const core::Puzzle& p = game.puzzle;
    const std::optional<core::Par> par = p.par();
    out["puzzle"] = {{"running", p.running()}, {"moves", p.moves()}, {"par", par ? json(par->moves) : json(nullptr)},
                     {"assisted", p.assisted()}, {"hint", p.hint ? json(core::text(*p.hint)) : json(nullptr)}};
    json records = json::object();
    // Records are matched to stages by index, so both must keep the same order.
    for (std::size_t i = 0; i < core::kStages.size(); ++i) {
        const core::Record& r = p.records[i];
        records[core::kStages[i].label] = {{"best_seconds", r.bestSeconds ? json(*r.bestSeconds) : json(nullptr)},
                                           {"fewest_moves", r.fewestMoves ? json(*r.fewestMoves) : json(nullptr)},
                                           {"solved", r.solved},
                                           {"in_par", r.inPar}};
    }
    out["records"] = std::move(records);
    return out;
}

// An op not named below yields just frame, kind and op.
json adCallJson(long frame, const ads::RecordingService::Call& call) {
    json e = {{"frame", frame}, {"kind", "ad"}, {"op", call.op}};
    if (call.op == "initialise") e["id"] = call.text;
    if (call.op == "add_banner") {
        e["unit"] = call.text;
        e["size"] = jsonNumber(call.a);
    }
    if (call.op == "move_banner") {
        e["x"] = jsonNumber(call.a);
        e["y"] = jsonNumber(call.b);
    }
    return e;
}

}  // namespace platform
