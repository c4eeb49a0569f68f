// The records parser on any bytes, and on a real records file with values
// of confused types: it never crashes, and records it accepts save and read
// back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "confuse.hpp"
#include "platform/shared/records_json.hpp"

namespace {

void check(std::string_view text) {
    const platform::ParsedRecords r = platform::parseRecords(text);
    if (r.status != platform::ParsedRecords::Ok) return;
    const platform::ParsedRecords again = platform::parseRecords(platform::recordsJson(r.saved));
    if (again.status != platform::ParsedRecords::Ok || !(again.saved == r.saved)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check({reinterpret_cast<const char*>(data), size});
    static const fuzzing::json full = fuzzing::json::parse(
        R"({"version": 2, "muted": true, "stages": {"3x3": {"best_seconds": 12, "fewest_moves": 7, "solved": 3,)"
        R"( "in_par": 1}, "4x4": {"solved": 0}, "5x5": {"best_seconds": 1000000000, "fewest_moves": 1, "solved": 9}}})");
    check(fuzzing::confuse(full, data, size));
    return 0;
}
