// Snapshots: the whole game written between two frames and rebuilt exactly,
// so a game carried on from a snapshot plays as the one that was saved.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/recording_service.hpp"
#include "core/snapshot.hpp"
#include "game/quorvane.hpp"
#include "platform/shared/session_file.hpp"
#include "platform/shared/snapshot_json.hpp"
#include "platform/shared/state_json.hpp"
#include "platform/shared/text.hpp"
#include "play_driver.hpp"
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

namespace {

// A whole game with no runner around it.
struct TestGame {
    ads::RecordingService ads;
    game::Quorvane game{ads};
    TestGame() {
        ads.keepCalls = false;
        game.engine.random().seed(3);
        game.start();
    }
    json state() const { return platform::stateJson(game, ads); }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A 4x4 puzzle from START to its win, a swipe every 20 frames; the save
// after the fifth.
std::pair<std::string, std::string> fourByFourHalves(const std::string& file) {
    std::ifstream in(std::string(QUORVANE_TEST_DIR) + "/scripts/win_4x4.txt");
    std::string first, second, *to = &first;
    int releases = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == "state") continue;
        const bool afterRelease = line == "frames 1" && releases > 0;
        *to += (afterRelease ? "frames 20" : line) + "\n";
        if (line.rfind("release", 0) == 0) ++releases;
        if (afterRelease && releases == 5 && to == &first) {
            first += "state\nsave " + file + "\n";
            to = &second;
        }
    }
    second += "frames 11\nstate\n";
    return {first, "load " + file + "\nstate\n" + second};
}

}  // namespace

TEST(Snapshot, AFourByFourSavedAfterFiveMovesAndLoadedWinsAlike) {
    const fs::path dir = tempDir("four");
    const std::string file = (dir / "after five.json").string();
    const auto [first, second] = fourByFourHalves(file);
    auto options = testsupport::defaultOptions();
    options.room = "st4b_room";

    const auto whole = testsupport::runScript(first + second.substr(second.find('\n', second.find("state")) + 1), options);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto a = testsupport::runScript(first, options);
    ASSERT_EQ(a.status, 0) << a.err;
    options.seed = 7;  // another game altogether until the load
    options.room = "";
    const auto b = testsupport::runScript(second, options);
    ASSERT_EQ(b.status, 0) << b.err;

    const json& saved = a.states.back();
    const json& loaded = b.states.front();
    EXPECT_EQ(saved["puzzle"]["moves"], 5);
    EXPECT_EQ(loaded["puzzle"], saved["puzzle"]);
    EXPECT_EQ(loaded["global"], saved["global"]);
    EXPECT_GT(saved["global"]["time1"].get<int>(), 2) << "the timer counted before the save";

    const json& won = b.states.back();
    const json& wonWhole = whole.states.back();
    EXPECT_EQ(won["global"]["timelock"], 1) << "solved";
    EXPECT_EQ(won["puzzle"]["running"], false);
    EXPECT_EQ(won["puzzle"]["moves"], 10);
    EXPECT_EQ(won["global"]["time1"], wonWhole["global"]["time1"]);
    EXPECT_EQ(won["records"]["4x4"], wonWhole["records"]["4x4"]) << "the same win, in the same moves and time";
    EXPECT_EQ(comparable(won), comparable(wonWhole));
    fs::remove_all(dir);
}

TEST(Snapshot, BadSnapshotsAreRefusedWholeWithAMessageAndPlayGoesOn) {
    // A good snapshot to spoil: a 5x5 a few moves in, its timer running.
    const fs::path dir = tempDir("bad");
    const std::string good = (dir / "good.json").string();
    {
        auto options = testsupport::defaultOptions();
        options.room = "st5b_room";
        const auto r = testsupport::runScript(
            "press 400 980\nframes 3\npress 200 350\nrelease 280 350\nframes 40\nsave " + good + "\n", options);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const json doc = json::parse(readFile(good));
    ASSERT_GT(doc["instances"].size(), 25u);
    auto with = [&](auto change) {
        json d = doc;
        change(d);
        return d.dump();
    };
    auto instanceOf = [](json& d, const std::string& prefix) -> json& {
        for (json& i : d["instances"])
            if (i["object"].get<std::string>().rfind(prefix, 0) == 0) return i;
        throw std::runtime_error("no " + prefix);
    };
    const std::string text = doc.dump();
    auto respelled = [&text](const std::string& from, const std::string& to) {
        std::string t = text;
        return t.replace(t.find(from), from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    std::string garbage(10 << 20, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 2654435761u) >> 13);
    const Case cases[] = {
        {"empty", "", "empty"},
        {"truncated", text.substr(0, text.size() / 2), "not JSON"},
        {"not an object", "[1,2,3]", "not a JSON object"},
        {"another program's", with([](json& d) { d["format"] = "something-else"; }), "not a snapshot of this game"},
        {"wrong version", with([](json& d) { d["version"] = core::kSnapshotVersion + 1; }), "version"},
        {"no version", with([](json& d) { d.erase("version"); }), "has no \"version\""},
        {"unknown type", with([&](json& d) { instanceOf(d, "r1")["object"] = "dragon_o"; }), "unknown object type \"dragon_o\""},
        {"unknown sprite", with([&](json& d) { instanceOf(d, "r1")["sprite"] = "nosuch_s"; }), "unknown sprite \"nosuch_s\""},
        {"an image past the sprite's", with([&](json& d) { instanceOf(d, "r1")["image"] = 7; }), "its image is not one of sprite"},
        {"unknown room", with([](json& d) { d["room"] = "attic_room"; }), "unknown room"},
        {"a running puzzle of another stage than its room", with([](json& d) { d["room"] = "st4b_room"; }),
         "the running puzzle is a 5x5 one, but the room is st4b_room"},
        {"alarm due now", with([&](json& d) { instanceOf(d, "timer_5")["alarm"][0] = 0; }), "out of range"},
        {"alarm in the past", with([&](json& d) { instanceOf(d, "timer_5")["alarm"][0] = -5; }), "out of range"},
        {"alarm too far", with([&](json& d) { instanceOf(d, "timer_5")["alarm"][0] = 2'000'000'000; }), "out of range"},
        {"one alarm", with([&](json& d) { instanceOf(d, "timer_5")["alarm"] = {5}; }), "two alarms"},
        {"huge number", with([&](json& d) { instanceOf(d, "r1")["x"] = 1e30; }), "not a whole number"},
        {"huge integer", with([&](json& d) { instanceOf(d, "r1")["x"] = 1LL << 40; }), "out of range"},
        {"a position past any room", with([&](json& d) { instanceOf(d, "r1")["y"] = 2'147'483'600; }), "out of range"},
        {"a field past any room", with([&](json& d) { instanceOf(d, "fingure5_h1")["fields"]["xx1"] = -2'000'000; }),
         "out of range"},
        {"a frame past any run", with([](json& d) { d["frame"] = 2'000'000'000; }), "the frame must be from 0"},
        {"a drawn image the sprite lacks", with([](json& d) { d["drawn"][0]["image"] = 3; }), "the draw list: its image"},
        {"a global out of the rules' range", with([](json& d) { d["global"]["num"] = 12; }), "global num"},
        {"a field that does not fit", with([&](json& d) { instanceOf(d, "sample_25")["fields"]["num"] = 9; }), "fields do not fit"},
        {"a field missing", with([&](json& d) { instanceOf(d, "sample_25")["fields"].erase("drawn"); }), "fields do not fit"},
        {"ids out of order", with([](json& d) { d["instances"][3]["id"] = 1; }), "creation order"},
        {"a turn of another board", with([](json& d) { d["puzzle"]["done"][0] = "r9+"; }), "not a turn"},
        {"a broken generator", with([](json& d) { d["random"] = "12 x"; }), "random generator"},
        {"a generator too far along", with([](json& d) { d["random"] = "12 100000000000"; }), "random generator"},
        {"10 MB of garbage", garbage, "more than a snapshot can be"},
        {"an integer past any 64-bit signed one",
         with([&](json& d) { instanceOf(d, "r1")["x"] = 18446744073709551615ULL; }), "out of range"},
        {"a speed past any double", respelled("\"speed\":0", "\"speed\":10e308"), "not JSON"},
        {"a text that is no UTF-8", respelled("\"room\":\"st5b", "\"room\":\"st5\xff"), "not JSON"},
    };

    TestGame g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = g.state().dump();
        const auto error = platform::loadSnapshot(g.game, c.text);
        ASSERT_TRUE(error) << "accepted";
        EXPECT_NE(error->find(c.message), std::string::npos) << *error;
        EXPECT_EQ(g.state().dump(), before) << "half restored";
    }
    // Nothing was spoilt: the game plays on fresh, and the good one loads.
    for (int i = 0; i < 100; ++i) g.game.engine.step();
    EXPECT_EQ(g.game.engine.room(), "menu_room");
    EXPECT_FALSE(platform::loadSnapshot(g.game, text));
    EXPECT_EQ(g.game.engine.room(), "st5b_room");
    EXPECT_EQ(g.game.puzzle.moves(), 1);
    fs::remove_all(dir);
}

// Snapshots that read well but hold what no play leads to (a tile off the
// board, a timer far along, a pattern's flags all set): the game takes them
// and plays on under any input without a fault.
// A puzzle in progress on `room`'s stage, `frames` frames after START.
core::Snapshot puzzleOn(const std::string& room, int frames) {
    ads::RecordingService ads;
    game::Quorvane game(ads);
    game.engine.random().seed(1);
    game.start(room);
    game.engine.pointer(engine::PointerKind::Press, {400, 980});  // START
    for (int i = 0; i < 3 + frames; ++i) game.engine.step();
    EXPECT_TRUE(game.puzzle.running()) << room;
    return core::takeSnapshot(game);
}

std::set<std::string> roomsKept(const std::string& file) {
    std::ostringstream warn;
    std::set<std::string> out;
    for (const core::Snapshot& s : platform::SessionFile(file, warn).load()) out.insert(s.engine.room);
    EXPECT_EQ(warn.str(), "");
    return out;
}

// A game near its last frame, as a snapshot may hold it: played on, it holds
// still at that frame, and what it writes loads again.
TEST(Snapshot, AGameAtItsLastFrameHoldsStillAndItsSnapshotLoads) {
    TestGame g;
    json d = json::parse(platform::snapshotText(core::takeSnapshot(g.game)));
    d["frame"] = engine::kMaxFrame - 2;
    ASSERT_FALSE(platform::loadSnapshot(g.game, d.dump()));
    for (int i = 0; i < 10; ++i) g.game.engine.step();
    EXPECT_EQ(g.game.engine.frame(), engine::kMaxFrame);
    EXPECT_EQ(g.game.engine.quietFrames(), engine::Engine::kForever) << "nothing more is due";
    TestGame again;
    EXPECT_EQ(platform::loadSnapshot(again.game, platform::snapshotText(core::takeSnapshot(g.game))), std::nullopt);
}

TEST(SessionFile, TwoWindowsKeepEachOthersPuzzles) {
    const fs::path dir = tempDir("two_windows");
    const std::string file = (dir / "session.json").string();
    std::ostringstream warn;
    const core::Snapshot four = puzzleOn("st4b_room", 5), five = puzzleOn("st5b_room", 5);
    platform::SessionFile a(file, warn), b(file, warn), idle(file, warn);
    a.load(), b.load(), idle.load();
    a.save({four});
    b.save({five});
    EXPECT_EQ(roomsKept(file), (std::set<std::string>{"st4b_room", "st5b_room"})) << "the second kept the first's";
    a.save({four});  // closing with the puzzle as it was written: the file is left as it is
    idle.save({});   // one that kept nothing and changed nothing
    EXPECT_EQ(roomsKept(file), (std::set<std::string>{"st4b_room", "st5b_room"})) << "nothing changed: nothing removed";
    b.save({five, puzzleOn("st3b_room", 2)});
    b.save({puzzleOn("st3b_room", 4)});  // the 5x5 won, the 3x3 turned on
    EXPECT_EQ(roomsKept(file), (std::set<std::string>{"st3b_room", "st4b_room"}));
    a.save({});  // the 4x4 won too
    EXPECT_EQ(roomsKept(file), (std::set<std::string>{"st3b_room"}));
    b.save({});
    EXPECT_FALSE(fs::exists(file)) << "nothing left to continue: no file";
    EXPECT_EQ(warn.str(), "");
    fs::remove_all(dir);
}

// A script's states after a save and a load at line `cut`, against the same
// script run straight through: the same from the cut on, compared whole
// (records aside). A `state` line just before the cut reports the events so
// far in both runs, so what follows holds the same events.
void expectSameFuture(const std::vector<std::string>& lines, std::size_t cut, const fs::path& dir,
                      const std::string& what) {
    std::vector<std::string> straight(lines.begin(), lines.begin() + std::ptrdiff_t(cut));
    straight.push_back("state");
    std::vector<std::string> cutThere = straight;
    const std::string file = (dir / "cut.json").string();
    cutThere.insert(cutThere.end(), {"save " + file, "load " + file});
    for (std::size_t i = cut; i < lines.size(); ++i) straight.push_back(lines[i]), cutThere.push_back(lines[i]);
    const auto a = testsupport::runScript(joined(straight)), b = testsupport::runScript(joined(cutThere));
    ASSERT_EQ(a.status, 0) << what << ": " << a.err;
    ASSERT_EQ(b.status, 0) << what << ": " << b.err;
    ASSERT_EQ(a.states.size(), b.states.size()) << what;
    for (std::size_t k = 0; k < a.states.size(); ++k)
        ASSERT_EQ(comparable(a.states[k]), comparable(b.states[k]))
            << what << ": state " << k << " of " << a.states.size() << " differs after a load at line " << cut
            << "; the script:\n" << joined(lines);
}

// The session's own state is in a snapshot: a save and a load anywhere
// leave the future as it was, whatever the player used of the session's
// controls. First the cases that once went astray, then random play that
// uses keys, Tab and Enter, restart, undo and redo, hints, Go Back and the
// stage cards, cut at random lines.
TEST(Snapshot, ALoadAnywhereKeepsTheSessionsFutureToo) {
    const fs::path dir = tempDir("session_cuts");
    const std::string start3 = "press 360 540\nframes 2\npress 350 980\nframes 1\nrandom 3\nrandom 2\nframes 3\n";
    const std::string turn = "press 250 450\nrelease 330 450\nframes 2\n";
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    };
    struct Case {
        const char* what;
        std::string before, after;
    };
    const Case cases[] = {
        {"undo after a restart", start3 + turn + turn + "restart\nframes 1\n", "undo\nframes 2\nstate\n"},
        {"Continue after Go Back", start3 + turn + "key escape\nframes 2\n",
         "key tab\nkey tab\nkey enter\nframes 2\nstate\nundo\nframes 1\nstate\n"},
        {"Undo after START replaced a puzzle", start3 + turn + "key space\nframes 3\n", "undo\nframes 2\nstate\n"},
        {"the keyboard's focus", "press 360 540\nframes 2\nkey tab\nkey tab\n", "key enter\nframes 5\nstate\n"},
        {"the keyboard's cursor", start3 + "key down\nkey down\nkey right\n", "key shift+right\nframes 2\nstate\n"},
        {"a hint's turn", start3 + "key h\nframes 2\npress 330 450\nrelease 250 450\nframes 2\n",
         "frames 40\nstate\nkey h\nframes 3\nstate\n"},
        {"a hint asked, not yet marked", start3 + "key h\n", "frames 2\nstate\n"},
        {"a turn taken back after the hint's mark", start3 + "key h\nframes 2\n" + turn + "undo\n", "frames 2\nstate\n"},
        {"a Continue on its way", start3 + turn + "key escape\nframes 2\nkey tab\nkey tab\nkey enter\n",
         "frames 2\nstate\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> all = lines("frames 61\n" + c.before);
        const std::size_t cut = all.size();
        for (const std::string& l : lines(c.after)) all.push_back(l);
        expectSameFuture(all, cut, dir, c.what);
    }

    // Random play over the menu and every stage.
    std::mt19937 rng(20270103);
    auto pick = [&](std::initializer_list<const char*> from) {
        return std::string(*(from.begin() + std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)));
    };
    auto number = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* more = std::getenv("QUORVANE_SNAPSHOT_ROUNDS");  // a longer run: thousands
    const int rounds = more ? std::atoi(more) : 100;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::string> script = {"frames 61"};
        for (int step = 0; step < 60; ++step) {
            switch (number(0, 10)) {
                case 10: {  // a stage visited: START, a turn, and Go Back mid-puzzle
                    const int stage = number(0, 2);
                    script.insert(script.end(), {"press 360 " + std::to_string(540 + 190 * stage), "frames 2",
                                                 "key space", "frames 3", "press 250 350", "release 330 350",
                                                 "frames 2", "key escape", "frames 2"});
                    break;
                }
                case 0: script.push_back("press 360 " + pick({"540", "730", "920"})); break;  // a stage card
                case 1: script.push_back("press " + pick({"350", "400"}) + " " + pick({"980", "1120"})); break;
                case 2: {  // a swipe on a board's lines
                    const int x = number(2, 5) * 100 + 50, y = number(3, 6) * 100 + 50, d = number(0, 1) ? 80 : -80;
                    const bool row = number(0, 1);
                    script.push_back("press " + std::to_string(x) + " " + std::to_string(y));
                    script.push_back("release " + std::to_string(row ? x + d : x) + " " + std::to_string(row ? y : y + d));
                    break;
                }
                case 3: case 4:
                    script.push_back("key " + pick({"left", "right", "up", "down", "shift+left", "shift+right", "shift+up",
                                                    "shift+down", "tab", "shift+tab", "enter", "space", "escape", "h",
                                                    "u", "r", "ctrl+z"}));
                    break;
                case 5: script.push_back(pick({"undo", "redo", "restart"})); break;
                case 6: script.push_back("random " + std::to_string(number(1, 4))); break;
                default: script.push_back("frames " + std::to_string(number(1, 12))); break;
            }
        }
        script.insert(script.end(), {"frames 5", "state", "key tab", "key enter", "undo", "frames 40", "state"});
        const std::size_t cut = std::size_t(number(1, int(script.size()) - 8));
        expectSameFuture(script, cut, dir, "random play " + std::to_string(round));
    }
    fs::remove_all(dir);
}

// A session file of any shape is refused with a message, never thrown on:
// the file is dropped with one line and the game starts fresh.
TEST(SessionFile, AnyShapeIsRefusedWithOneLineAndDropped) {
    const fs::path dir = tempDir("odd_sessions");
    const std::string file = (dir / "session.json").string();
    const std::string session = R"({"format":"quorvane-session","version":)" + std::to_string(core::kSnapshotVersion);
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::pair<std::string, const char*> cases[] = {
        {R"({"format":5})", "not a session of this game"},
        {R"({"format":null})", "not a session of this game"},
        {R"({"format":["quorvane-session"]})", "not a session of this game"},
        {R"("quorvane-session")", "not a session of this game"},
        {deep, "not a session of this game"},
        {R"({"format":"quorvane-session"})", "version none"},
        {R"({"format":"quorvane-session","version":"1"})", "version '\"1\"'"},
        {R"({"format":"quorvane-session","version":1e300})", "version"},
        {session + R"(,"puzzles":5})", "no list of puzzles"},
        {session + R"(,"puzzles":[5]})", "not a JSON object"},
        {session + R"(,"puzzles":[{"format":7}]})", "snapshot.format"},
        {session + R"(,"puzzles":[null,{}]})", "not a JSON object"},
        {R"({"format":"quorvane-session","version":)" + deep + "}", "version a list"},
        {R"({"format":"quorvane-session","version":{"v":1}})", "version an object"},
        {R"({"format":"quorvane-session","version":2.383093739e-324})", "version '0'"},
        {R"({"format":"quorvane-session","version":7.530449156691634681264864898647239e-333})", "version '0'"},
        {R"({"format":"quorvane-session","version":10e308})", "not JSON"},
        {session + R"(,"puzzles":[],"note":"\udc00"})", "not JSON"},
        {session + ",\"puzzles\":[],\"note\":\"\xc3\"}", "not JSON"},
        {session + R"(,"puzzles":[],"puzzles":5})", "no list of puzzles"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        std::vector<core::Snapshot> puzzles;
        const auto error = platform::parseSession(text, puzzles);
        ASSERT_TRUE(error) << "accepted";
        EXPECT_NE(error->find(message), std::string::npos) << *error;
        {
            std::ofstream(file) << text;
        }
        std::ostringstream warn;
        EXPECT_TRUE(platform::SessionFile(file, warn).load().empty());
        const std::string said = warn.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_FALSE(fs::exists(file)) << "dropped";
    }
    fs::remove_all(dir);
}

// What a snapshot holds reads back exactly: any double (a subnormal, the
// largest, one whose shortest form has 17 digits), and a text that is no
// UTF-8 with each bad stretch as U+FFFD, never as bytes a reader refuses.
// A number that is not finite is written as null, which no reader takes.
TEST(Snapshot, NumbersReadBackExactlyAndTextsAsUtf8) {
    const core::Snapshot base = puzzleOn("st3b_room", 2);
    ASSERT_FALSE(base.engine.instances.empty());
    const double doubles[] = {0.1 + 0.2, 1.0 / 3, -0.0, 5e-324, 2.2250738585072009e-308, 1.7976931348623157e308,
                              1.2345678901234567e200, 1e16, 1e-5, -9223372036854775808.0};
    for (const double d : doubles) {
        core::Snapshot s = base;
        s.engine.instances[0].sprite.image = d;
        s.engine.instances[0].sprite.speed = -d;
        s.engine.events = {engine::ServiceEvent().set("n", d)};
        const std::string text = platform::snapshotText(s);
        core::Snapshot back;
        ASSERT_EQ(platform::parseSnapshot(text, back), std::nullopt) << text;
        const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
        EXPECT_EQ(bits(back.engine.instances[0].sprite.image), bits(d)) << d;
        EXPECT_EQ(bits(back.engine.instances[0].sprite.speed), bits(-d)) << d;
        EXPECT_EQ(bits(back.engine.events.at(0).number("n")), bits(d)) << d;
        EXPECT_EQ(platform::snapshotText(back), text) << "written again alike";
    }
    for (const double d : {std::nan(""), -HUGE_VAL}) {
        core::Snapshot s = base;
        s.engine.instances[0].sprite.speed = d;
        core::Snapshot back;
        const auto error = platform::parseSnapshot(platform::snapshotText(s), back);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("speed: is not a number"), std::string::npos) << *error;
    }
    core::Snapshot s = base;
    s.engine.room = std::string("st\xff") + "\xe2\x82" + "x";
    s.engine.instances[0].fields.emplace_back("\xc3", 1);
    const std::string text = platform::snapshotText(s);
    EXPECT_TRUE(platform::isUtf8(text));
    core::Snapshot back;
    ASSERT_EQ(platform::parseSnapshot(text, back), std::nullopt);
    EXPECT_EQ(back.engine.room, "st\uFFFD\uFFFDx");
    EXPECT_EQ(back.engine.instances[0].fields.back().first, "\uFFFD");
}

TEST(Snapshot, OddButWellFormedSnapshotsPlayOnUnderAnyInput) {
    const fs::path dir = tempDir("odd");
    const std::string good = (dir / "good.json").string();
    {
        auto options = testsupport::defaultOptions();
        options.room = "st5b_room";
        const auto r = testsupport::runScript("press 400 980\nframes 3\npress 200 350\nrelease 280 350\nframes 12\nsave " +
                                                  good + "\n", options);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const json doc = json::parse(readFile(good));
    std::mt19937 rng(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int taken = 0;
    for (int variant = 0; variant < 60; ++variant) {
        json d = doc;
        for (int edits = pick(1, 6); edits > 0; --edits) {
            json& i = d["instances"][std::size_t(pick(0, int(d["instances"].size()) - 1))];
            switch (pick(0, 4)) {
                case 0: i["x"] = pick(-2000, 2000); break;
                case 1: i["y"] = pick(-2000, 2000); break;
                case 2: i["alarm"][std::size_t(pick(0, 1))] = pick(0, 3) == 0 ? -1 : pick(1, 40); break;
                case 3:
                    for (auto& [name, v] : i["fields"].items()) v = name == "num" ? pick(0, 4) : name == "drawn" ? pick(1, 4) : pick(0, 1);
                    break;
                default: d["global"]["time1"] = pick(0, 1 << 30); d["global"]["horz"] = pick(0, 5); break;
            }
        }
        TestGame g;
        if (platform::loadSnapshot(g.game, d.dump())) continue;
        ++taken;
        std::uint32_t seed = std::uint32_t(variant);
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
        for (int f = 0; f < 300;) {
            const int n = testsupport::queueAction(g.game, next);
            for (int k = 0; k < n && f < 300; ++k, ++f) g.game.engine.step();
        }
    }
    EXPECT_GT(taken, 30) << "most odd snapshots are still snapshots";
    fs::remove_all(dir);
}
