/*
 * Turns a snapshot of the game into one line of JSON and back, alone or as a list of kept puzzles,
 * and checks each value on the way in. Writing runs through one Writer that places the commas; a
 * snapshot may carry the session's memory, whose kept puzzles are themselves snapshots without
 * one. Reading parses the text into a document, checks format and version first, then walks the
 * fields with a Reader that keeps the first fault as the message. Results are built in locals and
 * moved to the caller only when all of it was good. Whoever changes a field's name, type or range
 * on one side must change the other side too.
 */
#include "platform/shared/snapshot_json.hpp"

#include <cmath>
#include <limits>

#include "core/turn.hpp"
#include "platform/shared/json_doc.hpp"
#include "platform/shared/text.hpp"

namespace platform {

namespace {

// Written into each snapshot and compared on reading, so other JSON is refused by name before its
// fields are looked at. The list of kept puzzles has its own mark, kSessionFormat, so neither kind
// is taken for the other.
constexpr const char* kFormat = "quorvane-snapshot";

// Writes one JSON document as it goes, on one line, so that a number or a
// text reads back exactly. (Lighter than building the document's tree
// first: the page carries this code.) Bytes that are no UTF-8 (which no
// reader lets in, but a writer must never fail on) are written as U+FFFD;
// a number that is not finite, as null.
class Writer {
public:
    const std::string& text() const { return out_; }

    // The comma comes before the bracket, for the item the bracket starts; first_ then spares the
    // first item inside. For [[1,2],[3,4]] the second inner '[' gets a comma and the 3 after it
    // gets none.
    Writer& open(char bracket) {
        comma();
        out_ += bracket;
        first_ = true;
        return *this;
    }
    // After a closed list or object the next sibling needs a comma, even when nothing was put
    // inside, so first_ is cleared here whatever it was.
    Writer& close(char bracket) {
        out_ += bracket;
        first_ = false;
        return *this;
    }
    // A key takes the comma of its pair, and first_ is set again so the value after the colon
    // takes none. key("a").value(1).key("b").value(2) gives "a":1,"b":2. Each key must be followed
    // by exactly one value, list or object.
    Writer& key(std::string_view k) {
        comma();
        out_ += stringText(k);
        out_ += ':';
        first_ = true;
        return *this;
    }
    Writer& value(std::string_view v) { return raw(stringText(v)); }
    Writer& value(const std::string& v) { return value(std::string_view(v)); }
    // Needed beside the bool overload: a plain C string converts to bool more readily than to a
    // string_view, and would be written as true.
    Writer& value(const char* v) { return value(std::string_view(v)); }
    Writer& value(bool v) { return raw(v ? "true" : "false"); }
    Writer& value(int v) { return raw(std::to_string(v)); }
    Writer& value(long v) { return raw(std::to_string(v)); }
    Writer& value(double v) { return raw(numberText(v)); }
    Writer& null() { return raw("null"); }
    template <class T>
    Writer& field(const char* k, const T& v) { return key(k).value(v); }
    // Each turn goes out as the text of core::text, which Reader::turns gives to core::parseTurn;
    // the two must stay each other's inverse.
    Writer& turns(const char* k, const std::vector<core::Turn>& list) {
        key(k).open('[');
        for (const core::Turn& t : list) value(core::text(t));
        return close(']');
    }

private:
    Writer& raw(std::string_view text) {
        comma();
        out_ += text;
        return *this;
    }
    void comma() {
        if (!first_) out_ += ',';
        first_ = false;
    }
    std::string out_;
    // True when the next item takes no comma: at the start, after an opening bracket and after a
    // key.
    bool first_ = true;
};

// Declared ahead because writeMemory calls it for the kept puzzles while it calls writeMemory
// itself. The nested calls pass no memory, so a snapshot inside a session holds no session of its
// own and the nesting stops there.
void writeSnapshot(Writer& w, const core::Snapshot& s, const session::Memory* memory = nullptr);

// A stage by its label, or null.
void writeStage(Writer& w, const char* key, const std::optional<core::Stage>& stage) {
    if (stage) w.field(key, std::string(core::stageDef(*stage).label));
    else w.key(key).null();
}

// Adds the "session" member to the snapshot object that writeSnapshot still has open, so it must
// run before that object's last bracket.
void writeMemory(Writer& w, const session::Memory& m) {
    auto snapshot = [&w](const std::optional<core::Snapshot>& s) {
        if (s) writeSnapshot(w, *s);
        else w.null();
    };
    w.key("session").open('{').key("kept").open('[');
    // An empty slot is written as null rather than left out: an entry's place in the list says
    // which slot it belongs to, and readMemory wants as many entries as there are slots.
    for (const auto& s : m.kept) snapshot(s);
    w.close(']').key("replaced");
    snapshot(m.replaced);
    writeStage(w, "continuing", m.continuing);
    writeStage(w, "daily", m.daily);
    const session::KeyState& k = m.keys;
    w.key("keys").open('{').field("shown", k.shown).field("focus", k.focus);
    writeStage(w, "stage", k.stage);
    w.field("row", k.row).field("column", k.column).field("columns", k.columns).close('}');
    w.field("hint_wanted", m.hintWanted).close('}');
}

// Writes the engine's state, then the puzzle, then the memory if one is given. The reader finds
// these members by name, so their order here is free, but the order inside the lists is kept and
// matters.
void writeSnapshot(Writer& w, const core::Snapshot& s, const session::Memory* memory) {
    const engine::EngineSnapshot& e = s.engine;
    w.open('{').field("format", std::string(kFormat)).field("version", core::kSnapshotVersion);
    w.field("frame", e.frame).field("room", e.room).field("next_id", e.nextId);
    w.key("global").open('{');
    // The same table drives the reading, so a field added to it is written and read with no change
    // here. Reading demands each one, so a snapshot written before the addition is refused unless
    // the reader is told otherwise.
    for (const core::StateField& f : core::kStateFields) w.field(f.name, s.state.*f.member);
    w.close('}').field("random", e.random);
    w.key("forced").open('[');
    // Each entry is a pair [value, tag], in the order the engine holds them.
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
            // The visit picks the value overload by the type the event holds, so a text, a flag
            // and a number each keep their JSON type. The reader has nothing else to tell them
            // apart by.
            std::visit([&w](const auto& x) { w.value(x); }, kv.second);
        }
        w.close('}');
    }
    w.close(']').key("instances").open('[');
    for (const engine::InstanceSnapshot& i : e.instances) {
        w.open('{').field("id", i.id).field("object", i.object).field("x", i.x).field("y", i.y).field("depth", i.depth);
        // No sprite is an empty name in memory and null in the file; Reader::text turns the null
        // back into an empty name. The image and speed are written either way, since the reader
        // asks for both.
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
        // No kind is written with an item: the reader takes one with a "text" member for a text
        // and any other for a sprite. A new kind of item needs a way to be told from these two.
        if (const auto* d = std::get_if<engine::SpriteDraw>(&item))
            w.field("sprite", d->sprite).field("image", d->image).field("x", d->x).field("y", d->y).field("instance", d->instance);
        else if (const auto* t = std::get_if<engine::TextDraw>(&item))
            w.field("text", t->text).field("x", t->x).field("y", t->y);
        w.close('}');
    }
    w.close(']');

    const core::Puzzle::History& p = s.puzzle;
    w.key("puzzle").open('{').field("running", p.running).field("assisted", p.assisted);
    // A par not known is written as null, not left out, because readPuzzle treats a missing "par"
    // as a fault.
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

// Besides being saved, this text is how keptTexts tells whether a puzzle changed, so the same
// snapshot must give the same text each time.
std::string snapshotText(const core::Snapshot& s, const session::Memory* memory) {
    Writer w;
    writeSnapshot(w, s, memory);
    return w.text();
}

namespace {

// A value in a message: a scalar as JSON writes it, quoted; a list or an
// object only named, as it may nest without end.
std::string shown(const Json& v) {
    switch (v.type()) {
        case JsonDoc::Type::Null: return quoted("null");
        case JsonDoc::Type::Bool: return quoted(v.boolean() ? "true" : "false");
        case JsonDoc::Type::Number: return quoted(numberText(v.number()));
        case JsonDoc::Type::String: return quoted(stringText(v.text()));
        // Json's own word for the kind of value, which keeps the message short however much the
        // list or object holds.
        default: return v.kind();
    }
}

// Reads a document field by field; the first fault is kept, with where it is.
class Reader {
public:
    // Empty as long as nothing failed; the functions that use a Reader return it as their message.
    std::string error;

    // Returns false so that a check can report and give up in one statement. A later call changes
    // nothing, so a caller may add a general message after a precise one and the precise one
    // stays.
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    // A missing member is a fault here. For a member that may be absent, callers ask find first
    // and come here only when it is there.
    std::optional<Json> member(const Json& obj, const char* key, const std::string& where) {
        if (!obj.isObject()) return fail(where, "is not an object"), std::nullopt;
        auto v = obj.find(key);
        if (!v) return fail(where, std::string("has no \"") + key + "\""), std::nullopt;
        return v;
    }
    // The range is checked in long long, before the cast to T, so a number too big for T cannot
    // wrap into a good one; lo and hi must themselves fit T. A "layout" of 12 with the range 0 to
    // 9 gives "puzzle.layout: 12 is out of range". On a fault out keeps its old value.
    template <class T>
    bool value(const Json& v, const std::string& where, T& out, long long lo, long long hi) {
        if (!v.integral()) return fail(where, "is not a whole number");
        const auto n = v.whole();
        if (!n || *n < lo || *n > hi)
            return fail(where, (n ? std::to_string(*n) + " is" : std::string("is")) + " out of range");
        out = T(*n);
        return true;
    }
    // The default range is that of int, so a wider target needs its own limit, as "frame" has.
    template <class T>
    bool whole(const Json& obj, const char* key, const std::string& where, T& out, long long lo = kIntMin,
               long long hi = kIntMax) {
        const auto v = member(obj, key, where);
        return v && value(*v, where + "." + key, out, lo, hi);
    }
    bool number(const Json& obj, const char* key, const std::string& where, double& out) {
        const auto v = member(obj, key, where);
        if (!v) return false;
        if (!v->isNumber() || !std::isfinite(v->number())) return fail(where + "." + key, "is not a number");
        out = v->number();
        return true;
    }
    bool flag(const Json& obj, const char* key, const std::string& where, bool& out) {
        const auto v = member(obj, key, where);
        if (!v) return false;
        if (!v->isBool()) return fail(where + "." + key, "is not true or false");
        out = v->boolean();
        return true;
    }
    // With nullable, null reads as the empty text, so the caller cannot tell it from "" and must
    // treat both as none.
    bool text(const Json& obj, const char* key, const std::string& where, std::string& out, bool nullable = false) {
        const auto v = member(obj, key, where);
        if (!v) return false;
        if (nullable && v->isNull()) return out.clear(), true;
        if (!v->isString()) return fail(where + "." + key, "is not a text");
        out = v->text();
        return true;
    }
    std::optional<Json> array(const Json& obj, const char* key, const std::string& where) {
        auto v = member(obj, key, where);
        if (v && !v->isArray()) return fail(where + "." + key, "is not a list"), std::nullopt;
        return v;
    }
    // Labels are matched exactly against core::kStages, the stages the writer takes its labels
    // from; out is set only on a match.
    bool stage(const Json& obj, const char* key, const std::string& where, core::Stage& out) {
        std::string label;
        if (!text(obj, key, where, label)) return false;
        for (const core::StageDef& s : core::kStages)
            if (label == s.label) return out = s.stage, true;
        return fail(where + "." + key, "\"" + label + "\" is not a stage");
    }
    // The size of the stage decides which turns exist, so the stage must be read before its turns.
    // One bad entry refuses the list, and out may then hold the turns before it.
    bool turns(const Json& obj, const char* key, const std::string& where, int size, std::vector<core::Turn>& out) {
        const auto list = array(obj, key, where);
        if (!list) return false;
        out.clear();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json t = (*list)[i];
            const auto turn = t.isString() ? core::parseTurn(t.text(), size) : std::nullopt;
            if (!turn) return fail(where + "." + key, shown(t) + " is not a turn of the stage");
            out.push_back(*turn);
        }
        return true;
    }

    static constexpr long long kIntMin = std::numeric_limits<int>::min();
    static constexpr long long kIntMax = std::numeric_limits<int>::max();
};

// Fills h as it goes, so after a fault h is half read; readSnapshot passes a local of its own and
// drops it then. The checks are chained with ||, so the first that fails ends the reading.
bool readPuzzle(Reader& r, const Json& p, core::Puzzle::History& h) {
    const std::string at = "puzzle";
    if (!r.flag(p, "running", at, h.running) || !r.flag(p, "assisted", at, h.assisted) ||
        !r.whole(p, "layout", at, h.layout, 0, 9) || !r.whole(p, "pattern", at, h.pattern, 0, 4) ||
        !r.stage(p, "stage", at, h.stage))
        return false;
    const int size = core::stageDef(h.stage).size;
    if (!r.turns(p, "done", at, size, h.done) || !r.turns(p, "undone", at, size, h.undone)) return false;
    // The moves may count more turns than undo keeps; without the field, the turns kept.
    h.moves = int(h.done.size());
    // With 3 turns in "done", a missing "moves" gives 3, a "moves" of 5 is taken and one of 2 is
    // refused, as the count can't be below the turns kept.
    if (p.find("moves") && !r.whole(p, "moves", at, h.moves, int(h.done.size()), core::kMaxCount)) return false;
    // The turns a restart took back, which an undo brings back: all undone.
    h.restartTook = 0;
    // A restart can't have taken back more turns than can be brought back: with 4 turns in
    // "undone", 4 is the highest value taken.
    if (p.find("restart_took") && !r.whole(p, "restart_took", at, h.restartTook, 0, int(h.undone.size())))
        return false;
    const auto par = r.member(p, "par", at);
    if (!par) return false;
    if (par->isNull()) {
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
        // The hint must be a turn of this same stage, as the turns in "done" must; null and the
        // empty text both leave no hint.
        h.hint = core::parseTurn(hint, size);
        if (!h.hint) return r.fail(at + ".hint", "\"" + hint + "\" is not a turn of the stage");
    }
    const auto win = r.member(p, "last_win", at);
    if (!win) return false;
    h.lastWin.reset();
    if (!win->isNull()) {
        const std::string w = at + ".last_win";
        core::WinSummary s;
        // Fetched ahead of the chain below, which tests it last. If "par" is missing, that fault
        // is recorded first and stays the message, even when another field is wrong as well.
        const auto par = r.member(*win, "par", w);
        if (!r.stage(*win, "stage", w, s.stage) || !r.whole(*win, "seconds", w, s.seconds, 0, core::kMaxCount) ||
            !r.whole(*win, "moves", w, s.moves, 0, core::kMaxCount) || !r.flag(*win, "best_time", w, s.bestTime) ||
            !r.flag(*win, "fewest_moves", w, s.fewestMoves) || !r.flag(*win, "par_proved", w, s.parProved) ||
            !r.flag(*win, "in_par", w, s.inPar) || !r.flag(*win, "assisted", w, s.assisted) || !par)
            return false;
        // Null leaves s.par unset, which is how the writer puts a win without a par.
        if (!par->isNull()) {
            int v = 0;
            if (!r.value(*par, w + ".par", v, 0, 1000)) return false;
            s.par = v;
        }
        h.lastWin = s;
    }
    return true;
}

// Reads one entry of "instances"; at is its place, such as "instances[2]", so a fault names the
// very entry and field. Positions and depth must lie within engine::kMaxCoordinate on either side
// of zero, and ids start at 1.
bool readInstance(Reader& r, const Json& i, const std::string& at, engine::InstanceSnapshot& out) {
    constexpr int far = engine::kMaxCoordinate;
    if (!r.whole(i, "id", at, out.id, 1) || !r.text(i, "object", at, out.object) ||
        !r.whole(i, "x", at, out.x, -far, far) || !r.whole(i, "y", at, out.y, -far, far) ||
        !r.whole(i, "depth", at, out.depth, -far, far) ||
        !r.text(i, "sprite", at, out.sprite.name, true) || !r.number(i, "image", at, out.sprite.image) ||
        !r.number(i, "speed", at, out.sprite.speed))
        return false;
    const auto alarm = r.array(i, "alarm", at);
    if (!alarm) return false;
    // Checked before the loop asks for entries 0 and 1; the writer puts exactly these two.
    if (alarm->size() != 2) return r.fail(at + ".alarm", "must hold two alarms");
    for (int a = 0; a < 2; ++a)
        if (!r.value((*alarm)[std::size_t(a)], at + ".alarm[" + std::to_string(a) + "]", out.alarm[a], -1,
                     engine::kMaxAlarmFrames))
            return false;
    const auto fields = r.member(i, "fields", at);
    if (!fields) return false;
    if (!fields->isObject()) return r.fail(at + ".fields", "is not an object");
    out.fields.clear();
    // Field names are not checked against any list, only their values: the pairs are kept by name,
    // in the order of the document.
    for (std::size_t k = 0; k < fields->size(); ++k) {
        const std::string name = fields->key(k);
        int v = 0;
        if (!r.value(fields->member(k), at + ".fields." + name, v, -engine::kMaxCoordinate, engine::kMaxCoordinate))
            return false;
        out.fields.emplace_back(name, v);
    }
    return true;
}

}  // namespace

namespace {

// Declared ahead because the two call each other: this one reads the memory, and readMemory reads
// each kept puzzle with this one. It passes no memory there, so a "session" inside a kept puzzle
// is ignored and the recursion ends one level down.
std::optional<std::string> readSnapshot(const Json& doc, core::Snapshot& out, session::Memory* memory = nullptr);

// A stage by its label, or null.
bool readStage(Reader& r, const Json& obj, const char* key, const std::string& where, std::optional<core::Stage>& out) {
    // Looked up once here to tell null from a label, then again by Reader::stage, which checks the
    // label. A missing member is a fault, not a null.
    const auto v = r.member(obj, key, where);
    if (!v) return false;
    out.reset();
    if (v->isNull()) return true;
    core::Stage s;
    if (!r.stage(obj, key, where, s)) return false;
    out = s;
    return true;
}

// The session's part of a snapshot; a snapshot without one has a fresh session.
std::optional<std::string> readMemory(const Json& doc, session::Memory& m) {
    Reader r;
    const std::string at = "session";
    const auto kept = r.array(doc, "kept", at);
    if (!kept) return r.error;
    // Must come before the loop below, which takes one entry for each slot of m.kept.
    if (kept->size() != m.kept.size()) return "session.kept: must hold one entry for each stage";
    // Puts the place in front of the inner message, so a fault in the second kept puzzle reads
    // "session.kept[1]: snapshot.frame: is not a whole number". Null leaves the slot empty.
    auto snapshot = [](const Json& j, std::optional<core::Snapshot>& out, const std::string& where)
        -> std::optional<std::string> {
        out.reset();
        if (j.isNull()) return std::nullopt;
        core::Snapshot s;
        if (auto e = readSnapshot(j, s)) return where + ": " + *e;
        out = std::move(s);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < m.kept.size(); ++i)
        if (auto e = snapshot((*kept)[i], m.kept[i], at + ".kept[" + std::to_string(i) + "]")) return e;
    const auto replaced = r.member(doc, "replaced", at);
    if (!replaced) return r.error;
    if (auto e = snapshot(*replaced, m.replaced, at + ".replaced")) return e;
    if (!readStage(r, doc, "continuing", at, m.continuing)) return r.error;
    // Snapshots from before the daily have no "daily": none is on its way.
    m.daily.reset();
    // Asked for with find first, as readStage would fault a missing member; null and no member
    // both end as no stage.
    if (doc.find("daily") && !readStage(r, doc, "daily", at, m.daily)) return r.error;
    const auto keys = r.member(doc, "keys", at);
    session::KeyState& k = m.keys;
    if (!keys || !r.flag(*keys, "shown", at + ".keys", k.shown) || !r.text(*keys, "focus", at + ".keys", k.focus) ||
        !readStage(r, *keys, "stage", at + ".keys", k.stage) || !r.whole(*keys, "row", at + ".keys", k.row, 1, 5) ||
        !r.whole(*keys, "column", at + ".keys", k.column, 1, 5) || !r.flag(*keys, "columns", at + ".keys", k.columns))
        return r.error;
    // Counted in bytes: 64 still pass, 65 do not. Only the length is checked here, not whether a
    // control has that name.
    if (k.focus.size() > 64) return "session.keys.focus: is longer than any control's name";
    if (!r.flag(doc, "hint_wanted", at, m.hintWanted)) return r.error;
    return std::nullopt;
}

// Gives nothing when it works, else the message. The new snapshot is built in s, so out and
// *memory keep what they held after any fault.
std::optional<std::string> readSnapshot(const Json& doc, core::Snapshot& out, session::Memory* memory) {
    if (!doc.isObject()) return "the snapshot is not a JSON object";
    Reader r;
    std::string format;
    if (!r.text(doc, "format", "snapshot", format)) return r.error;
    if (format != kFormat) return "not a snapshot of this game (format \"" + format + "\")";
    int version = 0;
    if (!r.whole(doc, "version", "snapshot", version)) return r.error;
    // Checked before the other fields, so a snapshot of another version is refused for its version
    // and not for the first field that differs.
    if (version != core::kSnapshotVersion)
        return "the snapshot is of version " + std::to_string(version) + "; this game reads version " +
               std::to_string(core::kSnapshotVersion) + " only";

    core::Snapshot s;
    engine::EngineSnapshot& e = s.engine;
    const std::string at = "snapshot";
    // The frame counter is a long, so its upper limit is given; the default would refuse frames
    // past the largest int.
    if (!r.whole(doc, "frame", at, e.frame, 0, std::numeric_limits<long>::max()) || !r.text(doc, "room", at, e.room) ||
        !r.whole(doc, "next_id", at, e.nextId, 1) || !r.text(doc, "random", at, e.random))
        return r.error;
    const auto global = r.member(doc, "global", at);
    if (!global) return r.error;
    for (const core::StateField& f : core::kStateFields)
        if (!r.whole(*global, f.name, "global", s.state.*f.member)) return r.error;

    const auto forced = r.array(doc, "forced", at);
    if (!forced) return r.error;
    for (std::size_t i = 0; i < forced->size(); ++i) {
        const Json f = (*forced)[i];
        int v = 0, tag = 0;
        // The shape is tested first, so f[0] and f[1] are asked for only in a list of two. If a
        // number is at fault, value has already recorded that and the general message is dropped;
        // it shows only for a wrong shape.
        if (!f.isArray() || f.size() != 2 || !r.value(f[0], "forced", v, Reader::kIntMin, Reader::kIntMax) ||
            !r.value(f[1], "forced", tag, Reader::kIntMin, Reader::kIntMax))
            return r.fail("forced", "each must be a value and its tag"), r.error;
        e.forced.emplace_back(v, tag);
    }
    const auto pointers = r.array(doc, "pointers", at);
    if (!pointers) return r.error;
    for (std::size_t i = 0; i < pointers->size(); ++i) {
        const Json p = (*pointers)[i];
        std::string kind;
        engine::PointerEvent pe{engine::PointerKind::Press, {}};
        if (!r.text(p, "kind", "pointers", kind) ||
            !r.whole(p, "x", "pointers", pe.at.x, -engine::kMaxCoordinate, engine::kMaxCoordinate) ||
            !r.whole(p, "y", "pointers", pe.at.y, -engine::kMaxCoordinate, engine::kMaxCoordinate))
            return r.error;
        // Without this test any other word would be taken for a release by the next line.
        if (kind != "press" && kind != "release") return "pointers: \"" + kind + "\" is not press or release";
        pe.kind = kind == "press" ? engine::PointerKind::Press : engine::PointerKind::Release;
        e.pointers.push_back(pe);
    }
    const auto events = r.array(doc, "events", at);
    if (!events) return r.error;
    for (std::size_t i = 0; i < events->size(); ++i) {
        const Json ev = (*events)[i];
        if (!ev.isObject()) return "events: each must be an object";
        engine::ServiceEvent se;
        for (std::size_t k = 0; k < ev.size(); ++k) {
            const std::string key = ev.key(k);
            const Json v = ev.member(k);
            // The JSON type alone decides what the event holds. Null, a list or an object has no
            // counterpart in an event and refuses the snapshot.
            if (v.isString()) se.set(key, v.text());
            else if (v.isBool()) se.set(key, v.boolean());
            else if (v.isNumber() && std::isfinite(v.number())) se.set(key, v.number());
            else return "events: \"" + key + "\" is not a text, a flag or a number";
        }
        e.events.push_back(std::move(se));
    }

    const auto instances = r.array(doc, "instances", at);
    if (!instances) return r.error;
    for (std::size_t k = 0; k < instances->size(); ++k) {
        engine::InstanceSnapshot is;
        if (!readInstance(r, (*instances)[k], "instances[" + std::to_string(k) + "]", is)) return r.error;
        e.instances.push_back(std::move(is));
    }
    const auto drawn = r.array(doc, "drawn", at);
    if (!drawn) return r.error;
    for (std::size_t i = 0; i < drawn->size(); ++i) {
        const Json d = (*drawn)[i];
        // Mirrors the writer, which names no kind: "text" is looked for first, so an item with
        // both members would be read as a text.
        if (d.find("text")) {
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
    const auto puzzle = r.member(doc, "puzzle", at);
    if (!puzzle || !readPuzzle(r, *puzzle, s.puzzle)) return r.error;
    // A caller that passes no memory gets no check of "session" at all. One that does gets a fresh
    // Memory when the member is absent, replacing whatever it held before.
    if (memory) {
        session::Memory m;
        if (const auto part = doc.find("session"))
            if (auto e = readMemory(*part, m)) return e;
        *memory = std::move(m);
    }
    out = std::move(s);
    return std::nullopt;
}

// The document of a snapshot's (or a session's) text, or what is wrong with it.
std::unique_ptr<JsonDoc> parseDocument(std::string_view text, std::string& error) {
    // Null comes back exactly when error was set. Empty and oversized texts are turned away before
    // the parser runs, so the work and memory of parsing stay bounded; a text of just
    // kMaxSnapshotBytes is still parsed.
    if (text.empty()) return error = "the snapshot is empty", nullptr;
    if (text.size() > kMaxSnapshotBytes)
        return error = "the snapshot is " + std::to_string(text.size()) + " bytes, more than a snapshot can be", nullptr;
    std::unique_ptr<JsonDoc> doc = parseJson(text);
    if (!doc) error = "the snapshot is not JSON (cut short, or not a snapshot)";
    return doc;
}

constexpr const char* kSessionFormat = "quorvane-session";

}  // namespace

// The memory argument is handed on as it is, so a null one skips the session's part. A snapshot
// carrying that part can therefore still be read for its puzzle alone.
std::optional<std::string> parseSnapshot(std::string_view text, core::Snapshot& out, session::Memory* memory) {
    std::string error;
    const std::unique_ptr<JsonDoc> doc = parseDocument(text, error);
    if (!doc) return error;
    return readSnapshot(Json(*doc, doc->root()), out, memory);
}

// Each puzzle is a whole snapshot with its own format and version, which parseSession checks again
// one by one. No memory is written with them, and the text ends without a line break;
// SessionFile::save adds one.
std::string sessionText(const std::vector<core::Snapshot>& puzzles) {
    Writer w;
    w.open('{').field("format", std::string(kSessionFormat)).field("version", core::kSnapshotVersion);
    w.key("puzzles").open('[');
    for (const core::Snapshot& s : puzzles) writeSnapshot(w, s);
    w.close(']').close('}');
    return w.text();
}

std::optional<std::string> parseSession(std::string_view text, std::vector<core::Snapshot>& out) {
    std::string error;
    const std::unique_ptr<JsonDoc> doc = parseDocument(text, error);
    if (!doc) return error;
    const Json root(*doc, doc->root());
    // Any shape is read without throwing: a format or version of another
    // type is simply not this game's.
    const auto format = root.find("format");
    if (!format || !format->isString() || format->text() != kSessionFormat) return "not a session of this game";
    // Of any spelling of the number (1, 1.0, 1e0): JSON has but one kind.
    const auto version = root.find("version");
    // A missing version is told as "none", and one of another type is shown as it stands in the
    // file.
    if (!version || !version->isNumber() || version->number() != core::kSnapshotVersion)
        return "the session is of version " + (version ? shown(*version) : std::string("none")) +
               "; this game reads version " + std::to_string(core::kSnapshotVersion) + " only";
    const auto list = root.find("puzzles");
    if (!list || !list->isArray()) return "the session holds no list of puzzles";
    std::vector<core::Snapshot> puzzles;
    for (std::size_t i = 0; i < list->size(); ++i) {
        core::Snapshot s;
        // One bad puzzle refuses the whole session: out is replaced only after the last has been
        // read, so the caller never gets part of a list. An empty list is good and gives no
        // puzzles.
        if (auto e = readSnapshot((*list)[i], s)) return e;
        puzzles.push_back(std::move(s));
    }
    out = std::move(puzzles);
    return std::nullopt;
}

// The text is read and checked in full before the game is touched, so a fault in it leaves the
// game as it was. The session's part is not asked for; scope goes on to core::restoreSnapshot,
// which may still refuse.
std::optional<std::string> loadSnapshot(core::Game& game, std::string_view text, engine::RestoreScope scope) {
    core::Snapshot s;
    if (auto e = parseSnapshot(text, s)) return e;
    return core::restoreSnapshot(game, s, scope);
}

// One text for each stage, at the index of the stage's number; a stage without a puzzle keeps an
// empty one. If two puzzles share a stage the later wins. SessionFile compares these arrays to see
// what changed, so a puzzle only on the second stage gives a text at index 1 and two empty ones.
std::array<std::string, 3> keptTexts(const std::vector<core::Snapshot>& puzzles) {
    std::array<std::string, 3> out;
    for (const core::Snapshot& p : puzzles) {
        const auto stage = static_cast<std::size_t>(p.puzzle.stage);
        if (stage < out.size()) out[stage] = snapshotText(p);
    }
    return out;
}

}  // namespace platform
