#pragma once

#include "engine/Style.h"

#include <QString>

namespace tabulon::engine {
class Palette;
class Sheet;
}  // namespace tabulon::engine

namespace tabulon {

class TSSSheet;
class TSSSheets;

// What the host reads of one cell to reproduce it elsewhere: a comma list of NAME=value entries in
// this order, entries without a value left out except AMOUNT:
//   AMOUNT       the value as text (numbers with a point), trimmed; in a key column of the active
//                sheet (not on the extra section's page) the text the cell shows
//   FORMULA      the formula with its "=", for formula cells
//   FORMAT       a date or time format's code; otherwise kind;decimals;0 with kind 0 (the format shows
//                no readable number), 1 (a number), 2 (currency: the code has "$"), 3 (a key column,
//                0 decimals), 4 (a percentage), the decimals read from a sample number formatted
//                with the point locale
//   FONT_NAME, FONT_SIZE (points), FONT_COLOR (colour index), FONT_STYLE (bold 1, italic 2,
//   underline 4, strikeout 8), H_ALIGN (general 0, left, centre, right, fill, justify 5), V_ALIGN
//   (top 0, centre, bottom, justify 3)
//   INTERIOR_COLORINDEX, INTERIOR_PATTERNCOLORINDEX (colour indexes: the colour that fills the
//   cell, and the colour of its pattern) and INTERIOR_PATTERN (the pattern, for fills other than
//   none and solid, numbered as the .xlsx patterns from 0 none): only for cells that are not
//   read-only.
// `activeSheet` (may be nullptr) tells the key columns.
QString GetFormatParamsByCell(const engine::Sheet& bookSheet, int col, int row, const TSSSheet* activeSheet);

// A cell's value as text: numbers with a point in their shortest exact form, TRUE/FALSE, an
// error's text, a text trimmed; empty for an empty cell.
QString getCellValueText(const engine::Sheet& page, int col, int row);

// A colour index for the host: palette index p + 1 when that is at most 56; "-1" for automatic
// colours, the two system entries and colours outside the palette.
QString getColorIndex(int index);
int colorIndexOf(const engine::Color& color, const engine::Palette& palette);

// Questions on a resolved cell reference; `page` is nullptr for a reference that does not resolve,
// which counts as a key cell and as read-only. A page without sheet model (found by main or totals
// page name) has its key column in column A.
bool IsKeyCell(const TSSSheets& sheets, const engine::Sheet* page, int col);
// Read-only when the sheet model of the page marks the column read-only or binds it to a key field;
// otherwise, and for pages without model, as the cell's style says.
bool IsReadOnlyCell(const TSSSheets& sheets, const engine::Sheet* page, int col, int row);

}  // namespace tabulon
