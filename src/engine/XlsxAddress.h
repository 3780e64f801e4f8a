#pragma once

#include "engine/Area.h"

#include <string_view>

namespace tabulon::engine {

// Cell names of the book format ("B7", "AA10"; "$" marks are ignored). Names off the sheet are
// refused: parsing gives false.
bool parseCellName(std::string_view name, int& row, int& col);
// "A1:C5" or a single cell "B2".
bool parseAreaName(std::string_view name, Area& area);
// Writes the name into buf (at least 16 bytes) and returns its length.
int formatCellName(int row, int col, char* buf);

}  // namespace tabulon::engine
