// The records parser on any bytes: it never crashes, and records it accepts
// save and read back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/shared/records_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::ParsedRecords r = platform::parseRecords({reinterpret_cast<const char*>(data), size});
    if (r.status != platform::ParsedRecords::Ok) return 0;
    const platform::ParsedRecords again = platform::parseRecords(platform::recordsJson(r.saved));
    if (again.status != platform::ParsedRecords::Ok || !(again.saved == r.saved)) std::abort();
    return 0;
}
