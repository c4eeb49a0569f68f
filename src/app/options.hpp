#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/date.hpp"

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<unsigned long long> seed;
    int displayWidth = 720;
    int displayHeight = 1280;
    std::array<int, 4> safeArea{};  // the runner's safe-area insets: left, top, right, bottom
    int windowWidth = 450, windowHeight = 800;  // the window's size at the start
    std::string room;
    std::optional<std::string> script;  // "-" or none: standard input
    std::string fontPath;
    long quitAfterFrames = 0;
    bool debugLog = false;
    bool timing = false;  // print when the window showed and the first frame was presented
    bool reducedMotion = false;  // no slides, a resting hint
    bool virtualPad = false;     // a test's gamepad, driven from standard input
    std::string ads = "ok";  // the windowed game's stand-in ad service: ok, fail or off
    std::optional<std::string> recordsFile;  // none: the default place (the window) or nothing (headless)
    bool noRecords = false;
    std::optional<core::Date> today;  // none: the device's local date
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

// Reads the command line (without the program name).
ParseResult parseOptions(const std::vector<std::string>& args, const std::string& defaultFont);

// The date the day's puzzles are drawn from: --today, else the device's
// local date now.
core::Date todayOf(const Options& o);

std::string helpText();
// Every option the command line takes, as the help lists them.
std::vector<std::string> optionFlags();

// One option as the manual page describes it: its help on one line.
struct OptionDoc {
    std::string flag, value, help;
};
std::vector<OptionDoc> optionDocs();

}  // namespace app
