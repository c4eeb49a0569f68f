#include "app/options.hpp"

#include <charconv>

namespace app {

namespace {
template <class T>
bool whole(const std::string& s, T& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string helpText() {
    return "Usage: quorvane [OPTION]...\n"
           "A sliding-line colour puzzle. Without options, opens the game in a window.\n"
           "\n"
           "  --help                  show this help and exit\n"
           "  --version               show the version and exit\n"
           "  --seed N                fix the random generator (N a whole number of at least 0)\n"
           "  --room NAME             start in room NAME instead of the first room\n"
           "  --font FILE             font 0 (default: the DejaVu Sans Bold that the setup installs)\n"
           "  --quit-after-frames N   end the windowed game after N frames\n"
           "  --ads ok|fail|off       the stand-in advertising service: every load succeeds (default),\n"
           "                          every load fails, or no advertising at all\n"
           "  --debug-log             write the developer's debug log to standard error\n"
           "  --timing                print when the window showed and the first frame was drawn\n"
           "                          (CLOCK_MONOTONIC milliseconds, for scripts/compare.py)\n"
           "  --headless              run the scripted runner: no window, no audio\n"
           "  --script FILE           with --headless: read the script from FILE ('-': standard input, the default)\n"
           "  --display WxH           with --headless: the display size the advertising service sees (default 720x1280)\n";
}

ParseResult parseOptions(const std::vector<std::string>& args, const std::string& defaultFont) {
    ParseResult r;
    Options& o = r.options;
    o.fontPath = defaultFont;
    bool scriptGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            unsigned long long s = 0;
            if (!whole(v, s)) return r.error = "--seed: '" + v + "' is not a whole number of at least 0", r;
            o.seed = s;
        } else if (a == "--room") {
            if (!value(v)) return r;
            o.room = v;
        } else if (a == "--font") {
            if (!value(v)) return r;
            o.fontPath = v;
        } else if (a == "--script") {
            if (!value(v)) return r;
            o.script = v;
            scriptGiven = true;
        } else if (a == "--quit-after-frames") {
            if (!value(v)) return r;
            if (!whole(v, o.quitAfterFrames) || o.quitAfterFrames < 1)
                return r.error = "--quit-after-frames: '" + v + "' is not a whole number of at least 1", r;
        } else if (a == "--ads") {
            if (!value(v)) return r;
            if (v != "ok" && v != "fail" && v != "off") return r.error = "--ads: '" + v + "' is not ok, fail or off", r;
            o.ads = v;
            o.adsGiven = true;
        } else if (a == "--timing") {
            o.timing = true;
        } else if (a == "--debug-log") {
            o.debugLog = true;
        } else if (a == "--display") {
            if (!value(v)) return r;
            const auto x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !whole(v.substr(0, x), w) || !whole(v.substr(x + 1), h) || w < 1 || h < 1)
                return r.error = "--display: '" + v + "' is not of the form WxH with whole numbers of at least 1", r;
            o.displayWidth = w;
            o.displayHeight = h;
            o.displayGiven = true;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    if (!o.headless && scriptGiven) r.error = "--script needs --headless";
    if (!o.headless && o.displayGiven) r.error = "--display needs --headless (the window reports the real display)";
    if (o.headless && o.timing) r.error = "--timing is for the windowed game";
    if (o.headless && o.adsGiven) r.error = "--ads is for the windowed game; headless runs record the ad calls";
    if (o.headless && o.quitAfterFrames) r.error = "--quit-after-frames is for the windowed game; a script ends the headless run";
    return r;
}

}  // namespace app
