#pragma once

#include <string>

#include "engine/catalogue.hpp"
#include "engine/geometry.hpp"
#include "present/layout.hpp"
#include "present/motion.hpp"

namespace platform {

// Renders a picture with the real art into a PNG of width x height pixels,
// on a software renderer (no display needed), laid out as a screen of that
// size shows it. False, with `error` set, when the font or the file fails.
bool writeScreenshot(const present::Picture& picture, const present::Layout& layout, int width, int height,
                     const engine::Catalogue& catalogue, const std::string& fontPath, const std::string& file,
                     std::string& error, const std::vector<present::AdItem>& over = {});

}  // namespace platform
