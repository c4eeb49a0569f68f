#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

namespace platform {

// Outside text in a message (a file name, a script's word): quoted, at most
// 80 bytes, so a long or binary input can neither flood nor steer a
// terminal. Control bytes, the C1 controls (U+0080 to U+009F) and bytes
// that are no part of well-formed UTF-8 are written as \xNN; other UTF-8
// stays as it is, and is never cut in the middle of a character.
inline std::string quoted(const std::string& text) {
    constexpr std::size_t kMax = 80;
    std::string out = "'";
    auto escape = [&out](unsigned char c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The length of a well-formed UTF-8 sequence starting here, or 0.
        std::size_t len = 0;
        if (c < 0x80) len = 1;
        else if (c >= 0xc2 && c <= 0xdf) len = 2;
        else if (c >= 0xe0 && c <= 0xef) len = 3;
        else if (c >= 0xf0 && c <= 0xf4) len = 4;
        bool c1 = false;
        if (len > 1) {
            if (i + len > text.size()) len = 0;
            for (std::size_t k = 1; k < len; ++k)
                if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) len = 0;
            if (len) {
                const unsigned char d = static_cast<unsigned char>(text[i + 1]);
                // Overlong forms, UTF-16 surrogates and beyond U+10FFFF are not UTF-8.
                if ((c == 0xe0 && d < 0xa0) || (c == 0xed && d > 0x9f) || (c == 0xf0 && d < 0x90) ||
                    (c == 0xf4 && d > 0x8f))
                    len = 0;
                c1 = c == 0xc2 && d <= 0x9f;
            }
        }
        const std::size_t take = len ? len : 1;
        if (i + take > kMax) break;
        if (len == 1 && c >= 0x20 && c != 0x7f) {
            out += char(c);
        } else if (len > 1 && !c1) {
            out.append(text, i, len);
        } else {
            for (std::size_t k = 0; k < take; ++k) escape(static_cast<unsigned char>(text[i + k]));
        }
        i += take;
    }
    out += "'";
    if (text.size() > kMax) out += " (cut to " + std::to_string(i) + " of " + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace platform
