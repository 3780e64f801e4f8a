#pragma once

#include "Command.h"

#include "engine/Book.h"
#include "engine/Recalc.h"

#include <QString>

#include <string>

namespace tabulon::app {

// `tabulon eval BOOK.xlsx`: loads a book, recalculates every formula ignoring the cached values
// and prints each non-empty cell as SHEET!A1<TAB>TYPE<TAB>VALUE, sheet by sheet, row by row.
Command evalCommand();

// A book loaded from a file with every formula recomputed, ignoring the cached values.
struct RecalculatedBook {
    engine::Book book;
    engine::Recalc recalc{book};
};
// Loads and recalculates the book at `path`; throws BadInput with the path and the reason. The
// book lives until the next call or the end of the process (it is not freed at exit).
const RecalculatedBook& loadRecalculated(const QString& path);

// The lines of a recalculated book, as eval prints them.
void appendCellLines(const engine::Book& book, std::string& out);
// A non-empty value as eval prints it: TYPE<TAB>VALUE.
void appendValue(const engine::Value& value, std::string& out);
// A text on one line: tabs, line breaks and backslashes escaped.
void appendEscaped(const QString& text, std::string& out);

}  // namespace tabulon::app
