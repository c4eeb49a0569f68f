// Moves, undo, redo and restart of the running puzzle, through the runner;
// the records a win makes; and the records file under every fault.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "platform/shared/records_file.hpp"
#include "solver.hpp"
#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;

// Counts newline characters, so a last line without one is not counted. The records tests use it
// to tell one warning from a repeated one.
long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }
using testsupport::runScript;

// Where every tile stands, from a state line.
std::map<std::string, std::string> board(const nlohmann::json& state) {
    // Keyed by "x,y", with the object's name as the value and instance ids left out. Two boards
    // therefore compare equal when the same kinds stand in the same places, even if the instances
    // differ.
    std::map<std::string, std::string> at;
    // Only objects whose name has exactly two characters are taken as tiles; everything else in
    // the room is skipped.
    for (const auto& i : state["instances"])
        if (i["object"].get<std::string>().size() == 2)
            at[std::to_string(i["x"].get<int>()) + "," + std::to_string(i["y"].get<int>())] = i["object"];
    return at;
}

// START on 4x4 with layout 1 and pattern 1 forced, then two turns: row 2
// right, column 1 down.
const std::string kStart = "press 400 980\nframes 1\nrandom 1\nrandom 1\nframes 2\n";
// Each drag covers 70 pixels along one axis: x 350 to 420, then y 450 to 520. The frame after each
// release lets the game make that turn before the next press arrives.
const std::string kTwoTurns = "press 350 450\nrelease 420 450\nframes 1\npress 250 450\nrelease 250 520\nframes 1\n";

// Checks the moves counter and the tiles together at each step, since a counter could be right
// over a wrong board, and the other way round.
TEST(Puzzle, UndoRedoAndRestartWalkTheTurnsBothWays) {
    auto o = testsupport::defaultOptions();
    o.room = "st4b_room";
    // The states by index: 0 before START, 1 scrambled, 2 after both turns, 3 and 4 after one and
    // two undos, 5 after an undo too many, 6 and 7 after one and two redos, 8 after a redo too
    // many, 9 after the restart, 10 at the end. Adding a state line to the script shifts every
    // index after it.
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
    // State 3 is two turns less one undo and state 6 is no turns plus one redo, so both hold just
    // the first turn.
    EXPECT_EQ(board(r.states[3]), board(r.states[6])) << "redo makes the first turn again";
    EXPECT_EQ(moves(7), 2);
    EXPECT_EQ(board(r.states[7]), two);
    EXPECT_EQ(moves(8), 2) << "nothing more to redo";
    EXPECT_EQ(moves(9), 0);
    EXPECT_EQ(board(r.states[9]), scrambled) << "restart: this puzzle's scrambled board, not a new one";
    // The restart keeps the turns as redos, so the count goes 0, then 1 by the redo, then 2 by the
    // drag on row 4. The last redo must do nothing: had the second old turn still been waiting,
    // the count would be 3.
    EXPECT_EQ(moves(10), 2) << "one redo, one new turn; the new turn ended the redos";
}

// Restart can be taken back: an undo straight after it brings back the board
// and the moves as they were; after any other move, undo is one turn again.
TEST(Puzzle, UndoRightAfterARestartBringsTheBoardBack) {
    auto o = testsupport::defaultOptions();
    o.room = "st4b_room";
    // State 0 is the board with two turns made, state 1 the same puzzle after a restart and an
    // undo, state 2 after a second restart followed by a redo and an undo.
    const auto r = runScript(kStart + kTwoTurns + "state\nrestart\nframes 1\nundo\nframes 1\nstate\n" +
                                 "restart\nframes 1\nredo\nframes 1\nundo\nframes 1\nstate\n",
                             o);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(board(r.states[1]), board(r.states[0])) << "the board before the restart";
    EXPECT_EQ(r.states[1]["puzzle"]["moves"], 2);
    // The redo uses up the chance to take the restart back. The count goes 0, 1, 0; if the undo
    // still reached behind the restart it would return to 2.
    EXPECT_EQ(r.states[2]["puzzle"]["moves"], 0) << "a redo after the restart, then an undo of that redo";
}

TEST(Puzzle, UndoIsRefusedBeforeStartAndAfterTheWin) {
    const core::Stage stage = core::Stage::Three;
    const auto solution = *testsupport::findSolution(stage);
    auto o = testsupport::defaultOptions();
    o.room = "st3b_room";
    const std::string play = testsupport::solutionScript(stage, solution);
    // The first undo comes before START and must leave the count at 0. The last one comes after
    // the win, where the board has to stay as the winning turn left it.
    const auto r = runScript("undo\nframes 1\nstate\n" + play + "frames 12\nstate\nundo\nframes 1\nstate\n", o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.states[0]["puzzle"]["moves"], 0);
    EXPECT_FALSE(r.states[1]["puzzle"]["running"]) << "won";
    // The count after the win equals the solver's number of moves, so the refused undo before
    // START has added nothing and each scripted swipe counted as one move.
    EXPECT_EQ(r.states[1]["puzzle"]["moves"], int(solution.moves.size()));
    EXPECT_EQ(board(r.states[2]), board(r.states[1])) << "a won board stays";
    EXPECT_EQ(r.states[1]["records"]["3x3"]["fewest_moves"], int(solution.moves.size()));
    EXPECT_EQ(r.states[1]["records"]["3x3"]["solved"], 1);
}

TEST(Puzzle, UndoTakesBackTheLastTenThousandTurnsAndTheMovesStillCountAll) {
    core::Puzzle p;
    p.begin(core::Stage::Three);
    // Going 25 turns past the limit pushes exactly the first 25 out of the undo list, which gives
    // the later checks a known remainder.
    const long made = long(core::kMaxUndo) + 25;
    // Lines run 1, 2, 3 and the direction alternates, so neighbouring turns differ and the pattern
    // repeats only after six. That lets the test recognise which turn was the oldest one kept.
    for (long i = 0; i < made; ++i) p.moved({true, int(i % 3) + 1, i % 2 == 0}, core::TurnedBy::Swipe);
    EXPECT_EQ(p.moves(), made);
    long undone = 0;
    std::optional<core::Turn> last;
    // The turn comes back as it was made, so it is reversed before being passed on as an undo. The
    // last one is kept unreversed for the comparison below.
    while (const auto t = p.toUndo()) {
        p.moved(core::reversed(*t), core::TurnedBy::Undo);
        ++undone, last = t;
    }
    EXPECT_EQ(undone, long(core::kMaxUndo)) << "undo stops at the oldest turn kept";
    EXPECT_EQ(p.moves(), 25) << "the turns before it still count as moves";
    EXPECT_EQ(last, (core::Turn{true, int(25 % 3) + 1, 25 % 2 == 0})) << "the oldest kept is turn 26";
    long redone = 0;
    while (const auto t = p.toRedo()) p.moved(*t, core::TurnedBy::Redo), ++redone;
    EXPECT_EQ(redone, long(core::kMaxUndo));
    EXPECT_EQ(p.moves(), made);
    p.won(10);
    // The record takes the full count, including the 25 turns that undo could no longer reach.
    EXPECT_EQ(p.records[0].fewestMoves, made);
}

TEST(Puzzle, RecordsKeepTheBestOfEachAndCountEveryWin) {
    struct Win {
        long seconds, moves;
        bool bestTime, fewestMoves;
    };
    // The wins run in order against the bests so far. The second beats 30 s with 20 but needs 15
    // moves against 12; the third only equals 20 s; the fourth is slow at 40 s but its 9 moves
    // beat 12.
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
        for (long i = 0; i < w.moves; ++i) p.moved({true, 1, true}, core::TurnedBy::Swipe);
        p.won(w.seconds);
        ++solved;
        ASSERT_TRUE(p.lastWin);
        EXPECT_EQ(p.lastWin->bestTime, w.bestTime) << w.seconds;
        EXPECT_EQ(p.lastWin->fewestMoves, w.fewestMoves) << w.moves;
    }
    const core::Record& r = p.records[1];
    // The two bests come from different wins, 20 s from the second and 9 moves from the fourth:
    // each is kept by itself, not as one best game.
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
    // The wins share one puzzle object, so records carry over from row to row. In par means at
    // most the par: 5 of 5 and 12 of 14 count, 7 of 5 does not. A hint cancels it even at exactly
    // par, and without a known par it is never granted.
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
        // The help is asked for before the first move and has to be remembered through all the
        // turns up to the win; only the next begin clears it.
        if (w.hint) p.askHint();
        for (long i = 0; i < w.moves; ++i) p.moved({true, 1, true}, core::TurnedBy::Swipe);
        // The times run 99, 98, 97, 96, 95, so a win that sets no best time can only be held back
        // by the hint.
        p.won(--seconds);  // every win is a better time
        ASSERT_TRUE(p.lastWin) << w.what;
        EXPECT_EQ(p.lastWin->inPar, w.inPar) << w.what;
        EXPECT_EQ(p.lastWin->bestTime, w.bestTime) << w.what;
        EXPECT_EQ(p.lastWin->assisted, w.hint) << w.what;
        EXPECT_EQ(p.lastWin->par, w.par ? std::optional<int>(w.par->moves) : std::nullopt) << w.what;
        // Adds the flag as 0 or 1, so the expected total runs 0, 1, 2, 2, 2 and the stored count
        // is checked after every win.
        inPar += w.inPar;
        EXPECT_EQ(p.records[0].inPar, inPar) << w.what;
        if (w.hint) {
            // The win with a hint takes 96 s, so the best must still be the 97 s of the win before
            // it, which is seconds + 1.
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
        // The process id and the test's name keep runs at the same time out of each other's
        // folder. Clearing it first removes what a stopped run with the same id may have left.
        dir = fs::temp_directory_path() / ("quorvane-records-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "records.json").string();
    }
    ~RecordsFile() override {
        // A folder without write permission for its owner could not be emptied, so the permissions
        // are given back before the removal. This runs even when an ASSERT has ended the test
        // early.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    // Reads in binary so that kept files can be compared byte for byte. A file that cannot be
    // opened gives an empty string, not an error.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Finds the files moved aside by the start of their name only, because the rest of the name
    // varies.
    std::vector<fs::path> aside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("records.json.bad-", 0) == 0) out.push_back(e.path());
        return out;
    }
    platform::Saved some() const {
        platform::Saved s;
        // Three different numbers, so that fields swapped in writing or reading would show.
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
    // A second object has to read from the disk, so nothing the first one holds in memory can make
    // this pass.
    platform::RecordsFile again(file, warn);
    EXPECT_EQ(again.load(), some());
    // The modification time stands in for a write: saving what was just loaded must leave it as it
    // is.
    const auto written = fs::last_write_time(file);
    again.save(some());  // nothing changed: nothing written
    EXPECT_EQ(fs::last_write_time(file), written);
    EXPECT_EQ(warn.str(), "");
    // The lock file may stay after a save; only temporary files have to be gone.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(e.path().filename() == "records.json" || e.path().filename() == "records.json.lock")
            << "no temporary file left: " << e.path();
}

TEST_F(RecordsFile, EveryBadFileIsMovedAsideAndPlayGoesOnFresh) {
    const std::string big(10 * 1024 * 1024, 'x');
    // The length is given because the text starts with a zero byte. Without it the string would
    // end there and merely repeat the empty case.
    const std::string binary("\x00\xff\x13\x37{\x01", 6);
    // 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit number but no signed one.
    // The nesting case opens thirty thousand arrays, which would strain a reader that recurses
    // once per level. The last row is well-formed text with a bad date, as February 2027 has 28
    // days.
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
        {"a version past any 64-bit signed number", R"({"version": 18446744073709551615, "stages": {}})"},
        {"a count past any 64-bit signed number",
         R"({"version": 2, "stages": {"3x3": {"solved": 18446744073709551615}}})"},
        {"deep nesting", R"({"version": 2, "stages": {"3x3": {"solved": )" + std::string(30000, '[') +
                             std::string(30000, ']') + "}}}"},
        {"a puzzle the stage lacks", R"({"version": 3, "puzzles": {"3x3": {"9-5": {"in_par": true}}}})"},
        {"a puzzle's record of the wrong type", R"({"version": 3, "puzzles": {"4x4": {"1-1": {"fewest_moves": "7"}}}})"},
        {"a daily on a day the calendar lacks", R"({"version": 3, "daily": {"day": "2027-02-30"}})"},
    };
    for (const auto& c : cases) {
        // A new folder and an empty warning stream for each case, so that one file aside and one
        // warning line can only come from this case.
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
        // Moving the bad file away frees its name, so the same object can go on to save there.
        f.save(some());
        EXPECT_EQ(platform::RecordsFile(file, warn).load(), some()) << c.what << ": saving goes on";
    }
}

TEST_F(RecordsFile, AFileFromBeforeParReadsAndIsWrittenAnewWithIt) {
    // Has neither in_par nor fewest_moves: an absent field must read as its default, without a
    // warning and without the file being moved aside.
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
    // The file inside shows that the directory is moved with its contents, neither emptied nor
    // replaced.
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
    // Built from the current version plus one, so the test still means a newer file after the
    // version is raised.
    const std::string newer = "{\"version\": " + std::to_string(platform::kRecordsVersion + 1) +
                              R"(, "stages": {"3x3": {"solved": 99}}, "future": true})";
    std::ofstream(file) << newer;
    platform::RecordsFile f(file, warn);
    EXPECT_EQ(f.load(), platform::Saved{});
    // Loading the newer file turns saving off for this object. Both saves below then leave the
    // bytes alone, and the two together show that the message is not repeated.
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
    // One line in all for the load and both saves: the missing file is no reason to warn, and a
    // failure already reported is not reported again.
    EXPECT_EQ(lines(warn.str()), 1) << warn.str();
    EXPECT_NE(warn.str().find("cannot save records to '/proc/quorvane-records-test/records.json': "), std::string::npos)
        << warn.str();
    EXPECT_NE(f.failure(), "") << "remembered for the exit status";
}

TEST_F(RecordsFile, AFolderInTheWayOfTheFoldersReportsTheSystemsReason) {
    // A plain file where the records' folder should be.
    std::ofstream(dir / "quorvane") << "x";
    platform::RecordsFile f((dir / "quorvane" / "records.json").string(), warn);
    EXPECT_EQ(f.load(), platform::Saved{});
    f.save(some());
    EXPECT_NE(warn.str().find("cannot save records"), std::string::npos) << warn.str();
    // This is the system's own text for a path that runs through a plain file. It must not be
    // hidden behind a vaguer error from trying to make the folder.
    EXPECT_NE(warn.str().find("Not a directory"), std::string::npos) << "the real reason: " << warn.str();
}

// Fills only the 3x3 records and the sound setting. An empty best means that none has been set,
// which is different from a best of 0.
platform::Saved wins(long solved, std::optional<long> best, std::optional<long> fewest = std::nullopt, bool muted = false,
                     long inPar = 0) {
    platform::Saved s;
    s.records[0].solved = solved;
    s.records[0].bestSeconds = best;
    s.records[0].fewestMoves = fewest;
    s.records[0].inPar = inPar;
    s.muted = muted;
    return s;
}

TEST(RecordsMerge, ThisSessionsChangesApplyToWhatIsStored) {
    // Stored is what the file holds now, base what this session last knew of it, mine what it has
    // now. Counts merge as stored + (mine - base): in the second row 5 + (4 - 3) = 6. Bests take
    // the smaller value, there 25 s and 8 moves. The sound follows this session only if it differs
    // from base.
    const struct {
        const char* what;
        platform::Saved stored, base, mine, merged;
    } cases[] = {
        {"alone: the file as this session left it", wins(3, 20, 9), wins(3, 20, 9), wins(5, 15, 9, false, 1),
         wins(5, 15, 9, false, 1)},
        {"another copy won twice meanwhile: both count", wins(5, 30, 8), wins(3, 40, 9), wins(4, 25, 9),
         wins(6, 25, 8)},
        {"the better best stands, whoever set it", wins(1, 10, 4), wins(0, {}), wins(1, 12, 3), wins(2, 10, 3)},
        {"only the sound changed here: the other's wins stay", wins(7, 5, 5), wins(2, 9, 9), wins(2, 9, 9, true),
         wins(7, 5, 5, true)},
        {"the sound unchanged here: the other's setting stays", wins(7, 5, 5, true), wins(2, 9), wins(3, 9),
         wins(8, 5, 5, true)},
        {"the file was removed: this session's wins since", wins(0, {}), wins(3, 20), wins(4, 20), wins(1, 20)},
        {"counts stay within what a file may hold", wins(1'000'000'000, 1), wins(0, 1), wins(5, 1),
         wins(1'000'000'000, 1)},
    };
    // With the file removed, 0 + (4 - 3) leaves one win, yet the best of 20 s is carried over. In
    // the last row 1,000,000,000 + 5 stays at the limit.
    for (const auto& c : cases) EXPECT_EQ(session::mergeRecords(c.stored, c.base, c.mine), c.merged) << c.what;
}

// A file another program wrote reads as JSON says: a name given twice
// counts once, with its last value; a byte-order mark is no fault.
TEST(RecordsJson, ANameGivenTwiceCountsOnceWithItsLastValue) {
    // In the first row the later 3x3 replaces the earlier one whole, so its best of 4 s is gone
    // and not mixed in. In the next two, the earlier value alone would make the file bad or too
    // new, so it must not be judged before the later one is seen.
    const struct {
        const char* what;
        std::string text;
        platform::Saved saved;
    } cases[] = {
        {"a stage twice: the last, whole",
         R"({"version": 2, "stages": {"3x3": {"solved": 1, "best_seconds": 4}, "3x3": {"solved": 2}}})", wins(2, {})},
        {"a count twice: the last", R"({"version": 2, "stages": {"3x3": {"solved": "two", "solved": 3}}})",
         wins(3, {})},
        {"the version twice: the last", R"({"version": 9, "version": 2, "stages": {"3x3": {"in_par": 1}}})",
         wins(0, {}, {}, false, 1)},
        {"a byte-order mark", "\xEF\xBB\xBF{\"version\": 2, \"muted\": true}", wins(0, {}, {}, true)},
    };
    for (const auto& c : cases) {
        const platform::ParsedRecords r = platform::parseRecords(c.text);
        EXPECT_EQ(r.status, platform::ParsedRecords::Ok) << c.what << ": " << r.why;
        EXPECT_EQ(r.saved, c.saved) << c.what;
    }
}

TEST_F(RecordsFile, TwoCopiesOfOneFileBothKeepTheirWins) {
    // A window on the menu and a runner that wins; each saves as it goes.
    platform::RecordsFile window(file, warn), runner(file, warn);
    // Both load before either saves, so each starts from an empty state and learns of the other's
    // wins only through the file.
    platform::Saved w = window.load(), r = runner.load();
    // Neither copy ever takes over the other's wins: the runner's 4x4 count stays 0 while the
    // file's grows. Because only changes are merged, that stale 0 must not wipe out what the
    // window wrote.
    for (int i = 1; i <= 5; ++i) {
        r.records[0].solved = i;
        r.records[0].bestSeconds = 30 - i;
        runner.save(r);
        w.records[1].solved = i;  // the window wins on 4x4 in between
        window.save(w);
    }
    w.muted = true;  // and then the window's M
    window.save(w);
    const platform::Saved now = platform::RecordsFile(file, warn).load();
    EXPECT_EQ(now.records[0].solved, 5);
    // The runner's last time is 30 - 5 = 25 s, its smallest.
    EXPECT_EQ(now.records[0].bestSeconds, 25);
    EXPECT_EQ(now.records[1].solved, 5);
    EXPECT_TRUE(now.muted);
    EXPECT_EQ(warn.str(), "");
}

TEST_F(RecordsFile, AWindowShowsWhatAnotherCopyWonAndCountsEveryWinOnce) {
    platform::RecordsFile windowFile(file, warn), runner(file, warn);
    // The result is dropped, but the load matters: it fixes the empty file as the state from which
    // the window's later changes are measured.
    windowFile.load();
    platform::Saved r = runner.load();
    // Atomic because the callback may run on another thread than the one waiting for the count.
    std::atomic<int> saves{0};
    platform::RecordsSaver window(windowFile, [&] { ++saves; });
    // Waits up to about a second (500 times 2 ms) for the nth write. A failed ASSERT here leaves
    // only the lambda, so the test goes on and reports the later checks too.
    auto written = [&](int n) {
        for (int i = 0; i < 500 && saves < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GE(saves, n);
    };
    r.records[0].solved = 1, r.records[0].bestSeconds = 9;  // another copy wins a 3x3 in 9 s
    runner.save(r);

    platform::Saved w;
    w.records[0].solved = 1, w.records[0].bestSeconds = 12;  // the window's own win, saved
    // The file already holds the other copy's win, so this one makes the count 1 + 1 = 2, and the
    // best stays at 9 s against 12.
    window.save(w);
    written(1);
    w.records[0].solved = 2;  // and one more, not yet saved
    // The file's 2 wins plus the one not yet saved give 3. No save is called before the next wait,
    // so it is the adoption that leads to the second write.
    const auto shown = window.adopt(w);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->records[0].solved, 3);
    EXPECT_EQ(shown->records[0].bestSeconds, 9) << "the other's better time is shown";
    EXPECT_FALSE(window.adopt(*shown)) << "taken once";
    written(2);  // the window's second win, written on top of the file's

    // Continues from the adopted state, not from w. Going back to w's count of 2 would look like a
    // change against the 3 already taken over.
    platform::Saved next = *shown;
    next.records[0].solved = 4;  // a third win in the window
    window.save(next);
    written(3);
    EXPECT_FALSE(window.adopt(next)) << "nothing new from others";
    r.records[1].solved = 1;  // the other copy wins a 4x4
    // The runner still has its 3x3 count at 1, unchanged since its own last save, so this adds the
    // 4x4 win and leaves the file's 4 wins on 3x3 alone.
    runner.save(r);
    window.save(next);  // the window comes to the front: it only reads
    written(4);
    const auto again = window.adopt(next);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->records[1].solved, 1);
    EXPECT_EQ(again->records[0].solved, 4);
    const platform::Saved now = platform::RecordsFile(file, warn).load();
    EXPECT_EQ(now.records[0].solved, 4) << "every 3x3 win counted once";
    EXPECT_EQ(now.records[0].bestSeconds, 9);
    EXPECT_EQ(now.records[1].solved, 1);
    EXPECT_EQ(warn.str(), "");
}

TEST_F(RecordsFile, DesktopFaultsNeitherHangNorLoseNorTouchWhatIsNotOurs) {
    const std::string notes = "my notes, not records\n";
    const fs::path target = dir / "elsewhere" / "real.json";
    // In the default place whatever is unreadable is moved aside and play goes on. A path the
    // player chose is refused and left untouched if it holds something else, such as notes, a FIFO
    // or a bare JSON array; only records that are recognisably ours but broken are moved aside
    // there. The FIFO rows matter because opening one to read normally waits for a writer.
    const struct {
        const char* what;
        std::function<void()> make;
        platform::RecordsFile::Origin origin;
        bool refused;        // a chosen file that is none: stop, untouched
        std::size_t aside;   // files moved aside
    } cases[] = {
        {"a FIFO in the default place", [&] { mkfifo(file.c_str(), 0600); }, platform::RecordsFile::Origin::Default,
         false, 1},
        {"a FIFO chosen", [&] { mkfifo(file.c_str(), 0600); }, platform::RecordsFile::Origin::Chosen, true, 0},
        {"a file of notes chosen", [&] { std::ofstream(file) << notes; }, platform::RecordsFile::Origin::Chosen, true,
         0},
        {"JSON that is no records chosen", [&] { std::ofstream(file) << "[1, 2]"; },
         platform::RecordsFile::Origin::Chosen, true, 0},
        {"broken records of ours chosen", [&] { std::ofstream(file) << R"({"version": 2, "muted": 3})"; },
         platform::RecordsFile::Origin::Chosen, false, 1},
        {"a file of notes in the default place", [&] { std::ofstream(file) << notes; },
         platform::RecordsFile::Origin::Default, false, 1},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        warn.str("");
        platform::RecordsFile f(file, warn, c.origin);
        EXPECT_EQ(f.load(), platform::Saved{}) << c.what;  // and no hang
        EXPECT_EQ(!f.refused().empty(), c.refused) << c.what << ": " << f.refused();
        EXPECT_EQ(aside().size(), c.aside) << c.what;
        if (c.refused) {
            // Looks at the name itself without opening it, so this works for a FIFO as well.
            EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << c.what << ": left where it was";
            // Only a regular file is read back: reading the FIFO would block the test.
            if (fs::is_regular_file(file)) {
                EXPECT_NE(read(file), "") << c.what;
            }
            // Compares just the start of the path, 40 characters at most, so the check does not
            // depend on how the message shows the rest of a long one.
            EXPECT_EQ(f.refused().rfind("--records: '" + file.substr(0, 40), 0), 0u) << f.refused();
            EXPECT_NE(f.refused().find("is not a records file"), std::string::npos) << f.refused();
        } else {
            f.save(some());
            EXPECT_EQ(platform::RecordsFile(file, warn).load(), some()) << c.what;
        }
    }
    {  // Two bad files in one second (or one millisecond) keep apart.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* text : {"first bad", "second bad"}) {
            std::ofstream(file) << text;
            // The object lives for this one line. The next round puts a new bad file at the same
            // path at once, so both are moved aside at nearly the same moment.
            platform::RecordsFile(file, warn).load();
        }
        // Compares contents, since the names vary. If the second file had taken the first one's
        // name, only one text would be left.
        std::set<std::string> kept;
        for (const auto& p : aside()) kept.insert(read(p));
        EXPECT_EQ(kept, (std::set<std::string>{"first bad", "second bad"}));
    }
    {  // A symbolic link is written through, and stays a link.
        fs::remove_all(dir);
        fs::create_directories(target.parent_path());
        // The link is relative, so it resolves from its own folder to target. That file does not
        // exist yet: the load meets a link to nothing and the save has to create the file behind
        // it.
        fs::create_symlink("elsewhere/real.json", file);
        platform::RecordsFile f(file, warn);
        f.load();
        f.save(some());
        // Renaming a new file over the link's own name would replace the link and leave the target
        // without the records.
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(platform::RecordsFile(target.string(), warn).load(), some());
        platform::Saved more = some();
        more.records[0].solved = 9;
        f.save(more);
        EXPECT_EQ(platform::RecordsFile(target.string(), warn).load(), more) << "every update reaches the target";
        EXPECT_TRUE(fs::is_symlink(file));
    }
}

TEST_F(RecordsFile, PlantedLinksAtItsOtherNamesAreNeverFollowed) {
    // Whatever a writer of the folder plants at a name the game might use,
    // the file that a link points to keeps its bytes.
    const fs::path victim = dir / "victim.txt";
    const std::string precious = "precious\n";
    std::ofstream(victim) << precious;
    const std::string pid = std::to_string(getpid());
    // Two forms of temporary name for this very process, and the lock. Each is a link to the
    // victim, so a write or a truncation through any of them would change its bytes.
    for (const std::string& name : {"records.json.tmp-" + pid, "records.json.tmp-" + pid + "-000000000000",
                                   std::string("records.json.lock")}) {
        fs::remove_all(dir / name);
        fs::create_symlink(victim, dir / name);
    }
    // This link points to nothing. Opening it to create a file would make the target appear, which
    // is checked below.
    fs::create_symlink(dir / "made-by-the-game", dir / "records.json.tmp-1");
    platform::RecordsFile f(file, warn);
    f.load();
    f.save(some());
    EXPECT_EQ(read(victim), precious);
    EXPECT_FALSE(fs::exists(dir / "made-by-the-game"));
    EXPECT_NE(f.failure().find("lock"), std::string::npos) << "a planted lock link stops the save, said: " << f.failure();
    // The same object tries again once the link is gone, so a failed lock must not switch saving
    // off for good.
    fs::remove(dir / "records.json.lock");
    f.save(some());
    EXPECT_EQ(platform::RecordsFile(file, warn).load(), some()) << "with the lock free, saving goes on";
    EXPECT_EQ(read(victim), precious);
}

TEST_F(RecordsFile, TemporariesLeftByAKillAreRemovedOnlyWhenOursAndOld) {
    // Five minutes is well past the one-minute age below which a temporary file is left alone.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const char* name : {"records.json.tmp-123", "records.json.tmp-77-abcdef012345"}) {
        std::ofstream(dir / name) << "half";
        fs::last_write_time(dir / name, old);
    }
    std::ofstream(dir / "records.json.tmp-999") << "being written now";
    // Made as old as the others, so only its different base name can spare it.
    std::ofstream(dir / "other.json.tmp-5") << "not ours";
    fs::last_write_time(dir / "other.json.tmp-5", old);
    // Loading is enough to clear them away; no save is needed, and there is no records file to
    // read.
    platform::RecordsFile(file, warn).load();
    EXPECT_FALSE(fs::exists(dir / "records.json.tmp-123"));
    EXPECT_FALSE(fs::exists(dir / "records.json.tmp-77-abcdef012345"));
    EXPECT_TRUE(fs::exists(dir / "records.json.tmp-999")) << "younger than a minute: perhaps another copy's";
    EXPECT_TRUE(fs::exists(dir / "other.json.tmp-5"));
}

TEST(RecordsRunner, ARealWinWritesItsTimeAndMovesWithRecordsAndNothingWithout) {
    const core::Stage stage = core::Stage::Three;
    const auto solution = *testsupport::findSolution(stage);
    // A second and a half of thought before the first swipe.
    std::string script = testsupport::solutionScript(stage, solution);
    // Puts the pause right after the first "frames 2" line; 9 is that line's length with its
    // newline. It relies on the solution script holding such a line. The 45 frames keep the
    // recorded time from being 0.
    script.insert(script.find("frames 2\n") + 9, "frames 45\n");
    script += "frames 12\nstate\n";
    const fs::path file = fs::temp_directory_path() / ("quorvane-win-" + std::to_string(getpid()) + ".json");
    fs::remove(file);
    auto o = testsupport::defaultOptions();
    o.room = "st3b_room";
    // The same script runs twice, first without a records file and then with one, so the file can
    // only come from the option.
    ASSERT_EQ(runScript(script, o).status, 0);
    EXPECT_FALSE(fs::exists(file)) << "no records without --records";
    o.recordsFile = file.string();
    const auto r = runScript(script, o);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto saved = nlohmann::json::parse(std::ifstream(file));
    EXPECT_EQ(saved["version"], platform::kRecordsVersion);
    // The saved time must be the one the game itself measured, not a second timing made while
    // saving.
    EXPECT_EQ(saved["stages"]["3x3"]["best_seconds"], r.states[0]["global"]["time1"]);
    EXPECT_GE(saved["stages"]["3x3"]["best_seconds"], 1);
    EXPECT_EQ(saved["stages"]["3x3"]["fewest_moves"], int(solution.moves.size()));
    EXPECT_EQ(saved["stages"]["3x3"]["solved"], 1);
    // Each puzzle has its own entry under its stage, named by layout and pattern, for example
    // "1-1".
    const auto& puzzle =
        saved["puzzles"]["3x3"][std::to_string(solution.layout) + "-" + std::to_string(solution.pattern)];
    EXPECT_EQ(puzzle["fewest_moves"], int(solution.moves.size())) << saved.dump();
    // With a single win on record, the stage's best and the puzzle's best must be the same time.
    EXPECT_EQ(puzzle["best_seconds"], saved["stages"]["3x3"]["best_seconds"]);
    fs::remove(file);
    fs::remove(file.string() + ".lock");  // and the lock the save took
}

}  // namespace
