#pragma once

#include <cstdint>

#include <array>

namespace tabulon::engine {

// The book's colour table: the 56 colours of the classic spreadsheet palette, then the window
// text (56) and the plain window background (57). Index p is the .xlsx indexed colour p + 8.
// 0xAARRGGBB, as the widgets paint it.
using Rgb = std::uint32_t;

class Palette {
public:
    static constexpr int kSize = 58;
    static constexpr int kWindowText = 56;
    static constexpr int kWindowBackground = 57;

    Palette();

    Rgb color(int index) const { return isValidIndex(index) ? colors_[index] : colors_[kWindowText]; }
    void setColor(int index, Rgb rgb);
    static bool isValidIndex(int index) { return index >= 0 && index < kSize; }
    // The index of an exact match, or -1.
    int indexOf(Rgb rgb) const;
    // The colours of a fresh book.
    static const std::array<Rgb, kSize>& defaults();

private:
    std::array<Rgb, kSize> colors_;
};

}  // namespace tabulon::engine
