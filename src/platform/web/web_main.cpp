// The browser game: the game's session driven from each animation frame,
// its picture, sounds and words handed to the page's script (web/game.js),
// touch, mouse and keys taken from emscripten's html5 events.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/local_service.hpp"
#include "engine/geometry.hpp"
#include "game/quorvane.hpp"
#include "platform/shared/records_json.hpp"
#include "platform/shared/snapshot_json.hpp"
#include "platform/shared/state_json.hpp"
#include "platform/shared/text.hpp"
#include "present/ad_standin.hpp"
#include "platform/shared/session_file.hpp"
#include "session/session.hpp"

namespace {

using json = nlohmann::ordered_json;  // one kind of JSON value in the page: its code comes once

constexpr const char* kCanvas = "#canvas";

struct WebGame {
    explicit WebGame(ads::LocalService::Mode mode) : ads(mode) {}
    ads::LocalService ads;
    game::Quorvane game{ads};
    std::unique_ptr<session::Session> session;  // from the start on
    bool keepRecords = true;  // false for records of a newer version, or a bad entry that could not be kept aside
    int shortcut = -1;        // the stage a shortcut opens, once the menu shows; -1: none
    session::RecordsKeeper keeper;  // the stored records as this page last read or wrote them
    platform::Saved mine;     // the session's records and sound setting, as last taken
    bool unsaved = false;     // a read or a write failed: said on the menu
    bool noteShown = false;
    bool persistAsked = false;
    bool keepSession = false;  // true once the stored puzzles were read (not when they could not be)
    session::KeptTexts sessionBase;  // this tab's puzzles as it last read or wrote them
    bool drawnOnce = false;
};
std::unique_ptr<WebGame> web;

// --- the page's side ---------------------------------------------------------

// A line on the console's warnings (emscripten_log would bring its stack
// trace code into the page).
EM_JS(void, js_warn, (const char* text), { console.warn(UTF8ToString(text)); });
void warn(const std::string& text) { js_warn(text.c_str()); }

// Input came by a call rather than a page event: the loop looks in at the next frame.
EM_JS(void, js_wake, (), { Quorvane.wake(); });
EM_JS(void, js_draw, (const char* picture), { Quorvane.draw(JSON.parse(UTF8ToString(picture))); });
EM_JS(void, js_play, (const char* name), { Quorvane.play(UTF8ToString(name)); });
EM_JS(void, js_vibrate, (), { Quorvane.vibrate(); });
EM_JS(void, js_announce, (const char* text), { Quorvane.announce(UTF8ToString(text)); });
// A won puzzle's line: to the system's share sheet where there is one, else
// to the clipboard (1: copied).
EM_JS(int, js_share, (const char* text), { return Quorvane.share(UTF8ToString(text)); });
// The game's own address, as a friend would open it: no query, no fragment.
EM_JS(char*, js_address, (), {
    const a = location.protocol === "https:" || location.protocol === "http:" ? location.origin + location.pathname : "";
    const n = lengthBytesUTF8(a) + 1, p = _malloc(n);
    stringToUTF8(a, p, n);
    return p;
});
// The stand-in ad service's mode from the page's address: ?ads=fail or
// ?ads=off, as the window's --ads (every load succeeds otherwise).
EM_JS(int, js_ads_mode, (), {
    const m = new URLSearchParams(location.search).get("ads");
    return m === "off" ? 2 : m === "fail" ? 1 : 0;
});
// The stage an installed app's shortcut opens (?stage=4x4), by its place in
// the stage table; -1: none, the menu as always.
EM_JS(int, js_shortcut_stage, (), {
    return ["3x3", "4x4", "5x5"].indexOf(new URLSearchParams(location.search).get("stage"));
});
// The records in the page's localStorage (the records file's JSON under
// one key), read and written by the page's script; see syncRecords().
// js_read_records: 0 nothing stored, 1 an entry is held for the game to
// take, 2 the read failed, 3 the entry is larger than any records.
EM_JS(int, js_read_records, (), { return Quorvane.readRecords(); });
// The held entry, copied onto the heap by its length: never through the
// stack, however long it is.
EM_JS(int, js_held_records_length, (), { return lengthBytesUTF8(Quorvane.heldRecords()); });
EM_JS(void, js_held_records_copy, (char* out, int size), { stringToUTF8(Quorvane.heldRecords(), out, size); });
EM_JS(int, js_keep_bad_records, (), { return Quorvane.keepBadRecords() ? 1 : 0; });
EM_JS(int, js_write_records, (const char* text), { return Quorvane.writeRecords(UTF8ToString(text)) ? 1 : 0; });
EM_JS(void, js_sync_records_soon, (), { Quorvane.syncRecordsSoon(); });
EM_JS(void, js_persist_storage, (), { Quorvane.persistStorage(); });
EM_JS(void, js_records_note, (int shown), { Quorvane.recordsNote(shown); });
// The puzzles in progress, likewise under one key: -1 when storage could not
// be read (nothing is then written over it), else the stored entry's length
// in UTF-8 bytes (0: none), held for js_held_session_copy. Text of any size
// crosses on the heap, never on the stack.
EM_JS(int, js_read_session, (), {
    const text = Quorvane.loadSession();
    if (text === false) return -1;
    Module.qvSession = text === null ? "" : text;
    return lengthBytesUTF8(Module.qvSession);
});
EM_JS(void, js_held_session_copy, (char* out, int size), {
    stringToUTF8(Module.qvSession, out, size);
    Module.qvSession = "";
});
// An empty text: nothing to continue, the key goes.
EM_JS(void, js_save_session, (const char* text), { Quorvane.saveSession(UTF8ToString(text)); });
// The phone's safe-area insets (a notch, rounded corners, the home bar), in
// CSS pixels.
EM_JS(double, js_safe_inset, (int side), { return Quorvane.safeInset(side); });
present::Insets safeInsets() { return {js_safe_inset(3), js_safe_inset(0), js_safe_inset(1), js_safe_inset(2)}; }

// What the session draws over the picture, in CSS pixels.
json overJson(const session::Session& session) {
    json out = json::array();
    for (const present::AdItem& item : session.overPicture()) {
        if (const auto* p = std::get_if<present::Panel>(&item))
            out.push_back({{"r", {p->x, p->y, p->w, p->h}}, {"rgba", p->rgba}});
        else if (const auto* l = std::get_if<present::Label>(&item))
            out.push_back({{"t", l->text}, {"x", l->x}, {"y", l->y}, {"size", l->size}});
    }
    return out;
}

// The picture as JSON: its items, where the room stands (scale and offsets,
// in CSS pixels) and the room area to redraw (none: all).
std::string pictureJson(const present::Picture& picture, const present::Layout& layout,
                        const std::optional<present::Clip>& area) {
    auto clip = [](const present::Clip& c) { return json::array({c.left, c.top, c.right, c.bottom}); };
    const engine::Catalogue& catalogue = web->game.catalogue;
    json items = json::array();
    for (const present::Item& item : picture) {
        json j;
        if (const auto* s = std::get_if<present::Sprite>(&item)) {
            j = {{"s", s->sprite}, {"i", s->image}, {"x", s->x}, {"y", s->y}};
            if (s->clip) j["c"] = clip(*s->clip);
            if (s->fill) j["f"] = true;
            if (s->tint) j["k"] = s->tint;
            if (s->glow) j["g"] = s->glow;
        } else if (const auto* t = std::get_if<engine::TextDraw>(&item)) {
            j = {{"t", t->text}, {"x", t->x}, {"y", t->y}};
        } else if (const auto* f = std::get_if<present::Frame>(&item)) {
            j = {{"o", clip(f->box)}, {"st", f->style}};
        }
        // The view it is drawn through: 0 the board's (or the room's), n the layout's slot n - 1.
        if (const int slot = layout.slotOf(item, catalogue); slot >= 0) j["v"] = slot + 1;
        items.push_back(std::move(j));
    }
    json views = json::array({{layout.base.scale, layout.base.offsetX, layout.base.offsetY}});
    json regions = json::array();
    for (const present::Slot& s : layout.slots) {
        views.push_back({s.view.scale, s.view.offsetX, s.view.offsetY});
        regions.push_back(clip(s.room));
    }
    // The controls, for the page's own buttons over them (keyboard and
    // screen reader), in CSS pixels; each covers the control's touch target.
    json controls = json::array();
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    for (const present::Control& c : area ? std::vector<present::Control>{} : web->session->controls()) {
        if (web->session->overlay()) {  // the overlay's close control, where the stand-in draws it
            const present::Panel p = present::adCloseButton(w, safeInsets().top, safeInsets().right);
            controls.push_back({{"id", c.id}, {"label", c.label}, {"r", {p.x, p.y, p.w, p.h}}});
            continue;
        }
        const present::Clip t = web->session->target(c);
        controls.push_back(
            {{"id", c.id}, {"label", c.label}, {"r", {t.left, t.top, t.right - t.left, t.bottom - t.top}}});
    }
    json out = {{"items", std::move(items)},
                {"views", std::move(views)},
                {"regions", std::move(regions)},
                {"area", nullptr},
                {"ads", overJson(*web->session)}};
    if (area) out["area"] = clip(*area);
    // Controls change only with a whole picture (a new draw list or new looks).
    else out["controls"] = std::move(controls),
         out["stage"] = core::stageOfRoom(web->game.engine.room()) != nullptr && !web->session->overlay(),
         out["room"] = web->session->overlay() ? std::string("overlay") : web->game.engine.room();
    return out.dump();
}

// --- input ---------------------------------------------------------------------

// The page as the session's screen: the canvas fills it, and the phone's
// safe area is kept clear (the backdrop still reaches every edge).
void updateScreen() {
    present::Screen screen;
    emscripten_get_element_css_size(kCanvas, &screen.width, &screen.height);
    screen.safe = safeInsets();
    web->session->setScreen(screen);
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    updateScreen();
    web->drawnOnce = false;  // draw the whole page again
    return EM_FALSE;
}

// The press is taken on the canvas; moves and the release on the window,
// so a drag that leaves the page is still followed and released.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    session::Session& s = *web->session;
    const double now = emscripten_get_now();
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        const bool held = e->buttons & 1;
        s.move(e->clientX, e->clientY, held, now);
        return held ? EM_TRUE : EM_FALSE;
    }
    if (e->button != 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) s.press(e->clientX, e->clientY, now);
    else s.release(e->clientX, e->clientY, now);
    return EM_TRUE;
}

// One finger is the pointer; returning true keeps the browser from making
// mouse events of the touch and from scrolling.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    session::Session& s = *web->session;
    const double now = emscripten_get_now();
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        s.lost(now);
        return EM_TRUE;
    }
    // The touches on the screen now: a finger the session follows that is
    // not among them ended without a touchend.
    bool trackedGone = s.finger().has_value();
    for (int i = 0; i < e->numTouches; ++i)
        if (s.finger() == e->touches[i].identifier) trackedGone = false;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            s.fingerDown(t.identifier, t.clientX, t.clientY, now, trackedGone);
            trackedGone = false;  // the new touch, if any, is the one followed now
        }
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) s.fingerMove(t.identifier, t.clientX, t.clientY, now);
        else s.fingerUp(t.identifier, t.clientX, t.clientY, now);
    }
    return EM_TRUE;
}

// The stored puzzles' text: none when nothing is stored, false when storage
// could not be read.
std::optional<std::string> storedSession(bool& readable) {
    const int length = js_read_session();
    readable = length >= 0;
    if (length <= 0) return std::nullopt;
    std::string text(std::size_t(length) + 1, '\0');
    js_held_session_copy(text.data(), length + 1);
    text.resize(std::size_t(length));
    return text;
}

// Keeps the puzzles in progress now (between frames), as the window's
// session file does: read what is stored (another tab may have kept a
// puzzle since), change only the stages this tab changed, write, all in
// one go, so a hidden page that is going away still gets it done. A tab
// that changed nothing writes nothing.
[[gnu::noinline]] void saveSession() {
    WebGame& w = *web;
    w.session->puzzlesKept();
    if (!w.keepSession) return;
    const std::vector<core::Snapshot> puzzles = w.session->puzzlesToKeep();
    const session::KeptTexts mine = platform::keptTexts(puzzles);
    if (mine == w.sessionBase) return;
    bool readable = false;
    const std::optional<std::string> text = storedSession(readable);
    if (!readable) return;  // never written over what could not be read
    std::vector<core::Snapshot> stored;
    if (text && platform::parseSession(*text, stored)) stored.clear();  // a bad one is written over, as a load drops it
    const std::vector<core::Snapshot> keep = *session::mergeKept(stored, puzzles, w.sessionBase, mine);
    js_save_session(keep.empty() ? "" : platform::sessionText(keep).c_str());
    w.sessionBase = mine;
}

// A page that is hidden (another tab, another app) never gets the end of
// a gesture under way, and may be discarded before it is shown again: the
// puzzle in progress is kept now.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden) {
        web->session->lost(emscripten_get_now());
        saveSession();
    }
    return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
    web->session->lost(emscripten_get_now());
    return EM_FALSE;
}

// The session's name of a key, from the page's (Tab stays the page's own:
// it moves among the page's buttons).
std::string keyName(const std::string& key) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"ArrowLeft", "left"}, {"ArrowRight", "right"}, {"ArrowUp", "up"}, {"ArrowDown", "down"},
        {"Enter", "enter"},    {" ", "space"},          {"Escape", "escape"}};
    for (const auto& [page, name] : kNames)
        if (key == page) return name;
    if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0])))
        return std::string(1, char(std::tolower(static_cast<unsigned char>(key[0]))));
    return {};
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (e->repeat) return EM_FALSE;
    const auto k = session::keyNamed(keyName(e->key), e->shiftKey, e->ctrlKey);
    if (!k) return EM_FALSE;
    return web->session->key(*k, emscripten_get_now()) ? EM_TRUE : EM_FALSE;
}

// --- the loop ------------------------------------------------------------------

// One look in: the frames due, then a picture when it changed. While
// something moves the picture is drawn each animation frame, and only the
// lines of the board that move (and once more after, to leave them in
// place). Gives the milliseconds until the page must look in again: 0 for
// the next animation frame, infinity for none until input comes.
double tick() {
    WebGame& w = *web;
    session::Session& s = *w.session;
    const double now = emscripten_get_now();
    s.advance(now);
    // Until the game's first frame has drawn it, the page's own first
    // picture of the splash stands: a picture before it would be the bare frame.
    if (w.game.engine.frame() == 0) return 0;
    // Opened by a shortcut: its stage's card is pressed as soon as the menu shows.
    if (w.shortcut >= 0 && w.game.engine.room() == "menu_room") {
        s.pressControl(std::string("stage-") + core::kStages[std::size_t(w.shortcut)].label, now, false);
        w.shortcut = -1;
    }
    const session::Redraw r = s.redraw(now);
    if (r.needed || !w.drawnOnce) {
        const bool whole = !w.drawnOnce || r.whole || r.list;
        const std::optional<present::Clip> area = whole ? std::nullopt : r.area;
        const present::Picture picture = s.picture(now);
        js_draw(pictureJson(picture, s.layout(), area).c_str());
        w.drawnOnce = true;
    }
    if (w.keepRecords)
        if (const auto keep = s.takeSave()) {
            w.mine = *keep;
            js_sync_records_soon();  // under the records' lock, shared by every tab
        }
    const bool note = w.unsaved && w.game.engine.room() == "menu_room";
    if (note != w.noteShown) {
        w.noteShown = note;
        js_records_note(note);
    }
    // A turn (or a START, a win, a stage left) is kept within 10 s.
    if (s.puzzlesDue(now)) saveSession();
    // Something on its way, or a hint's search in slices: the next frame.
    const session::Redraw again = s.redraw(now);
    if (again.moving || s.busy()) return 0;
    double until = s.untilNextMs(now);
    if (const double due = s.untilPuzzlesDueMs(now); due >= 0) until = std::min(until, due);
    return until;
}

// The page's records in localStorage, by the records file's rules: a read
// that fails is never taken as empty (nothing is written until one
// succeeds), a broken entry is kept aside under a key of its own, and one
// of a newer version, or one that cannot be kept aside, is never written over.
class PageRecords : public session::RecordsStore {
public:
    Found read(platform::Saved& out) override {
        WebGame& w = *web;
        const int read = js_read_records();
        if (read == 2) {  // said by the page, once
            w.unsaved = true;
            return Found::Stop;
        }
        if (read == 0) return Found::Fresh;
        platform::ParsedRecords parsed;
        if (read == 3) {
            parsed.why = "larger than any records";
        } else {
            const int size = js_held_records_length() + 1;
            std::string text(std::size_t(size), '\0');
            js_held_records_copy(text.data(), size);
            text.resize(std::size_t(size - 1));
            parsed = platform::parseRecords(text);
        }
        if (parsed.status == platform::ParsedRecords::Ok) {
            out = parsed.saved;
            return Found::Ok;
        }
        if (parsed.status == platform::ParsedRecords::Newer) {
            w.keepRecords = false;
            warn("quorvane: the stored records are of a newer version; not saving");
            return Found::Stop;
        }
        if (js_keep_bad_records()) {
            warn("quorvane: the stored records could not be read (" + parsed.why + "); kept aside");
            return Found::Fresh;
        }
        // Never written over: what cannot be copied stays as it is, and the
        // menu says that nothing is saved.
        w.keepRecords = false;
        w.unsaved = true;
        warn("quorvane: the stored records could not be read (" + parsed.why + ") nor kept aside; not saving");
        return Found::Stop;
    }
    bool write(const platform::Saved& saved) override {
        if (js_write_records(platform::recordsJson(saved).c_str()) != 0) return true;
        web->unsaved = true;  // the page says so once; the next change tries again
        return false;
    }
};

// Brings the stored records and this page's together by the keeper's one
// way, and shows another tab's wins or setting here too. Called under the
// records' lock (navigator.locks, where the browser has it), at the start
// and after each change, and when another tab wrote.
void syncRecords() {
    WebGame& w = *web;
    if (!w.keepRecords) return;
    if (const auto keep = w.session->takeSave()) w.mine = *keep;  // nothing taken is left out
    static PageRecords store;
    const std::optional<platform::Saved> merged = w.keeper.sync(store, w.mine);
    if (!merged) return;
    const platform::Saved shown = w.keeper.adopt(*merged, w.mine, w.mine);
    if (shown != w.mine) {  // another tab's wins or setting: shown here too
        w.session->load(shown);
        w.mine = shown;
        w.drawnOnce = false;
    }
    if (!w.persistAsked) {
        bool won = false;
        for (const core::Record& r : merged->records) won = won || r.solved > 0;
        if (won) js_persist_storage(), w.persistAsked = true;  // a first win: worth keeping through a cleanup
    }
}

}  // namespace

// The stored puzzles in progress, at the start: false when storage could not
// be read. One of another version, or of any other shape or size, is dropped
// with one line.
bool loadSession() {
    bool readable = false;
    const std::optional<std::string> text = storedSession(readable);
    if (!text) return readable;
    std::vector<core::Snapshot> puzzles;
    if (auto e = platform::parseSession(*text, puzzles)) {
        warn("quorvane: dropped the saved puzzles (" + platform::escaped(*e) + "); starting fresh");
        js_save_session("");
        return true;
    }
    web->sessionBase = platform::keptTexts(puzzles);  // nothing of this tab's to write until it changes one
    web->session->keepPuzzles(std::move(puzzles));
    return true;
}

extern "C" {

// The records' lock is held: read, merge, write (see syncRecords).
EMSCRIPTEN_KEEPALIVE void qv_sync_records() { syncRecords(); }

// The page is going away (pagehide): the puzzle in progress is kept.
EMSCRIPTEN_KEEPALIVE void qv_save_session() { saveSession(); }

}  // extern "C"

// --- what the page may ask -------------------------------------------------------

extern "C" {

// One picture: its size, origin and SVG document, as JSON.
EMSCRIPTEN_KEEPALIVE const char* qv_sprite(const char* name) {
    static std::string out;
    const engine::SpriteDef* def = web->game.catalogue.sprite(name);
    if (!def) return "null";
    out = json{{"w", def->width}, {"h", def->height}, {"ox", def->originX}, {"oy", def->originY}, {"svg", def->svg(0)}}
              .dump();
    return out.c_str();
}

// Every sound as its notes, for the page to synthesise.
EMSCRIPTEN_KEEPALIVE const char* qv_sounds() {
    static std::string out;
    json all = json::object();
    for (const auto& [name, def] : web->game.catalogue.sounds()) {
        json notes = json::array();
        for (const engine::Note& n : def.notes)
            notes.push_back({{"start", n.startSeconds}, {"seconds", n.seconds}, {"hertz", n.hertz}, {"gain", n.gain}});
        all[name] = notes;
    }
    out = all.dump();
    return out.c_str();
}

// The same state object as the scripted runner's `state` line (no events).
EMSCRIPTEN_KEEPALIVE const char* qv_state() {
    static std::string out;
    std::optional<core::BannerBox> box;
    if (const auto& b = web->ads.banner()) box = *b;
    out = platform::stateJson(web->game, box).dump();
    return out.c_str();
}

// The page's button over a control was pressed (from the keyboard or a
// screen reader): the same as Enter on it.
EMSCRIPTEN_KEEPALIVE void qv_control(const char* id) {
    web->session->pressControl(id, emscripten_get_now());
    js_wake();
}

// For the browser test: the marked move, and the fewest moves that solve
// the board as it stands (searched at once).
EMSCRIPTEN_KEEPALIVE const char* qv_solve() {
    static std::string out;
    json j = {{"hint", nullptr}, {"distance", nullptr}};
    if (const auto& t = web->game.puzzle.hint) j["hint"] = core::text(*t);
    if (const auto d = present::shortestDistance(web->game)) j["distance"] = *d;
    out = j.dump();
    return out.c_str();
}

// For the browser test: what is drawn, as screen boxes in CSS pixels (the
// runner's `layout` line).
EMSCRIPTEN_KEEPALIVE const char* qv_layout() {
    static std::string out;
    json items = json::array();
    const present::Layout layout = web->session->layout();
    for (const present::LaidItem& i : present::laidItems(web->session->peek(emscripten_get_now()), layout,
                                                         web->game.catalogue))
        items.push_back({{"name", i.name}, {"box", {i.x, i.y, i.w, i.h}}});
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    const present::Insets safe = safeInsets();
    for (const present::LaidItem& i : web->session->overItems())
        items.push_back({{"name", i.name}, {"box", {i.x, i.y, i.w, i.h}}});
    out = json{{"display", {w, h}}, {"safe", {safe.left, safe.top, safe.right, safe.bottom}}, {"items", items}}.dump();
    return out.c_str();
}

// For the browser test: where room point (x, y) stands on the page, through
// the layout's slot that draws it, in CSS pixels.
EMSCRIPTEN_KEEPALIVE const char* qv_to_page(double x, double y) {
    static std::string out;
    const present::Layout layout = web->session->layout();
    const engine::Viewport& v = layout.view(layout.slotAtRoom(x, y));
    out = json::array({v.offsetX + x * v.scale, v.offsetY + y * v.scale}).dump();
    return out.c_str();
}

// The page's "read the board" button.
EMSCRIPTEN_KEEPALIVE void qv_read_board() {
    web->session->key(session::Key::ReadBoard, emscripten_get_now());
    js_wake();
}

// The page's own buttons for keys (its "Status" button: "s"), by the key's name.
EMSCRIPTEN_KEEPALIVE void qv_key(const char* name) {
    if (const auto k = session::keyNamed(name, false, false)) web->session->key(*k, emscripten_get_now());
    js_wake();
}

// When a turned line is read out: 0 after the keyboard's turns, 1 after
// every turn, 2 never.
EMSCRIPTEN_KEEPALIVE void qv_set_line_reading(int r) {
    using R = session::Session::LineReading;
    web->session->setLineReading(r == 1 ? R::Always : r == 2 ? R::Off : R::Keys);
}

// The player's system asks for less motion (or no longer does).
EMSCRIPTEN_KEEPALIVE void qv_set_reduced_motion(int reduced) {
    web->session->setReducedMotion(reduced != 0);
    js_wake();
}

// Starts the game once the page has its font and pictures ready.
EMSCRIPTEN_KEEPALIVE void qv_start() {
    updateScreen();
    syncRecords();  // the records the page keeps, before the first frame
    web->keepSession = loadSession();
    web->session->puzzlesKept();
    web->game.start();
    web->session->restartClock(emscripten_get_now());
}

// One look in (the page's loop calls it; see game.js): the milliseconds
// until the next.
EMSCRIPTEN_KEEPALIVE double qv_tick() { return tick(); }

}  // extern "C"

int main() {
    const int mode = js_ads_mode();
    const int shortcut = js_shortcut_stage();
    web = std::make_unique<WebGame>(mode == 2   ? ads::LocalService::Mode::Off
                                    : mode == 1 ? ads::LocalService::Mode::Fail
                                                : ads::LocalService::Mode::Ok);
    web->shortcut = shortcut;
    session::Session::Options so;
    so.coach = present::Coach::Mode::Slices;  // par and hints, searched in slices of each animation frame
    so.ads = &web->ads;
    so.sound = [](const std::string& name) { js_play(name.c_str()); };
    so.soundAfterGesture = true;  // browsers start sound only at a touch, a click or a key
    so.say = [](const std::string& text) { js_announce(text.c_str()); };
    so.feel = [] { js_vibrate(); };
    so.share = [](const std::string& text) { return js_share(text.c_str()) != 0; };
    char* address = js_address();
    so.address = address;
    std::free(address);
    so.warn = [](const std::string& line) { warn("quorvane: " + line); };
    web->session = std::make_unique<session::Session>(web->game, std::move(so), emscripten_get_now());
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);  // after the page's buttons, which keep their own keys
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onBlur);
    EM_ASM({ Quorvane.ready(); });
    return 0;
}
