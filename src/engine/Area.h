/*
 * Holds the sheet limits and the rectangle arithmetic for cell ranges. The operations return a new
 * value or a yes or no and change nothing. None of them clips to the sheet size, and isValid
 * leaves the upper limits untested, so isValidPos is the check for a position that may lie beyond
 * the sheet.
 */
#pragma once

#include <algorithm>

namespace tabulon::engine {

// The sheet size of the .xlsx format; positions beyond it are refused everywhere.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

struct CellPos {
    int row = 0;
    int col = 0;
    bool operator==(const CellPos&) const = default;
};

// A rectangle of cells, inclusive on all sides, 0-based.
struct Area {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    static Area cell(int row, int col) { return {row, col, row, col}; }
    static Area rows(int first, int last) { return {first, 0, last, kMaxColumns - 1}; }
    static Area columns(int first, int last) { return {0, first, kMaxRows - 1, last}; }

    bool isValid() const { return top <= bottom && left <= right && top >= 0 && left >= 0; }
    // Both ends count, so rows 2 to 4 give 4 - 2 + 1 = 3.
    int rowCount() const { return bottom - top + 1; }
    int columnCount() const { return right - left + 1; }
    bool contains(int row, int col) const {
        return row >= top && row <= bottom && col >= left && col <= right;
    }
    bool contains(const Area& o) const {
        return o.top >= top && o.bottom <= bottom && o.left >= left && o.right <= right;
    }
    bool intersects(const Area& o) const {
        return o.top <= bottom && o.bottom >= top && o.left <= right && o.right >= left;
    }
    // Areas that don't meet give an inverted result that isValid refuses: rows 0 to 1 with rows 3
    // to 4 give top 3 and bottom 1.
    Area intersected(const Area& o) const {
        return {std::max(top, o.top), std::max(left, o.left), std::min(bottom, o.bottom),
                std::min(right, o.right)};
    }
    // The smallest area that covers both.
    Area united(const Area& o) const {
        return {std::min(top, o.top), std::min(left, o.left), std::max(bottom, o.bottom),
                std::max(right, o.right)};
    }
    bool operator==(const Area&) const = default;
};

inline bool isValidPos(int row, int col) {
    return row >= 0 && row < kMaxRows && col >= 0 && col < kMaxColumns;
}

}  // namespace tabulon::engine
