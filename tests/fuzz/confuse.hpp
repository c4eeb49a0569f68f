#pragma once
// Type confusion for the fuzzers of the game's readers: a real document with
// values that the input's bytes choose swapped for ones of other types and
// sizes (nulls, texts, extremes, lists, objects, deep nesting) or for a
// copy of another part of the document, or left out.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fuzzing {

using json = nlohmann::ordered_json;

// A value of a document, and the object key it stands under (none in a list
// or at the top).
struct Spot {
    json* value;
    json* parent;
    std::string key;
};

// Every value of a document, containers included, in document order.
inline void collect(json& j, std::vector<Spot>& out, json* parent = nullptr, const std::string& key = {}) {
    out.push_back({&j, parent, key});
    if (j.is_object())
        for (auto& [k, child] : j.items()) collect(child, out, &j, k);
    else if (j.is_array())
        for (auto& child : j) collect(child, out, &j);
}

inline json confused(int kind, const json& near) {
    switch (kind % 23) {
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
        case 21: return "menu_room";
        default: return near;  // a value of another part of the document
    }
}

// `doc` with up to eight values changed or removed, three bytes each (which
// value, and what it becomes), as text.
inline std::string confuse(json doc, const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at + 3 <= size && at < 3 * 8; at += 3) {
        std::vector<Spot> spots;
        collect(doc, spots);
        const Spot& target = spots[(std::size_t(data[at]) << 8 | data[at + 1]) % spots.size()];
        if (data[at + 2] >= 230 && target.parent && target.parent->is_object()) {
            target.parent->erase(target.key);  // a field left out
            continue;
        }
        const json near = *spots[(std::size_t(data[at + 1]) * 31 + data[at + 2]) % spots.size()].value;
        *target.value = confused(data[at + 2], near);
    }
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace fuzzing
