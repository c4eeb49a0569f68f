// The browser game: the shared loop driven from each animation frame, the
// presentation layer's picture and the sounds handed to the page's script
// (web/game.js), touch and mouse taken from emscripten's html5 events.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/local_service.hpp"
#include "engine/geometry.hpp"
#include "game/quorvane.hpp"
#include "platform/shared/frame_pump.hpp"
#include "platform/shared/pointer_input.hpp"
#include "platform/shared/records_json.hpp"
#include "platform/shared/state_json.hpp"
#include "present/ad_standin.hpp"
#include "present/announcer.hpp"
#include "present/coach.hpp"
#include "present/motion.hpp"
#include "present/puzzle_view.hpp"
#include "present/view.hpp"

namespace {

using json = nlohmann::ordered_json;  // one kind of JSON value in the page: its code comes once

constexpr const char* kCanvas = "#canvas";
// A hint's search may take at most 2 ms of an animation frame: it stops
// at its first check after 1.8 ms, which leaves room for the step under way.
constexpr auto kHintSlice = std::chrono::microseconds(1800);

struct WebGame {
    explicit WebGame(ads::LocalService::Mode mode) : ads(mode) {}
    ads::LocalService ads;
    game::Quorvane game{ads};
    present::Motion motion;
    present::PuzzleView puzzleView{game};
    present::Coach coach{game, present::Coach::Mode::Slices};  // par and hints, searched in slices
    long coachSaid = 0;  // the coach's revision whose hint was read out
    bool interstitialShown = false;
    platform::PointerInput pointer{game, motion};
    std::unique_ptr<platform::FramePump> pump;  // from the start on
    engine::DrawList shown;
    int adsShown = -1;
    bool drawnOnce = false;
    bool wasMoving = false;
    long shownLooks = 0;        // the buttons' looks in the shown picture
    bool soundUnlocked = false;  // browsers start sound only at a touch or a click
    bool savedMuted = false;     // the player's sound setting, as kept
    bool keepRecords = true;     // false for records of a newer version
    long savedRevision = 0;
    long linesFelt = 0;  // the turned lines that vibrated
    present::Announcer announcer{game};  // for the page's live region
    std::optional<present::Clip> lastArea;  // what moved in the last picture
    long touch = -1;  // the touch that acts as the pointer
};
std::unique_ptr<WebGame> web;

// --- the page's side ---------------------------------------------------------

EM_JS(void, js_draw, (const char* picture), { Quorvane.draw(JSON.parse(UTF8ToString(picture))); });
EM_JS(void, js_play, (const char* name), { Quorvane.play(UTF8ToString(name)); });
EM_JS(void, js_vibrate, (), { Quorvane.vibrate(); });
EM_JS(void, js_announce, (const char* text), { Quorvane.announce(UTF8ToString(text)); });
// The stand-in ad service's mode from the page's address: ?ads=fail or
// ?ads=off, as the window's --ads (every load succeeds otherwise).
EM_JS(int, js_ads_mode, (), {
    const m = new URLSearchParams(location.search).get("ads");
    return m === "off" ? 2 : m === "fail" ? 1 : 0;
});
// The records in the page's localStorage (the records file's JSON under
// one key); where storage is blocked, nothing is kept and play goes on.
EM_JS(void, js_load_records, (), {
    const text = Quorvane.loadRecords();
    if (text !== null) Module.ccall("qv_load_records", null, ["string"], [text]);
});
EM_JS(void, js_save_records, (const char* text), { Quorvane.saveRecords(UTF8ToString(text)); });
EM_JS(void, js_keep_bad_records, (), { Quorvane.keepBadRecords(); });
// The phone's safe-area insets (a notch, rounded corners, the home bar), in
// CSS pixels.
EM_JS(double, js_safe_inset, (int side), { return Quorvane.safeInset(side); });
struct Insets {
    double top, right, bottom, left;
};
Insets safeInsets() { return {js_safe_inset(0), js_safe_inset(1), js_safe_inset(2), js_safe_inset(3)}; }

// The stand-in ad service's pictures, in CSS pixels, as the window draws them.
json adsJson(const ads::LocalService& ads, double displayW, double displayH) {
    std::optional<present::BannerBox> banner;
    // The banner stands below the phone's safe area.
    if (const auto& b = ads.banner(); b && b->loaded)
        banner = present::BannerBox{b->x, b->y + js_safe_inset(0), b->width, b->height};
    json out = json::array();
    for (const present::AdItem& item : present::adStandIn(banner, ads.showingInterstitial(), displayW, displayH)) {
        if (const auto* p = std::get_if<present::Panel>(&item))
            out.push_back({{"r", {p->x, p->y, p->w, p->h}}, {"rgba", p->rgba}});
        else if (const auto* l = std::get_if<present::Label>(&item))
            out.push_back({{"t", l->text}, {"x", l->x}, {"y", l->y}, {"size", l->size}});
    }
    return out;
}

// The picture as JSON: its items, where the room stands (scale and offsets,
// in CSS pixels) and the room area to redraw (none: all).
std::string pictureJson(const present::Picture& picture, const engine::Viewport& vp,
                        const std::optional<present::Clip>& area) {
    auto clip = [](const present::Clip& c) { return json::array({c.left, c.top, c.right, c.bottom}); };
    json items = json::array();
    for (const present::Item& item : picture) {
        if (const auto* s = std::get_if<present::Sprite>(&item)) {
            json j = {{"s", s->sprite}, {"i", s->image}, {"x", s->x}, {"y", s->y}};
            if (s->clip) j["c"] = clip(*s->clip);
            if (s->fill) j["f"] = true;
            if (s->tint) j["k"] = s->tint;
            items.push_back(std::move(j));
        } else if (const auto* t = std::get_if<engine::TextDraw>(&item)) {
            items.push_back({{"t", t->text}, {"x", t->x}, {"y", t->y}});
        } else if (const auto* f = std::get_if<present::Frame>(&item)) {
            items.push_back({{"o", clip(f->box)}, {"st", f->style}});
        }
    }
    // The controls, for the page's own buttons over them (keyboard and
    // screen reader), in CSS pixels; each covers the control's touch target.
    json controls = json::array();
    for (const present::Control& c : area ? std::vector<present::Control>{} : web->pointer.controls()) {
        const engine::Rect t = present::touchTarget(c.box, vp.scale > 0 ? present::kMinTargetPoints / vp.scale : 0);
        controls.push_back({{"id", c.id}, {"label", c.label},
                            {"r", {vp.offsetX + t.left * vp.scale, vp.offsetY + t.top * vp.scale,
                                   (t.right - t.left) * vp.scale, (t.bottom - t.top) * vp.scale}}});
    }
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    json out = {{"items", std::move(items)},
                {"view", {vp.scale, vp.offsetX, vp.offsetY}},
                {"area", nullptr},
                {"ads", adsJson(web->ads, w, h)}};
    if (area) out["area"] = clip(*area);
    // Controls change only with a whole picture (a new draw list or new looks).
    else out["controls"] = std::move(controls), out["stage"] = core::stageOfRoom(web->game.engine.room()) != nullptr;
    return out.dump();
}

// --- input ---------------------------------------------------------------------

// Where the room stands on the page, in CSS pixels (the canvas fills the
// page): inside the phone's safe area, below the banner. The backdrop
// still reaches every edge.
engine::Viewport view() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    const Insets safe = safeInsets();
    double top = safe.top;
    if (const auto& b = web->ads.banner(); b && b->loaded) top += b->y + b->height;
    engine::Viewport vp =
        present::roomViewport(w - safe.left - safe.right, h - safe.bottom, web->game.engine.view(), top);
    vp.offsetX += safe.left;
    return vp;
}

// The page's size is the display the ad service works in.
void updateDisplaySize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size("body", &w, &h);
    web->game.engine.setDisplaySize(int(std::lround(w)), int(std::lround(h)));
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    updateDisplaySize();
    web->drawnOnce = false;  // draw the whole page again
    return EM_FALSE;
}

// Browsers start sound only at a player's gesture: from the first one on,
// the sound is as the player last set it.
void unlockSound() {
    if (web->soundUnlocked) return;
    web->soundUnlocked = true;
    web->pointer.setMuted(web->savedMuted);
}

enum class Act { Press, Move, Release, Cancel };

void pointer(Act act, double x, double y) {
    WebGame& w = *web;
    const double now = emscripten_get_now();
    if (w.ads.showingInterstitial()) {  // the interstitial has the pointer; its close control acts
        double cw = 0, ch = 0;
        emscripten_get_element_css_size(kCanvas, &cw, &ch);
        if (act == Act::Press && present::insideAdClose(cw, x, y)) w.ads.closeInterstitial();
        w.pointer.forget(now);
        return;
    }
    if (act == Act::Press) unlockSound();  // the press on the toggle itself flips it after
    switch (act) {
        case Act::Press: w.pointer.press(x, y, view(), now); break;
        case Act::Move: w.pointer.move(x, y, view(), now); break;
        case Act::Release: w.pointer.release(x, y, view(), now); break;
        case Act::Cancel: w.pointer.cancel(now); break;
    }
}

// The press is taken on the canvas; moves and the release on the window,
// so a drag that leaves the page is still followed and released.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if (!web->pointer.down()) {
            web->pointer.hover(e->clientX, e->clientY, view());
            return EM_FALSE;
        }
        pointer(Act::Move, e->clientX, e->clientY);
        return EM_TRUE;
    }
    if (e->button != 0) return EM_FALSE;
    pointer(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Act::Press : Act::Release, e->clientX, e->clientY);
    return EM_TRUE;
}

// One finger is the pointer; returning true keeps the browser from making
// mouse events of the touch and from scrolling.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (web->touch >= 0) continue;  // further fingers are not the pointer
            web->touch = t.identifier;
            pointer(Act::Press, t.clientX, t.clientY);
            continue;
        }
        if (t.identifier != web->touch) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            pointer(Act::Move, t.clientX, t.clientY);
            continue;
        }
        web->touch = -1;
        pointer(type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? Act::Cancel : Act::Release, t.clientX, t.clientY);
    }
    return EM_TRUE;
}

// The arrows move the cursor (with Shift they turn its line), Escape
// presses Go Back, Enter the focused control or START, Space START, M flips
// the sound. Tab is the page's own: it moves among the page's buttons.
// The board, read out to the live region.
void readBoard() {
    const std::string board = present::boardText(web->game);
    if (!board.empty()) js_announce((present::goalText(web->game) + ". " + board).c_str());
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (e->repeat || web->ads.showingInterstitial()) return EM_FALSE;
    unlockSound();  // a key is a player's gesture too
    const std::string key = e->key;
    using Key = platform::PointerInput::Key;
    const double now = emscripten_get_now();
    const bool shift = e->shiftKey;
    static const struct {
        const char* name;
        Key move, turn;
    } kArrows[] = {{"ArrowLeft", Key::Left, Key::TurnLeft},
                   {"ArrowRight", Key::Right, Key::TurnRight},
                   {"ArrowUp", Key::Up, Key::TurnUp},
                   {"ArrowDown", Key::Down, Key::TurnDown}};
    for (const auto& a : kArrows) {
        if (key != a.name) continue;
        web->pointer.key(shift ? a.turn : a.move, now);
        // The cursor moved: its line is read out, cell by cell.
        if (const auto line = web->pointer.markedLine(); line && !shift)
            js_announce(present::lineText(web->game, line->first, line->second).c_str());
        return EM_TRUE;
    }
    if (key == "Escape") web->pointer.key(Key::Back, now);
    else if (key == "Enter") web->pointer.key(Key::Enter, now);
    else if (key == " ") web->pointer.key(Key::Start, now);
    else if (key == "m" || key == "M") web->pointer.key(Key::Mute, now);
    else if ((key == "z" || key == "Z") && e->ctrlKey) web->pointer.key(e->shiftKey ? Key::Redo : Key::Undo, now);
    else if (key == "u" || key == "U") web->pointer.key(Key::Undo, now);
    else if (key == "r" || key == "R") web->pointer.key(Key::Redo, now);
    else if (key == "b" || key == "B") readBoard();
    else if (key == "h" || key == "H") web->pointer.key(Key::Hint, now);
    else return EM_FALSE;
    return EM_TRUE;
}

// --- the loop ------------------------------------------------------------------

// Every animation frame: the frames due, then a picture when it changed.
// While something moves the picture is drawn each animation frame, and only
// the lines of the board that move (and once more after, to leave them in place).
void tick() {
    WebGame& w = *web;
    const double now = emscripten_get_now();
    w.pump->advance(now);
    // A hint's search gets at most a slice of each animation frame.
    w.coach.observe(now);
    w.coach.work(std::chrono::steady_clock::now() + kHintSlice);
    for (const std::string& said : w.announcer.observe()) js_announce(said.c_str());
    if (w.coach.revision() != w.coachSaid) {
        w.coachSaid = w.coach.revision();
        if (const auto& t = w.game.puzzle.hint) js_announce(present::hintText(*t).c_str());
    }
    // A turned line is felt as well as seen, where the phone can, unless the
    // player turned the sound off.
    if (w.game.puzzle.linesTurned != w.linesFelt) {
        w.linesFelt = w.game.puzzle.linesTurned;
        if (!w.pointer.muted()) js_vibrate();
    }
    if (w.ads.revision() != w.adsShown) {  // the banner may move the room: draw it all
        w.adsShown = w.ads.revision();
        w.drawnOnce = false;
    }
    const engine::DrawList& list = w.game.engine.drawList();
    const bool moving = w.motion.moving(now);
    const bool interstitial = w.ads.showingInterstitial();
    if (w.interstitialShown && !interstitial) w.puzzleView.dismiss();  // the win card goes with it
    w.interstitialShown = interstitial;
    const long looks = platform::pictureLooks(w.pointer, w.puzzleView, w.coach, now);
    const bool changed = !w.drawnOnce || list != w.shown || looks != w.shownLooks || w.puzzleView.moving(now) ||
                         w.coach.moving(now);
    if (changed || moving || w.wasMoving) {
        const std::optional<present::Clip> area =
            changed ? std::nullopt : w.motion.moving(now) ? w.motion.movingArea(now) : w.lastArea;
        w.lastArea = area;
        present::Picture picture = w.motion.picture(now);
        w.puzzleView.addTo(picture, now);
        w.coach.addTo(picture, now);
        w.pointer.decorate(picture, now);
        w.shownLooks = looks;
        js_draw(pictureJson(picture, view(), area).c_str());
        w.shown = list;
        w.drawnOnce = true;
    }
    w.wasMoving = moving;
    // Kept only when something changed, and only after the first touch
    // (before it the page is muted because the browser wants it).
    if (w.keepRecords && w.soundUnlocked &&
        (w.game.puzzle.recordsRevision != w.savedRevision || w.pointer.muted() != w.savedMuted)) {
        w.savedRevision = w.game.puzzle.recordsRevision;
        w.savedMuted = w.pointer.muted();
        js_save_records(platform::recordsJson({w.game.puzzle.records, w.savedMuted}).c_str());
    }
}

}  // namespace

extern "C" {

// The stored records, handed over by the page at the start.
EMSCRIPTEN_KEEPALIVE void qv_load_records(const char* text) {
    const platform::ParsedRecords parsed = platform::parseRecords(text);
    if (parsed.status == platform::ParsedRecords::Ok) {
        web->game.puzzle.records = parsed.saved.records;
        web->savedMuted = parsed.saved.muted;
    } else if (parsed.status == platform::ParsedRecords::Newer) {
        web->keepRecords = false;
        emscripten_log(EM_LOG_WARN, "quorvane: the stored records are of a newer version; not saving");
    } else {
        js_keep_bad_records();
        emscripten_log(EM_LOG_WARN, "quorvane: the stored records could not be read (%s); kept aside",
                       parsed.why.c_str());
    }
}

}  // extern "C"

namespace {

}  // namespace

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
    platform::BannerBox box;
    if (const auto& b = web->ads.banner()) box = std::array<double, 4>{b->x, b->y, b->width, b->height};
    out = platform::stateJson(web->game, box).dump();
    return out.c_str();
}

// The page's button over a control was pressed (from the keyboard or a
// screen reader): the same as Enter on it.
EMSCRIPTEN_KEEPALIVE void qv_control(const char* id) {
    unlockSound();
    web->pointer.pressControl(id, emscripten_get_now());
}

// For the browser test: the marked move, and the fewest moves that solve
// the board as it stands (searched at once).
EMSCRIPTEN_KEEPALIVE const char* qv_solve() {
    static std::string out;
    json j = {{"hint", nullptr}, {"distance", nullptr}};
    if (const auto& t = web->game.puzzle.hint) j["hint"] = core::text(*t);
    const auto board = present::boardOf(web->game);
    const auto goal = present::goalOf(web->game);
    if (board && goal) {
        solver::LowerBound bound(board->n);
        solver::HintSearch search(bound);
        search.start(*board, *goal);
        search.work(std::chrono::steady_clock::time_point::max());
        if (search.shortest()) j["distance"] = search.moves().size();
    }
    out = j.dump();
    return out.c_str();
}

// The page's "read the board" button.
EMSCRIPTEN_KEEPALIVE void qv_read_board() { readBoard(); }

// The player's system asks for less motion (or no longer does).
EMSCRIPTEN_KEEPALIVE void qv_set_reduced_motion(int reduced) {
    web->motion.setReducedMotion(reduced != 0);
    web->puzzleView.setReducedMotion(reduced != 0);
    web->coach.setReducedMotion(reduced != 0);
}

// Starts the game once the page has its font and pictures ready.
EMSCRIPTEN_KEEPALIVE void qv_start() {
    updateDisplaySize();
    js_load_records();
    web->game.start();
    web->pump = std::make_unique<platform::FramePump>(web->game, web->motion, &web->ads, emscripten_get_now());
    emscripten_set_main_loop(tick, 0, 0);
}

}  // extern "C"

int main() {
    const int mode = js_ads_mode();
    web = std::make_unique<WebGame>(mode == 2   ? ads::LocalService::Mode::Off
                                    : mode == 1 ? ads::LocalService::Mode::Fail
                                                : ads::LocalService::Mode::Ok);
    web->game.engine.soundSink = [](const std::string& name) {
        if (!web->pointer.muted()) js_play(name.c_str());
    };
    web->pointer.setMuted(true);  // until the first touch or click
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);  // after the page's buttons, which keep their own keys
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    EM_ASM({ Quorvane.ready(); });
    return 0;
}
