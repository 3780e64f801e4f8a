/*
 * Applies a partial style change, some attributes and some border edges, to an area of a sheet.
 * apply() checks the number format, then walks the area, gets the new style of a cell from
 * applied(), interns it in the book's table and sets it, all within one update bracket and one
 * undo action. formattedArea() cuts selections that run to the sheet's limits down to its row and
 * column counts.
 */
#include "sheetview/CellStyleChange.h"

#include "engine/Book.h"
#include "engine/NumberFormat.h"
#include "engine/Sheet.h"
#include "engine/UndoHistory.h"

#include <unordered_map>

namespace tabulon::sheetview {

using engine::Area;
using engine::Style;

bool CellStyleChange::isEmpty() const {
    if (attributes) return false;
    for (const auto& edge : edges)
        if (edge) return false;
    return true;
}

// Works on a copy, so attributes whose flag is unset and edges without a value keep what the cell
// had.
Style CellStyleChange::applied(const Style& cell, const Area& area, int row, int col) const {
    Style s = cell;
    const Style& v = style;
    if (attributes & FontName) s.font.name = v.font.name;
    if (attributes & FontSize) s.font.size = v.font.size;
    if (attributes & FontColor) s.font.color = v.font.color;
    if (attributes & Bold) s.font.bold = v.font.bold;
    if (attributes & Italic) s.font.italic = v.font.italic;
    if (attributes & Underline) s.font.underline = v.font.underline;
    if (attributes & Strikeout) s.font.strikeout = v.font.strikeout;
    if (attributes & Fill) s.fill = v.fill;
    if (attributes & Horizontal) s.horizontal = v.horizontal;
    if (attributes & Vertical) s.vertical = v.vertical;
    if (attributes & WordWrap) s.wordWrap = v.wordWrap;
    if (attributes & NumberFormat) s.numberFormat = v.numberFormat;

    // A cell's side is the area's outline where it lies on it, an inside line elsewhere.
    const auto side = [&](engine::BorderEdge& target, bool outline, Edge outer, Edge inner) {
        // In an area of columns 2 to 4, column 2 takes Left on its left side and InsideVertical on
        // its right. In a single column both sides are outline.
        const auto& edge = edges[outline ? outer : inner];
        if (edge) target = *edge;
    };
    side(s.borders.left, col == area.left, Left, InsideVertical);
    side(s.borders.right, col == area.right, Right, InsideVertical);
    side(s.borders.top, row == area.top, Top, InsideHorizontal);
    side(s.borders.bottom, row == area.bottom, Bottom, InsideHorizontal);
    return s;
}

bool CellStyleChange::apply(engine::Sheet& sheet, const Area& area, const QString& undoName,
                            QString* error) const {
    // The format is compiled before anything is touched, so a bad one returns false with the sheet
    // unchanged and no undo action opened.
    if ((attributes & NumberFormat) && !engine::NumberFormat::compile(style.numberFormat, error))
        return false;
    if (isEmpty() || !area.isValid()) return true;

    engine::Book& book = sheet.book();
    const engine::UpdateBracket bracket(book);
    const engine::UndoAction action(book.history(), undoName);
    // Cells of one style at one place in the area get the same new style: intern it once.
    std::unordered_map<std::uint64_t, std::uint32_t> changed;
    for (int col = area.left; col <= area.right; ++col) {
        for (int row = area.top; row <= area.bottom; ++row) {
            const engine::Cell* cell = sheet.cell(row, col);
            // A position without a cell counts as having style 0.
            const std::uint32_t old = cell ? cell->style : 0;
            // The place has one bit per outline side: 1 top, 2 bottom, 4 left, 8 right. The top
            // left corner of a larger area is 5, and with old style 7 the key is 7 * 16 + 5 = 117.
            // applied() depends on the position through these four tests alone, so the key is
            // sufficient.
            const unsigned place = (row == area.top) | (row == area.bottom) << 1 | (col == area.left) << 2 |
                                   (col == area.right) << 3;
            const std::uint64_t key = std::uint64_t(old) << 4 | place;
            auto found = changed.find(key);
            if (found == changed.end())
                found =
                    changed.emplace(key, book.styles().intern(applied(book.styles().at(old), area, row, col)))
                        .first;
            if (found->second != old) sheet.setStyle(row, col, found->second);
        }
    }
    return true;
}

Area formattedArea(const engine::Sheet& sheet, const Area& area) {
    Area cut = area;
    // Only an area reaching the last possible row is cut. With 20 rows in the sheet, one starting
    // at row 3 ends at 19, and one starting at row 50 keeps that single row, so the result does
    // not turn upside down. Columns work alike.
    if (cut.bottom >= engine::kMaxRows - 1) cut.bottom = std::max(cut.top, sheet.rowCount() - 1);
    if (cut.right >= engine::kMaxColumns - 1) cut.right = std::max(cut.left, sheet.columnCount() - 1);
    return cut;
}

}  // namespace tabulon::sheetview
