#pragma once

#include "Command.h"

namespace tabulon::engine {
class Book;
}

namespace tabulon::app {

// `tabulon eval BOOK.xlsx`: loads a book, recalculates every formula ignoring the cached values
// and prints each non-empty cell as SHEET!A1<TAB>TYPE<TAB>VALUE, sheet by sheet, row by row.
Command evalCommand();

// The lines of a recalculated book, as eval prints them.
void appendCellLines(const engine::Book& book, std::string& out);

}  // namespace tabulon::app
