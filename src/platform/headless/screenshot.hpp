#pragma once

#include <string>

#include "engine/catalogue.hpp"
#include "engine/draw_list.hpp"

namespace platform {

// Renders a draw list with the real art into a PNG of the room's size, on a
// software renderer (no display needed). False, with `error` set, when the
// font or the file fails.
bool writeScreenshot(const engine::DrawList& list, const engine::Catalogue& catalogue, const std::string& fontPath,
                     const std::string& file, std::string& error);

}  // namespace platform
