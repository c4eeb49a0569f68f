// The browser game: the engine driven one frame per animation frame, drawing
// and sound handed to the page's script (web/game.js), touch and mouse taken
// from emscripten's html5 events.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/local_service.hpp"
#include "game/quorvane.hpp"
#include "engine/geometry.hpp"
#include "platform/shared/state_json.hpp"

namespace {

using json = nlohmann::json;

constexpr double kFrameMs = 1000.0 / engine::kFramesPerSecond;
constexpr int kMaxFramesPerTick = 4;  // after a stall, drop the rest of the lost time
constexpr const char* kCanvas = "#canvas";

struct WebGame {
    ads::LocalService ads{ads::LocalService::Mode::Ok};
    game::Quorvane game{ads};
    double last = 0;
    double accumulator = 0;
    engine::DrawList shown;
    int adsShown = -1;
    bool drawnOnce = false;
    long touch = -1;  // the touch that acts as the pointer
};
std::unique_ptr<WebGame> web;

// --- the page's side ---------------------------------------------------------

EM_JS(void, js_draw, (const char* list), { Quorvane.draw(JSON.parse(UTF8ToString(list))); });
EM_JS(void, js_ads, (const char* state), { Quorvane.ads(JSON.parse(UTF8ToString(state))); });
EM_JS(void, js_play, (const char* name), { Quorvane.play(UTF8ToString(name)); });

std::string drawListJson(const engine::DrawList& list) {
    json out = json::array();
    for (const engine::DrawItem& item : list) {
        if (const auto* s = std::get_if<engine::SpriteDraw>(&item))
            out.push_back({{"s", s->sprite}, {"i", s->image}, {"x", s->x}, {"y", s->y}});
        else if (const auto* t = std::get_if<engine::TextDraw>(&item))
            out.push_back({{"t", t->text}, {"x", t->x}, {"y", t->y}});
    }
    return out.dump();
}

std::string adsJson(const ads::LocalService& ads) {
    json out = {{"banner", nullptr}, {"interstitial", ads.showingInterstitial()}};
    if (const auto& b = ads.banner(); b && b->loaded)
        out["banner"] = {{"x", b->x}, {"y", b->y}, {"width", b->width}, {"height", b->height}};
    return out.dump();
}

// --- input ---------------------------------------------------------------------

engine::Point toRoom(double cssX, double cssY) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    const engine::Viewport vp = engine::Viewport::fit(engine::kRoomWidth, engine::kRoomHeight, int(w), int(h));
    return vp.toRoom(cssX, cssY);
}

void pointer(engine::PointerKind kind, double cssX, double cssY) {
    if (web->ads.showingInterstitial()) return;  // the page's panel has the pointer
    web->game.engine.pointer(kind, toRoom(cssX, cssY));
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0) return EM_FALSE;
    pointer(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? engine::PointerKind::Press : engine::PointerKind::Release, e->targetX,
            e->targetY);
    return EM_TRUE;
}

// One finger is the pointer; returning true keeps the browser from making
// mouse events of the touch and from scrolling.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && web->touch < 0) {
            web->touch = t.identifier;
            pointer(engine::PointerKind::Press, t.targetX, t.targetY);
        } else if ((type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) &&
                   t.identifier == web->touch) {
            web->touch = -1;
            pointer(engine::PointerKind::Release, t.targetX, t.targetY);
        }
    }
    return EM_TRUE;
}

// --- the loop ------------------------------------------------------------------

void tick() {
    WebGame& w = *web;
    const double now = emscripten_get_now();
    w.accumulator = std::min(w.accumulator + (now - w.last), kMaxFramesPerTick * kFrameMs);
    w.last = now;
    while (w.accumulator >= kFrameMs) {
        w.accumulator -= kFrameMs;
        w.game.engine.step();
        w.ads.frame();
    }
    if (!w.drawnOnce || w.game.engine.drawList() != w.shown) {
        w.shown = w.game.engine.drawList();
        w.drawnOnce = true;
        js_draw(drawListJson(w.shown).c_str());
    }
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
    web->last = emscripten_get_now();
    emscripten_set_main_loop(tick, 0, 0);
}

}  // extern "C"

int main() {
    web = std::make_unique<WebGame>();
    web->ads.deliver = [](engine::ServiceEvent ev) { web->game.engine.deliver(std::move(ev)); };
    web->game.engine.soundSink = [](const std::string& name) { js_play(name.c_str()); };
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    EM_ASM({ Quorvane.ready(); });
    return 0;
}
