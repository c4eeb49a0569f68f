#pragma once

#include <string>

#include "engine/catalogue.hpp"
#include "engine/geometry.hpp"
#include "present/motion.hpp"

namespace platform {

// Renders a picture with the real art into a PNG of the room's size, on a
// software renderer (no display needed), with the room point `view` at its
// centre as a window shows it. False, with `error` set, when the font or the
// file fails.
bool writeScreenshot(const present::Picture& picture, engine::Point view, const engine::Catalogue& catalogue, const std::string& fontPath,
                     const std::string& file, std::string& error);

}  // namespace platform
