/*
 * Turns the command line into an Options value, and renders the same options as help text, a list
 * of flags and manual-page entries. One table, kOptions, drives all of it: parseOptions finds an
 * argument's row, passes the row's setter its value, and notes the row as given. Setters answer
 * with an error text, empty for success, and the first error ends the parse. Mode rules wait until
 * every argument has been read, so --headless may stand anywhere on the line.
 */
#include "app/options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>

#include "platform/shared/local_date.hpp"
#include "platform/shared/text.hpp"

namespace app {

namespace {

// True only if the number takes up the entire text: "12x", " 12", "+12" and "" all fail. A minus
// sign is accepted for signed types only. After a failure v may still have changed: "12x" leaves
// 12 in it.
template <class T>
bool whole(const std::string& s, T& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// Which runs an option belongs to.
enum class Mode { Any, Windowed, Headless };

// One command-line option: the help, the parser and the mode rule are all
// made from its row. `set` reads the value (empty for a switch) into the
// options and returns what is wrong with it, or nothing.
struct OptionDef {
    const char* flag;
    const char* value;  // how the help names the value; empty for a switch
    const char* help;   // may run over several lines
    Mode mode;
    const char* modeReason;  // said after the mode rule when it is broken; may be empty
    std::string (*set)(Options&, const std::string& value);
};

// Setters for the plain options: a switch turns its field on, a text is kept.
template <bool Options::*Field>
std::string turnOn(Options& o, const std::string&) {
    o.*Field = true;
    return {};
}
// Field's type is deduced, so one template serves both std::string and std::optional<std::string>
// fields. An empty value is stored as well, which leaves an optional set rather than unset.
template <auto Field>
std::string keep(Options& o, const std::string& v) {
    o.*Field = v;
    return {};
}

std::string setSeed(Options& o, const std::string& v) {
    unsigned long long s = 0;
    if (!whole(v, s)) {
        // Text made of digits alone can fail only by overflow, as 18446744073709551616 does, one
        // above the limit. Empty text, "-1" and "12x" get the general message below.
        if (!v.empty() && v.find_first_not_of("0123456789") == std::string::npos)
            return platform::quoted(v) + " is too large (the largest is 18446744073709551615)";
        return platform::quoted(v) + " is not a whole number of at least 0";
    }
    o.seed = s;
    return {};
}

// The number is parsed straight into the field, so a refused "5x" leaves 5 there; the options
// count only when the error is empty. The floor of 1 keeps a given count apart from the field's
// default of 0.
std::string setQuitAfter(Options& o, const std::string& v) {
    if (!whole(v, o.quitAfterFrames) || o.quitAfterFrames < 1)
        return platform::quoted(v) + " is not a whole number of at least 1";
    return {};
}

std::string setAds(Options& o, const std::string& v) {
    if (v != "ok" && v != "fail" && v != "off") return platform::quoted(v) + " is not ok, fail or off";
    o.ads = v;
    return {};
}

std::string setDisplay(Options& o, const std::string& v) {
    const auto x = v.find('x');
    int w = 0, h = 0;
    // The test for a missing 'x' must come first, as the substr calls rely on its position. The
    // split is at the first 'x', so "720x1280x2" leaves "1280x2" as the height and is refused.
    // Both numbers go into locals, so the fields change together or not at all.
    if (x == std::string::npos || !whole(v.substr(0, x), w) || !whole(v.substr(x + 1), h) || w < 1 || h < 1)
        return platform::quoted(v) + " is not of the form WxH with whole numbers of at least 1";
    o.displayWidth = w;
    o.displayHeight = h;
    return {};
}

// Splits as setDisplay does, but with limits on each side, ends included: 90x160 and 8192x8192
// pass, 89x160 does not. The ratio of the sides is not checked.
std::string setWindow(Options& o, const std::string& v) {
    const auto x = v.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !whole(v.substr(0, x), w) || !whole(v.substr(x + 1), h) || w < 90 || h < 160 ||
        w > 8192 || h > 8192)
        return platform::quoted(v) + " is not of the form WxH with W from 90 and H from 160, both to 8192";
    o.windowWidth = w;
    o.windowHeight = h;
    return {};
}

std::string setSafeArea(Options& o, const std::string& v) {
    std::array<int, 4> s{};
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers end at a comma, the fourth at the end of the text. For
        // "0,48,0,34" the pieces start at 0, 2, 5 and 7. With three numbers the third finds no
        // comma; with five the last piece is "4,5", say, and is no whole number.
        const std::size_t end = i < 3 ? v.find(',', at) : v.size();
        if (end == std::string::npos || !whole(v.substr(at, end - at), s[std::size_t(i)]) || s[std::size_t(i)] < 0 ||
            s[std::size_t(i)] > 10000)
            return platform::quoted(v) + " is not four whole numbers from 0 to 10000, L,T,R,B";
        at = end + 1;
    }
    o.safeArea = s;
    return {};
}

// Only emptiness is checked here; a name that matches no room still parses.
std::string setRoom(Options& o, const std::string& v) {
    if (v.empty()) return "the room name is empty";
    o.room = v;
    return {};
}

std::string setRecords(Options& o, const std::string& v) {
    if (v.empty()) return "the file name is empty";
    o.recordsFile = v;
    return {};
}

// Success is judged by the date, not by the message. parseDate must therefore fill why whenever it
// gives no date, or the empty text would read as success.
std::string setToday(Options& o, const std::string& v) {
    std::string why;
    o.today = core::parseDate(v, &why);
    return o.today ? std::string() : why;
}

// The rows' order is the order of the help and the manual page. The array's size must match the
// number of rows: with too few, the rest would have null flags, which find compares and helpText
// prints. A row whose value name is not empty makes the parser take the next argument.
const std::array<OptionDef, 19> kOptions{{
    {"--help", "", "show this help and exit", Mode::Any, "", turnOn<&Options::help>},
    {"--version", "", "show the version and exit", Mode::Any, "", turnOn<&Options::version>},
    {"--seed", "N", "fix the random generator (N a whole number of at least 0)", Mode::Any, "", setSeed},
    {"--room", "NAME",
     "start in room NAME instead of the first room (splash_room, menu_room,\n"
     "st3b_room, st4b_room, st5b_room)",
     Mode::Any, "", setRoom},
    {"--font", "FILE",
     "the font the texts are drawn in (default: DejaVu Sans Bold,\n"
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)",
     Mode::Any, "", keep<&Options::fontPath>},
    {"--quit-after-frames", "N", "end the windowed game after N frames", Mode::Windowed,
     "a script ends the headless run", setQuitAfter},
    {"--ads", "ok|fail|off",
     "the stand-in advertising service: every load succeeds (default),\nevery "
     "load fails, or no advertising at all",
     Mode::Windowed, "headless runs record the ad calls", setAds},
    {"--debug-log", "", "write the game's debug log (what the advertising service reports) to standard error", Mode::Any, "",
     turnOn<&Options::debugLog>},
    {"--timing", "",
     "print on standard error when the window showed and the first frame\n"
     "was drawn (CLOCK_MONOTONIC milliseconds), each pass of the loop's work\n"
     "longer than a frame, and at the end the longest pass (milliseconds)",
     Mode::Windowed, "", turnOn<&Options::timing>},
    {"--reduced-motion", "", "less motion: turned lines stand in their new cells at once, the hint rests",
     Mode::Windowed, "", turnOn<&Options::reducedMotion>},
    {"--virtual-pad", "",
     "for tests: a gamepad made up in the game, driven by lines on standard\ninput "
     "(attach, detach, press BUTTON, release BUTTON; SDL's button names)",
     Mode::Windowed, "", turnOn<&Options::virtualPad>},
    {"--headless", "", "run the scripted runner: no window, no audio", Mode::Any, "", turnOn<&Options::headless>},
    {"--script", "FILE", "read the script from FILE ('-': standard input, the default)", Mode::Headless, "",
     keep<&Options::script>},
    {"--display", "WxH", "the display size the game is laid out and drawn at (default 720x1280)", Mode::Headless,
     "the window reports the real display", setDisplay},
    {"--safe-area", "L,T,R,B", "the display's safe-area insets in display pixels (default 0,0,0,0)", Mode::Headless,
     "the window has none", setSafeArea},
    {"--window", "WxH", "the window's size at the start, in window points (default 450x800)", Mode::Windowed,
     "use --display for headless runs", setWindow},
    {"--records", "FILE",
     "keep the records and the sound setting in FILE (the window's default:\n"
     "$XDG_DATA_HOME/quorvane/records.json; headless runs keep none unless given)",
     Mode::Any, "", setRecords},
    {"--no-records", "",
     "keep no records, and no puzzle in progress (the window's:\n$XDG_STATE_HOME/quorvane/session.json)", Mode::Any,
     "", turnOn<&Options::noRecords>},
    {"--today", "YYYY-MM-DD",
     "the date the day's puzzles are drawn for (default: the device's\nlocal date)",
     Mode::Any, "", setToday},
}};

// Matches the whole argument, so "--seed=5" is unknown; a value has to be an argument of its own.
// The pointer stays valid, as the table is static.
const OptionDef* find(const std::string& flag) {
    for (const OptionDef& d : kOptions)
        if (flag == d.flag) return &d;
    return nullptr;
}

}  // namespace

core::Date todayOf(const Options& o) { return o.today ? *o.today : platform::localDate(); }

std::string helpText() {
    constexpr std::size_t kHelpColumn = 26;
    std::string out =
        "Usage: quorvane [OPTION]...\n"
        "A sliding-line colour puzzle. Without options, opens the "
        "game in a window.\n"
        "\n";
    for (const OptionDef& d : kOptions) {
        std::string head = std::string("  ") + d.flag + (*d.value ? std::string(" ") + d.value : "");
        std::string help = d.mode == Mode::Headless ? std::string("with --headless: ") + d.help : d.help;
        // Pads to the help column, but leaves at least one space after a longer head: "  --seed N"
        // has 10 characters and gets 16 spaces, while a head of 30 would grow to 31.
        head.resize(std::max(head.size() + 1, kHelpColumn), ' ');
        std::size_t from = 0;
        for (std::size_t nl; (nl = help.find('\n', from)) != std::string::npos; from = nl + 1) {
            out += head + help.substr(from, nl - from) + "\n";
            // The flag belongs on the first line only; later lines get blanks of the column's
            // width.
            head.assign(kHelpColumn, ' ');
        }
        out += head + help.substr(from) + "\n";
    }
    out +=
        "\n"
        "With --headless, the script holds one command a line ('#' starts a comment):\n"
        "  frames N, press X Y, release X Y, tap X Y, random V,\n"
        "  ad-result TYPE LOADED [W H], key NAME, pad BUTTON [down|up],\n"
        "  undo, redo, restart, state, layout, screenshot FILE, save FILE, load FILE\n"
        "'state' prints the game as one JSON line; 'layout' where each part is drawn.\n"
        "\n"
        "Files: $XDG_DATA_HOME/quorvane/records.json (the records and the sound)\n"
        "and $XDG_STATE_HOME/quorvane/session.json (the puzzles in progress).\n"
        "Exit status: 0 done; 1 the system failed the run (a write, the display);\n"
        "2 bad usage or bad input (an option, a script line, a file).\n"
        "The manual page quorvane(6) describes all of it.\n";
    return out;
}

ParseResult parseOptions(const std::vector<std::string>& args, const std::string& defaultFont) {
    ParseResult r;
    Options& o = r.options;
    // Set before the arguments are read, so that --font replaces it.
    o.fontPath = defaultFont;
    std::vector<const OptionDef*> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const OptionDef* d = find(args[i]);
        if (!d) return r.error = "unknown option " + platform::quoted(args[i]), r;
        std::string value;
        if (*d->value) {
            if (i + 1 >= args.size()) return r.error = args[i] + " needs a value", r;
            // The next argument is taken whatever it looks like: "--room --headless" names a room
            // "--headless" and leaves the mode windowed. A repeated option runs its setter again,
            // so the last value stands.
            value = args[++i];
        }
        if (std::string wrong = d->set(o, value); !wrong.empty())
            return r.error = std::string(d->flag) + ": " + wrong, r;
        given.push_back(d);
    }
    // Goes through the options in the order given, so the first one that breaks its mode rule is
    // the one reported.
    for (const OptionDef* d : given) {
        std::string rule;
        if (d->mode == Mode::Headless && !o.headless) rule = std::string(d->flag) + " needs --headless";
        if (d->mode == Mode::Windowed && o.headless) rule = std::string(d->flag) + " is for the windowed game";
        if (rule.empty()) continue;
        // The reason is joined on by mode: "--display needs --headless (the window reports the
        // real display)", but "--ads is for the windowed game; headless runs record the ad calls".
        if (*d->modeReason)
            rule +=
                d->mode == Mode::Headless ? std::string(" (") + d->modeReason + ")" : std::string("; ") + d->modeReason;
        return r.error = rule, r;
    }
    if (o.recordsFile && o.noRecords) return r.error = "--records and --no-records contradict each other", r;
    return r;
}

std::vector<std::string> optionFlags() {
    std::vector<std::string> out;
    for (const OptionDef& d : kOptions) out.push_back(d.flag);
    return out;
}

std::vector<OptionDoc> optionDocs() {
    std::vector<OptionDoc> out;
    for (const OptionDef& d : kOptions) {
        std::string help = d.mode == Mode::Headless ? std::string("with --headless: ") + d.help : d.help;
        // Each line break becomes one space, so the table's help texts must break between words,
        // without a space beside the break. The prefix above matches the one in helpText; change
        // both together.
        std::replace(help.begin(), help.end(), '\n', ' ');
        out.push_back({d.flag, d.value, help});
    }
    return out;
}

}  // namespace app
