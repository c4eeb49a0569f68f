#pragma once

#include <string>

namespace assets {

// A complete SVG document of w x h user units around `body`.
inline std::string svgDocument(int w, int h, const std::string& body) {
    const std::string ws = std::to_string(w), hs = std::to_string(h);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + ws + "\" height=\"" + hs + "\" viewBox=\"0 0 " + ws +
           " " + hs + "\">" + body + "</svg>";
}

}  // namespace assets
