#pragma once

#include <cstdio>
#include <string>

namespace platform {

// User input in a message: quoted, at most 80 bytes, control bytes escaped,
// so a long or binary input can neither flood nor steer a terminal.
inline std::string quoted(const std::string& text) {
    constexpr std::size_t kMax = 80;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    out += "'";
    if (text.size() > kMax) out += " (cut to " + std::to_string(kMax) + " of " + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace platform
