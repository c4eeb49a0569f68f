#pragma once

#include <string>
#include <variant>
#include <vector>

namespace engine {

struct SpriteDraw {
    std::string sprite;
    int image = 0;
    int x = 0;
    int y = 0;
    int instance = 0;  // the instance that drew it; 0 for none (a background)
    bool operator==(const SpriteDraw&) const = default;
};

// White, font 0, centred on x, top edge at y.
struct TextDraw {
    std::string text;
    int x = 0;
    int y = 0;
    bool operator==(const TextDraw&) const = default;
};

using DrawItem = std::variant<SpriteDraw, TextDraw>;
using DrawList = std::vector<DrawItem>;

}  // namespace engine
