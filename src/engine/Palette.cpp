/*
 * Keeps colours opaque: storing and searching both force the alpha byte to FF, so a match depends
 * on red, green and blue alone.
 */
#include "engine/Palette.h"

namespace tabulon::engine {

const std::array<Rgb, Palette::kSize>& Palette::defaults() {
    static const std::array<Rgb, kSize> colors = {
        0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF,
        0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000, 0xFF800080, 0xFF008080, 0xFFC0C0C0, 0xFF808080,
        0xFF9999FF, 0xFF993366, 0xFFFFFFCC, 0xFFCCFFFF, 0xFF660066, 0xFFFF8080, 0xFF0066CC, 0xFFCCCCFF,
        0xFF000080, 0xFFFF00FF, 0xFFFFFF00, 0xFF00FFFF, 0xFF800080, 0xFF800000, 0xFF008080, 0xFF0000FF,
        0xFF00CCFF, 0xFFCCFFFF, 0xFFCCFFCC, 0xFFFFFF99, 0xFF99CCFF, 0xFFFF99CC, 0xFFCC99FF, 0xFFFFCC99,
        0xFF3366FF, 0xFF33CCCC, 0xFF99CC00, 0xFFFFCC00, 0xFFFF9900, 0xFFFF6600, 0xFF666699, 0xFF969696,
        0xFF003366, 0xFF339966, 0xFF003300, 0xFF333300, 0xFF993300, 0xFF993366, 0xFF333399, 0xFF333333,
        0xFF000000, 0xFFFFFFFF};
    return colors;
}

// Copies the shared table, so a later setColor leaves the defaults as they are.
Palette::Palette() : colors_(defaults()) {}

void Palette::setColor(int index, Rgb rgb) {
    // An index outside 0 to 57 changes nothing.
    if (isValidIndex(index)) colors_[index] = rgb | 0xFF000000;
}

int Palette::indexOf(Rgb rgb) const {
    rgb |= 0xFF000000;
    // The lowest index wins where colours repeat: with the defaults, 0x000080 becomes 0xFF000080
    // and gives 10, not 24.
    for (int i = 0; i < kSize; ++i)
        if (colors_[i] == rgb) return i;
    return -1;
}

}  // namespace tabulon::engine
