#pragma once

#include <algorithm>
#include <cmath>

namespace tabulon::engine {

// Sizes as the book format stores them. Column widths count characters of the default font's
// widest digit (7 pixels) including the cell padding, in 1/256 steps; the reading side
// truncates back to pixels the way the common spreadsheet programs do, so every pixel width
// survives. Row heights are points: 0.75 per pixel.
constexpr int kDigitWidth = 7;

inline double columnWidthFromPixels(int px) {
    return std::floor(std::max(px, 0) * 256.0 / kDigitWidth) / 256;
}

inline int columnPixelsFromWidth(double width) {
    if (!(width > 0)) return 0;
    width = std::min(width, 255.0 * 16);
    return static_cast<int>(std::trunc((256 * width + std::trunc(128.0 / kDigitWidth)) / 256 * kDigitWidth));
}

inline double rowPointsFromPixels(int px) {
    return std::max(px, 0) * 0.75;
}

inline int rowPixelsFromPoints(double points) {
    if (!(points > 0)) return 0;
    return static_cast<int>(std::lround(std::min(points, 409.5 * 16) / 0.75));
}

}  // namespace tabulon::engine
