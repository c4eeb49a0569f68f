#pragma once
// Type confusion for the fuzzers of the game's readers: a real document with
// values that the input's bytes choose swapped for ones of other types and
// sizes (nulls, texts, extremes, lists, objects, deep nesting), or for a
// copy of another part of the document.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fuzzing {

using json = nlohmann::ordered_json;

// Every value of a document, containers included, in document order.
inline void collect(json& j, std::vector<json*>& out) {
    out.push_back(&j);
    if (j.is_structured())
        for (auto& child : j) collect(child, out);
}

inline json confused(int kind, const json& near) {
    switch (kind % 22) {
        case 0: return nullptr;
        case 1: return true;
        case 2: return 0;
        case 3: return -1;
        case 4: return std::numeric_limits<int>::max();
        case 5: return (long long)std::numeric_limits<int>::max() + 1;
        case 6: return std::numeric_limits<long long>::min();
        case 7: return std::numeric_limits<unsigned long long>::max();
        case 8: return 1'000'000'000;
        case 9: return 1'000'000'001;
        case 10: return 1e300;
        case 11: return 0.5;
        case 12: return "";
        case 13: return "r1+";
        case 14: return "4x4";
        case 15: return std::string(5000, 'x');
        case 16: return json::array();
        case 17: return json::object();
        case 18: return json::array({near});
        case 19: {
            json deep = 1;
            for (int i = 0; i < 64; ++i) deep = json::array({deep});
            return deep;
        }
        case 20: return "st4b_room";
        default: return near;  // a value of another part of the document
    }
}

// `doc` with up to eight values changed, three bytes each (which value,
// and what it becomes), as text.
inline std::string confuse(json doc, const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at + 3 <= size && at < 3 * 8; at += 3) {
        std::vector<json*> nodes;
        collect(doc, nodes);
        json& target = *nodes[(std::size_t(data[at]) << 8 | data[at + 1]) % nodes.size()];
        const json near = *nodes[(std::size_t(data[at + 1]) * 31 + data[at + 2]) % nodes.size()];
        target = confused(data[at + 2], near);
    }
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace fuzzing
