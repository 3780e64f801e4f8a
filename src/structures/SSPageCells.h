#pragma once

#include "engine/Sheet.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace tabulon {

class TStringList;

namespace engine {
class Book;
}

// Service pages keep the document's structure as texts, one per cell, addressed (column, row) like
// the layouts of those pages are described, which is the reverse of the engine's (row, column).

// A text as it is stored; otherwise what the formula bar shows: the formula with its "=", a number
// with "." as decimal separator, TRUE or FALSE, an error's text; the empty text where nothing is.
QString GetCellText(const engine::Sheet& page, int col, int row);

// Visit the cells of one row (left to right) or of one column from a row on (top to bottom) whose
// text is not empty, as fn(column, text) and fn(row, text); the cost follows the used cells.
template <class F>
void ForEachTextInRow(const engine::Sheet& page, int row, F&& fn) {
    page.forEachCell({row, 0, row, engine::kMaxColumns - 1}, [&](int, int col, const engine::Cell&) {
        const QString text = GetCellText(page, col, row);
        if (!text.isEmpty()) fn(col, text);
    });
}
template <class F>
void ForEachTextInColumn(const engine::Sheet& page, int col, int fromRow, F&& fn) {
    page.forEachCell({fromRow, col, engine::kMaxRows - 1, col}, [&](int row, int, const engine::Cell&) {
        const QString text = GetCellText(page, col, row);
        if (!text.isEmpty()) fn(row, text);
    });
}

// Stores the text as a text value, so that a list such as "1" never turns into a number. An empty
// text empties the cell's value and creates no cell where there was none.
void SetCellText(engine::Sheet& page, int col, int row, const QString& text);
// The same after giving the cell the text number format, for texts a user may later type over.
void SetCellTextAsText(engine::Sheet& page, int col, int row, const QString& text);
// Whether the cell is there with the text number format, as SetCellTextAsText leaves it even for
// an empty text.
bool HasTextFormat(const engine::Sheet& page, int col, int row);

// The first page with exactly this caption, or nullptr.
engine::Sheet* FindPage(const engine::Book& book, const QString& caption);

// Removes every cell and resets the used extent, so that the page holds exactly what is written next.
void ClearPage(engine::Sheet& page);

// The values of the first NAME=value entries of the given names (compared without regard to case),
// found in one pass over the list; a name without entry gives no value.
std::vector<std::optional<QString>> FirstValuesOf(const TStringList& entries, std::span<const QString> names);

// A decimal integer, blanks around allowed; `otherwise` for any other text.
int StrToIntDef(const QString& text, int otherwise);
// The same, raising EConversionError for any other text.
int StrToInt(const QString& text);

}  // namespace tabulon
