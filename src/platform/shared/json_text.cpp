// JSON text written by hand (the documents' shapes are fixed and small),
// and the names of value kinds for messages: the same for every parser.
#include "platform/shared/json_doc.hpp"
#include "platform/shared/text.hpp"

namespace platform {

std::string stringText(std::string_view s) {
    constexpr const char* kHex = "0123456789abcdef";
    const std::string text = wellFormed(s);
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') out += '\\', out += ch;
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7f) out += "\\u00", out += kHex[c >> 4], out += kHex[c & 0xf];
        else out += ch;
    }
    return out += '"';
}

const char* Json::kind() const {
    switch (type()) {
        case JsonDoc::Type::Null: return "null";
        case JsonDoc::Type::Bool: return "true or false";
        case JsonDoc::Type::Number: return "a number";
        case JsonDoc::Type::String: return "a text";
        case JsonDoc::Type::Array: return "a list";
        case JsonDoc::Type::Object: return "an object";
    }
    return "a value";
}

}  // namespace platform
