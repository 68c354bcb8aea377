#pragma once

#include <cmath>

namespace quenvar {

// A twip is 1/1440 inch: at the system's DPI that is 1440 / dpi twips a pixel, 15 at 96 dpi.
inline constexpr int twipsPerInch = 1440;

inline int twipsToPixels(double twips, int dpi) {
    return static_cast<int>(std::lround(twips * dpi / twipsPerInch));
}

inline double pixelsToTwips(double pixels, int dpi) { return pixels * twipsPerInch / dpi; }

}  // namespace quenvar
