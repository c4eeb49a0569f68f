// The scripted runner's protocol: commands, errors, the state object, screenshots.
#include <gtest/gtest.h>

#include "play/daily.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/headless/runner.hpp"
#include "test_support.hpp"

namespace {

using nlohmann::json;
using testsupport::runScript;

TEST(Runner, StateAfterFramesHasTheDocumentedShape) {
    // The script advances the game five frames and asks for one report, so the run must end with
    // status 0 and exactly one entry in states.
    const auto r = runScript("frames 5\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 1u);
    const json& s = r.states[0];
    EXPECT_EQ(s["frame"], 5);
    EXPECT_EQ(s["room"], "splash_room");
    for (const char* f : {"look", "horz", "vert", "num", "time1", "timelock", "admoby"})
        EXPECT_TRUE(s["global"].contains(f)) << f;
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(s["display"], (json{{"width", 720}, {"height", 1280}}));
    // The expected x puts the 320 wide banner in the middle of the 720 wide display: (720 - 320) /
    // 2 = 200.
    EXPECT_EQ(s["banner"], (json{{"x", 200}, {"y", 0}, {"width", 320}, {"height", 50}}));
    // This has to be fatal: the loop below indexes instances[0], which an empty array does not
    // have.
    ASSERT_FALSE(s["instances"].empty());
    for (const char* k : {"id", "object", "x", "y", "sprite", "image", "bbox", "alarm", "fields"})
        EXPECT_TRUE(s["instances"][0].contains(k)) << k;
    EXPECT_TRUE(s["events"].is_array());
    EXPECT_TRUE(s["drawn"].is_array());
    // The first newline must also be the last character. Empty output would slip through, since
    // npos equals size() - 1 there, but the check for one state above has already ruled that out.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line of JSON";
}

TEST(Runner, CommentsAndBlankLinesAreSkipped) {
    // The script holds a comment, an empty line, a line of spaces and a CRLF ending. Reaching
    // frame 2 shows that the carriage return did not become part of the count.
    const auto r = runScript("# a comment\n\n   \nframes 2\r\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.states.at(0)["frame"], 2);
}

TEST(Runner, BadLinesStopWithTheirLineNumberAndStatus2AndRefusedWritesWith1) {
    // One script, the start of the error text it must give and the exit status. Status defaults to
    // 2, for a script that cannot be followed; the rows where the system refuses a write set 1
    // themselves.
    struct Case {
        std::string script;
        std::string message;
        int status = 2;
    };
    // This is 1048576 bytes, far over the line limit of 65536. The rows below use its first 65536
    // bytes as the longest line still read as a command, and the whole of it, also behind a '#',
    // to show that comments are held to the same limit.
    const std::string huge(1 << 20, 'q');
    // A FIFO with no writer: a load must refuse it, not wait on it.
    const std::string fifo = (std::filesystem::temp_directory_path() / "quorvane runner test fifo").string();
    // mkfifo fails if the path already exists, so a FIFO left by an interrupted run has to go
    // first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Case cases[] = {
        {"frames 1\njump 3\n", "script:2: unknown command 'jump'"},
        {"frames\n", "script:1: frames takes one count"},
        {"frames 0\n", "script:1: frames: the count must be a whole number from 1 to 1000000000"},
        {"frames 1000000001\n", "script:1: frames: the count must be a whole number from 1 to 1000000000"},
        {"frames 9223372036854775807\n", "script:1: frames: the count must be a whole number from 1"},
        {"frames 2x\n", "script:1: frames: the count must be a whole number"},
        {"frames 1 2\n", "script:1: frames takes one count"},
        {"press 10\n", "script:1: press takes X and Y"},
        {"press 10 20 30\n", "script:1: press takes X and Y"},
        {"release 720 5\n", "script:1: release: (720, 5) is outside the room"},
        {"press -1 5\n", "script:1: press: (-1, 5) is outside the room"},
        {"press 1.5 5\n", "script:1: press: X and Y must be whole numbers"},
        {"tap 10\n", "script:1: tap takes X and Y"},
        {"tap 10 x\n", "script:1: tap: X and Y must be numbers"},
        {"tap 720 5\n", "script:1: tap: (720, 5) is outside the display"},
        {"tap 5 nan\n", "script:1: tap: X and Y must be numbers"},
        // Outside bytes that are not UTF-8 stop at the line that brings them.
        {"frames 12\nad-result \xff\xfe true\nsave /tmp/quorvane_never_written.json\n",
         "script:2: the line is not UTF-8 text: 'ad-result \\xff\\xfe true'"},
        {"key \xc0\xaf\n", "script:1: the line is not UTF-8 text"},
        {"random\n", "script:1: random takes one value"},
        {"random x\n", "script:1: random: 'x' is not a whole number"},
        {"ad-result banner_load yes\n", "script:1: ad-result: LOADED must be true or false"},
        {"ad-result banner_load true 320\n", "script:1: ad-result takes TYPE LOADED"},
        {"ad-result banner_load true 320 abc\n", "script:1: ad-result: WIDTH and HEIGHT must be numbers"},
        {"ad-result banner_load true 1e19 5\n", "script:1: ad-result: WIDTH and HEIGHT must be numbers from 0 to 100000"},
        {"ad-result banner_load true 320 inf\n", "script:1: ad-result: WIDTH and HEIGHT must be numbers"},
        {"ad-result banner_load true -1 5\n", "script:1: ad-result: WIDTH and HEIGHT must be numbers"},
        {"ju\x01mp\x1b[2J\n", "script:1: unknown command 'ju\\x01mp\\x1b[2J'"},
        {huge.substr(0, 65536) + "\n", "script:1: unknown command '" + std::string(80, 'q') + "' (cut to 80 of 65536 bytes)"},
        {huge + "\n", "script:1: the line is longer than 65536 bytes"},
        {"frames 1\n# " + huge + "\n", "script:2: the line is longer than 65536 bytes"},
        {"\xef\xbb\xbf" "frames 1\nbogus\n", "script:2: unknown command 'bogus'"},
        {"frames 1\n\xef\xbb\xbf" "frames 1\n", "script:2: unknown command '\xef\xbb\xbf" "frames'"},
        {"state now\n", "script:1: state takes nothing"},
        {"key\n", "script:1: key takes one key name"},
        {"key ctrl+left\n", "script:1: key: unknown key 'ctrl+left'"},
        {"screenshot\n", "script:1: screenshot takes a file name"},
        {"save\n", "script:1: save takes a file name"},
        {"load\n", "script:1: load takes a file name"},
        {"load /nonexistent-dir/x.json\n", "script:1: load: '/nonexistent-dir/x.json' does not exist"},
        {"load /dev/null\n", "script:1: load: cannot read '/dev/null': not a regular file"},
        {"load " + fifo + "\n", "script:1: load: cannot read '" + fifo + "': not a regular file"},
        {"frames 1\nload " + std::string(QUORVANE_TEST_DIR) + "/scripts/win_4x4.txt\n",
         "script:2: load: '" + std::string(QUORVANE_TEST_DIR) + "/scripts/win_4x4.txt' is not a snapshot to load: "
         "the snapshot is not JSON"},
        // The system refuses a write: status 1, the file and the reason.
        {"screenshot /nonexistent-dir/x.png\n", "quorvane: cannot write '/nonexistent-dir/x.png': cannot make a temporary file in '/nonexistent-dir': No such file", 1},
        {"frames 1\nscreenshot /dev/full\n", "quorvane: cannot write '/dev/full': No space left on device", 1},
        {"save /nonexistent-dir/x.json\n", "quorvane: cannot write '/nonexistent-dir/x.json': cannot make a temporary file in '/nonexistent-dir': No such file", 1},
    };
    // The checks in this loop are non-fatal, so one wrong row does not hide the others and the
    // FIFO is still removed afterwards.
    for (const Case& c : cases) {
        const auto r = runScript(c.script);
        // One script is over a megabyte, so failure messages show only its first 60 bytes.
        const std::string shown = c.script.substr(0, 60);
        EXPECT_EQ(r.status, c.status) << shown;
        // rfind with position 0 can only match at the very start, so this is a prefix test. Rows
        // may leave off the tail of a message, such as the upper limit in the 'frames 2x' row.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << shown << " gave: " << r.err.substr(0, 300);
    }
    std::filesystem::remove(fifo);
}

// The room's own instances (the run's advertising objects aside), ids
// aside: what a stage's room is made of.
json ownInstances(const json& state) {
    json out = json::array();
    // Each instance is taken by value because its id is erased before it is kept. The comma joins
    // erase and push_back into one statement, so the if governs both; with a semicolon between
    // them the skipped objects would be pushed too.
    for (json i : state["instances"])
        if (i["object"] != "objControl" && i["object"] != "show_ads") i.erase("id"), out.push_back(i);
    return out;
}

// A press on a stage's card after Go Back mid-puzzle enters the stage as
// its first entry did; a `tap` on the Continue button the menu's layout
// shows puts back the board and its moves.
TEST(Runner, TheCardEntersFreshAndATapOnContinuePutsThePuzzleBack) {
    // Presses are given in room coordinates, so the same script serves both display sizes below.
    // Only the tap depends on the display.
    const std::string card = "press 360 730\nframes 2\n", back = "press 400 1120\nframes 5\n";
    // The script reports four times, in this order: the stage just entered, the board after one
    // drag from x 250 to 330, the stage entered again through the card, and the menu's layout. The
    // indexes into r.states below rely on that order.
    const std::string play = "frames 61\n" + card + "state\npress 400 980\nframes 1\nrandom 5\nrandom 2\nframes 40\n"
                             "press 250 350\nrelease 330 350\nframes 5\nstate\n" + back + card + "state\n" + back +
                             "layout\n";
    // The first display has the room's own size. The second has another size and shape, so a tap
    // that was not converted from display to room coordinates would miss the button.
    for (const char* display : {"720x1280", "390x844"}) {
        platform::RunnerOptions o = testsupport::defaultOptions();
        std::sscanf(display, "%dx%d", &o.displayWidth, &o.displayHeight);
        const auto r = runScript(play, o);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.states.size(), 4u) << "three states and the layout";
        const json& first = r.states[0];
        const json& played = r.states[1];
        const json& again = r.states[2];
        ASSERT_EQ(again["room"], "st4b_room");
        // Instances are compared in the order they are reported, with every field except the id,
        // so a piece left over from the abandoned puzzle would show up here.
        EXPECT_EQ(ownInstances(again), ownInstances(first)) << display << ": the card enters as the first time";
        EXPECT_FALSE(again["puzzle"]["running"]);
        EXPECT_EQ(played["puzzle"]["moves"], 1);

        const json& layout = r.states[3];
        // Stays empty if the layout has no such item, which the ASSERT below turns into a failure
        // that prints the layout.
        std::optional<json> box;
        for (const json& i : layout["items"])
            if (i["name"] == "continue_4x4") box = i["box"];
        ASSERT_TRUE(box) << display << ": " << layout.dump();
        // The box is x, y, width, height, and the tap goes to its centre. A box of [100, 200, 80,
        // 40] would give (140, 220).
        const double x = (*box)[0].get<double>() + (*box)[2].get<double>() / 2;
        const double y = (*box)[1].get<double>() + (*box)[3].get<double>() / 2;
        // Plays the whole script again from the start and adds the tap where the first run ended,
        // on the menu. This run has five reports, so back() is the one made after the tap.
        const auto c = runScript(play + "tap " + std::to_string(x) + " " + std::to_string(y) + "\nframes 2\nstate\n", o);
        ASSERT_EQ(c.status, 0) << c.err;
        const json& continued = c.states.back();
        ASSERT_EQ(continued["room"], "st4b_room") << display;
        EXPECT_EQ(continued["puzzle"]["moves"], 1);
        // Tiles are picked out by their two-character object names and compared by object and
        // position alone, since other fields may differ after the return.
        json tiles = json::array(), before = json::array();
        for (const json& i : ownInstances(continued))
            if (i["object"].get<std::string>().size() == 2) tiles.push_back({i["object"], i["x"], i["y"]});
        for (const json& i : ownInstances(played))
            if (i["object"].get<std::string>().size() == 2) before.push_back({i["object"], i["x"], i["y"]});
        EXPECT_EQ(tiles, before) << display << ": the board is back";
        // Two empty lists would also be equal, so the count of a 4x4 board's objects is checked as
        // well.
        EXPECT_EQ(tiles.size(), 16u);
    }
}

// A `tap` on a stage's daily, where the menu's `layout` shows it, enters
// the stage, and START there lays the day of --today's puzzle.
TEST(Runner, ATapOnADailyEntersItsStageAndStartLaysTheDaysPuzzle) {
    for (const core::StageDef& stage : core::kStages) {
        platform::RunnerOptions o = testsupport::defaultOptions();
        o.displayWidth = 390, o.displayHeight = 844;
        // A fixed date lets the expected puzzle be computed below from the same day the run is
        // given.
        o.today = {2027, 1, 3};
        // This run only finds out where the daily is shown; its single report is the layout. The
        // second run starts over and taps there.
        const auto menu = runScript("frames 61\nlayout\n", o);
        ASSERT_EQ(menu.status, 0) << menu.err;
        std::optional<json> box;
        for (const json& i : menu.states[0]["items"])
            if (i["name"] == std::string("daily_") + stage.label) box = i["box"];
        ASSERT_TRUE(box) << menu.states[0].dump();
        const double x = (*box)[0].get<double>() + (*box)[2].get<double>() / 2;
        const double y = (*box)[1].get<double>() + (*box)[3].get<double>() / 2;
        // The centre may fall on half a pixel, which to_string writes with six decimals. A tap
        // accepts that, while a press takes whole numbers only.
        const auto r = runScript("frames 61\ntap " + std::to_string(x) + " " + std::to_string(y) +
                                     "\nframes 2\nkey space\nframes 3\nstate\n",
                                 o);
        ASSERT_EQ(r.status, 0) << r.err;
        const json& played = r.states.back();
        ASSERT_EQ(played["room"], stage.room);
        // The expected layout and pattern come straight from the puzzle function, so the test
        // holds for each stage without a table of answers.
        const play::DailyPuzzle daily = play::dailyPuzzle(o.today, stage.stage);
        EXPECT_EQ(played["global"]["num"], daily.layout) << stage.label;
        std::optional<json> pattern;
        for (const json& i : played["instances"])
            if (i["object"] == stage.sample) pattern = i["fields"]["num"];
        // If no sample object was found, pattern is still empty, and an empty optional never
        // equals a value, so that case fails too.
        EXPECT_EQ(pattern, json(daily.pattern)) << stage.label << ": the sample's pattern";
    }
}

// Every number has one range: whatever a run reaches can be saved and
// loaded again, and whatever a snapshot holds plays on without overflow.
TEST(Runner, NumbersStayInTheirOneRangeAcrossSaveAndLoad) {
    const auto dir = std::filesystem::temp_directory_path() / "quorvane_runner_ranges";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "a.json").string(), again = (dir / "b.json").string();
    auto options = testsupport::defaultOptions();
    options.room = "st3b_room";
    // Saves a real snapshot from a room in play. The cases below alter single values in it, so a
    // refusal can be put down to the value changed.
    ASSERT_EQ(runScript("press 350 980\nframes 3\nsave " + file + "\n", options).status, 0);
    // Rewrites the file in place, so changes add up from one call to the next. That is why the
    // second edit also sets frame back to 5: from the first edit's 999999998, running 70 frames
    // would pass the last frame.
    auto edit = [&](auto change) {
        std::ifstream in(file);
        json d = json::parse(in);
        change(d);
        std::ofstream(file) << d.dump();
    };
    // The last frame a game reaches: saved there, it loads; a run never passes it.
    edit([](json& d) { d["frame"] = 999'999'998; });
    // Two frames from 999999998 reach exactly 1000000000, which is saved, loaded and reported. The
    // sixth line then asks for one frame more and is refused, hence 'script:6' and a single state.
    auto r = runScript("load " + file + "\nframes 2\nsave " + again + "\nload " + again + "\nstate\nframes 1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("script:6: frames: 1 more frames would take the game past frame 1000000000", 0), 0u) << r.err;
    ASSERT_EQ(r.states.size(), 1u) << r.err;
    EXPECT_EQ(r.states[0]["frame"], 1'000'000'000);
    // A timer at the game's bound stays there; one past it is refused.
    edit([](json& d) { d["frame"] = 5, d["global"]["time1"] = 1'000'000'000; });
    // Runs 70 frames with the timer already at its bound, then saves and loads again, so the value
    // the game leaves behind is also one that a load accepts.
    r = runScript("load " + file + "\nframes 70\nstate\nsave " + again + "\nload " + again + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.states.at(0)["global"]["time1"], 1'000'000'000);
    edit([](json& d) { d["global"]["time1"] = 1'000'000'001; });
    r = runScript("load " + file + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("global time1 is 1000000001, outside 0 to 1000000000"), std::string::npos) << r.err;
    // What a refused file says is escaped: it can neither steer a terminal nor forge a line.
    edit([](json& d) { d["global"]["time1"] = 0, d["room"] = "\x1b[31m\nscript:99: forged"; });
    // The edit before this also put time1 back to 0; otherwise the load could be refused for the
    // timer and never quote the room name.
    r = runScript("load " + file + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("\\x1b[31m\\x0ascript:99: forged"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    // The one newline allowed is the message's own ending. The newline inside the room name must
    // appear as \x0a instead.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    std::filesystem::remove_all(dir);
}

TEST(Messages, OutsideTextIsQuotedCutAndEscaped) {
    const std::string e9 = "\xc3\xa9";  // é
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\x9b31m" would read as one escape, \x9b31. The limit of 80 counts bytes of the original
    // text; 79 letters and a two-byte character make 81, so the cut falls back to 79.
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain name.json", "'plain name.json'"},
        {"caf" + e9, "'caf" + e9 + "'"},
        {"a\x1b[2Jb\x7f", "'a\\x1b[2Jb\\x7f'"},
        {"csi\x9b" "31m", "'csi\\x9b31m'"},                      // a lone C1 byte
        {"csi\xc2\x9b" "31m", "'csi\\xc2\\x9b31m'"},              // C1 as UTF-8
        {"bad\xff\xc3", "'bad\\xff\\xc3'"},                      // no UTF-8 at all
        {"over\xc0\xaf", "'over\\xc0\\xaf'"},                    // an overlong slash
        {std::string(79, 'a') + e9, "'" + std::string(79, 'a') + "' (cut to 79 of 81 bytes)"},  // never mid-character
        {std::string(200, 'z'), "'" + std::string(80, 'z') + "' (cut to 80 of 200 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::quoted(c.text), c.shown) << c.text;
}

TEST(Runner, WhatWasPrintedBeforeABadLineStands) {
    // The second state comes after the bad line and must not run, so one report is left, the one
    // printed before the error.
    const auto r = runScript("frames 1\nstate\nbogus\nstate\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.states.size(), 1u);
}

TEST(Runner, ScreenshotWritesAPngOfTheRoomsSize) {
    // The spaces in the name show that screenshot takes the rest of its line as the file name. An
    // earlier picture is removed first so that it cannot pass for the new one.
    const auto file = std::filesystem::temp_directory_path() / "quorvane runner test.png";
    std::filesystem::remove(file);
    const auto r = runScript("frames 2\nscreenshot " + file.string() + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(file, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type, 4 bytes each.
    // Width follows at byte 16 and height at byte 20, so 24 bytes are enough.
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), 24);
    // A file shorter than 24 bytes sets the stream's fail bit and stops the test before the zeroed
    // rest of the buffer is read as a size.
    ASSERT_TRUE(in.good());
    EXPECT_EQ(head[1], 'P');
    // PNG stores integers with the highest byte first. 720 is 00 00 02 D0, so 2 << 8 gives 512 and
    // D0 adds 208. The buffer must be unsigned, or D0 could count as negative.
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    EXPECT_EQ(be32(16), 720);
    EXPECT_EQ(be32(20), 1280);
    std::filesystem::remove(file);
}

TEST(Runner, MissingFontFailsTheScreenshotNamingTheFile) {
    platform::RunnerOptions o;
    o.seed = 1;
    o.fontPath = "/no/such/font.ttf";
    const auto r = runScript("frames 1\nscreenshot /tmp/x.png\n", o);
    // A font that cannot be read gives status 2, not the 1 used when the system refuses a write.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("/no/such/font.ttf"), std::string::npos) << r.err;
}

TEST(Runner, DisplaySizeIsReported) {
    platform::RunnerOptions o;
    // Neither number matches the room's 720 by 1280, so reporting the room's size or swapping the
    // two would fail.
    o.displayWidth = 721;
    o.displayHeight = 1000;
    const auto r = runScript("state\n", o);
    EXPECT_EQ(r.states.at(0)["display"], (json{{"width", 721}, {"height", 1000}}));
    // A state can be asked for before any frame has run, and the count starts at 0.
    EXPECT_EQ(r.states.at(0)["frame"], 0);
}

TEST(RecordingService, BannerOfSizeCode1Is320By50AndKeepsHalfPixels) {
    ads::RecordingService s;
    // With no banner added yet the width is 0.
    EXPECT_EQ(s.bannerWidth(), 0);
    s.addBanner("unit", 1);
    EXPECT_EQ(s.bannerWidth(), 320);
    // 200.5 has an exact binary form, so the plain equality check below is sound, and rounding to
    // a whole pixel would fail it.
    s.moveBanner(200.5, 0);
    ASSERT_TRUE(s.banner());
    EXPECT_EQ(s.banner()->x, 200.5);
    EXPECT_EQ(s.banner()->height, 50);
    // Four fits the two bannerWidth calls, addBanner and moveBanner, which leaves the banner()
    // reads uncounted.
    EXPECT_EQ(s.calls().size(), 4u);
}

}  // namespace
