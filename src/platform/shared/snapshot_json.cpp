#include "platform/shared/snapshot_json.hpp"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/turn.hpp"
#include "platform/shared/text.hpp"

namespace platform {

using json = nlohmann::ordered_json;

namespace {

// JSON text of `v`: bytes that are not UTF-8 (which no reader lets in, but a
// writer must never throw on) are written as U+FFFD.
std::string dumped(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

constexpr const char* kFormat = "quorvane-snapshot";

// Writes one JSON document as it goes, each value through the library's
// own dump, so that a number or a text reads back exactly. (Lighter than
// building the document's tree first: the page carries this code.)
class Writer {
public:
    std::string out;

    Writer& open(char bracket) {
        comma();
        out += bracket;
        first_ = true;
        return *this;
    }
    Writer& close(char bracket) {
        out += bracket;
        first_ = false;
        return *this;
    }
    Writer& key(const std::string& k) {
        comma();
        out += dumped(json(k));
        out += ':';
        first_ = true;
        return *this;
    }
    template <class T>
    Writer& value(const T& v) {
        comma();
        out += dumped(json(v));
        return *this;
    }
    Writer& null() {
        comma();
        out += "null";
        return *this;
    }
    template <class T>
    Writer& field(const char* k, const T& v) { return key(k).value(v); }
    Writer& turns(const char* k, const std::vector<core::Turn>& list) {
        key(k).open('[');
        for (const core::Turn& t : list) value(core::text(t));
        return close(']');
    }

private:
    void comma() {
        if (!first_) out += ',';
        first_ = false;
    }
    bool first_ = true;
};

void writeSnapshot(Writer& w, const core::Snapshot& s, const session::Memory* memory = nullptr);

// A stage by its label, or null.
void writeStage(Writer& w, const char* key, const std::optional<core::Stage>& stage) {
    if (stage) w.field(key, std::string(core::stageDef(*stage).label));
    else w.key(key).null();
}

void writeMemory(Writer& w, const session::Memory& m) {
    auto snapshot = [&w](const std::optional<core::Snapshot>& s) {
        if (s) writeSnapshot(w, *s);
        else w.null();
    };
    w.key("session").open('{').key("kept").open('[');
    for (const auto& s : m.kept) snapshot(s);
    w.close(']').key("replaced");
    snapshot(m.replaced);
    writeStage(w, "continuing", m.continuing);
    const session::KeyState& k = m.keys;
    w.key("keys").open('{').field("shown", k.shown).field("focus", k.focus);
    writeStage(w, "stage", k.stage);
    w.field("row", k.row).field("column", k.column).field("columns", k.columns).close('}');
    w.field("hint_wanted", m.hintWanted).close('}');
}

void writeSnapshot(Writer& w, const core::Snapshot& s, const session::Memory* memory) {
    const engine::EngineSnapshot& e = s.engine;
    w.open('{').field("format", std::string(kFormat)).field("version", core::kSnapshotVersion);
    w.field("frame", e.frame).field("room", e.room).field("next_id", e.nextId);
    w.key("global").open('{');
    for (const core::StateField& f : core::kStateFields) w.field(f.name, s.state.*f.member);
    w.close('}').field("random", e.random);
    w.key("forced").open('[');
    for (const auto& [v, tag] : e.forced) w.open('[').value(v).value(tag).close(']');
    w.close(']').key("pointers").open('[');
    for (const engine::PointerEvent& p : e.pointers)
        w.open('{')
            .field("kind", std::string(p.kind == engine::PointerKind::Press ? "press" : "release"))
            .field("x", p.at.x)
            .field("y", p.at.y)
            .close('}');
    w.close(']').key("events").open('[');
    for (const engine::ServiceEvent& ev : e.events) {
        w.open('{');
        for (const auto& kv : ev.values()) {
            w.key(kv.first);
            std::visit([&w](const auto& x) { w.value(x); }, kv.second);
        }
        w.close('}');
    }
    w.close(']').key("instances").open('[');
    for (const engine::InstanceSnapshot& i : e.instances) {
        w.open('{').field("id", i.id).field("object", i.object).field("x", i.x).field("y", i.y).field("depth", i.depth);
        if (i.sprite.name.empty()) w.key("sprite").null();
        else w.field("sprite", i.sprite.name);
        w.field("image", i.sprite.image).field("speed", i.sprite.speed);
        w.key("alarm").open('[').value(i.alarm[0]).value(i.alarm[1]).close(']');
        w.key("fields").open('{');
        for (const auto& [name, value] : i.fields) w.field(name.c_str(), value);
        w.close('}').close('}');
    }
    w.close(']').key("drawn").open('[');
    for (const engine::DrawItem& item : e.drawn) {
        w.open('{');
        if (const auto* d = std::get_if<engine::SpriteDraw>(&item))
            w.field("sprite", d->sprite).field("image", d->image).field("x", d->x).field("y", d->y).field("instance", d->instance);
        else if (const auto* t = std::get_if<engine::TextDraw>(&item))
            w.field("text", t->text).field("x", t->x).field("y", t->y);
        w.close('}');
    }
    w.close(']');

    const core::Puzzle::History& p = s.puzzle;
    w.key("puzzle").open('{').field("running", p.running).field("assisted", p.assisted);
    if (p.par) w.key("par").open('{').field("moves", p.par->moves).field("proved", p.par->proved).close('}');
    else w.key("par").null();
    w.field("layout", p.layout).field("pattern", p.pattern).field("stage", std::string(core::stageDef(p.stage).label));
    w.turns("done", p.done).turns("undone", p.undone).field("moves", p.moves).field("restart_took", p.restartTook);
    if (p.hint) w.field("hint", core::text(*p.hint));
    else w.key("hint").null();
    if (const auto& win = p.lastWin) {
        w.key("last_win").open('{').field("stage", std::string(core::stageDef(win->stage).label));
        w.field("seconds", win->seconds).field("moves", win->moves).field("best_time", win->bestTime);
        w.field("fewest_moves", win->fewestMoves);
        if (win->par) w.field("par", *win->par);
        else w.key("par").null();
        w.field("par_proved", win->parProved).field("in_par", win->inPar).field("assisted", win->assisted).close('}');
    } else {
        w.key("last_win").null();
    }
    w.close('}');
    if (memory) writeMemory(w, *memory);
    w.close('}');
}

}  // namespace

std::string snapshotText(const core::Snapshot& s, const session::Memory* memory) {
    Writer w;
    writeSnapshot(w, s, memory);
    return std::move(w.out);
}

namespace {

// Reads a document field by field; the first fault is kept, with where it is.
class Reader {
public:
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    const json* member(const json& obj, const char* key, const std::string& where) {
        if (!obj.is_object()) return fail(where, "is not an object"), nullptr;
        auto it = obj.find(key);
        if (it == obj.end()) return fail(where, std::string("has no \"") + key + "\""), nullptr;
        return &*it;
    }
    template <class T>
    bool value(const json& v, const std::string& where, T& out, long long lo, long long hi) {
        if (!v.is_number_integer()) return fail(where, "is not a whole number");
        long long n = 0;
        if (v.is_number_unsigned()) {
            const auto u = v.get<unsigned long long>();
            if (u > (unsigned long long)std::numeric_limits<long long>::max())
                return fail(where, "is out of range");
            n = (long long)u;
        } else {
            n = v.get<long long>();
        }
        if (n < lo || n > hi) return fail(where, std::to_string(n) + " is out of range");
        out = T(n);
        return true;
    }
    template <class T>
    bool whole(const json& obj, const char* key, const std::string& where, T& out, long long lo = kIntMin,
               long long hi = kIntMax) {
        const json* v = member(obj, key, where);
        return v && value(*v, where + "." + key, out, lo, hi);
    }
    bool number(const json& obj, const char* key, const std::string& where, double& out) {
        const json* v = member(obj, key, where);
        if (!v) return false;
        if (!v->is_number() || !std::isfinite(v->get<double>())) return fail(where + "." + key, "is not a number");
        out = v->get<double>();
        return true;
    }
    bool flag(const json& obj, const char* key, const std::string& where, bool& out) {
        const json* v = member(obj, key, where);
        if (!v) return false;
        if (!v->is_boolean()) return fail(where + "." + key, "is not true or false");
        out = v->get<bool>();
        return true;
    }
    bool text(const json& obj, const char* key, const std::string& where, std::string& out, bool nullable = false) {
        const json* v = member(obj, key, where);
        if (!v) return false;
        if (nullable && v->is_null()) return out.clear(), true;
        if (!v->is_string()) return fail(where + "." + key, "is not a text");
        out = v->get<std::string>();
        return true;
    }
    const json* array(const json& obj, const char* key, const std::string& where) {
        const json* v = member(obj, key, where);
        if (v && !v->is_array()) return fail(where + "." + key, "is not a list"), nullptr;
        return v;
    }
    bool stage(const json& obj, const char* key, const std::string& where, core::Stage& out) {
        std::string label;
        if (!text(obj, key, where, label)) return false;
        for (const core::StageDef& s : core::kStages)
            if (label == s.label) return out = s.stage, true;
        return fail(where + "." + key, "\"" + label + "\" is not a stage");
    }
    bool turns(const json& obj, const char* key, const std::string& where, int size, std::vector<core::Turn>& out) {
        const json* list = array(obj, key, where);
        if (!list) return false;
        out.clear();
        for (const json& t : *list) {
            const auto turn = t.is_string() ? core::parseTurn(t.get<std::string>(), size) : std::nullopt;
            if (!turn) return fail(where + "." + key, quoted(dumped(t)) + " is not a turn of the stage");
            out.push_back(*turn);
        }
        return true;
    }

    static constexpr long long kIntMin = std::numeric_limits<int>::min();
    static constexpr long long kIntMax = std::numeric_limits<int>::max();
};

bool readPuzzle(Reader& r, const json& p, core::Puzzle::History& h) {
    const std::string at = "puzzle";
    if (!r.flag(p, "running", at, h.running) || !r.flag(p, "assisted", at, h.assisted) ||
        !r.whole(p, "layout", at, h.layout, 0, 9) || !r.whole(p, "pattern", at, h.pattern, 0, 4) ||
        !r.stage(p, "stage", at, h.stage))
        return false;
    const int size = core::stageDef(h.stage).size;
    if (!r.turns(p, "done", at, size, h.done) || !r.turns(p, "undone", at, size, h.undone)) return false;
    // The moves may count more turns than undo keeps; without the field, the turns kept.
    h.moves = int(h.done.size());
    if (p.contains("moves") && !r.whole(p, "moves", at, h.moves, int(h.done.size()), core::kMaxCount)) return false;
    // The turns a restart took back, which an undo brings back: all undone.
    h.restartTook = 0;
    if (p.contains("restart_took") && !r.whole(p, "restart_took", at, h.restartTook, 0, int(h.undone.size())))
        return false;
    const json* par = r.member(p, "par", at);
    if (!par) return false;
    if (par->is_null()) {
        h.par.reset();
    } else {
        core::Par v;
        if (!r.whole(*par, "moves", at + ".par", v.moves, 0, 1000) || !r.flag(*par, "proved", at + ".par", v.proved))
            return false;
        h.par = v;
    }
    std::string hint;
    if (!r.text(p, "hint", at, hint, true)) return false;
    h.hint.reset();
    if (!hint.empty()) {
        h.hint = core::parseTurn(hint, size);
        if (!h.hint) return r.fail(at + ".hint", "\"" + hint + "\" is not a turn of the stage");
    }
    const json* win = r.member(p, "last_win", at);
    if (!win) return false;
    h.lastWin.reset();
    if (!win->is_null()) {
        const std::string w = at + ".last_win";
        core::WinSummary s;
        const json* par = r.member(*win, "par", w);
        if (!r.stage(*win, "stage", w, s.stage) || !r.whole(*win, "seconds", w, s.seconds, 0, core::kMaxCount) ||
            !r.whole(*win, "moves", w, s.moves, 0, core::kMaxCount) || !r.flag(*win, "best_time", w, s.bestTime) ||
            !r.flag(*win, "fewest_moves", w, s.fewestMoves) || !r.flag(*win, "par_proved", w, s.parProved) ||
            !r.flag(*win, "in_par", w, s.inPar) || !r.flag(*win, "assisted", w, s.assisted) || !par)
            return false;
        if (!par->is_null()) {
            int v = 0;
            if (!r.value(*par, w + ".par", v, 0, 1000)) return false;
            s.par = v;
        }
        h.lastWin = s;
    }
    return true;
}

bool readInstance(Reader& r, const json& i, const std::string& at, engine::InstanceSnapshot& out) {
    constexpr int far = engine::kMaxCoordinate;
    if (!r.whole(i, "id", at, out.id, 1) || !r.text(i, "object", at, out.object) ||
        !r.whole(i, "x", at, out.x, -far, far) || !r.whole(i, "y", at, out.y, -far, far) ||
        !r.whole(i, "depth", at, out.depth, -far, far) ||
        !r.text(i, "sprite", at, out.sprite.name, true) || !r.number(i, "image", at, out.sprite.image) ||
        !r.number(i, "speed", at, out.sprite.speed))
        return false;
    const json* alarm = r.array(i, "alarm", at);
    if (!alarm) return false;
    if (alarm->size() != 2) return r.fail(at + ".alarm", "must hold two alarms");
    for (int a = 0; a < 2; ++a)
        if (!r.value((*alarm)[a], at + ".alarm[" + std::to_string(a) + "]", out.alarm[a], -1, engine::kMaxAlarmFrames))
            return false;
    const json* fields = r.member(i, "fields", at);
    if (!fields) return false;
    if (!fields->is_object()) return r.fail(at + ".fields", "is not an object");
    out.fields.clear();
    for (const auto& [name, value] : fields->items()) {
        int v = 0;
        if (!r.value(value, at + ".fields." + name, v, -engine::kMaxCoordinate, engine::kMaxCoordinate)) return false;
        out.fields.emplace_back(name, v);
    }
    return true;
}

}  // namespace

namespace {

std::optional<std::string> readSnapshot(const json& doc, core::Snapshot& out, session::Memory* memory = nullptr);

// A stage by its label, or null.
bool readStage(Reader& r, const json& obj, const char* key, const std::string& where, std::optional<core::Stage>& out) {
    const json* v = r.member(obj, key, where);
    if (!v) return false;
    out.reset();
    if (v->is_null()) return true;
    core::Stage s;
    if (!r.stage(obj, key, where, s)) return false;
    out = s;
    return true;
}

// The session's part of a snapshot; a snapshot without one has a fresh session.
std::optional<std::string> readMemory(const json& doc, session::Memory& m) {
    Reader r;
    const std::string at = "session";
    const json* kept = r.array(doc, "kept", at);
    if (!kept) return r.error;
    if (kept->size() != m.kept.size()) return "session.kept: must hold one entry for each stage";
    auto snapshot = [](const json& j, std::optional<core::Snapshot>& out, const std::string& where)
        -> std::optional<std::string> {
        out.reset();
        if (j.is_null()) return std::nullopt;
        core::Snapshot s;
        if (auto e = readSnapshot(j, s)) return where + ": " + *e;
        out = std::move(s);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < m.kept.size(); ++i)
        if (auto e = snapshot((*kept)[i], m.kept[i], at + ".kept[" + std::to_string(i) + "]")) return e;
    const json* replaced = r.member(doc, "replaced", at);
    if (!replaced) return r.error;
    if (auto e = snapshot(*replaced, m.replaced, at + ".replaced")) return e;
    if (!readStage(r, doc, "continuing", at, m.continuing)) return r.error;
    const json* keys = r.member(doc, "keys", at);
    session::KeyState& k = m.keys;
    if (!keys || !r.flag(*keys, "shown", at + ".keys", k.shown) || !r.text(*keys, "focus", at + ".keys", k.focus) ||
        !readStage(r, *keys, "stage", at + ".keys", k.stage) || !r.whole(*keys, "row", at + ".keys", k.row, 1, 5) ||
        !r.whole(*keys, "column", at + ".keys", k.column, 1, 5) || !r.flag(*keys, "columns", at + ".keys", k.columns))
        return r.error;
    if (k.focus.size() > 64) return "session.keys.focus: is longer than any control's name";
    if (!r.flag(doc, "hint_wanted", at, m.hintWanted)) return r.error;
    return std::nullopt;
}

std::optional<std::string> readSnapshot(const json& doc, core::Snapshot& out, session::Memory* memory) {
    if (!doc.is_object()) return "the snapshot is not a JSON object";
    Reader r;
    std::string format;
    if (!r.text(doc, "format", "snapshot", format)) return r.error;
    if (format != kFormat) return "not a snapshot of this game (format \"" + format + "\")";
    int version = 0;
    if (!r.whole(doc, "version", "snapshot", version)) return r.error;
    if (version != core::kSnapshotVersion)
        return "the snapshot is of version " + std::to_string(version) + "; this game reads version " +
               std::to_string(core::kSnapshotVersion) + " only";

    core::Snapshot s;
    engine::EngineSnapshot& e = s.engine;
    const std::string at = "snapshot";
    if (!r.whole(doc, "frame", at, e.frame, 0, std::numeric_limits<long>::max()) || !r.text(doc, "room", at, e.room) ||
        !r.whole(doc, "next_id", at, e.nextId, 1) || !r.text(doc, "random", at, e.random))
        return r.error;
    const json* global = r.member(doc, "global", at);
    if (!global) return r.error;
    for (const core::StateField& f : core::kStateFields)
        if (!r.whole(*global, f.name, "global", s.state.*f.member)) return r.error;

    const json* forced = r.array(doc, "forced", at);
    if (!forced) return r.error;
    for (const json& f : *forced) {
        int v = 0, tag = 0;
        if (!f.is_array() || f.size() != 2 || !r.value(f[0], "forced", v, Reader::kIntMin, Reader::kIntMax) ||
            !r.value(f[1], "forced", tag, Reader::kIntMin, Reader::kIntMax))
            return r.fail("forced", "each must be a value and its tag"), r.error;
        e.forced.emplace_back(v, tag);
    }
    const json* pointers = r.array(doc, "pointers", at);
    if (!pointers) return r.error;
    for (const json& p : *pointers) {
        std::string kind;
        engine::PointerEvent pe{engine::PointerKind::Press, {}};
        if (!r.text(p, "kind", "pointers", kind) ||
            !r.whole(p, "x", "pointers", pe.at.x, -engine::kMaxCoordinate, engine::kMaxCoordinate) ||
            !r.whole(p, "y", "pointers", pe.at.y, -engine::kMaxCoordinate, engine::kMaxCoordinate))
            return r.error;
        if (kind != "press" && kind != "release") return "pointers: \"" + kind + "\" is not press or release";
        pe.kind = kind == "press" ? engine::PointerKind::Press : engine::PointerKind::Release;
        e.pointers.push_back(pe);
    }
    const json* events = r.array(doc, "events", at);
    if (!events) return r.error;
    for (const json& ev : *events) {
        if (!ev.is_object()) return "events: each must be an object";
        engine::ServiceEvent se;
        for (const auto& [k, v] : ev.items()) {
            if (v.is_string()) se.set(k, v.get<std::string>());
            else if (v.is_boolean()) se.set(k, v.get<bool>());
            else if (v.is_number() && std::isfinite(v.get<double>())) se.set(k, v.get<double>());
            else return "events: \"" + k + "\" is not a text, a flag or a number";
        }
        e.events.push_back(std::move(se));
    }

    const json* instances = r.array(doc, "instances", at);
    if (!instances) return r.error;
    for (std::size_t k = 0; k < instances->size(); ++k) {
        engine::InstanceSnapshot is;
        if (!readInstance(r, (*instances)[k], "instances[" + std::to_string(k) + "]", is)) return r.error;
        e.instances.push_back(std::move(is));
    }
    const json* drawn = r.array(doc, "drawn", at);
    if (!drawn) return r.error;
    for (const json& d : *drawn) {
        if (d.is_object() && d.contains("text")) {
            engine::TextDraw t;
            if (!r.text(d, "text", "drawn", t.text) ||
                !r.whole(d, "x", "drawn", t.x, -engine::kMaxCoordinate, engine::kMaxCoordinate) ||
                !r.whole(d, "y", "drawn", t.y, -engine::kMaxCoordinate, engine::kMaxCoordinate))
                return r.error;
            e.drawn.push_back(std::move(t));
        } else {
            engine::SpriteDraw sd;
            if (!r.text(d, "sprite", "drawn", sd.sprite) || !r.whole(d, "image", "drawn", sd.image, 0, 1'000'000) ||
                !r.whole(d, "x", "drawn", sd.x, -engine::kMaxCoordinate, engine::kMaxCoordinate) ||
                !r.whole(d, "y", "drawn", sd.y, -engine::kMaxCoordinate, engine::kMaxCoordinate) ||
                !r.whole(d, "instance", "drawn", sd.instance, 0))
                return r.error;
            e.drawn.push_back(std::move(sd));
        }
    }
    const json* puzzle = r.member(doc, "puzzle", at);
    if (!puzzle || !readPuzzle(r, *puzzle, s.puzzle)) return r.error;
    if (memory) {
        session::Memory m;
        if (const auto it = doc.find("session"); it != doc.end())
            if (auto e = readMemory(*it, m)) return e;
        *memory = std::move(m);
    }
    out = std::move(s);
    return std::nullopt;
}

std::optional<std::string> parseDocument(std::string_view text, json& doc) {
    if (text.empty()) return "the snapshot is empty";
    if (text.size() > kMaxSnapshotBytes)
        return "the snapshot is " + std::to_string(text.size()) + " bytes, more than a snapshot can be";
    doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "the snapshot is not JSON (cut short, or not a snapshot)";
    return std::nullopt;
}

constexpr const char* kSessionFormat = "quorvane-session";

}  // namespace

std::optional<std::string> parseSnapshot(std::string_view text, core::Snapshot& out, session::Memory* memory) {
    json doc;
    if (auto e = parseDocument(text, doc)) return e;
    return readSnapshot(doc, out, memory);
}

std::string sessionText(const std::vector<core::Snapshot>& puzzles) {
    Writer w;
    w.open('{').field("format", std::string(kSessionFormat)).field("version", core::kSnapshotVersion);
    w.key("puzzles").open('[');
    for (const core::Snapshot& s : puzzles) writeSnapshot(w, s);
    w.close(']').close('}');
    return std::move(w.out);
}

std::optional<std::string> parseSession(std::string_view text, std::vector<core::Snapshot>& out) {
    json doc;
    if (auto e = parseDocument(text, doc)) return e;
    // Any shape is read without throwing: a format or version of another
    // type is simply not this game's.
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    if (!doc.is_object() || format == doc.end() || !format->is_string() || *format != kSessionFormat)
        return "not a session of this game";
    const auto version = doc.find("version");
    if (version == doc.end() || *version != core::kSnapshotVersion)
        return "the session is of version " + (version == doc.end() ? std::string("none") : quoted(dumped(*version))) +
               "; this game reads version " + std::to_string(core::kSnapshotVersion) + " only";
    if (!doc.contains("puzzles") || !doc["puzzles"].is_array()) return "the session holds no list of puzzles";
    std::vector<core::Snapshot> puzzles;
    for (const json& p : doc["puzzles"]) {
        core::Snapshot s;
        if (auto e = readSnapshot(p, s)) return e;
        puzzles.push_back(std::move(s));
    }
    out = std::move(puzzles);
    return std::nullopt;
}

std::optional<std::string> loadSnapshot(core::Game& game, std::string_view text, engine::RestoreScope scope) {
    core::Snapshot s;
    if (auto e = parseSnapshot(text, s)) return e;
    return core::restoreSnapshot(game, s, scope);
}

std::array<std::string, 3> keptTexts(const std::vector<core::Snapshot>& puzzles) {
    std::array<std::string, 3> out;
    for (const core::Snapshot& p : puzzles) {
        const auto stage = static_cast<std::size_t>(p.puzzle.stage);
        if (stage < out.size()) out[stage] = snapshotText(p);
    }
    return out;
}

}  // namespace platform
