// Arbitrary bytes as a runner script. Every line either runs or stops the
// run with status 2; nothing crashes. Screenshots, saves and loads are left
// out so that no file is written or read, and long runs of frames are cut
// to keep each input quick.
// Properties checked: the same script gives the same output byte for byte;
// every state line is JSON of the state's shape, and the game's invariants
// hold after every line; an error names a line the script has.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>

#include <nlohmann/json.hpp>

#include "invariants.hpp"
#include "platform/headless/runner.hpp"

namespace {

struct Run {
    int status;
    std::string out, err;
};

// Hands the script to the runner a line at a time and checks the game's
// invariants before each next line, so every state the runner prints (and
// every state between) is checked.
class CheckedScript : public std::streambuf {
public:
    CheckedScript(const std::string& script, const platform::Runner& runner) : lines_(script), runner_(runner) {}

protected:
    int_type underflow() override {
        const std::string broken = testsupport::checkInvariants(runner_.game());
        if (!broken.empty()) {
            std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
            std::abort();
        }
        if (!std::getline(lines_, line_)) return traits_type::eof();
        line_ += "\n";
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    std::istringstream lines_;
    const platform::Runner& runner_;
    std::string line_;
};

Run run(const std::string& script) {
    platform::RunnerOptions o;
    o.seed = 1;
    std::ostringstream out, err;
    int status;
    {
        platform::Runner runner(o, out, err);
        CheckedScript lines(script, runner);
        std::istream in(&lines);
        status = runner.run(in);
    }
    return {status, out.str(), err.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string script;
    long lines = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find('\r') != std::string::npos) continue;  // keep line numbers simple to count
        if (line.find("screenshot") != std::string::npos || line.find("save") != std::string::npos ||
            line.find("load") != std::string::npos)
            continue;
        // The runner's own words and count parser, so the cap cannot be
        // bypassed by a spelling the runner accepts.
        std::istringstream words(line);
        std::string command, count, rest;
        long n = 0;
        if (words >> command >> count && command == "frames" && !(words >> rest) &&
            platform::parseFrameCount(count, n) && n > 500)
            line = "frames 500";
        script += line + "\n";
        ++lines;
    }
    const Run a = run(script);
    if (a.status != 0 && a.status != 2) std::abort();
    const Run b = run(script);
    if (a.status != b.status || a.out != b.out || a.err != b.err) std::abort();  // deterministic
    std::istringstream out(a.out);
    for (std::string line; std::getline(out, line);) {
        const auto s = nlohmann::json::parse(line, nullptr, false);
        if (s.is_discarded() || !s.is_object()) std::abort();
        // A `layout` line: the display, its safe area and the parts' boxes.
        if (s.contains("items") && !s.contains("frame")) {
            if (!s.contains("display") || !s.contains("safe") || !s["items"].is_array()) std::abort();
            for (const auto& i : s["items"])
                if (!i.contains("name") || !i.contains("box") || !i["box"].is_array() || i["box"].size() != 4)
                    std::abort();
            continue;
        }
        if (!s.contains("frame") || !s["frame"].is_number_integer() || !s.contains("room") || !s["room"].is_string() ||
            !s.contains("instances") || !s["instances"].is_array() || !s.contains("events") ||
            !s["events"].is_array() || s["events"].size() > platform::kMaxEvents)
            std::abort();
    }
    if (a.status == 2) {
        if (a.err.rfind("script:", 0) != 0) std::abort();
        const long at = std::strtol(a.err.c_str() + 7, nullptr, 10);
        if (at < 1 || at > lines) std::abort();  // the error names a line the script has
    }
    return 0;
}
