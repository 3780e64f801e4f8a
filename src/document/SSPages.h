#pragma once

#include <QString>

namespace tabulon::engine {
class Book;
class Sheet;
}  // namespace tabulon::engine

namespace tabulon {

// What the document needs of pages besides the structures' own cell access. Captions are compared
// exactly: service page names differ from the user's pages only in their "$" prefix and suffix.
int indexOfFirstPage(const engine::Book& book, const QString& caption);
engine::Sheet* findLastPage(const engine::Book& book, const QString& caption);
// The first page of that caption, or a new hidden one at the end of the book.
engine::Sheet& findOrAddHiddenPage(engine::Book& book, const QString& caption);

// The text the cell would show had it been copied to `atRow` of its column: relative row references
// move with it, everything else stays; references that leave the page show #REF!. Positions are
// (column, row), as the page layouts name them.
QString getCellTextAtRow(const engine::Sheet& page, int column, int row, int atRow);

}  // namespace tabulon
