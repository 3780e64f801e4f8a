#include "engine/SheetBlocks.h"

namespace tabulon::engine {

// Out of line: only packed blocks count their rows, and a look-up in a full block stays short.
int CellBlock::rank(int offset) const {
    const int w = offset / 64;
    int r = std::popcount(used_[w] & (bit(offset) - 1));
    for (int i = 0; i < w; ++i) r += std::popcount(used_[i]);
    return r;
}

void CellBlock::spread() {
    std::vector<Cell> all(kRows);
    int index = 0;
    forEachUsed(0, kRows - 1, [&](int offset) { all[offset] = std::move(cells_[index++]); });
    cells_ = std::move(all);
    dense_ = true;
}

void CellBlock::gather() {
    std::vector<Cell> packed;
    packed.reserve(static_cast<std::size_t>(count_));
    forEachUsed(0, kRows - 1, [&](int offset) { packed.push_back(std::move(cells_[offset])); });
    cells_ = std::move(packed);
    dense_ = false;
}

}  // namespace tabulon::engine
