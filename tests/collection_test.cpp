// The collection of 108 puzzles, the day's puzzles and their streak, the
// statistics, and how the records file and the keeper carry all of them.
#include <gtest/gtest.h>

#include <set>

#include "app/options.hpp"
#include "core/date.hpp"
#include "core/puzzle.hpp"
#include "platform/shared/records_json.hpp"
#include "play/collection.hpp"
#include "play/daily.hpp"
#include "play/statistics.hpp"
#include "session/keeper.hpp"

namespace {

using core::Stage;

// A text that is no date fails the test but does not stop it: the caller goes on with a default
// Date. ASSERT_TRUE cannot be used here, as it returns without a value and this function has to
// give one.
core::Date date(const char* text) {
    const auto d = core::parseDate(text);
    EXPECT_TRUE(d) << text;
    return d.value_or(core::Date{});
}

// One win of the puzzle (layout, pattern) of `stage` in `moves` moves.
void win(core::Puzzle& p, Stage stage, int layout, int pattern, int par, long moves, long seconds, bool hint = false) {
    // begin comes first, so that the hint and the moves belong to this win. The par is passed in
    // rather than looked up, which lets a test choose how far over it a win is.
    p.begin(stage, layout, pattern, core::Par{par, true});
    if (hint) p.askHint();
    // The same turn again and again: no board is solved here, the tests look at how many moves the
    // win took.
    for (long i = 0; i < moves; ++i) p.moved({true, 1, true}, core::TurnedBy::Swipe);
    p.won(seconds);
}

// --- the collection ----------------------------------------------------------

TEST(Collection, EachPuzzleKeepsItsOwnRecordsBesideTheStages) {
    // The rows are played in order on one Puzzle, so `after` and `bars` hold what all the rows so
    // far have left, and a row moved or added changes those below it. With a par of 7, 9 moves are
    // 2 over and raise the third bar; 30 moves are 23 over and raise the last, which takes
    // everything from 4 over. Fewest moves and best time are kept apart: the third row brings 7
    // moves but leaves the 50 seconds of the first.
    const struct {
        const char* what;
        long moves, seconds;
        bool hint;
        core::PuzzleRecord after;
        core::OverPar bars;
    } wins[] = {
        {"over par by 2", 9, 50, false, {true, false, 9, 50}, {0, 0, 1, 0, 0}},
        {"with a hint, in par: solved, no record", 7, 10, true, {true, false, 9, 50}, {0, 0, 1, 0, 0}},
        {"in par, slower", 7, 60, false, {true, true, 7, 50}, {1, 0, 1, 0, 0}},
        {"far over par, faster: the in par stays", 30, 40, false, {true, true, 7, 40}, {1, 0, 1, 0, 1}},
        {"one over", 8, 45, false, {true, true, 7, 40}, {1, 1, 1, 0, 1}},
    };
    core::Puzzle p;
    for (const auto& w : wins) {
        win(p, Stage::Four, 3, 2, 7, w.moves, w.seconds, w.hint);
        EXPECT_EQ(p.records.puzzle(Stage::Four, 3, 2), w.after) << w.what;
        // Index 1 is Stage::Four: the stages count from 0 for 3x3.
        EXPECT_EQ(p.records.overPar[1], w.bars) << w.what;
    }
    // All five rows count here, the hinted one too, though they are wins of a single puzzle.
    EXPECT_EQ(p.records[1].solved, 5) << "the stage's record counts every win as before";
    // The third row alone: the second was in par as well, but with a hint.
    EXPECT_EQ(p.records[1].inPar, 1);
    int solved = 0;
    for (const auto& stage : p.records.puzzles)
        for (const core::PuzzleRecord& r : stage) solved += r.solved;
    // `solved` is a flag, added up as 0 or 1, so five wins of one puzzle make 1 over all the
    // stages.
    EXPECT_EQ(solved, 1) << "no other puzzle is touched";
    EXPECT_EQ(p.records.overPar[0], core::OverPar{});

    // Layout 9 and pattern 4 are the highest numbers there are, so a slip in the indexing would
    // show here.
    win(p, Stage::Three, 9, 4, 5, 5, 20);  // the last puzzle of a stage
    EXPECT_TRUE(p.records.puzzle(Stage::Three, 9, 4).inPar);
    p.begin(Stage::Three);  // START with no puzzle known (a restored old history): the stage's record only
    p.won(5);
    // The win of 9-4 and the one without a puzzle make 2 for the stage, while the collection below
    // still counts 9-4 alone.
    EXPECT_EQ(p.records[0].solved, 2);
    EXPECT_EQ(play::solvedCount(p.records, Stage::Three), 1);
}

TEST(Collection, TheCardCountsInParAndAWinThatCompletesIsToldOnce) {
    core::Records r;
    EXPECT_EQ(play::inParText(r, Stage::Five), "0 of 36 in par");
    for (int layout = 1; layout <= 9; ++layout)
        for (int pattern = 1; pattern <= 4; ++pattern) {
            // 9 layouts of 4 patterns make the 36 puzzles of a stage, and all of them are marked
            // solved.
            r.puzzle(Stage::Five, layout, pattern).solved = true;
            // Layouts 1 to 6 give 6 * 4 = 24 in par, and pattern 1 of layouts 7 to 9 gives 3 more:
            // 27.
            r.puzzle(Stage::Five, layout, pattern).inPar = layout <= 6 || pattern == 1;
        }
    EXPECT_EQ(play::inParText(r, Stage::Five), "27 of 36 in par");
    EXPECT_EQ(play::solvedCount(r, Stage::Five), 36);

    // Every puzzle of 3x3 and 4x4 in par, and 5x5 but one.
    for (auto s : {Stage::Three, Stage::Four, Stage::Five})
        for (core::PuzzleRecord& p : r.puzzles[std::size_t(s)]) p = {true, true, 5, 5};
    // The single gap left in all three stages, so filling it completes 5x5 and the whole
    // collection at once.
    r.puzzle(Stage::Five, 4, 3).inPar = false;
    core::Records after = r;
    after.puzzle(Stage::Five, 4, 3).inPar = true;
    core::Records other = r;
    // A record that does change, but with 4-3 still not in par the stage stays incomplete.
    other.puzzle(Stage::Five, 4, 2).bestSeconds = 3;  // a win that completes nothing
    const struct {
        const char* what;
        // References, so one Records can stand as both sides of a case; r, after and other must
        // outlive the table.
        const core::Records &before, &after;
        Stage stage;
        play::Completed completed;
    } cases[] = {
        {"the last of 5x5, and so of all", r, after, Stage::Five, {true, true}},
        {"again, already complete", after, after, Stage::Five, {false, false}},
        {"a win that adds nothing", r, other, Stage::Five, {false, false}},
        {"another stage's win: its stage was complete before", r, r, Stage::Three, {false, false}},
    };
    // What counts is the step from incomplete to complete, so the same full records on both sides
    // give false for the stage and for all.
    for (const auto& c : cases) EXPECT_EQ(play::completedBy(c.before, c.after, c.stage), c.completed) << c.what;

    // From nothing to 36 in par in one step, with the other two stages empty: the stage is
    // complete, the collection is not.
    core::Records three;
    for (core::PuzzleRecord& p : three.puzzles[0]) p = {true, true, 5, 5};
    EXPECT_EQ(play::completedBy(core::Records{}, three, Stage::Three), (play::Completed{true, false}))
        << "a whole stage, not yet all";
}

// --- the records file --------------------------------------------------------

platform::Saved parsed(const std::string& text) {
    // A refused text fails with its reason, and whatever was read is still returned, so the
    // caller's own comparison runs too.
    const platform::ParsedRecords r = platform::parseRecords(text);
    EXPECT_EQ(r.status, platform::ParsedRecords::Ok) << r.why << " in " << text;
    return r.saved;
}

TEST(RecordsFileFormat, OldVersionsReadWithNothingLostAndAreWrittenAsTheNewOne) {
    const std::string v1 =
        R"({"version": 1, "muted": true, "stages": {"3x3": {"best_seconds": 12, "fewest_moves": 7, "solved": 3}, "5x5": {"solved": 1}}})";
    const std::string v2 =
        R"({"version": 2, "stages": {"4x4": {"best_seconds": 40, "fewest_moves": 9, "solved": 2, "in_par": 1}}})";
    platform::Saved one;
    one.muted = true;
    // The order is best seconds, fewest moves, wins and wins in par. Version 1 has no in-par
    // count, so it reads as 0.
    one.records[0] = {12, 7, 3, 0};
    one.records[2].solved = 1;
    platform::Saved two;
    two.records[1] = {40, 9, 2, 1};
    for (const auto& [text, want] : {std::pair{v1, one}, std::pair{v2, two}}) {
        const platform::Saved s = parsed(text);
        EXPECT_EQ(s, want) << text;
        // An old file holds totals by stage, which do not say which puzzles were won, so no puzzle
        // may be marked from them.
        EXPECT_EQ(s.records.puzzles, decltype(s.records.puzzles){}) << "no puzzle known yet";
        const std::string written = platform::recordsJson(s);
        // Whichever version was read, version 3 is written.
        EXPECT_NE(written.find("\"version\": 3"), std::string::npos) << written;
        // Reading the new text gives the same as reading the old one, so moving a file to the new
        // version loses nothing.
        EXPECT_EQ(parsed(written), want) << written;
    }
    // What only the new version has is no field of an old one.
    for (const char* text : {R"({"version": 2, "stages": {"3x3": {"over_par": [0, 0, 0, 0, 0]}}})",
                             R"({"version": 1, "stages": {"3x3": {"in_par": 1}}})"})
        EXPECT_EQ(platform::parseRecords(text).status, platform::ParsedRecords::Corrupt) << text;
}

TEST(RecordsFileFormat, EveryNewFieldReadsBackAsWritten) {
    platform::Saved s;
    s.records[2] = {61, 30, 4, 1};
    // Five different places with a billion in the last, so bars that change places or a large
    // count cut short would not read back equal.
    s.records.overPar[2] = {1, 2, 0, 0, 1'000'000'000};
    s.records.puzzle(Stage::Five, 9, 4) = {true, true, 22, 61};
    s.records.puzzle(Stage::Five, 1, 1) = {true, false, std::nullopt, std::nullopt};  // solved with a hint
    s.records.puzzle(Stage::Three, 5, 3) = {true, false, 12, 30};
    // A leap day, solved stages with a gap between them, and a streak below its best: a mix that
    // would show two fields swapped.
    s.records.daily = {date("2028-02-29"), {true, false, true}, 3, 8};
    s.helpSeen = true;
    s.settings = {40, false, present::Settings::Motion::Full, false};
    const std::string text = platform::recordsJson(s);
    EXPECT_EQ(parsed(text), s) << text;
    // The exact text is checked as well as the reading back, since a writer and a reader that
    // change a name together would still agree with each other. The key is layout, dash, pattern.
    EXPECT_NE(text.find(R"("9-4": {"in_par": true, "fewest_moves": 22, "best_seconds": 61})"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("day": "2028-02-29")"), std::string::npos) << text;
    // Records with nothing won must survive the round trip as well, with the empty values still
    // empty.
    EXPECT_EQ(parsed(platform::recordsJson(platform::Saved{})), platform::Saved{});
}

TEST(RecordsFileFormat, ABadEntryIsRefusedWithWhatIsWrong) {
    // The version is good in all the cases, so what gets a text refused is its body.
    const std::string head = R"({"version": 3, )";
    // Most bodies break a single rule, close to its edge. Layouts run from 1 to 9 and patterns
    // from 1 to 4, so 10-1, 0-1 and 2-5 are just outside, while "2 1" has good numbers and a wrong
    // separator. A volume of 55 is in range but no multiple of ten; 110 is a multiple of ten but
    // out of range. Other cases hold values that are fine alone and wrong together: a streak of 4
    // with a best of 3, or a stage solved with no day.
    const struct {
        std::string body, why;
    } cases[] = {
        {R"("puzzles": [])", "'puzzles' is not an object"},
        {R"("puzzles": {"6x6": {}})", "an unknown stage '6x6' in 'puzzles'"},
        {R"("puzzles": {"3x3": []})", "the puzzles of 3x3 are not an object"},
        {R"("puzzles": {"3x3": {"10-1": {}}})", "an unknown puzzle '10-1' of 3x3"},
        {R"("puzzles": {"3x3": {"0-1": {}}})", "an unknown puzzle '0-1' of 3x3"},
        {R"("puzzles": {"4x4": {"2-5": {}}})", "an unknown puzzle '2-5' of 4x4"},
        {R"("puzzles": {"4x4": {"2 1": {}}})", "an unknown puzzle '2 1' of 4x4"},
        {R"("puzzles": {"5x5": {"3-2": true}})", "puzzle 3-2 of 5x5 is not an object"},
        {R"("puzzles": {"5x5": {"3-2": {"in_par": 1}}})", "'in_par' of puzzle 3-2 of 5x5 is not true or false"},
        {R"("puzzles": {"5x5": {"3-2": {"fewest_moves": -1}}})", "'fewest_moves' of puzzle 3-2 of 5x5 is not a count"},
        {R"("puzzles": {"5x5": {"3-2": {"best_seconds": 2.5}}})", "'best_seconds' of puzzle 3-2 of 5x5 is not a count"},
        {R"("puzzles": {"5x5": {"3-2": {"stars": 3}}})", "an unknown field 'stars' of puzzle 3-2 of 5x5"},
        {R"("stages": {"3x3": {"over_par": [1, 2]}})", "'over_par' of 3x3 is not a list of 5 counts"},
        {R"("stages": {"3x3": {"over_par": [1, 2, 3, 4, "5"]}})", "'over_par' of 3x3 holds what is not a count"},
        {R"("daily": 3)", "'daily' is not an object"},
        {R"("daily": {"day": "2027-02-29", "streak": 1, "best_streak": 1})",
         "'day' of 'daily': '2027-02-29' is not a day of the calendar"},
        {R"("daily": {"day": 20270103})", "'day' of 'daily' is not a date YYYY-MM-DD"},
        {R"("daily": {"day": "2027-01-03", "solved": ["3x3", "7x7"]})", "'solved' of 'daily' holds what is not a stage"},
        {R"("daily": {"day": "2027-01-03", "solved": ["3x3", "3x3"]})", "'solved' of 'daily' names 3x3 twice"},
        {R"("daily": {"solved": ["3x3"]})", "'daily' has a streak or stages solved but no 'day'"},
        {R"("daily": {"day": "2027-01-03", "streak": 4, "best_streak": 3})",
         "'streak' of 'daily' is more than its 'best_streak'"},
        {R"("daily": {"day": "2027-01-03", "streak": -4})", "'streak' of 'daily' is not a count"},
        {R"("daily": {"when": "today"})", "an unknown field 'when' of 'daily'"},
        {R"("help_seen": "yes")", "'help_seen' is not true or false"},
        {R"("settings": [])", "'settings' is not an object"},
        {R"("settings": {"volume": 55})", "'volume' of 'settings' is not one of 0, 10, ... 100"},
        {R"("settings": {"volume": 110})", "'volume' of 'settings' is not one of 0, 10, ... 100"},
        {R"("settings": {"motion": "slow"})", "'motion' of 'settings' is not \"system\", \"less\" or \"full\""},
        {R"("settings": {"banner": 1})", "'banner' of 'settings' is not true or false"},
        {R"("settings": {"theme": "dark"})", "an unknown field 'theme' of 'settings'"},
    };
    for (const auto& c : cases) {
        // The bodies leave the outer object open, so its closing brace is added here.
        const platform::ParsedRecords r = platform::parseRecords(head + c.body + "}");
        EXPECT_EQ(r.status, platform::ParsedRecords::Corrupt) << c.body;
        EXPECT_TRUE(r.ours) << c.body << ": a records file of ours, kept aside, not refused as another's";
        // `why` is compared as a prefix, so a message may go on after it, as parseDate's does with
        // the length of the month.
        EXPECT_EQ(r.why.rfind(c.why, 0), 0u) << c.body << " said: " << r.why;
    }
}

// --- the keeper's merge ------------------------------------------------------

TEST(RecordsMerge, PuzzlesAndBarsOfTwoCopiesBothCount) {
    // `base` is what both copies started from; `stored` and `mine` are what each made of it since.
    // Without the base, a win both already had could not be told from two new ones.
    platform::Saved base;
    base.records.puzzle(Stage::Three, 1, 1) = {true, false, 9, 30};
    base.records.overPar[0] = {0, 0, 1, 0, 0};
    platform::Saved stored = base, mine = base;
    // Another copy: 1-1 in par, faster; and 2-3 solved with a hint.
    stored.records.puzzle(Stage::Three, 1, 1) = {true, true, 7, 25};
    stored.records.puzzle(Stage::Three, 2, 3) = {true, false, std::nullopt, std::nullopt};
    stored.records.overPar[0] = {1, 0, 1, 0, 0};
    // This copy: 1-1 again in fewer moves, slower; and 9-4 of 5x5.
    mine.records.puzzle(Stage::Three, 1, 1) = {true, false, 8, 30};
    mine.records.puzzle(Stage::Five, 9, 4) = {true, true, 20, 90};
    mine.records.overPar[0] = {0, 1, 1, 0, 0};
    mine.records.overPar[2] = {1, 0, 0, 0, 0};

    // All three arguments have the same type, so a mixed-up order would compile: stored, base,
    // mine.
    const platform::Saved m = session::mergeRecords(stored, base, mine);
    // Each field takes the better side: in par and 7 moves from the stored copy against 8 here,
    // and 25 seconds against 30.
    EXPECT_EQ(m.records.puzzle(Stage::Three, 1, 1), (core::PuzzleRecord{true, true, 7, 25}));
    EXPECT_EQ(m.records.puzzle(Stage::Three, 2, 3), stored.records.puzzle(Stage::Three, 2, 3));
    EXPECT_EQ(m.records.puzzle(Stage::Five, 9, 4), mine.records.puzzle(Stage::Five, 9, 4));
    // The third bar is 1 in the base and in both copies and must stay 1, as a plain sum would
    // count that win twice. The first two bars each gained one win in one copy, so they become 1.
    EXPECT_EQ(m.records.overPar[0], (core::OverPar{1, 1, 1, 0, 0})) << "each copy's wins added once";
    EXPECT_EQ(m.records.overPar[2], (core::OverPar{1, 0, 0, 0, 0}));
    // With no difference between the three, a merge changes nothing, so saving again without a win
    // adds no wins.
    EXPECT_EQ(session::mergeRecords(stored, stored, stored), stored) << "nothing new: as stored";
}

TEST(RecordsMerge, DailiesWonInTwoCopiesMakeOneStreak) {
    // Saved records with nothing in them but the daily part, so the merge of the rest has no say
    // in these cases.
    const auto daily = [](const char* day, std::array<bool, 3> solved, long streak, long best) {
        platform::Saved s;
        s.records.daily = {date(day), solved, streak, best};
        return s;
    };
    // The columns follow mergeRecords' arguments, then the result. In the second case this copy
    // began again at 1 on the 3rd, as its last day was 30 December; the stored copy has a streak
    // of 6 up to the 2nd, so the merged one is 6 + 1 = 7, and the best rises with it. In the first
    // case both copies reached 4 on the same day, and it stays 4: one day counts once. In the
    // fourth the later day keeps its own streak of 1 and takes just the best of 9.
    const struct {
        const char* what;
        platform::Saved stored, base, mine, merged;
    } cases[] = {
        {"the same day, other stages: both marked", daily("2027-01-03", {true, false, false}, 4, 4),
         daily("2027-01-02", {true, false, false}, 3, 3), daily("2027-01-03", {false, true, false}, 4, 4),
         daily("2027-01-03", {true, true, false}, 4, 4)},
        {"the other copy played yesterday: the streak goes on from it", daily("2027-01-02", {false, false, true}, 6, 6),
         daily("2026-12-30", {true, false, false}, 3, 5), daily("2027-01-03", {true, false, false}, 1, 5),
         daily("2027-01-03", {true, false, false}, 7, 7)},
        {"this copy knows the longer run to the same day", daily("2027-01-03", {true, false, false}, 1, 2),
         daily("2027-01-02", {true, false, false}, 5, 5), daily("2027-01-03", {false, false, true}, 6, 6),
         daily("2027-01-03", {true, false, true}, 6, 6)},
        {"the stored day is later: it stands, the best is kept", daily("2027-01-09", {true, false, false}, 1, 2),
         daily("2027-01-01", {}, 0, 0), daily("2027-01-03", {true, false, false}, 9, 9),
         daily("2027-01-09", {true, false, false}, 1, 9)},
        {"no daily here: the stored one stands", daily("2027-01-03", {true, false, false}, 2, 2),
         daily("2027-01-01", {true, false, false}, 1, 1), daily("2027-01-01", {true, false, false}, 1, 1),
         daily("2027-01-03", {true, false, false}, 2, 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session::mergeRecords(c.stored, c.base, c.mine).records.daily, c.merged.records.daily) << c.what;
}

// How to play opened in either copy is seen in both: the menu stops offering it.
TEST(RecordsMerge, HowToPlaySeenInEitherCopyStaysSeen) {
    // All four combinations, so neither side can overrule the other: one true is enough, whichever
    // copy it is in.
    for (const bool stored : {false, true})
        for (const bool mine : {false, true}) {
            platform::Saved s, base, m;
            s.helpSeen = stored;
            m.helpSeen = mine;
            EXPECT_EQ(session::mergeRecords(s, base, m).helpSeen, stored || mine) << stored << mine;
        }
}

// --- dates -------------------------------------------------------------------

TEST(Date, ReadsOnlyRealDaysAsYYYYMMDD) {
    // The form is judged first, then the year, the month and the day, and `why` names the first
    // thing wrong. 1900 and 2000 differ because a century year is a leap year when 400 divides it.
    // "+027-01-03" has the right length and would pass a number reader that takes a sign; the date
    // with a space at its end must fail too.
    const struct {
        const char* text;
        std::optional<core::Date> date;
        const char* why;
    } cases[] = {
        {"2027-01-03", core::Date{2027, 1, 3}, ""},
        {"2028-02-29", core::Date{2028, 2, 29}, ""},
        {"2000-02-29", core::Date{2000, 2, 29}, ""},
        {"0001-01-01", core::Date{1, 1, 1}, ""},
        {"9999-12-31", core::Date{9999, 12, 31}, ""},
        {"2027-02-29", std::nullopt, "'2027-02-29' is not a day of the calendar (February 2027 has 28 days)"},
        {"1900-02-29", std::nullopt, "'1900-02-29' is not a day of the calendar (February 1900 has 28 days)"},
        {"2027-04-31", std::nullopt, "'2027-04-31' is not a day of the calendar (April 2027 has 30 days)"},
        {"2027-01-00", std::nullopt, "'2027-01-00' is not a day of the calendar (January 2027 has 31 days)"},
        {"2027-13-01", std::nullopt, "'2027-13-01' has no month 13 (01 to 12)"},
        {"2027-00-10", std::nullopt, "'2027-00-10' has no month 0 (01 to 12)"},
        {"0000-01-01", std::nullopt, "'0000-01-01' has no year: the years start at 0001"},
        {"2027-1-3", std::nullopt, "'2027-1-3' is not a date of the form YYYY-MM-DD"},
        {"27-01-03", std::nullopt, "'27-01-03' is not a date of the form YYYY-MM-DD"},
        {"2027/01/03", std::nullopt, "'2027/01/03' is not a date of the form YYYY-MM-DD"},
        {"2027-01-03 ", std::nullopt, "'2027-01-03 ' is not a date of the form YYYY-MM-DD"},
        {"+027-01-03", std::nullopt, "'+027-01-03' is not a date of the form YYYY-MM-DD"},
        {"2027-0a-03", std::nullopt, "'2027-0a-03' is not a date of the form YYYY-MM-DD"},
        {"", std::nullopt, "'' is not a date of the form YYYY-MM-DD"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case: it must still be empty after a good date, which the empty
        // `why` in the table checks.
        std::string why;
        EXPECT_EQ(core::parseDate(c.text, &why), c.date) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
        if (c.date) {
            // A date that was read is written back as the same text, so the two functions agree on
            // the form.
            EXPECT_EQ(core::dateText(*c.date), c.text);
        }
    }
    // Small numbers are filled up with zeros, the year to four digits, the month and the day to
    // two.
    EXPECT_EQ(core::dateText({7, 3, 9}), "0007-03-09");
}

TEST(Date, DaysFollowEachOtherOverMonthsYearsAndLeapDays) {
    // 2100 is no leap year and 2000 is one, so both sides of the century rule are here. The step
    // from 1969-12-31 to 1970-01-01 goes from day -1 to day 0, where a count that rounds toward
    // zero would slip.
    const std::pair<const char*, const char*> nextDays[] = {
        {"2027-01-31", "2027-02-01"}, {"2027-02-28", "2027-03-01"}, {"2028-02-28", "2028-02-29"},
        {"2028-02-29", "2028-03-01"}, {"2100-02-28", "2100-03-01"}, {"2000-02-28", "2000-02-29"},
        {"2026-12-31", "2027-01-01"}, {"1969-12-31", "1970-01-01"}, {"2027-04-30", "2027-05-01"},
    };
    for (const auto& [day, next] : nextDays) {
        EXPECT_EQ(core::addDays(date(day), 1), date(next)) << day;
        // Checked apart from addDays, so that a slip in one of the two functions is not hidden by
        // the other.
        EXPECT_EQ(core::dayNumber(date(next)) - core::dayNumber(date(day)), 1) << day;
    }
    EXPECT_EQ(core::dayNumber({1970, 1, 1}), 0);
    // Worked by hand: 57 years of 365 days are 20805, the leap days from 1972 to 2024 add 14, and
    // 3 January is 2 days after the 1st: 20821.
    EXPECT_EQ(core::dayNumber({2027, 1, 3}), 20821);
}

TEST(Date, TodayIsTakenFromTheCommandLine) {
    auto r = app::parseOptions({"--headless", "--today", "2027-01-03"}, "/font.ttf");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.today, (core::Date{2027, 1, 3}));
    EXPECT_EQ(app::todayOf(r.options), (core::Date{2027, 1, 3}));
    EXPECT_EQ(app::parseOptions({"--today", "2027-01-03"}, "/f").error, "") << "the window takes it too";
    // The options leave the day unset rather than filling in a date, so a day that was given can
    // be told from one that was not.
    EXPECT_FALSE(app::parseOptions({}, "/f").options.today) << "none: the device's date";
    // The date's own message is passed on whole, with the option's name put before it.
    EXPECT_EQ(app::parseOptions({"--today", "2027-02-30"}, "/f").error,
              "--today: '2027-02-30' is not a day of the calendar (February 2027 has 28 days)");
    EXPECT_EQ(app::parseOptions({"--today"}, "/f").error, "--today needs a value");
    EXPECT_NE(app::helpText().find("  --today YYYY-MM-DD "), std::string::npos);
}

// --- the day's puzzles -------------------------------------------------------

TEST(Daily, EveryPuzzleComesOnceIn36DaysInAnOrderOfEachStagesOwn) {
    // The days run from 40 before this date to 431 after it, 22 October 2027 to 4 February 2029.
    const core::Date from = date("2027-12-01");  // on over new year and the leap day of 2028
    for (const core::StageDef& s : core::kStages) {
        std::vector<int> seq;
        for (long d = -40; d < 36 * 12; ++d) {
            const play::DailyPuzzle p = play::dailyPuzzle(core::addDays(from, d), s.stage);
            // Checked before the index is taken, since an index means nothing for a layout or
            // pattern out of range.
            ASSERT_TRUE(core::isPuzzle(p.layout, p.pattern)) << s.label;
            seq.push_back(core::puzzleIndex(p.layout, p.pattern));
        }
        // The window starts at each day in turn, not just at every 36th, which is the stronger
        // rule: a new order for each round could bring a puzzle back soon after a round ends. As
        // there are just 36 puzzles, windows without a repeat force day d + 36 to have the puzzle
        // of day d.
        for (std::size_t start = 0; start + 36 <= seq.size(); ++start) {
            // A set drops duplicates, so 36 members mean 36 different puzzles.
            const std::set<int> window(seq.begin() + long(start), seq.begin() + long(start) + 36);
            ASSERT_EQ(window.size(), 36u) << s.label << ": a puzzle came twice within 36 days from day " << start;
        }
    }
    // The stages do not follow one another's order.
    for (long d = 0; d < 36; ++d) {
        const core::Date day = core::addDays(from, d);
        const auto three = play::dailyPuzzle(day, Stage::Three), four = play::dailyPuzzle(day, Stage::Four),
                   five = play::dailyPuzzle(day, Stage::Five);
        // No two stages may share a layout and pattern on one day. 36 days are a full round of
        // each stage's order, so they stand for all the others.
        EXPECT_FALSE(three == four || four == five || three == five) << core::dateText(day);
    }
}

// Every player's day depends on these: they must never change.
TEST(Daily, TheDaysPuzzlesAreFixedForGood) {
    // The last case lies before 1970, so its day number is -1, and C++'s % gives a negative
    // remainder for such a number; it must still lead to a real puzzle.
    const struct {
        const char* day;
        Stage stage;
        play::DailyPuzzle puzzle;
    } cases[] = {
        {"2027-01-03", Stage::Three, {5, 4}}, {"2027-01-03", Stage::Four, {4, 4}}, {"2027-01-03", Stage::Five, {3, 4}},
        {"2027-01-04", Stage::Four, {2, 2}},  {"2028-02-29", Stage::Five, {2, 4}}, {"2028-03-01", Stage::Five, {6, 2}},
        {"1970-01-01", Stage::Three, {6, 1}}, {"1969-12-31", Stage::Three, {8, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(play::dailyPuzzle(date(c.day), c.stage), c.puzzle)
            << c.day << " " << core::stageDef(c.stage).label;
}

TEST(Daily, TheStreakRisesHoldsAndBreaksAcrossDays) {
    // The steps build on one another in a single record, so their order matters. A win on the day
    // after the last one adds 1, one on the same day marks its stage alone, and a gap starts again
    // at 1 with the other stages' marks cleared. From 28 February 2028 the streak runs 1, 2, 3, 4,
    // and the best of 3 first moves when it is passed. The win on 2 January 2028 comes after one
    // on the 3rd and leaves the record as it was.
    const struct {
        const char* what;
        const char* day;
        Stage stage;
        long streak, best;
        std::array<bool, 3> solved;
    } steps[] = {
        {"the first", "2027-12-30", Stage::Three, 1, 1, {true, false, false}},
        {"another stage the same day: no more", "2027-12-30", Stage::Five, 1, 1, {true, false, true}},
        {"the next day", "2027-12-31", Stage::Four, 2, 2, {false, true, false}},
        {"over new year", "2028-01-01", Stage::Four, 3, 3, {false, true, false}},
        {"a day missed: from 1 again, the best kept", "2028-01-03", Stage::Three, 1, 3, {true, false, false}},
        {"a day before the latest: nothing", "2028-01-02", Stage::Five, 1, 3, {true, false, false}},
        {"over the leap day", "2028-02-28", Stage::Three, 1, 3, {true, false, false}},
        {"the leap day", "2028-02-29", Stage::Three, 2, 3, {true, false, false}},
        {"the day after it", "2028-03-01", Stage::Three, 3, 3, {true, false, false}},
        {"past the best", "2028-03-02", Stage::Three, 4, 4, {true, false, false}},
    };
    core::DailyRecord r;
    for (const auto& s : steps) {
        r = play::dailyWon(r, date(s.day), s.stage);
        EXPECT_EQ(r.streak, s.streak) << s.what;
        EXPECT_EQ(r.bestStreak, s.best) << s.what;
        EXPECT_EQ(r.solved, s.solved) << s.what;
        // The step for the earlier day is let off by its text, since its win is not recorded.
        // Rewording that `what` in the table means changing it here too.
        EXPECT_TRUE(play::dailySolved(r, date(s.day), s.stage) || std::string(s.what) == "a day before the latest: nothing")
            << s.what;
    }
    // As it reads on a day: held through today and the day after, broken after.
    const std::pair<const char*, long> reads[] = {
        {"2028-03-02", 4}, {"2028-03-03", 4}, {"2028-03-04", 0}, {"2029-03-02", 0}, {"2028-03-01", 0}};
    // The last win was on 2 March 2028 with a streak of 4. It still reads 4 on the 3rd, which can
    // yet be won, and 0 from the 4th. A day before the last win reads 0 as well.
    for (const auto& [day, streak] : reads) EXPECT_EQ(play::currentStreak(r, date(day)), streak) << day;
    EXPECT_EQ(play::currentStreak(core::DailyRecord{}, date("2028-03-02")), 0);
    // The day was won on 3x3, which says nothing about 4x4.
    EXPECT_FALSE(play::dailySolved(r, date("2028-03-02"), Stage::Four));
    EXPECT_FALSE(play::dailySolved(r, date("2028-03-03"), Stage::Three)) << "a new day: not yet";
}

// --- statistics and the share text -------------------------------------------

TEST(Statistics, TheFiguresOfASmallCollection) {
    // Four wins of three puzzles, so that wins and solved puzzles give different figures and
    // cannot be mixed up unnoticed.
    core::Puzzle p;
    win(p, Stage::Three, 1, 1, 5, 5, 30);       // in par
    win(p, Stage::Three, 1, 1, 5, 7, 12);       // again, 2 over, faster
    win(p, Stage::Three, 2, 3, 6, 12, 80);      // 6 over
    win(p, Stage::Four, 4, 4, 9, 9, 41, true);  // with a hint: solved, no record, no bar
    // Two days in a row make the streak of 2. The daily record is set by hand, apart from the wins
    // above.
    p.records.daily = play::dailyWon(p.records.daily, date("2027-01-02"), Stage::Four);
    p.records.daily = play::dailyWon(p.records.daily, date("2027-01-03"), Stage::Three);

    const play::Statistics s = play::statistics(p.records, date("2027-01-03"));
    const play::StageStatistics& three = s.stages[0];
    // Puzzle 1-1 was won twice but counts once here; the wins below count it both times.
    EXPECT_EQ(three.solved, 2);
    EXPECT_EQ(three.inPar, 1);
    // 100 / 36 is 2.77, and the figure is 2.
    EXPECT_EQ(three.inParPercent, 2);  // 1 of 36, rounded down
    EXPECT_EQ(three.wins, 3);
    // The best time comes from the second win of 1-1 and the fewest moves from the first: the two
    // need not belong to one win.
    EXPECT_EQ(three.bestSeconds, 12);
    EXPECT_EQ(three.fewestMoves, 5);
    // The wins were 0, 2 and 6 over par, which raise the first, third and last bars.
    EXPECT_EQ(three.overPar, (core::OverPar{1, 0, 1, 0, 1}));
    EXPECT_EQ(s.stages[1].solved, 1);
    EXPECT_EQ(s.stages[1].inPar, 0);
    // The puzzle is solved, but a hinted win sets no time, so there is none to show rather than a
    // 0.
    EXPECT_EQ(s.stages[1].bestSeconds, std::nullopt);
    EXPECT_EQ(s.stages[2], play::StageStatistics{});
    EXPECT_EQ(s.overall.puzzles, 108);
    EXPECT_EQ(s.overall.solved, 3);
    EXPECT_EQ(s.overall.wins, 4);
    // The one win outside 3x3 had a hint and raised no bar, so the overall bars are those of 3x3.
    EXPECT_EQ(s.overall.overPar, three.overPar);
    EXPECT_EQ(s.streak, 2);
    EXPECT_EQ(s.bestStreak, 2);
    // The 4th passed without a win, so on the 5th the streak reads 0, though the record itself
    // still holds 2.
    EXPECT_EQ(play::statistics(p.records, date("2027-01-05")).streak, 0) << "a missed day breaks it";

    // 4 by 4 leaves out its best time and fewest moves, having none, and a stage with nothing
    // solved gets a short sentence of its own. In all, 1 of 108 is 0.9 percent and reads 0%. In
    // the last sentence the count comes first: "1 2 over" is one win at 2 over par.
    EXPECT_EQ(play::statisticsText(s),
              "3 by 3: 2 of 36 puzzles solved, 1 in par (2%), best time 0:12, fewest moves 5. "
              "4 by 4: 1 of 36 puzzles solved, 0 in par (0%). "
              "5 by 5: no puzzle solved yet. "
              "In all: 3 of 108 puzzles solved, 1 in par (0%), best time 0:12, fewest moves 5. "
              "Daily streak: 2 days, best 2 days. "
              "Wins by moves over par: 1 in par, 0 1 over, 1 2 over, 0 3 over, 1 4 or more over.");
}

TEST(Share, ADailysLineNamesTheDay) {
    core::WinSummary w;
    w.stage = Stage::Four;
    w.moves = 9;
    w.par = 9;
    w.parProved = true;
    w.seconds = 41;
    const core::Date day = date("2027-01-03");
    EXPECT_EQ(play::dailyShareText(day, w), "Quorvane daily 2027-01-03 \u00b7 4x4 \u00b7 9 moves (par 9) \u00b7 0:41");
    // 605 seconds are 10 minutes and 5 seconds, the seconds always written with two digits, and a
    // single move is written without the plural.
    w.stage = Stage::Three, w.moves = 1, w.par = 1, w.seconds = 605, w.assisted = true;
    EXPECT_EQ(play::dailyShareText(day, w, "https://example.org/q"),
              "Quorvane daily 2027-01-03 \u00b7 3x3 \u00b7 1 move (par 1) \u00b7 10:05 \u00b7 with a hint "
              "https://example.org/q");
    // Without a par the brackets go as well, instead of standing empty.
    w.par.reset();
    w.assisted = false;
    EXPECT_EQ(play::dailyShareText(day, w), "Quorvane daily 2027-01-03 \u00b7 3x3 \u00b7 1 move \u00b7 10:05");
}

}  // namespace
