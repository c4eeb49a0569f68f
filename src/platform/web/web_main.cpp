// The browser game: the game's session driven from each animation frame,
// its picture, sounds and words handed to the page's script (web/game.js),
// touch, mouse and keys taken from the page's events by the page's script.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.hpp"
#include "platform/shared/records_json.hpp"
#include "platform/shared/snapshot_json.hpp"
#include "platform/shared/text.hpp"
#include "present/ad_standin.hpp"
#include "platform/shared/session_file.hpp"
#include "platform/web/web_game.hpp"
#include "session/session.hpp"

namespace {

using web::WebGame;
using web::safeInsets;
std::unique_ptr<WebGame> current;  // from main() on
std::vector<double> named;  // the touches a touch event names (see qv_touches)
bool trackedGone = false;   // the finger followed is not among them

// --- the page's side ---------------------------------------------------------

// A line on the console's warnings (emscripten_log would bring its stack
// trace code into the page).
EM_JS(void, js_warn, (const char* text), { console.warn(UTF8ToString(text)); });
void warn(const std::string& text) { js_warn(text.c_str()); }

// The canvas's size in CSS pixels.
EM_JS(void, js_canvas_size, (double* w, double* h), {
    const r = document.getElementById("canvas").getBoundingClientRect();
    HEAPF64[w >> 3] = r.width;
    HEAPF64[h >> 3] = r.height;
});

// Input came by a call rather than a page event: the loop looks in at the next frame.
EM_JS(void, js_wake, (), { Quorvane.wake(); });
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
// The loudness the page plays its sounds at, 0 to 1.
EM_JS(void, js_volume, (double v), { Quorvane.volume = v; });
// The day the day's puzzles are drawn from: ?today=YYYY-MM-DD (for tests),
// else the device's local date.
EM_JS(char*, js_today, (int asked), {
    const d = new Date(), two = (n) => String(n).padStart(2, "0");
    const q = new URLSearchParams(location.search).get("today");
    const t = asked && q !== null ? q : d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" + two(d.getDate());
    const n = lengthBytesUTF8(t) + 1, p = _malloc(n);
    stringToUTF8(t, p, n);
    return p;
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

// A picture for the page as numbers and texts, read in order by game.js's
// draw(): no JSON to write here or to parse there, each frame.
class DrawList {
public:
    std::vector<double> numbers;
    std::string texts;  // each text once, ended by kTextEnd

    void add(double v) { numbers.push_back(v); }
    void add(std::initializer_list<double> vs) { numbers.insert(numbers.end(), vs); }
    void box(const present::Clip& c) { add({c.left, c.top, c.right, c.bottom}); }
    void text(const std::string& t) {
        // A picture holds a few dozen texts: found by looking, no table needed.
        const std::size_t at = std::size_t(std::find(index_.begin(), index_.end(), t) - index_.begin());
        if (at == index_.size()) index_.push_back(t), texts += t, texts += kTextEnd;
        add(double(at));
    }
    // Where a count comes before what it counts: taken first, set after.
    std::size_t count() { return add(0), numbers.size() - 1; }
    void counted(std::size_t at, std::size_t n) { numbers[at] = double(n); }

    static constexpr char kTextEnd = '\x1f';  // in no text the game draws

private:
    std::vector<std::string> index_;
};

// Item kinds, and a sprite's flags, as game.js reads them.
enum : int { kSpriteItem = 0, kTextItem = 1, kFrameItem = 2 };
enum : int { kClipped = 1, kFilled = 2 };
enum : int { kAdPanel = 0, kAdLabel = 1 };

EM_JS(void, js_draw, (const double* numbers, int count, const char* texts, int length), {
    Quorvane.draw(HEAPF64.subarray(numbers >> 3, (numbers >> 3) + count), UTF8ToString(texts, length).split(String.fromCharCode(31)));
});

// The picture for the page: whether it is whole, whether something in it
// is on its way, where the room stands (scale and offsets, in CSS pixels)
// in each of the layout's views, the area to redraw (CSS pixels) when it is
// not whole, its items, what the session draws over it, and when they
// changed the page's buttons over the controls and the room shown.
void drawPicture(const present::Picture& picture, const std::vector<present::AdItem>& over,
                 const present::Layout& layout, const std::optional<present::Clip>& area, bool withControls,
                 bool moving) {
    const engine::Catalogue& catalogue = current->game.catalogue;
    const session::Session& session = *current->session;
    DrawList d;
    d.add({area ? 0.0 : 1.0, moving ? 1.0 : 0.0});
    d.add(double(layout.slots.size() + 1));
    d.add({layout.base.scale, layout.base.offsetX, layout.base.offsetY});
    for (const present::Slot& s : layout.slots) d.add({s.view.scale, s.view.offsetX, s.view.offsetY});
    if (area) d.box(*area);
    d.add(double(picture.size()));
    for (const present::Item& item : picture) {
        // The view it is drawn through: 0 the board's (or the room's), n the layout's slot n - 1.
        const double view = layout.slotOf(item, catalogue) + 1;
        if (const auto* s = std::get_if<present::Sprite>(&item)) {
            d.add({kSpriteItem, view});
            d.text(s->sprite);
            d.add({s->x, s->y, double((s->clip ? kClipped : 0) | (s->fill ? kFilled : 0)), double(s->tint),
                   double(s->glow)});
            if (s->clip) d.box(*s->clip);
        } else if (const auto* t = std::get_if<engine::TextDraw>(&item)) {
            d.add({kTextItem, view});
            d.text(t->text);
            d.add({double(t->x), double(t->y)});
        } else if (const auto* f = std::get_if<present::Frame>(&item)) {
            d.add({kFrameItem, view});
            d.box(f->box);
            d.add(f->style);
        }
    }
    // What the session draws over the picture, in CSS pixels.
    d.add(double(over.size()));
    for (const present::AdItem& item : over) {
        if (const auto* p = std::get_if<present::Panel>(&item))
            d.add({kAdPanel, p->x, p->y, p->w, p->h, double(p->rgba[0]), double(p->rgba[1]), double(p->rgba[2]),
                   double(p->rgba[3])});
        else if (const auto* l = std::get_if<present::Label>(&item)) {
            d.add(kAdLabel);
            d.text(l->text);
            d.add({l->x, l->y, l->size});
        }
    }
    // The controls, for the page's own buttons over them (keyboard and
    // screen reader), in CSS pixels; each covers the control's touch
    // target. Sent when they (or where they stand) changed, with the room.
    d.add(withControls ? 1 : 0);
    if (withControls) {
        const std::vector<present::Control> controls = session.controls();
        d.add(double(controls.size()));
        for (const present::Control& c : controls) {
            // A control that can do nothing now keeps its plain name: the
            // page's button says so with aria-disabled, and stays focusable.
            d.text(c.id);
            d.text(c.enabled ? c.label : std::string(present::plainLabel(c.label)));
            d.add(c.enabled ? 1 : 0);
            // An overlay's control where it draws it; the others' touch targets.
            const present::Clip t = session.target(c);
            d.add({t.left, t.top, t.right - t.left, t.bottom - t.top});
        }
        d.add(core::stageOfRoom(current->game.engine.room()) != nullptr && !session.overlay() ? 1 : 0);
        d.text(session.overlay() ? std::string("overlay") : current->game.engine.room());
    }
    js_draw(d.numbers.data(), int(d.numbers.size()), d.texts.data(), int(d.texts.size()));
}

// --- input ---------------------------------------------------------------------
// The page's script (game.js) takes the page's events and hands them on
// through the qv_ calls below.

// The page as the session's screen: the canvas fills it, and the phone's
// safe area is kept clear (the backdrop still reaches every edge).
void updateScreen() {
    present::Screen screen;
    js_canvas_size(&screen.width, &screen.height);
    screen.safe = safeInsets();
    current->session->setScreen(screen);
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
    WebGame& w = *current;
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

// --- the gamepads ---------------------------------------------------------------
// The browser's Gamepad API gives no button events: a connected pad is read
// at each look in, which comes at every animation frame while one is
// connected. With none, nothing reads or wakes: a pad announces itself by
// the page's gamepadconnected event. (Emscripten's html5 gamepad calls
// would bring their event machinery into the page: a kilobyte more, past
// the first visit's budget.)

// The standard mapping's buttons by their index.
using session::PadButton;
constexpr std::array<std::optional<PadButton>, 16> kStandardButtons = {
    PadButton::A,     PadButton::B,  PadButton::X,    PadButton::Y,    PadButton::LeftShoulder, PadButton::RightShoulder,
    std::nullopt,     std::nullopt,  std::nullopt,    PadButton::Start, std::nullopt,           std::nullopt,
    PadButton::Up,    PadButton::Down, PadButton::Left, PadButton::Right};
constexpr int kMostPads = 4;  // more are not read

// The pads connected, counted afresh at each connection and disconnection;
// the loop looks in then.
EM_JS(void, js_watch_pads, (), {
    Module.qvPads = 0;
    const count = () => {
        Module.qvPads = [...navigator.getGamepads()].filter((p) => p && p.connected).length;
        Quorvane.wake();
    };
    if (navigator.getGamepads) addEventListener("gamepadconnected", count), addEventListener("gamepaddisconnected", count);
});
// The buttons held on each pad, one bit for each of the standard mapping's
// first 16 (0: none held, or no pad there); 0 and nothing read while none
// is connected, else 1.
EM_JS(int, js_read_pads, (int* held, int most), {
    if (!Module.qvPads) return 0;
    const pads = navigator.getGamepads();
    for (let i = 0; i < most; i++) {
        const p = pads[i];
        let bits = 0;
        if (p && p.connected)
            for (let b = 0; b < 16 && b < p.buttons.length; b++) bits |= p.buttons[b].pressed ? 1 << b : 0;
        HEAP32[(held >> 2) + i] = bits;
    }
    return 1;
});

std::array<int, kMostPads> padHeld{};
bool padsThere = false;

// Each button that went down or up since the last look, to the session.
// Reads nothing while no pad is connected.
void readPads(double now) {
    std::array<int, kMostPads> held{};
    const bool there = js_read_pads(held.data(), kMostPads) != 0;
    if (!there && padsThere) {
        padHeld = {};
        current->session->padGone();  // what the last pad held is let go
    }
    padsThere = there;
    if (!there) return;
    for (std::size_t i = 0; i < held.size(); ++i)
        for (std::size_t b = 0; b < kStandardButtons.size(); ++b) {
            const bool down = (held[i] >> b) & 1;
            if (down != bool((padHeld[i] >> b) & 1) && kStandardButtons[b])
                current->session->pad(*kStandardButtons[b], down, now);
        }
    padHeld = held;
}

// --- the loop ------------------------------------------------------------------

// One look in: the frames due, then a picture when it changed. While
// something moves the picture is drawn each animation frame, and only the
// lines of the board that move (and once more after, to leave them in
// place). Gives the milliseconds until the page must look in again: 0 for
// the next animation frame, infinity for none until input comes.
// The device's date, or (asked) the one the page's address fixes; none
// when the address's is no date.
std::optional<core::Date> pageDate(int asked, std::string* why = nullptr) {
    char* text = js_today(asked);
    const auto date = core::parseDate(text, why);
    std::free(text);
    return date;
}

double tick() {
    WebGame& w = *current;
    session::Session& s = *w.session;
    const double now = emscripten_get_now();
    s.advance(now);
    // Past midnight the day's puzzles are the new day's, read at most once
    // a minute as the page draws.
    if (!w.todayFixed && now - w.dateReadMs >= 60000) {
        w.dateReadMs = now;
        if (const auto today = pageDate(0); today && *today != s.today()) {
            s.setToday(*today);
            w.drawnOnce = false;  // drawn whole: the menu's marks are the new day's
        }
    }
    readPads(now);
    // Until the game's first frame has drawn it, the page's own first
    // picture of the splash stands: a picture before it would be the bare frame.
    if (w.game.engine.frame() == 0) return 0;
    // Opened by a shortcut: its stage's card is pressed as soon as the menu shows.
    if (w.shortcut >= 0 && w.game.engine.room() == "menu_room") {
        s.pressControl(std::string("stage-") + core::kStages[std::size_t(w.shortcut)].label, now, false);
        w.shortcut = -1;
    }
    session::Drawing frame = s.next(now);
    if (const session::Redraw& r = frame.redraw; r.needed || !w.drawnOnce) {
        // Only the part that changed, where it changed (CSS pixels), unless
        // most of it did; the page's buttons when the controls changed.
        const bool whole = !w.drawnOnce || r.whole || !r.area;
        drawPicture(frame.picture, frame.over, s.layout(), whole ? std::nullopt : r.area, whole || r.controls, r.moving);
        s.show(std::move(frame));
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
    if (s.moving(now) || s.busy()) return 0;
    double until = s.untilNextMs(now);
    if (const double due = s.untilPuzzlesDueMs(now); due >= 0) until = std::min(until, due);
    if (padsThere) return 0;  // a pad is read at each animation frame
    return until;
}

// The page's records in localStorage, by the records file's rules: a read
// that fails is never taken as empty (nothing is written until one
// succeeds), a broken entry is kept aside under a key of its own, and one
// of a newer version, or one that cannot be kept aside, is never written over.
class PageRecords : public session::RecordsStore {
public:
    Found read(platform::Saved& out) override {
        WebGame& w = *current;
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
        current->unsaved = true;  // the page says so once; the next change tries again
        return false;
    }
};

// Brings the stored records and this page's together by the keeper's one
// way, and shows another tab's wins or setting here too. Called under the
// records' lock (navigator.locks, where the browser has it), at the start
// and after each change, and when another tab wrote.
void syncRecords() {
    WebGame& w = *current;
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

web::WebGame& web::game() { return *current; }

void web::canvasSize(double& w, double& h) { js_canvas_size(&w, &h); }

present::Insets web::safeInsets() { return {js_safe_inset(3), js_safe_inset(0), js_safe_inset(1), js_safe_inset(2)}; }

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
    current->sessionBase = platform::keptTexts(puzzles);  // nothing of this tab's to write until it changes one
    current->session->keepPuzzles(std::move(puzzles));
    return true;
}

extern "C" {

// The records' lock is held: read, merge, write (see syncRecords).
EMSCRIPTEN_KEEPALIVE void qv_sync_records() { syncRecords(); }

// The page is going away (pagehide): the puzzle in progress is kept.
EMSCRIPTEN_KEEPALIVE void qv_save_session() { saveSession(); }

}  // extern "C"

extern "C" {

// The canvas or the page was resized (or turned): laid out and drawn whole again.
EMSCRIPTEN_KEEPALIVE void qv_resize() {
    updateScreen();
    current->drawnOnce = false;
}

// The mouse: 0 a press of its main button on the canvas, 1 a move
// anywhere on the page (held: the main button is down), 2 a release
// anywhere, so a drag that leaves the page is still followed and released.
// 1: taken (the page's own handling of it is stopped).
EMSCRIPTEN_KEEPALIVE int qv_mouse(int kind, double x, double y, int held) {
    session::Session& s = *current->session;
    const double now = emscripten_get_now();
    if (kind == 1) return s.move(x, y, held != 0, now), held != 0;
    if (kind == 0) s.press(x, y, now);
    else s.release(x, y, now);
    return 1;
}

// A touch event comes as the touches it names (each finger on the screen
// and each that changed), then each changed one. One finger is the
// pointer; a finger the session follows that is not among those named
// ended without a touchend.
EMSCRIPTEN_KEEPALIVE void qv_touches(int count) { named.assign(std::size_t(std::max(0, count)), 0); }
EMSCRIPTEN_KEEPALIVE void qv_touch_named(int i, double id) {
    if (i >= 0 && std::size_t(i) < named.size()) named[std::size_t(i)] = id;
}
EMSCRIPTEN_KEEPALIVE void qv_touches_named() {
    const session::Session& s = *current->session;
    trackedGone = s.finger().has_value() && std::find(named.begin(), named.end(), double(*s.finger())) == named.end();
}
// 0 a finger down, 1 a move, 2 a finger up, 3 the touches cancelled.
EMSCRIPTEN_KEEPALIVE void qv_touch(int kind, double id, double x, double y) {
    session::Session& s = *current->session;
    const double now = emscripten_get_now();
    const long finger = long(id);
    if (kind == 3) return s.lost(now);
    if (kind == 0) {
        s.fingerDown(finger, x, y, now, trackedGone);
        trackedGone = false;  // the new touch, if any, is the one followed now
    } else if (kind == 1) {
        s.fingerMove(finger, x, y, now);
    } else {
        s.fingerUp(finger, x, y, now);
    }
}

// A page that is hidden (another tab, another app) never gets the end of
// a gesture under way, and may be discarded before it is shown again: the
// puzzle in progress is kept now. A page that loses the focus ends its gesture.
EMSCRIPTEN_KEEPALIVE void qv_hidden() {
    current->session->lost(emscripten_get_now());
    saveSession();
}
EMSCRIPTEN_KEEPALIVE void qv_blur() { current->session->lost(emscripten_get_now()); }

// A key pressed on the page (not on one of its buttons, which keep their
// own keys), by the page's name of it. 1: the game took it.
EMSCRIPTEN_KEEPALIVE int qv_key_down(const char* key, int shift, int ctrl) {
    const auto k = session::keyNamed(keyName(key), shift != 0, ctrl != 0);
    return k && current->session->key(*k, emscripten_get_now()) ? 1 : 0;
}

}  // extern "C"

// --- what the page may ask -------------------------------------------------------

extern "C" {

// One picture, handed to the page: its size, origin and SVG document
// (nothing for a name the game has no picture of).
EM_JS(void, js_sprite, (const char* name, double w, double h, double ox, double oy, const char* svg), {
    Quorvane.sprite(UTF8ToString(name), w, h, ox, oy, UTF8ToString(svg));
});
EMSCRIPTEN_KEEPALIVE void qv_sprite(const char* name) {
    if (const engine::SpriteDef* def = current->game.catalogue.sprite(name))
        js_sprite(name, def->width, def->height, def->originX, def->originY, def->svg(0).c_str());
}

// Every sound as its notes (start, seconds, hertz, gain), for the page to synthesise.
EM_JS(void, js_sound, (const char* name, const double* notes, int count), {
    Quorvane.sound(UTF8ToString(name), Array.from(HEAPF64.subarray(notes >> 3, (notes >> 3) + count)));
});
EMSCRIPTEN_KEEPALIVE void qv_sounds() {
    for (const auto& [name, def] : current->game.catalogue.sounds()) {
        std::vector<double> notes;
        for (const engine::Note& n : def.notes) notes.insert(notes.end(), {n.startSeconds, n.seconds, n.hertz, n.gain});
        js_sound(name.c_str(), notes.data(), int(notes.size()));
    }
}

// The page's button over a control was pressed (from the keyboard or a
// screen reader): the same as Enter on it.
EMSCRIPTEN_KEEPALIVE void qv_control(const char* id) {
    current->session->pressControl(id, emscripten_get_now());
    js_wake();
}

// The page's "read the board" button.
EMSCRIPTEN_KEEPALIVE void qv_read_board() {
    current->session->key(session::Key::ReadBoard, emscripten_get_now());
    js_wake();
}

// The page's own buttons for keys (its "Status" button: "s"), by the key's name.
EMSCRIPTEN_KEEPALIVE void qv_key(const char* name) {
    if (const auto k = session::keyNamed(name, false, false)) current->session->key(*k, emscripten_get_now());
    js_wake();
}

// When a turned line is read out: 0 after the keyboard's turns, 1 after
// every turn, 2 never.
EMSCRIPTEN_KEEPALIVE void qv_set_line_reading(int r) {
    using R = session::Session::LineReading;
    current->session->setLineReading(r == 1 ? R::Always : r == 2 ? R::Off : R::Keys);
}

// The player's system asks for less motion (or no longer does).
EMSCRIPTEN_KEEPALIVE void qv_set_reduced_motion(int reduced) {
    current->session->setReducedMotion(reduced != 0);
    js_wake();
}

// Starts the game once the page has its font and pictures ready.
EMSCRIPTEN_KEEPALIVE void qv_start() {
    updateScreen();
    syncRecords();  // the records the page keeps, before the first frame
    current->keepSession = loadSession();
    current->session->puzzlesKept();
    current->game.start();
    current->session->restartClock(emscripten_get_now());
    js_watch_pads();
}

// One look in (the page's loop calls it; see game.js): the milliseconds
// until the next.
EMSCRIPTEN_KEEPALIVE double qv_tick() { return tick(); }

}  // extern "C"

int main() {
    const int mode = js_ads_mode();
    const int shortcut = js_shortcut_stage();
    current = std::make_unique<WebGame>(mode == 2   ? ads::LocalService::Mode::Off
                                    : mode == 1 ? ads::LocalService::Mode::Fail
                                                : ads::LocalService::Mode::Ok);
    current->shortcut = shortcut;
    session::Session::Options so;
    so.coach = present::Coach::Mode::Slices;  // par and hints, searched in slices of each animation frame
    so.ads = &current->ads;
    so.sound = [](const std::string& name) { js_play(name.c_str()); };
    so.soundAfterGesture = true;  // browsers start sound only at a touch, a click or a key
    so.say = [](const std::string& text) { js_announce(text.c_str()); };
    so.feel = [] { js_vibrate(); };
    so.volume = [](double v) { js_volume(v); };
    so.share = [](const std::string& text) { return js_share(text.c_str()) != 0; };
    char* address = js_address();
    so.address = address;
    std::free(address);
    so.warn = [](const std::string& line) { warn("quorvane: " + line); };
    for (const int asked : {1, 0}) {
        std::string why;
        if (const auto date = pageDate(asked, &why)) {
            so.today = *date;
            current->todayFixed = asked && *date != pageDate(0);
            break;
        }
        warn("quorvane: today=: " + why + "; the day's puzzles are the device's date's");
    }
    current->session = std::make_unique<session::Session>(current->game, std::move(so), emscripten_get_now());
    EM_ASM({ Quorvane.ready(); });
    return 0;
}
