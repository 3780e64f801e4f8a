/*
 * Checks how references inside formulas are rewritten when lines are inserted, removed or moved,
 * and when a page is renamed or removed. The main test is a table: each case puts one formula into
 * a new two-page book, applies one LineShift to the first page and compares the formula's text at
 * the cell where it should end up. The other tests cover what a table of texts can't show: which
 * formula objects are kept or shared, and what happens to formulas that did not parse.
 */
#include "StructureTestBook.h"

#include "engine/SheetStructure.h"

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

class ReferenceShiftTest : public StructureTestBook {};

// One row of the table. Cell names are written as a user sees them, while the line numbers in the
// shift count from 0, so remove(Axis::Rows, 4, 1) takes out row 5.
struct ShiftCase {
    const char* what;
    bool onOtherPage;  // the formula is on "Лист 2"; the lines always move on "Лист"
    const char* cell;
    const char* formula;
    LineShift shift;
    // Where the formula's own cell lands; it differs from cell when the shift moves the formula's
    // line.
    const char* cellAfter;
    const char* expected;
};

// A reference follows its cell, whether it is absolute or relative. A range shrinks or grows with
// the lines inside it and becomes #REF! once none of them are left.
TEST_F(ReferenceShiftTest, ReferencesKeepNamingTheSameCells) {
    // The second number of a move is where the first moved line ends up: move(Axis::Rows, 4, 0, 1)
    // turns A5 into A1 and pushes A2 to A3. When rows 3 to 6 are removed, A5:A8 loses A5 and A6,
    // and the remaining two cells close up to A3:A4. A range reaching the last row can't grow past
    // it, so after an insert at the top A1:A1048576 starts at A2 and keeps its end.
    const ShiftCase cases[] = {
        {"single reference deleted", false, "C10", "=A5*2", LineShift::remove(Axis::Rows, 4, 1), "C9",
         "=#REF!*2"},
        {"range fully deleted", false, "C10", "=SUM(A5:A6)+1", LineShift::remove(Axis::Rows, 4, 2), "C8",
         "=SUM(#REF!)+1"},
        {"cut at start", false, "C10", "=SUM(A5:A8)", LineShift::remove(Axis::Rows, 4, 1), "C9",
         "=SUM(A5:A7)"},
        {"cut inside", false, "C10", "=SUM(A5:A8)", LineShift::remove(Axis::Rows, 5, 2), "C8", "=SUM(A5:A6)"},
        {"cut at end", false, "C10", "=SUM(A5:A8)", LineShift::remove(Axis::Rows, 7, 1), "C9", "=SUM(A5:A7)"},
        {"cut over the start", false, "C10", "=SUM(A5:A8)", LineShift::remove(Axis::Rows, 2, 4), "C6",
         "=SUM(A3:A4)"},
        {"written backwards", false, "C10", "=SUM(A8:A5)", LineShift::remove(Axis::Rows, 7, 1), "C9",
         "=SUM(A7:A5)"},
        {"insert before", false, "C10", "=SUM(A5:A8)", LineShift::insert(Axis::Rows, 2, 1), "C11",
         "=SUM(A6:A9)"},
        {"insert at the first line", false, "C10", "=SUM(A5:A8)", LineShift::insert(Axis::Rows, 4, 2), "C12",
         "=SUM(A7:A10)"},
        {"insert inside", false, "C10", "=SUM(A5:A8)", LineShift::insert(Axis::Rows, 5, 3), "C13",
         "=SUM(A5:A11)"},
        {"insert after", false, "C10", "=SUM(A5:A8)", LineShift::insert(Axis::Rows, 8, 1), "C11",
         "=SUM(A5:A8)"},
        {"whole column range stays whole", false, "C10", "=SUM(A1:A1048576)",
         LineShift::insert(Axis::Rows, 0, 1), "C11", "=SUM(A2:A1048576)"},
        {"whole columns ignore rows", false, "C10", "=SUM(A:B)", LineShift::remove(Axis::Rows, 0, 3), "C7",
         "=SUM(A:B)"},
        {"whole columns cut", false, "E10", "=SUM(B:D)", LineShift::remove(Axis::Columns, 2, 1), "D10",
         "=SUM(B:C)"},
        {"whole rows grow", false, "E10", "=SUM($2:$4)", LineShift::insert(Axis::Rows, 2, 1), "E11",
         "=SUM($2:$5)"},
        {"absolute and mixed follow", false, "C10", "=$A$5+A$5+$A5+A5", LineShift::insert(Axis::Rows, 0, 1),
         "C11", "=$A$6+A$6+$A6+A6"},
        {"absolute deleted", false, "C10", "=$A$5+A4", LineShift::remove(Axis::Rows, 4, 1), "C9",
         "=#REF!+A4"},
        {"formula above the change", false, "C2", "=A5+$A$5", LineShift::insert(Axis::Rows, 3, 1), "C2",
         "=A6+$A$6"},
        {"from another page", true, "C10", "=Лист!A5+A5", LineShift::insert(Axis::Rows, 0, 1), "C10",
         "=Лист!A6+A5"},
        {"from another page, deleted", true, "C10", "=SUM(Лист!A5:A6)", LineShift::remove(Axis::Rows, 4, 2),
         "C10", "=SUM(#REF!)"},
        {"to another page", false, "C10", "='Лист 2'!A5+A5", LineShift::insert(Axis::Rows, 0, 1), "C11",
         "='Лист 2'!A5+A6"},
        {"moved line followed", false, "C10", "=A5+A2", LineShift::move(Axis::Rows, 4, 0, 1), "C10",
         "=A1+A3"},
        {"moved formula keeps its cells", false, "C10", "=A10+A1+A5", LineShift::move(Axis::Rows, 9, 2, 1),
         "C3", "=A3+A1+A6"},
        {"range moved as a whole", false, "C10", "=SUM(A5:A6)", LineShift::move(Axis::Rows, 4, 19, 2), "C8",
         "=SUM(A20:A21)"},
        {"range loses a line moved out", false, "C20", "=SUM(A1:A10)", LineShift::move(Axis::Rows, 2, 14, 1),
         "C20", "=SUM(A1:A9)"},
        {"range keeps a line moved inside it", false, "C20", "=SUM(A1:A10)",
         LineShift::move(Axis::Rows, 2, 6, 1), "C20", "=SUM(A1:A10)"},
        {"column deleted inside", false, "A5", "=SUM(B1:D1)", LineShift::remove(Axis::Columns, 2, 1), "A5",
         "=SUM(B1:C1)"},
        {"column inserted inside", false, "E5", "=SUM(B1:D1)*$C2", LineShift::insert(Axis::Columns, 2, 1),
         "F5", "=SUM(B1:E1)*$D2"},
        {"column moved", false, "H1", "=F1+A1", LineShift::move(Axis::Columns, 5, 2, 1), "H1", "=C1+A1"},
    };
    for (const ShiftCase& c : cases) {
        // A new book for each case, so that no earlier shift or formula affects the next one.
        Book fresh;
        Sheet& own = fresh.addSheet("Лист");
        Sheet& second = fresh.addSheet("Лист 2");
        BookContext names(fresh);
        Sheet& holder = c.onOtherPage ? second : own;
        const CellPos at = pos(c.cell), after = pos(c.cellAfter);
        // Parsed for the old cell, but rendered further down for the new one: relative references
        // make sense only together with the cell they are read from.
        holder.setFormula(at.row, at.col, FormulaParser::parse(c.formula, Dialect::User, at, names).formula);
        SheetStructure::apply(own, c.shift);
        const Cell* moved = holder.cell(after.row, after.col);
        // Stops the test here, as the next check dereferences the formula.
        ASSERT_TRUE(moved && moved->formula) << c.what;
        EXPECT_EQ(FormulaRenderer::render(*moved->formula, after, Dialect::User, names),
                  QString::fromUtf8(c.expected))
            << c.what;
        // The cell must have moved, not been copied: nothing may remain at the old place.
        EXPECT_EQ(holder.usedCellCount(), 1) << c.what;
    }
}

TEST_F(ReferenceShiftTest, FormulasThatMoveWithTheirCellsStayTheSameObject) {
    type("B10", "=A10*2");
    // Parsed for D21, so B21 means "same row, two columns left" and the object fits each of the
    // ten rows.
    const auto shared = parse("=$A$1+B21", {20, 3}).formula;
    for (int row = 20; row < 30; ++row) sheet.setFormula(row, 3, shared);
    const auto relativeOnly = sheet.cell(9, 1)->formula;

    SheetStructure::insertLines(sheet, Axis::Rows, 0);
    // Formula and target both went down by one row, so the distance between them is unchanged and
    // the stored formula needs no rewrite, though its text now reads A11.
    EXPECT_EQ(sheet.cell(10, 1)->formula, relativeOnly);
    EXPECT_EQ(textAt("B11"), "=A11*2");
    // Cells that shared one formula share its one rewrite.
    EXPECT_NE(sheet.cell(21, 3)->formula, shared);
    EXPECT_EQ(sheet.cell(21, 3)->formula, sheet.cell(30, 3)->formula);
    EXPECT_EQ(textAt("D31"), "=$A$2+B31");
}

TEST_F(ReferenceShiftTest, RenamingAPageRewritesReferencesAndRemovingItBreaksThem) {
    type(other, "A1", "=Лист!B2+SUM(Лист!A1:A3)");
    // The new name contains a space, so the rendered references have to gain quotes.
    book.renameSheet(0, "Итоги года");
    EXPECT_EQ(textAt(other, "A1"), "='Итоги года'!B2+SUM('Итоги года'!A1:A3)");
    book.removeSheet(0);
    EXPECT_EQ(textAt(other, "A1"), "=#REF!+SUM(#REF!)");
    Evaluator evaluator(context);
    // The broken references must also evaluate to an error, not just print as one.
    EXPECT_EQ(evaluator.evaluate(*other.cell(0, 0)->formula, other.id(), {0, 0}), error(ErrorCode::Ref));
}

TEST_F(ReferenceShiftTest, InvalidFormulasKeepTheirText) {
    // There is nothing to shift in a formula that did not parse, so its text must come through the
    // row insert unchanged, even the A1 in it.
    sheet.setFormula(5, 0, parse("=SUM(A1;", {5, 0}).formula);
    SheetStructure::insertLines(sheet, Axis::Rows, 0);
    EXPECT_EQ(textAt("A7"), "=SUM(A1;");
}

}  // namespace
