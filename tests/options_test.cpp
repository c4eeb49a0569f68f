// The command line: good forms and what each bad one says.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/options.hpp"

namespace {

// The second argument is the font used when the command line names none, which is why the first
// case expects /font.ttf and the one with --font does not.
app::ParseResult parse(std::vector<std::string> args) { return app::parseOptions(args, "/font.ttf"); }

TEST(Options, GoodCommandLines) {
    auto r = parse({"--headless", "--seed", "42", "--display", "721x1000", "--room", "menu_room", "--script", "-"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    // The seed and the script are optional values, so reading them through * relies on the options
    // having been given.
    EXPECT_EQ(*r.options.seed, 42u);
    EXPECT_EQ(r.options.displayWidth, 721);
    EXPECT_EQ(r.options.displayHeight, 1000);
    EXPECT_EQ(r.options.room, "menu_room");
    EXPECT_EQ(*r.options.script, "-");
    EXPECT_EQ(r.options.fontPath, "/font.ttf");

    r = parse({});
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    // No --seed leaves the value empty, which keeps it apart from a seed of 0.
    EXPECT_FALSE(r.options.seed);

    // These go without --headless because --quit-after-frames and --ads are refused beside it, as
    // the bad cases show.
    r = parse({"--font", "/x.ttf", "--quit-after-frames", "10", "--ads", "fail", "--debug-log"});
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.fontPath, "/x.ttf");
    EXPECT_EQ(r.options.quitAfterFrames, 10);
    EXPECT_EQ(r.options.ads, "fail");
    EXPECT_TRUE(r.options.debugLog);
    EXPECT_EQ(parse({}).options.ads, "ok");
}

TEST(Options, BadCommandLinesNameWhatIsWrong) {
    // Where an option depends on --headless, the case gets that part right unless it is the fault
    // being tested. So --display 720 comes with --headless to reach the message about its form,
    // while 720x1280 comes without it.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed: '-3' is not a whole number of at least 0"},
        {{"--seed", "12abc"}, "--seed: '12abc' is not a whole number of at least 0"},
        {{"--headless", "--display", "720"}, "--display: '720' is not of the form WxH"},
        {{"--headless", "--display", "0x10"}, "--display: '0x10' is not of the form WxH"},
        {{"--script", "a.txt"}, "--script needs --headless"},
        {{"--display", "720x1280"}, "--display needs --headless"},
        {{"--quit-after-frames", "0"}, "--quit-after-frames: '0' is not a whole number of at least 1"},
        {{"--headless", "--quit-after-frames", "5"}, "--quit-after-frames is for the windowed game"},
        {{"--ads", "maybe"}, "--ads: 'maybe' is not ok, fail or off"},
        {{"--ads"}, "--ads needs a value"},
        {{"--headless", "--ads", "off"}, "--ads is for the windowed game"},
        {{"--headless", "--safe-area", "0,47,0"}, "--safe-area: '0,47,0' is not four whole numbers"},
        {{"--headless", "--safe-area", "0,-1,0,0"}, "--safe-area: '0,-1,0,0' is not four whole numbers"},
        {{"--safe-area", "0,47,0,34"}, "--safe-area needs --headless"},
        {{"--window", "10x10"}, "--window: '10x10' is not of the form WxH with W from 90"},
        {{"--headless", "--window", "450x800"}, "--window is for the windowed game"},
    };
    for (const auto& [args, message] : cases) {
        const auto r = parse(args);
        // rfind from position 0 finds the message only at the very start of the error, so the
        // error may go on after the words given here.
        EXPECT_EQ(r.error.rfind(message, 0), 0u) << args[0] << " gave: " << r.error;
    }
}

TEST(Options, HelpListsEveryOption) {
    const std::string help = app::helpText();
    const auto flags = app::optionFlags();
    // Names that must stay among the flags; the loop below then takes the flags themselves, so a
    // newly added one needs its help line too.
    for (const char* o : {"--help", "--version", "--seed", "--room", "--font", "--quit-after-frames", "--headless",
                          "--script", "--display", "--ads", "--debug-log", "--timing"})
        EXPECT_NE(std::find(flags.begin(), flags.end(), o), flags.end()) << o;
    // The two spaces before and the one after match a whole option at its place in the list, not a
    // mention of it or the start of a longer name.
    for (const std::string& o : flags) EXPECT_NE(help.find("  " + o + " "), std::string::npos) << o;
}

}  // namespace
