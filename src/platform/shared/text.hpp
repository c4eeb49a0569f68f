#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace platform {

// The length of the well-formed UTF-8 sequence at text[i], or 0 where the
// byte there starts none (a stray byte, a cut or overlong form, a UTF-16
// surrogate, beyond U+10FFFF).
inline std::size_t utf8Length(std::string_view text, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    if (c < 0x80) return 1;
    if (c >= 0xc2 && c <= 0xdf) len = 2;
    else if (c >= 0xe0 && c <= 0xef) len = 3;
    else if (c >= 0xf0 && c <= 0xf4) len = 4;
    if (!len || i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
    const unsigned char d = static_cast<unsigned char>(text[i + 1]);
    if ((c == 0xe0 && d < 0xa0) || (c == 0xed && d > 0x9f) || (c == 0xf0 && d < 0x90) || (c == 0xf4 && d > 0x8f))
        return 0;
    return len;
}

// True when all of `text` is well-formed UTF-8.
inline bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8Length(text, i);
        if (!len) return false;
        i += len;
    }
    return true;
}

// `text` as well-formed UTF-8, for a writer: each stretch of bytes that is
// no part of it (a stray byte, or the start of a character cut short)
// becomes one U+FFFD, the replacement character.
inline std::string wellFormed(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t len = utf8Length(text, i)) {
            out.append(text, i, len);
            i += len;
            continue;
        }
        // The bytes that began a character: its first, and each that could follow.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        if (c >= 0xc2 && c <= 0xdf) len = 2;
        else if (c >= 0xe0 && c <= 0xef) len = 3;
        else if (c >= 0xf0 && c <= 0xf4) len = 4;
        std::size_t k = 1;
        for (; k < len && i + k < text.size(); ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            const unsigned char lo = k == 1 && c == 0xe0 ? 0xa0 : k == 1 && c == 0xf0 ? 0x90 : 0x80;
            const unsigned char hi = k == 1 && c == 0xed ? 0x9f : k == 1 && c == 0xf4 ? 0x8f : 0xbf;
            if (d < lo || d > hi) break;
        }
        out += "\xEF\xBF\xBD";
        i += k;
    }
    return out;
}

// Outside text in a message (a file name, a script's word): quoted, at most
// 80 bytes, so a long or binary input can neither flood nor steer a
// terminal. Control bytes, the C1 controls (U+0080 to U+009F) and bytes
// that are no part of well-formed UTF-8 are written as \xNN; other UTF-8
// stays as it is, and is never cut in the middle of a character.
inline std::string quoted(const std::string& text, std::size_t most = 80, const char* mark = "'") {
    std::string out = mark;
    auto escape = [&out](unsigned char c) {
        constexpr const char* kHex = "0123456789abcdef";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xf];
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t len = utf8Length(text, i);
        const bool c1 = len == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f;
        const std::size_t take = len ? len : 1;
        if (i + take > most) break;
        if (len == 1 && c >= 0x20 && c != 0x7f) {
            out += char(c);
        } else if (len > 1 && !c1) {
            out.append(text, i, len);
        } else {
            for (std::size_t k = 0; k < take; ++k) escape(static_cast<unsigned char>(text[i + k]));
        }
        i += take;
    }
    out += mark;
    if (text.size() > most) out += " (cut to " + std::to_string(i) + " of " + std::to_string(text.size()) + " bytes)";
    return out;
}

// A message that holds outside text (a file's words): escaped as quoted()
// escapes, without the quotes, and cut only when it is far too long.
inline std::string escaped(const std::string& text) { return quoted(text, 1000, ""); }

}  // namespace platform
