#include "platform/shared/snapshot_json.hpp"

#include <cmath>
#include <limits>

#include <rapidjson/allocators.h>
// RapidJSON 1.1.0's stack adds to its null pointer before its first
// allocation: harmless, but undefined, and clang's sanitizer stops on it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/internal/stack.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/turn.hpp"
#include "platform/shared/records_json.hpp"
#include "platform/shared/text.hpp"

namespace platform {

using json = rapidjson::Value;

namespace {

constexpr const char* kFormat = "quorvane-snapshot";

// Writes one JSON document as it goes, on one line, so that a number or a
// text reads back exactly. (Lighter than building the document's tree
// first: the page carries this code.) Bytes that are no UTF-8 (which no
// reader lets in, but a writer must never fail on) are written as U+FFFD;
// a number that is not finite, as null.
class Writer {
public:
    Writer() : w_(buffer_) {}
    std::string text() const { return std::string(buffer_.GetString(), buffer_.GetSize()); }

    Writer& open(char bracket) {
        if (bracket == '{') w_.StartObject();
        else w_.StartArray();
        return *this;
    }
    Writer& close(char bracket) {
        if (bracket == '}') w_.EndObject();
        else w_.EndArray();
        return *this;
    }
    Writer& key(std::string_view k) {
        std::string fixed;
        if (!isUtf8(k)) k = fixed = wellFormed(k);
        w_.Key(k.data(), rapidjson::SizeType(k.size()));
        return *this;
    }
    Writer& value(std::string_view v) {
        std::string fixed;
        if (!isUtf8(v)) v = fixed = wellFormed(v);
        w_.String(v.data(), rapidjson::SizeType(v.size()));
        return *this;
    }
    Writer& value(const std::string& v) { return value(std::string_view(v)); }
    Writer& value(const char* v) { return value(std::string_view(v)); }
    Writer& value(bool v) { return w_.Bool(v), *this; }
    Writer& value(int v) { return w_.Int(v), *this; }
    Writer& value(long v) { return w_.Int64(v), *this; }
    Writer& value(double v) {
        if (std::isfinite(v)) w_.Double(v);
        else w_.Null();
        return *this;
    }
    Writer& null() { return w_.Null(), *this; }
    template <class T>
    Writer& field(const char* k, const T& v) { return key(k).value(v); }
    Writer& turns(const char* k, const std::vector<core::Turn>& list) {
        key(k).open('[');
        for (const core::Turn& t : list) value(core::text(t));
        return close(']');
    }

private:
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> w_;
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
    return w.text();
}

namespace {

std::string textOf(const json& v) { return std::string(v.GetString(), v.GetStringLength()); }

// The member `key` of an object, or null.
const json* find(const json& obj, const char* key) {
    const auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

// A value in a message: a scalar as JSON writes it, quoted; a list or an
// object only named, as it may nest without end.
std::string shown(const json& v) {
    if (v.IsArray()) return "a list";
    if (v.IsObject()) return "an object";
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> w(text);
    v.Accept(w);
    return quoted(std::string(text.GetString(), text.GetSize()));
}

// Reads a document field by field; the first fault is kept, with where it is.
class Reader {
public:
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    const json* member(const json& obj, const char* key, const std::string& where) {
        if (!obj.IsObject()) return fail(where, "is not an object"), nullptr;
        const json* v = find(obj, key);
        if (!v) return fail(where, std::string("has no \"") + key + "\""), nullptr;
        return v;
    }
    template <class T>
    bool value(const json& v, const std::string& where, T& out, long long lo, long long hi) {
        if (v.IsUint64() && !v.IsInt64()) return fail(where, "is out of range");
        if (!v.IsInt64()) return fail(where, "is not a whole number");
        const long long n = v.GetInt64();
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
        if (!v->IsNumber() || !std::isfinite(v->GetDouble())) return fail(where + "." + key, "is not a number");
        out = v->GetDouble();
        return true;
    }
    bool flag(const json& obj, const char* key, const std::string& where, bool& out) {
        const json* v = member(obj, key, where);
        if (!v) return false;
        if (!v->IsBool()) return fail(where + "." + key, "is not true or false");
        out = v->GetBool();
        return true;
    }
    bool text(const json& obj, const char* key, const std::string& where, std::string& out, bool nullable = false) {
        const json* v = member(obj, key, where);
        if (!v) return false;
        if (nullable && v->IsNull()) return out.clear(), true;
        if (!v->IsString()) return fail(where + "." + key, "is not a text");
        out = textOf(*v);
        return true;
    }
    const json* array(const json& obj, const char* key, const std::string& where) {
        const json* v = member(obj, key, where);
        if (v && !v->IsArray()) return fail(where + "." + key, "is not a list"), nullptr;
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
        for (const json& t : list->GetArray()) {
            const auto turn = t.IsString() ? core::parseTurn(textOf(t), size) : std::nullopt;
            if (!turn) return fail(where + "." + key, shown(t) + " is not a turn of the stage");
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
    if (p.HasMember("moves") && !r.whole(p, "moves", at, h.moves, int(h.done.size()), core::kMaxCount)) return false;
    // The turns a restart took back, which an undo brings back: all undone.
    h.restartTook = 0;
    if (p.HasMember("restart_took") && !r.whole(p, "restart_took", at, h.restartTook, 0, int(h.undone.size())))
        return false;
    const json* par = r.member(p, "par", at);
    if (!par) return false;
    if (par->IsNull()) {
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
    if (!win->IsNull()) {
        const std::string w = at + ".last_win";
        core::WinSummary s;
        const json* par = r.member(*win, "par", w);
        if (!r.stage(*win, "stage", w, s.stage) || !r.whole(*win, "seconds", w, s.seconds, 0, core::kMaxCount) ||
            !r.whole(*win, "moves", w, s.moves, 0, core::kMaxCount) || !r.flag(*win, "best_time", w, s.bestTime) ||
            !r.flag(*win, "fewest_moves", w, s.fewestMoves) || !r.flag(*win, "par_proved", w, s.parProved) ||
            !r.flag(*win, "in_par", w, s.inPar) || !r.flag(*win, "assisted", w, s.assisted) || !par)
            return false;
        if (!par->IsNull()) {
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
    if (alarm->Size() != 2) return r.fail(at + ".alarm", "must hold two alarms");
    for (int a = 0; a < 2; ++a)
        if (!r.value((*alarm)[a], at + ".alarm[" + std::to_string(a) + "]", out.alarm[a], -1, engine::kMaxAlarmFrames))
            return false;
    const json* fields = r.member(i, "fields", at);
    if (!fields) return false;
    if (!fields->IsObject()) return r.fail(at + ".fields", "is not an object");
    out.fields.clear();
    for (const auto& [key, value] : fields->GetObject()) {
        const std::string name = textOf(key);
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
    if (v->IsNull()) return true;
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
    if (kept->Size() != m.kept.size()) return "session.kept: must hold one entry for each stage";
    auto snapshot = [](const json& j, std::optional<core::Snapshot>& out, const std::string& where)
        -> std::optional<std::string> {
        out.reset();
        if (j.IsNull()) return std::nullopt;
        core::Snapshot s;
        if (auto e = readSnapshot(j, s)) return where + ": " + *e;
        out = std::move(s);
        return std::nullopt;
    };
    for (rapidjson::SizeType i = 0; i < m.kept.size(); ++i)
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
    if (!doc.IsObject()) return "the snapshot is not a JSON object";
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
    for (const json& f : forced->GetArray()) {
        int v = 0, tag = 0;
        if (!f.IsArray() || f.Size() != 2 || !r.value(f[0], "forced", v, Reader::kIntMin, Reader::kIntMax) ||
            !r.value(f[1], "forced", tag, Reader::kIntMin, Reader::kIntMax))
            return r.fail("forced", "each must be a value and its tag"), r.error;
        e.forced.emplace_back(v, tag);
    }
    const json* pointers = r.array(doc, "pointers", at);
    if (!pointers) return r.error;
    for (const json& p : pointers->GetArray()) {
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
    for (const json& ev : events->GetArray()) {
        if (!ev.IsObject()) return "events: each must be an object";
        engine::ServiceEvent se;
        for (const auto& [key, v] : ev.GetObject()) {
            const std::string k = textOf(key);
            if (v.IsString()) se.set(k, textOf(v));
            else if (v.IsBool()) se.set(k, v.GetBool());
            else if (v.IsNumber() && std::isfinite(v.GetDouble())) se.set(k, v.GetDouble());
            else return "events: \"" + k + "\" is not a text, a flag or a number";
        }
        e.events.push_back(std::move(se));
    }

    const json* instances = r.array(doc, "instances", at);
    if (!instances) return r.error;
    for (rapidjson::SizeType k = 0; k < instances->Size(); ++k) {
        engine::InstanceSnapshot is;
        if (!readInstance(r, (*instances)[k], "instances[" + std::to_string(k) + "]", is)) return r.error;
        e.instances.push_back(std::move(is));
    }
    const json* drawn = r.array(doc, "drawn", at);
    if (!drawn) return r.error;
    for (const json& d : drawn->GetArray()) {
        if (d.IsObject() && d.HasMember("text")) {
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
        if (const auto it = doc.FindMember("session"); it != doc.MemberEnd())
            if (auto e = readMemory(it->value, m)) return e;
        *memory = std::move(m);
    }
    out = std::move(s);
    return std::nullopt;
}

std::optional<std::string> parseDocument(std::string_view text, rapidjson::Document& doc) {
    if (text.empty()) return "the snapshot is empty";
    if (text.size() > kMaxSnapshotBytes)
        return "the snapshot is " + std::to_string(text.size()) + " bytes, more than a snapshot can be";
    if (!readJson(text, doc)) return "the snapshot is not JSON (cut short, or not a snapshot)";
    return std::nullopt;
}

constexpr const char* kSessionFormat = "quorvane-session";

}  // namespace

std::optional<std::string> parseSnapshot(std::string_view text, core::Snapshot& out, session::Memory* memory) {
    rapidjson::Document doc;
    if (auto e = parseDocument(text, doc)) return e;
    return readSnapshot(doc, out, memory);
}

std::string sessionText(const std::vector<core::Snapshot>& puzzles) {
    Writer w;
    w.open('{').field("format", std::string(kSessionFormat)).field("version", core::kSnapshotVersion);
    w.key("puzzles").open('[');
    for (const core::Snapshot& s : puzzles) writeSnapshot(w, s);
    w.close(']').close('}');
    return w.text();
}

std::optional<std::string> parseSession(std::string_view text, std::vector<core::Snapshot>& out) {
    rapidjson::Document doc;
    if (auto e = parseDocument(text, doc)) return e;
    // Any shape is read without throwing: a format or version of another
    // type is simply not this game's.
    const json* format = doc.IsObject() ? find(doc, "format") : nullptr;
    if (!format || !format->IsString() || textOf(*format) != kSessionFormat) return "not a session of this game";
    // Of any spelling of the number (1, 1.0, 1e0): JSON has but one kind.
    const json* version = find(doc, "version");
    if (!version || !version->IsNumber() || version->GetDouble() != core::kSnapshotVersion)
        return "the session is of version " + (version ? shown(*version) : std::string("none")) +
               "; this game reads version " + std::to_string(core::kSnapshotVersion) + " only";
    const json* list = find(doc, "puzzles");
    if (!list || !list->IsArray()) return "the session holds no list of puzzles";
    std::vector<core::Snapshot> puzzles;
    for (const json& p : list->GetArray()) {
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
