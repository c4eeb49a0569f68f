// The browser test's read-only hooks into the game, in its own build of the
// page only: the shipped page carries none of them (they would hand any
// player the answer, and they weigh).
#include <emscripten.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/shared/state_json.hpp"
#include "platform/web/web_game.hpp"
#include "present/coach.hpp"
#include "present/layout.hpp"

namespace {
using json = nlohmann::ordered_json;
}  // namespace

extern "C" {

// The same state object as the scripted runner's `state` line (no events).
EMSCRIPTEN_KEEPALIVE const char* qv_state() {
    static std::string out;
    std::optional<core::BannerBox> box;
    if (const auto& b = web::game().ads.banner()) box = *b;
    out = platform::stateJson(web::game().game, box).dump();
    return out.c_str();
}

// For the browser test: the marked move, and the fewest moves that solve
// the board as it stands (searched at once).
EMSCRIPTEN_KEEPALIVE const char* qv_solve() {
    static std::string out;
    json j = {{"hint", nullptr}, {"distance", nullptr}};
    if (const auto& t = web::game().game.puzzle.hint) j["hint"] = core::text(*t);
    if (const auto d = present::shortestDistance(web::game().game)) j["distance"] = *d;
    out = j.dump();
    return out.c_str();
}

// For the browser test: what is drawn, as screen boxes in CSS pixels (the
// runner's `layout` line).
EMSCRIPTEN_KEEPALIVE const char* qv_layout() {
    static std::string out;
    json items = json::array();
    const present::Layout layout = web::game().session->layout();
    for (const present::LaidItem& i : present::laidItems(web::game().session->peek(emscripten_get_now()), layout,
                                                         web::game().game.catalogue))
        items.push_back({{"name", i.name}, {"box", {i.x, i.y, i.w, i.h}}});
    double w = 0, h = 0;
    web::canvasSize(w, h);
    const present::Insets safe = web::safeInsets();
    for (const present::LaidItem& i : web::game().session->overItems())
        items.push_back({{"name", i.name}, {"box", {i.x, i.y, i.w, i.h}}});
    out = json{{"display", {w, h}}, {"safe", {safe.left, safe.top, safe.right, safe.bottom}}, {"items", items}}.dump();
    return out.c_str();
}

// For the browser test: where room point (x, y) stands on the page, through
// the layout's slot that draws it, in CSS pixels.
EMSCRIPTEN_KEEPALIVE const char* qv_to_page(double x, double y) {
    static std::string out;
    const present::Layout layout = web::game().session->layout();
    const engine::Viewport& v = layout.view(layout.slotAtRoom(x, y));
    out = json::array({v.offsetX + x * v.scale, v.offsetY + y * v.scale}).dump();
    return out.c_str();
}

}  // extern "C"
