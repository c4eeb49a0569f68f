// The regression guard of the finished rules: a long fixed play, traced frame
// by frame (globals, instances with their alarms and fields, sounds, log and
// advertising calls), must match the recorded trace exactly. Hit areas and
// the draw list stay out of the trace: how things are shown may change, what
// the rules do may not.
//
// To record the trace again after a deliberate change of the rules, run the
// test with QUORVANE_RECORD_TRACE=1 and explain the difference in the commit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "test_support.hpp"

namespace {

using nlohmann::json;

const std::string kScript = std::string(QUORVANE_TEST_DIR) + "/scripts/long_play.txt";
const std::string kTrace = std::string(QUORVANE_TEST_DIR) + "/golden/long_play.trace";

// Every `frames N` becomes N single frames, each followed by `state`.
std::string framewise(std::istream& in) {
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string cmd;
        long n = 0;
        if (words >> cmd && cmd == "frames" && words >> n) {
            for (long i = 0; i < n; ++i) out += "frames 1\nstate\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

const char* const kGlobals[] = {"look", "horz", "vert", "num", "time1", "timelock", "admoby"};

// One frame as one line. Alarms are written as the frame they fall due in,
// so an instance whose alarm merely counts down reads the same each frame;
// the banner and the instances are written only when they differ from the
// frame before.
std::string traceLine(const json& s, std::string& lastInstances) {
    const long frame = s["frame"];
    std::string line = std::to_string(frame) + " " + s["room"].get<std::string>() + " g=";
    for (const char* g : kGlobals) line += std::to_string(s["global"].value(g, 0)) + ",";

    std::string instances = " banner=" + s["banner"].dump();
    for (const json& i : s["instances"]) {
        instances += " " + std::to_string(i["id"].get<long>()) + ":" + i["object"].get<std::string>() + "@" +
                     std::to_string(i["x"].get<long>()) + "," + std::to_string(i["y"].get<long>());
        if (!i["sprite"].is_null()) instances += "/" + i["sprite"].get<std::string>() + "#" + i["image"].dump();
        for (const json& a : i["alarm"]) {
            const long left = a;
            instances += left < 0 ? "~" : "^" + std::to_string(frame + left);
        }
        if (!i["fields"].empty()) instances += i["fields"].dump();
    }
    line += instances == lastInstances ? " i=same" : " i=" + instances;
    lastInstances = instances;

    for (const json& e : s["events"]) line += " e=" + e.dump();
    return line;
}

TEST(Trace, ALongFixedPlayKeepsItsFrameByFrameTrace) {
    std::ifstream script(kScript);
    ASSERT_TRUE(script) << kScript;
    const auto r = testsupport::runScript(framewise(script));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GT(r.states.size(), 1000u);

    std::vector<std::string> lines;
    std::string last;
    for (const json& s : r.states) lines.push_back(traceLine(s, last));

    if (std::getenv("QUORVANE_RECORD_TRACE")) {
        std::ofstream out(kTrace);
        for (const std::string& l : lines) out << l << "\n";
        ASSERT_TRUE(out.flush()) << "could not write " << kTrace;
        GTEST_SKIP() << "recorded " << lines.size() << " frames to " << kTrace;
    }

    std::ifstream golden(kTrace);
    ASSERT_TRUE(golden) << kTrace << " is missing; record it with QUORVANE_RECORD_TRACE=1";
    std::vector<std::string> expected;
    for (std::string l; std::getline(golden, l);) expected.push_back(l);
    for (std::size_t k = 0; k < std::min(lines.size(), expected.size()); ++k)
        ASSERT_EQ(lines[k], expected[k]) << "the trace first differs at frame " << k + 1;
    EXPECT_EQ(lines.size(), expected.size());
}

}  // namespace
