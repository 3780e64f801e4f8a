#pragma once

#include "Command.h"

#include <QString>

#include <string>

namespace tabulon::engine {
class Book;
class Value;
}  // namespace tabulon::engine

namespace tabulon::app {

// `tabulon eval BOOK.xlsx`: loads a book, recalculates every formula ignoring the cached values
// and prints each non-empty cell as SHEET!A1<TAB>TYPE<TAB>VALUE, sheet by sheet, row by row.
Command evalCommand();

// The lines of a recalculated book, as eval prints them.
void appendCellLines(const engine::Book& book, std::string& out);
// A non-empty value as eval prints it: TYPE<TAB>VALUE.
void appendValue(const engine::Value& value, std::string& out);
// A text on one line: tabs, line breaks and backslashes escaped.
void appendEscaped(const QString& text, std::string& out);

}  // namespace tabulon::app
