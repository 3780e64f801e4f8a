#pragma once

#include "engine/Value.h"

#include <QString>

namespace tabulon::engine {
class NumberFormat;
class Sheet;
}  // namespace tabulon::engine

namespace tabulon::sheetview {

// What a cell shows: its value formatted by its number format in the display locale.
struct CellText {
    QString text;
    int paletteColor = -1;  // a colour that the format asks for ([Red] and the like), or -1
};

CellText displayText(const engine::Value& value, const engine::NumberFormat& format);

// The text that the editor shows for a cell: its formula with "=", or its value as typed.
QString editText(const engine::Sheet& sheet, int row, int col);

// Puts a text into a cell as if the user typed it: "=…" a formula, a number with "." or "," a
// number, TRUE/FALSE a Boolean, an error literal an error, anything else (and everything under
// the text format) a text. An empty text clears the content and keeps the style.
void enterText(engine::Sheet& sheet, int row, int col, const QString& text);

}  // namespace tabulon::sheetview
