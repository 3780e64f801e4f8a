/*
 * Checks how a formula text changes when it is moved from one row of a page to another. One table
 * drives updateFormula with the text, both rows, the page name and the row limit.
 */
#include "sync/SSRowFormulas.h"

#include "engine/Book.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(SSRowFormulas, MovesOnlyRelativeRowReferencesOfThePage) {
    engine::Book book;
    book.addSheet(QStringLiteral("DATA"));
    book.addSheet(QStringLiteral("Лист"));
    book.addSheet(QStringLiteral("Лист1"));
    TSSRowFormulas formulas(book);
    // Rows from and to count from 0, references from 1: moving 0 to 5 turns B1 into B6. Results
    // are held between 1 and maxRow, so B3 moved by -4 gives B1, and B9 moved by 5 gives B6, not
    // B14. LOG10 and a quoted "A1" are not taken for references, and a text without a leading = or
    // one that does not parse comes back as it was.
    const struct {
        const char* formula;
        int from, to;
        const char* sheet;
        int maxRow;
        const char* moved;
    } cases[] = {
        {"=B1*2", 0, 5, "DATA", 6, "=B6*2"},
        {"=$B$1*2", 0, 5, "DATA", 6, "=$B$1*2"},
        {"=$B1+B$1", 0, 5, "DATA", 6, "=$B1+B$1"},
        {"=B3", 4, 0, "DATA", 6, "=B1"},  // above row 1: row 1
        {"=B9", 0, 5, "DATA", 6, "=B6"},  // beyond the last written row: that row
        {"=SUM(A1:B2)", 0, 1, "DATA", 6, "=SUM(A2:B3)"},
        {"=LOG10(B1)", 0, 2, "DATA", 6, "=LOG10(B3)"},
        {"=Лист1!A1", 0, 3, "DATA", 6, "=Лист1!A1"},
        {"=DATA!A1+A1", 0, 3, "DATA", 6, "=DATA!A4+A4"},
        {"=Лист!A1+A1", 0, 3, "Лист", 6, "=Лист!A1+A4"},
        {"=DATA!A1", 0, 3, "Лист", 6, "=DATA!A1"},
        {"=SUM(A:A)+SUM(1:3)", 0, 3, "DATA", 6, "=SUM(A:A)+SUM(1:3)"},
        {"=\"A1\"&A1", 0, 3, "DATA", 6, "=\"A1\"&A4"},
        {"A1", 0, 3, "DATA", 6, "A1"},
        {"=SUM(", 0, 3, "DATA", 6, "=SUM("},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formulas.updateFormula(QString::fromUtf8(c.formula), c.from, c.to,
                                         QString::fromUtf8(c.sheet), c.maxRow),
                  QString::fromUtf8(c.moved))
            << c.formula << " " << c.from << "->" << c.to;
}

}  // namespace
}  // namespace tabulon
