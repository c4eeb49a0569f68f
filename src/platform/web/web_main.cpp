// The browser game: the shared loop driven from each animation frame, the
// presentation layer's picture and the sounds handed to the page's script
// (web/game.js), touch and mouse taken from emscripten's html5 events.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/local_service.hpp"
#include "engine/geometry.hpp"
#include "game/quorvane.hpp"
#include "platform/shared/frame_pump.hpp"
#include "platform/shared/pointer_input.hpp"
#include "platform/shared/state_json.hpp"
#include "present/motion.hpp"

namespace {

using json = nlohmann::json;

constexpr const char* kCanvas = "#canvas";

struct WebGame {
    ads::LocalService ads{ads::LocalService::Mode::Ok};
    game::Quorvane game{ads};
    present::Motion motion;
    platform::PointerInput pointer{game, motion};
    std::unique_ptr<platform::FramePump> pump;  // from the start on
    engine::DrawList shown;
    int adsShown = -1;
    bool drawnOnce = false;
    bool wasMoving = false;
    std::optional<present::Clip> lastArea;  // what moved in the last picture
    long touch = -1;  // the touch that acts as the pointer
};
std::unique_ptr<WebGame> web;

// --- the page's side ---------------------------------------------------------

EM_JS(void, js_draw, (const char* picture), { Quorvane.draw(JSON.parse(UTF8ToString(picture))); });
EM_JS(void, js_ads, (const char* state), { Quorvane.ads(JSON.parse(UTF8ToString(state))); });
EM_JS(void, js_play, (const char* name), { Quorvane.play(UTF8ToString(name)); });

// The picture as JSON: its items, and the room area to redraw (none: all).
std::string pictureJson(const present::Picture& picture, const std::optional<present::Clip>& area) {
    auto clip = [](const present::Clip& c) { return json::array({c.left, c.top, c.right, c.bottom}); };
    json items = json::array();
    for (const present::Item& item : picture) {
        if (const auto* s = std::get_if<present::Sprite>(&item)) {
            json j = {{"s", s->sprite}, {"i", s->image}, {"x", s->x}, {"y", s->y}};
            if (s->clip) j["c"] = clip(*s->clip);
            items.push_back(std::move(j));
        } else if (const auto* t = std::get_if<engine::TextDraw>(&item)) {
            items.push_back({{"t", t->text}, {"x", t->x}, {"y", t->y}});
        }
    }
    json out = {{"items", std::move(items)}, {"area", nullptr}};
    if (area) out["area"] = clip(*area);
    return out.dump();
}

std::string adsJson(const ads::LocalService& ads) {
    json out = {{"banner", nullptr}, {"interstitial", ads.showingInterstitial()}};
    if (const auto& b = ads.banner(); b && b->loaded)
        out["banner"] = {{"x", b->x}, {"y", b->y}, {"width", b->width}, {"height", b->height}};
    return out.dump();
}

// --- input ---------------------------------------------------------------------

// CSS pixels of the page (the canvas fills it) to room pixels.
engine::Viewport view() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    return engine::Viewport::fit(engine::kRoomWidth, engine::kRoomHeight, int(w), int(h));
}

enum class Act { Press, Move, Release, Cancel };

void pointer(Act act, double x, double y) {
    WebGame& w = *web;
    const double now = emscripten_get_now();
    if (w.ads.showingInterstitial()) {  // the page's panel has the pointer
        w.pointer.forget(now);
        return;
    }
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
        if (!web->pointer.down()) return EM_FALSE;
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

// --- the loop ------------------------------------------------------------------

// Every animation frame: the frames due, then a picture when it changed.
// While something moves the picture is drawn each animation frame, and only
// the lines of the board that move (and once more after, to leave them in place).
void tick() {
    WebGame& w = *web;
    const double now = emscripten_get_now();
    w.pump->advance(now);
    const engine::DrawList& list = w.game.engine.drawList();
    const bool moving = w.motion.moving(now);
    const bool changed = !w.drawnOnce || list != w.shown;
    if (changed || moving || w.wasMoving) {
        const std::optional<present::Clip> area =
            changed ? std::nullopt : w.motion.moving(now) ? w.motion.movingArea(now) : w.lastArea;
        w.lastArea = area;
        js_draw(pictureJson(w.motion.picture(now), area).c_str());
        w.shown = list;
        w.drawnOnce = true;
    }
    w.wasMoving = moving;
    if (w.ads.revision() != w.adsShown) {
        w.adsShown = w.ads.revision();
        js_ads(adsJson(w.ads).c_str());
    }
}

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

EMSCRIPTEN_KEEPALIVE void qv_close_interstitial() { web->ads.closeInterstitial(); }

// Starts the game once the page has its font and pictures ready.
EMSCRIPTEN_KEEPALIVE void qv_start() {
    double w = 0, h = 0;
    emscripten_get_element_css_size("body", &w, &h);
    web->game.engine.setDisplaySize(int(std::lround(w)), int(std::lround(h)));
    web->game.start();
    web->pump = std::make_unique<platform::FramePump>(web->game, web->motion, &web->ads, emscripten_get_now());
    emscripten_set_main_loop(tick, 0, 0);
}

}  // extern "C"

int main() {
    web = std::make_unique<WebGame>();
    web->game.engine.soundSink = [](const std::string& name) { js_play(name.c_str()); };
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    EM_ASM({ Quorvane.ready(); });
    return 0;
}
