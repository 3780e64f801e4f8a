/*
 * Writes cells from typed text and flattens a whole book into a list of strings, so a test can
 * take that list before and after a structure change and compare the two with one equality check.
 * Writing and reading both go through cellinput, so formulas are compared as the formula bar shows
 * them.
 */
#pragma once

#include "FormulaTestBook.h"

#include "engine/CellInput.h"

#include <QStringList>

namespace tabulon::engine::testing {

// A formula book with helpers to write cells as typed and read them back as the formula bar shows.
class StructureTestBook : public FormulaTestBook {
protected:
    static void type(Sheet& s, const char* cell, const char* text) {
        const CellPos p = pos(cell);
        cellinput::setText(s, p.row, p.col, QString::fromUtf8(text));
    }
    void type(const char* cell, const char* text) { type(sheet, cell, text); }

    static QString textAt(const Sheet& s, CellPos p) { return cellinput::text(s, p.row, p.col); }
    static QString textAt(const Sheet& s, const char* cell) { return textAt(s, pos(cell)); }
    QString textAt(const char* cell) const { return textAt(sheet, cell); }

    // Everything a structure change may touch, as text: cells with styles, sizes, merges, extents.
    QStringList state() const {
        QStringList out;
        for (int i = 0; i < book.sheetCount(); ++i) {
            const Sheet& s = book.sheet(i);
            // Caption and extent open each sheet's block, so a changed extent shows even when no
            // cell differs.
            out << QStringLiteral("%1 %2x%3").arg(s.caption()).arg(s.rowCount()).arg(s.columnCount());
            // Area bounds are inclusive, hence the minus one. Rows and columns count from zero: B3
            // holding 5 in style 0 gives "2,1=5 s0".
            s.forEachCell(Area{0, 0, kMaxRows - 1, kMaxColumns - 1}, [&](int row, int col, const Cell& c) {
                out << QStringLiteral("%1,%2=%3 s%4")
                           .arg(row)
                           .arg(col)
                           .arg(textAt(s, {row, col}))
                           .arg(c.style);
            });
            // Rows with neither a set height nor a hidden mark are left out, so a longer row info
            // list alone is no difference.
            for (int r = 0; r < s.rowInfoCount(); ++r)
                if (s.isRowHeightSet(r) || s.isRowHidden(r))
                    out << QStringLiteral("row %1: %2 %3").arg(r).arg(s.rowHeight(r)).arg(s.isRowHidden(r));
            for (int c = 0; c < s.columnInfoCount(); ++c)
                if (s.isColumnWidthSet(c) || s.isColumnHidden(c))
                    out << QStringLiteral("col %1: %2 %3")
                               .arg(c)
                               .arg(s.columnWidth(c))
                               .arg(s.isColumnHidden(c));
            for (const Area& m : s.mergedAreas())
                out << QStringLiteral("merge %1,%2:%3,%4").arg(m.top).arg(m.left).arg(m.bottom).arg(m.right);
        }
        return out;
    }
};

}  // namespace tabulon::engine::testing
