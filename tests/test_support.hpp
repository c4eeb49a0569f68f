#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/headless/runner.hpp"

namespace testsupport {

struct ScriptResult {
    int status = 0;
    std::string out, err;
    std::vector<nlohmann::json> states;  // every `state` line, parsed
};

// The whole room fitted into an output of outW x outH, the room point
// `view` at its centre (the renderer's tests draw the room whole).
inline engine::Viewport fitRoom(double outW, double outH, engine::Point view) {
    engine::Viewport v;
    v.scale = std::min(outW / engine::kRoomWidth, outH / engine::kRoomHeight);
    v.offsetX = outW / 2 - view.x * v.scale;
    v.offsetY = outH / 2 - view.y * v.scale;
    return v;
}

inline platform::RunnerOptions defaultOptions() {
    platform::RunnerOptions o;
    o.seed = 1;
    o.fontPath = QUORVANE_FONT_FILE;
    return o;
}

// Runs a whole script through a fresh runner.
inline ScriptResult runScript(const std::string& script, platform::RunnerOptions options = defaultOptions()) {
    // Covers options a caller built without defaultOptions().
    if (options.fontPath.empty()) options.fontPath = QUORVANE_FONT_FILE;
    std::ostringstream out, err;
    std::istringstream in(script);
    ScriptResult r;
    {
        // The inner scope destroys the runner before its two streams are read.
        platform::Runner runner(options, out, err);
        r.status = runner.run(in);
    }
    r.out = out.str();
    r.err = err.str();
    std::istringstream lines(r.out);
    // Each output line must be JSON, since parse throws otherwise; with no output states stays
    // empty, so check status before calling states.back().
    for (std::string l; std::getline(lines, l);) r.states.push_back(nlohmann::json::parse(l));
    return r;
}

}  // namespace testsupport
