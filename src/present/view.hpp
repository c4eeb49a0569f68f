#pragma once

#include "engine/geometry.hpp"

namespace present {

// The strip at the top of every room kept clear of game content, where the
// banner stands, in room pixels.
inline constexpr int kBannerStripRoom = 60;
// The largest output a picture is drawn at, on a side: beyond it the room
// is letterboxed at this size, so no picture costs more than this.
inline constexpr int kMaxOutputSide = 8192;

// Where the room stands in an output of outW x outH (window points, CSS
// pixels or output pixels alike): scaled to fit the whole 720x1280 room,
// with the room point `view` at the output's centre. When the top
// `reservedTop` of the output is taken (the banner, a phone's notch) and
// the room's own banner strip does not cover it, the room is made smaller
// and moved down so that its content starts below it. Output units per
// room pixel are at most kMaxOutputSide / 1280 times `unitsPerPixel` (the
// output's units per output pixel: 1, or 1 / the display's pixel scale
// for window points).
engine::Viewport roomViewport(double outW, double outH, engine::Point view, double reservedTop = 0,
                              double unitsPerPixel = 1);

}  // namespace present
