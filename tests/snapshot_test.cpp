// Snapshots: the whole game written between two frames and rebuilt exactly,
// so a game carried on from a snapshot plays as the one that was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/recording_service.hpp"
#include "core/snapshot.hpp"
#include "game/quorvane.hpp"
#include "platform/shared/snapshot_json.hpp"
#include "test_support.hpp"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::string kScript = std::string(QUORVANE_TEST_DIR) + "/scripts/long_play.txt";

// The long play with every `frames N` as N single frames, each followed by `state`.
std::vector<std::string> framewiseLines() {
    std::ifstream in(kScript);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string cmd;
        long n = 0;
        if (words >> cmd && cmd == "frames" && words >> n) {
            for (long i = 0; i < n; ++i) out.insert(out.end(), {"frames 1", "state"});
        } else {
            out.push_back(line);
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines, std::size_t from = 0) {
    std::string s;
    for (std::size_t i = from; i < lines.size(); ++i) s += lines[i] + "\n";
    return s;
}

// The state as compared: the records are the device's, not the snapshot's;
// the events are what happened since the last state, which a snapshot
// does not hold (they were reported already).
std::string comparable(json s, bool events = true) {
    s.erase("records");
    if (!events) s.erase("events");
    return s.dump();
}

fs::path tempDir(const std::string& name) {
    const fs::path d = fs::temp_directory_path() / ("quorvane_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(Snapshot, TheLongPlayCarriedOnFromASnapshotAtAnyCutPlaysTheSame) {
    const std::vector<std::string> lines = framewiseLines();
    ASSERT_GT(lines.size(), 2000u);

    // The uninterrupted run: every state, and after which line each came.
    const auto whole = testsupport::runScript(joined(lines));
    ASSERT_EQ(whole.status, 0) << whole.err;
    std::vector<std::size_t> stateLine;  // index of the `state` line of each state
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "state") stateLine.push_back(i);
    ASSERT_EQ(stateLine.size(), whole.states.size());

    // Cuts (a cut after line p): every 50th frame, and the moments where a
    // fault would hide: START's timeline under way, the win's flash, just
    // after an interstitial was shown, the frame a line turned (its slide
    // is being drawn), a press waiting for its frame, a forced value queued.
    std::set<std::size_t> cuts;
    std::map<std::string, std::size_t> kinds;
    auto note = [&](const std::string& kind, std::size_t p) {
        cuts.insert(p);
        kinds.emplace(kind, p);
    };
    int lastMoves = 0;
    for (std::size_t k = 0; k < whole.states.size(); ++k) {
        const json& s = whole.states[k];
        const long frame = s["frame"];
        if (frame % 50 == 0) cuts.insert(stateLine[k]);
        for (const json& i : s["instances"]) {
            const std::string o = i["object"];
            const bool armed = i["alarm"][0] != -1 || i["alarm"][1] != -1;
            if (o.rfind("start_", 0) == 0 && armed && !kinds.count("start")) note("start", stateLine[k]);
            if (o.rfind("win", 0) == 0 && i["alarm"][0] != -1 && !kinds.count("flash")) note("flash", stateLine[k]);
        }
        for (const json& e : s["events"])
            if (e.value("op", "") == "show_interstitial" && !kinds.count("interstitial"))
                note("interstitial", stateLine[k]);
        const int moves = s["puzzle"]["moves"];
        if (moves > lastMoves && !kinds.count("slide")) note("slide", stateLine[k]);
        lastMoves = moves;
    }
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("press", 0) == 0 && !kinds.count("press")) note("press", i);
        if (lines[i].rfind("random", 0) == 0 && !kinds.count("random")) note("random", i);
    }
    for (const char* k : {"start", "flash", "interstitial", "slide", "press", "random"})
        EXPECT_TRUE(kinds.count(k)) << "the long play has no cut of kind " << k;

    // One run saves at every cut; saving changes nothing.
    const fs::path dir = tempDir("cuts");
    std::string withSaves;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        withSaves += lines[i] + "\n";
        if (cuts.count(i)) withSaves += "save " + (dir / (std::to_string(i) + ".json")).string() + "\n";
    }
    const auto saved = testsupport::runScript(withSaves);
    ASSERT_EQ(saved.status, 0) << saved.err;
    ASSERT_EQ(saved.states.size(), whole.states.size());
    for (std::size_t k = 0; k < whole.states.size(); ++k)
        ASSERT_EQ(saved.states[k].dump(), whole.states[k].dump()) << "saving changed frame " << k + 1;

    // Each cut, loaded into a fresh game seeded otherwise, plays the rest alike.
    for (const std::size_t p : cuts) {
        std::size_t first = 0;  // the first state after the cut
        while (first < stateLine.size() && stateLine[first] <= p) ++first;
        auto options = testsupport::defaultOptions();
        options.seed = 99;
        std::string rest = "load " + (dir / (std::to_string(p) + ".json")).string() + "\n";
        if (first > 0 && lines[p] == "state") rest += "state\n";  // the moment of the snapshot itself
        rest += joined(lines, p + 1);
        const auto r = testsupport::runScript(rest, options);
        ASSERT_EQ(r.status, 0) << "cut after line " << p + 1 << ": " << r.err;
        std::size_t k = 0;
        if (first > 0 && lines[p] == "state") {
            ASSERT_EQ(comparable(r.states.at(0), false), comparable(whole.states[first - 1], false))
                << "the state restored at the cut after line " << p + 1;
            k = 1;
        }
        ASSERT_EQ(r.states.size() - k, whole.states.size() - first) << "cut after line " << p + 1;
        for (std::size_t j = first; j < whole.states.size(); ++j, ++k)
            ASSERT_EQ(comparable(r.states[k]), comparable(whole.states[j]))
                << "cut after line " << p + 1 << ": frame " << whole.states[j]["frame"] << " differs";
    }
    fs::remove_all(dir);
}

}  // namespace
