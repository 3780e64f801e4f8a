#pragma once

#include "engine/Sheet.h"

#include <QString>

namespace tabulon::engine {

// A cell's content as the formula bar shows and takes it.
namespace cellinput {

// What the formula bar shows: the formula with "=", a number with a point, TRUE/FALSE, an error's
// text, or the text itself — with a leading apostrophe where the text would otherwise be read
// back as something else, so that showing and taking back never change a cell.
QString text(const Sheet& sheet, int row, int col);

// Takes a text as if the user typed it: "=…" becomes a formula (one that does not parse is kept
// as typed and shows #NAME?), a number with a point or a comma becomes a number, TRUE/FALSE (also
// in the display language) and error literals their values, "'…" and everything else a text. A
// cell with the text format keeps what is typed as text. An empty text empties the value and
// keeps the style.
void setText(Sheet& sheet, int row, int col, const QString& text);

// The value a typed text stands for when it is no formula.
Value parseValue(const QString& text);

}  // namespace cellinput
}  // namespace tabulon::engine
