#pragma once

#include "engine/Cell.h"
#include "engine/Value.h"

#include <QString>

namespace tabulon::engine {
class Sheet;
}

namespace tabulon::sheetview {

// What a cell shows: its value formatted by its number format in the display locale.
struct CellText {
    QString text;
    int paletteColor = -1;  // a colour that the format asks for ([Red] and the like), or -1
};

CellText displayText(const engine::Value& value, const QString& numberFormat);

// The text that the editor shows for a cell: its formula with "=", or its value as typed.
QString editText(const engine::Cell* cell);

// Puts a text into a cell as if the user typed it.
void enterText(engine::Sheet& sheet, int row, int col, const QString& text);

// The spreadsheet name of a column: A … Z, AA … ZZ, AAA …
QString columnName(int col);

}  // namespace tabulon::sheetview
