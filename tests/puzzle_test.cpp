// Moves, undo, redo and restart of the running puzzle, through the runner;
// the records a win makes; and the records file under every fault.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/shared/records_file.hpp"
#include "solver.hpp"
#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;

long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }
using testsupport::runScript;

// Where every tile stands, from a state line.
std::map<std::string, std::string> board(const nlohmann::json& state) {
    std::map<std::string, std::string> at;
    for (const auto& i : state["instances"])
        if (i["object"].get<std::string>().size() == 2)
            at[std::to_string(i["x"].get<int>()) + "," + std::to_string(i["y"].get<int>())] = i["object"];
    return at;
}

// START on 4x4 with layout 1 and pattern 1 forced, then two turns: row 2
// right, column 1 down.
const std::string kStart = "press 400 980\nframes 1\nrandom 1\nrandom 1\nframes 2\n";
const std::string kTwoTurns = "press 350 450\nrelease 420 450\nframes 1\npress 250 450\nrelease 250 520\nframes 1\n";

TEST(Puzzle, UndoRedoAndRestartWalkTheTurnsBothWays) {
    auto o = testsupport::defaultOptions();
    o.room = "st4b_room";
    const auto r = runScript("state\n" + kStart + "state\n" + kTwoTurns +
                                 "state\nundo\nframes 1\nstate\nundo\nframes 1\nstate\nundo\nstate\n"
                                 "redo\nframes 1\nstate\nredo\nframes 1\nstate\nredo\nstate\n"
                                 "restart\nframes 1\nstate\nredo\npress 350 650\nrelease 420 650\nframes 1\nredo\nstate\n",
                             o);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 11u);
    auto moves = [&](int i) { return r.states[i]["puzzle"]["moves"].get<int>(); };
    const auto scrambled = board(r.states[1]), two = board(r.states[2]);
    EXPECT_FALSE(r.states[0]["puzzle"]["running"]) << "no puzzle before START";
    EXPECT_EQ(moves(1), 0);
    EXPECT_EQ(moves(2), 2);
    EXPECT_NE(two, scrambled);
    EXPECT_EQ(moves(3), 1);
    EXPECT_EQ(moves(4), 0);
    EXPECT_EQ(board(r.states[4]), scrambled) << "back to the scrambled board";
    EXPECT_EQ(moves(5), 0) << "nothing more to undo";
    EXPECT_EQ(board(r.states[3]), board(r.states[6])) << "redo makes the first turn again";
    EXPECT_EQ(moves(7), 2);
    EXPECT_EQ(board(r.states[7]), two);
    EXPECT_EQ(moves(8), 2) << "nothing more to redo";
    EXPECT_EQ(moves(9), 0);
    EXPECT_EQ(board(r.states[9]), scrambled) << "restart: this puzzle's scrambled board, not a new one";
    EXPECT_EQ(moves(10), 2) << "one redo, one new turn; the new turn ended the redos";
}

// Restart can be taken back: an undo straight after it brings back the board
// and the moves as they were; after any other move, undo is one turn again.
TEST(Puzzle, UndoRightAfterARestartBringsTheBoardBack) {
    auto o = testsupport::defaultOptions();
    o.room = "st4b_room";
    const auto r = runScript(kStart + kTwoTurns + "state\nrestart\nframes 1\nundo\nframes 1\nstate\n" +
                                 "restart\nframes 1\nredo\nframes 1\nundo\nframes 1\nstate\n",
                             o);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(board(r.states[1]), board(r.states[0])) << "the board before the restart";
    EXPECT_EQ(r.states[1]["puzzle"]["moves"], 2);
    EXPECT_EQ(r.states[2]["puzzle"]["moves"], 0) << "a redo after the restart, then an undo of that redo";
}

TEST(Puzzle, UndoIsRefusedBeforeStartAndAfterTheWin) {
    const core::Stage stage = core::Stage::Three;
    const auto solution = *testsupport::findSolution(stage);
    auto o = testsupport::defaultOptions();
    o.room = "st3b_room";
    const std::string play = testsupport::solutionScript(stage, solution);
    const auto r = runScript("undo\nframes 1\nstate\n" + play + "frames 12\nstate\nundo\nframes 1\nstate\n", o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.states[0]["puzzle"]["moves"], 0);
    EXPECT_FALSE(r.states[1]["puzzle"]["running"]) << "won";
    EXPECT_EQ(r.states[1]["puzzle"]["moves"], int(solution.moves.size()));
    EXPECT_EQ(board(r.states[2]), board(r.states[1])) << "a won board stays";
    EXPECT_EQ(r.states[1]["records"]["3x3"]["fewest_moves"], int(solution.moves.size()));
    EXPECT_EQ(r.states[1]["records"]["3x3"]["solved"], 1);
}

TEST(Puzzle, RecordsKeepTheBestOfEachAndCountEveryWin) {
    struct Win {
        long seconds, moves;
        bool bestTime, fewestMoves;
    };
    const Win wins[] = {
        {30, 12, true, true},   // the first win sets both
        {20, 15, true, false},  // a better time with more moves
        {20, 15, false, false}, // a tie is no new best
        {40, 9, false, true},
    };
    core::Puzzle p;
    long solved = 0;
    for (const Win& w : wins) {
        p.begin(core::Stage::Four);
        for (long i = 0; i < w.moves; ++i) p.turned({true, 1, true});
        p.won(w.seconds);
        ++solved;
        ASSERT_TRUE(p.lastWin);
        EXPECT_EQ(p.lastWin->bestTime, w.bestTime) << w.seconds;
        EXPECT_EQ(p.lastWin->fewestMoves, w.fewestMoves) << w.moves;
    }
    const core::Record& r = p.records[1];
    EXPECT_EQ(r.bestSeconds, 20);
    EXPECT_EQ(r.fewestMoves, 9);
    EXPECT_EQ(r.solved, solved);
    EXPECT_EQ(p.records[0], core::Record{}) << "other stages untouched";
}

TEST(Puzzle, AWinInParIsMarkedAndAHintSetsNoRecord) {
    struct Win {
        const char* what;
        std::optional<core::Par> par;
        long moves;
        bool hint;
        bool inPar, bestTime;
    };
    const Win wins[] = {
        {"over par", core::Par{5, true}, 7, false, false, true},
        {"in par, and a better time", core::Par{5, true}, 5, false, true, true},
        {"under a par that is only the best known", core::Par{14, false}, 12, false, true, true},
        {"in par with a hint", core::Par{5, true}, 5, true, false, false},
        {"no par known", std::nullopt, 3, false, false, true},
    };
    core::Puzzle p;
    long seconds = 100, inPar = 0;
    for (const Win& w : wins) {
        p.begin(core::Stage::Three, 1, 1, w.par);
        if (w.hint) p.askHint();
        for (long i = 0; i < w.moves; ++i) p.turned({true, 1, true});
        p.won(--seconds);  // every win is a better time
        ASSERT_TRUE(p.lastWin) << w.what;
        EXPECT_EQ(p.lastWin->inPar, w.inPar) << w.what;
        EXPECT_EQ(p.lastWin->bestTime, w.bestTime) << w.what;
        EXPECT_EQ(p.lastWin->assisted, w.hint) << w.what;
        EXPECT_EQ(p.lastWin->par, w.par ? std::optional<int>(w.par->moves) : std::nullopt) << w.what;
        inPar += w.inPar;
        EXPECT_EQ(p.records[0].inPar, inPar) << w.what;
        if (w.hint) {
            EXPECT_EQ(p.records[0].bestSeconds, seconds + 1) << w.what << ": the time before stands";
        }
    }
    EXPECT_EQ(p.records[0].solved, 5) << "a win with a hint still counts as solved";
    p.begin(core::Stage::Three);
    EXPECT_FALSE(p.assisted()) << "a new puzzle starts without help";
    EXPECT_EQ(p.par(), std::nullopt) << "and its par is the coach's to set";
}

// --- the records file --------------------------------------------------------

struct RecordsFile : ::testing::Test {
    RecordsFile() {
        dir = fs::temp_directory_path() / ("quorvane-records-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "records.json").string();
    }
    ~RecordsFile() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<fs::path> aside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("records.json.bad-", 0) == 0) out.push_back(e.path());
        return out;
    }
    platform::Saved some() const {
        platform::Saved s;
        s.records[0] = {12, 7, 3};
        s.muted = true;
        return s;
    }
    fs::path dir;
    std::string file;
    std::ostringstream warn;
};

TEST_F(RecordsFile, SavedRecordsReadBackAndAMissingFileIsFresh) {
    platform::RecordsFile f(file, warn);
    EXPECT_EQ(f.load(), platform::Saved{});
    f.save(some());
    platform::RecordsFile again(file, warn);
    EXPECT_EQ(again.load(), some());
    const auto written = fs::last_write_time(file);
    again.save(some());  // nothing changed: nothing written
    EXPECT_EQ(fs::last_write_time(file), written);
    EXPECT_EQ(warn.str(), "");
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename(), "records.json") << "no temporary file left";
}

TEST_F(RecordsFile, EveryBadFileIsMovedAsideAndPlayGoesOnFresh) {
    const std::string big(10 * 1024 * 1024, 'x');
    const std::string binary("\x00\xff\x13\x37{\x01", 6);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"truncated mid-object", R"({"version": 1, "stages": {"3x3": {"solved": 2)"},
        {"wrong types", R"({"version": 1, "muted": "no", "stages": {}})"},
        {"a count of the wrong type", R"({"version": 1, "stages": {"3x3": {"solved": "two"}}})"},
        {"a negative number", R"({"version": 1, "stages": {"3x3": {"best_seconds": -5}}})"},
        {"a huge number", R"({"version": 1, "stages": {"3x3": {"solved": 1e300}}})"},
        {"10 MB of garbage", big},
        {"binary", binary},
        {"no version", R"({"stages": {}})"},
        {"an unknown stage", R"({"version": 1, "stages": {"9x9": {"solved": 1}}})"},
        {"wins in par in a file from before par", R"({"version": 1, "stages": {"3x3": {"in_par": 1}}})"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(file, std::ios::binary) << c.text;
        warn.str("");
        platform::RecordsFile f(file, warn);
        EXPECT_EQ(f.load(), platform::Saved{}) << c.what;
        const auto kept = aside();
        ASSERT_EQ(kept.size(), 1u) << c.what;
        EXPECT_EQ(read(kept[0]), c.text) << c.what << ": the bad file is kept whole";
        EXPECT_NE(warn.str().find("moved aside"), std::string::npos) << c.what;
        EXPECT_EQ(lines(warn.str()), 1) << c.what << ": one line";
        f.save(some());
        EXPECT_EQ(platform::RecordsFile(file, warn).load(), some()) << c.what << ": saving goes on";
    }
}

TEST_F(RecordsFile, AFileFromBeforeParReadsAndIsWrittenAnewWithIt) {
    std::ofstream(file) << R"({"version": 1, "muted": false, "stages": {"3x3": {"best_seconds": 9, "solved": 4}}})";
    platform::RecordsFile f(file, warn);
    platform::Saved s = f.load();
    EXPECT_EQ(s.records[0].bestSeconds, 9);
    EXPECT_EQ(s.records[0].solved, 4);
    EXPECT_EQ(s.records[0].inPar, 0);
    EXPECT_EQ(warn.str(), "");
    s.records[0].inPar = 2;
    f.save(s);
    EXPECT_EQ(platform::RecordsFile(file, warn).load(), s);
    EXPECT_NE(read(file).find("\"in_par\": 2"), std::string::npos);
}

TEST_F(RecordsFile, ADirectoryInTheFilesPlaceIsMovedAsideWhole) {
    fs::create_directories(fs::path(file) / "inside");
    std::ofstream(fs::path(file) / "inside" / "keep.txt") << "mine";
    platform::RecordsFile f(file, warn);
    EXPECT_EQ(f.load(), platform::Saved{});
    const auto kept = aside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read(kept[0] / "inside" / "keep.txt"), "mine");
    f.save(some());
    EXPECT_EQ(platform::RecordsFile(file, warn).load(), some());
}

TEST_F(RecordsFile, ANewerVersionIsNeverOverwritten) {
    const std::string newer = R"({"version": 3, "stages": {"3x3": {"solved": 99}}, "future": true})";
    std::ofstream(file) << newer;
    platform::RecordsFile f(file, warn);
    EXPECT_EQ(f.load(), platform::Saved{});
    EXPECT_FALSE(f.saving());
    f.save(some());
    f.save(some());
    EXPECT_EQ(read(file), newer);
    EXPECT_EQ(lines(warn.str()), 1) << "said once: " << warn.str();
}

TEST_F(RecordsFile, AFolderThatCannotBeWrittenWarnsOnceAndPlayGoesOn) {
    // No one, root included, may make a folder in /proc.
    platform::RecordsFile f("/proc/quorvane-records-test/records.json", warn);
    EXPECT_EQ(f.load(), platform::Saved{});
    f.save(some());
    f.save(platform::Saved{});
    EXPECT_EQ(lines(warn.str()), 1) << warn.str();
    EXPECT_NE(warn.str().find("cannot save records to /proc/quorvane-records-test/records.json: "), std::string::npos)
        << warn.str();
}

TEST_F(RecordsFile, AFolderInTheWayOfTheFoldersReportsTheSystemsReason) {
    // A plain file where the records' folder should be.
    std::ofstream(dir / "quorvane") << "x";
    platform::RecordsFile f((dir / "quorvane" / "records.json").string(), warn);
    EXPECT_EQ(f.load(), platform::Saved{});
    f.save(some());
    EXPECT_NE(warn.str().find("cannot save records"), std::string::npos) << warn.str();
}

TEST(RecordsRunner, ARealWinWritesItsTimeAndMovesWithRecordsAndNothingWithout) {
    const core::Stage stage = core::Stage::Three;
    const auto solution = *testsupport::findSolution(stage);
    // A second and a half of thought before the first swipe.
    std::string script = testsupport::solutionScript(stage, solution);
    script.insert(script.find("frames 2\n") + 9, "frames 45\n");
    script += "frames 12\nstate\n";
    const fs::path file = fs::temp_directory_path() / ("quorvane-win-" + std::to_string(getpid()) + ".json");
    fs::remove(file);
    auto o = testsupport::defaultOptions();
    o.room = "st3b_room";
    ASSERT_EQ(runScript(script, o).status, 0);
    EXPECT_FALSE(fs::exists(file)) << "no records without --records";
    o.recordsFile = file.string();
    const auto r = runScript(script, o);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto saved = nlohmann::json::parse(std::ifstream(file));
    EXPECT_EQ(saved["version"], platform::kRecordsVersion);
    EXPECT_EQ(saved["stages"]["3x3"]["best_seconds"], r.states[0]["global"]["time1"]);
    EXPECT_GE(saved["stages"]["3x3"]["best_seconds"], 1);
    EXPECT_EQ(saved["stages"]["3x3"]["fewest_moves"], int(solution.moves.size()));
    EXPECT_EQ(saved["stages"]["3x3"]["solved"], 1);
    fs::remove(file);
}

}  // namespace
