#pragma once

namespace present {

// The largest output a picture is drawn at, on a side: beyond it the
// window may not grow, so no picture costs more than this.
inline constexpr int kMaxOutputSide = 8192;

}  // namespace present
