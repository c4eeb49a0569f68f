// Arbitrary bytes as a runner script: every line either runs or stops the
// run with status 2; nothing crashes. Screenshots are left out so that no
// file is written, and long runs of frames are cut to keep each input quick.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/headless/runner.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string script;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("screenshot") != std::string::npos) continue;
        // The runner's own words and count parser, so the cap cannot be
        // bypassed by a spelling the runner accepts.
        std::istringstream words(line);
        std::string command, count, rest;
        long n = 0;
        if (words >> command >> count && command == "frames" && !(words >> rest) &&
            platform::parseFrameCount(count, n) && n > 500)
            line = "frames 500";
        script += line + "\n";
    }
    platform::RunnerOptions o;
    o.seed = 1;
    std::ostringstream out, err;
    platform::Runner runner(o, out, err);
    std::istringstream in(script);
    const int status = runner.run(in);
    if (status != 0 && status != 2) std::abort();
    if (status == 2 && err.str().rfind("script:", 0) != 0) std::abort();
    return 0;
}
