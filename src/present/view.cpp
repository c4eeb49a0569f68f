/*
 * Fits the room into an output by scale and offset, keeping its content below a reserved top.
 */
#include "present/view.hpp"

#include <algorithm>

#include "engine/engine.hpp"

namespace present {

engine::Viewport roomViewport(double outW, double outH, engine::Point view, double reservedTop,
                              double unitsPerPixel) {
    engine::Viewport v;
    if (outW <= 0 || outH <= 0) return v;
    const double W = engine::kRoomWidth, H = engine::kRoomHeight, strip = kBannerStripRoom;
    v.scale = std::min(outW / W, outH / H);
    if (reservedTop > 0 && reservedTop < outH) v.scale = std::min(v.scale, (outH - reservedTop) / (H - strip));
    v.scale = std::min(v.scale, kMaxOutputSide / H * unitsPerPixel);
    v.offsetX = outW / 2 - view.x * v.scale;
    v.offsetY = outH / 2 - view.y * v.scale;
    // For a 720x1320 output with 100 reserved, scale is 1 and this offset at least 40, so room y
    // 60 lands at 100.
    v.offsetY = std::max(v.offsetY, reservedTop - strip * v.scale);
    return v;
}

}  // namespace present
