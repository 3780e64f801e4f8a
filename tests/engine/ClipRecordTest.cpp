/*
 * Copies areas into ClipRecord objects and pastes them within a page, onto another page and into
 * another book. A record holds its own content, so the source may change between copy and paste.
 * Expectations compare formula texts, styles, merges and the fixture's state() lists, the latter
 * to show that undo and a refused paste leave everything as it was.
 */
#include "StructureTestBook.h"

#include "engine/ClipRecord.h"
#include "engine/EngineError.h"

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

class ClipRecordTest : public StructureTestBook {
protected:
    // The text a cell shows once it is copied and pasted into row 0 of its own page.
    QString formAtRowZero(int row, int col) {
        const QStringList before = state();
        // Row 0 is saved first, since the next paste overwrites it and the caller's later checks
        // need the old content back.
        const ClipRecord kept = ClipRecord::copy(sheet, Area::cell(0, col));
        ClipRecord::copy(sheet, Area::cell(row, col)).paste(sheet, {0, col});
        const QString form = textAt(sheet, {0, col});
        kept.paste(sheet, {0, col});
        EXPECT_EQ(state(), before);
        return form;
    }
};

TEST_F(ClipRecordTest, PasteMovesRelativePartsByTheDistanceAndKeepsAbsoluteOnes) {
    type("B2", "=A1+$A$1+A$1+$A1+SUM(A1:B3)+'Лист 2'!C3");
    // B2 lands in D5, three rows down and two columns right, so A1 becomes C4, while A$1 moves
    // only its column (C$1) and $A1 only its row ($A4).
    ClipRecord::copy(sheet, Area{0, 0, 2, 2}).paste(sheet, {3, 2});
    EXPECT_EQ(textAt("D5"), "=C4+$A$1+C$1+$A4+SUM(C4:D6)+'Лист 2'!E6");
    EXPECT_EQ(sheet.cell(4, 3)->formula, sheet.cell(1, 1)->formula) << "offsets need no rewrite";

    // From B2 to A1 is one row up and one column left, so A1 would leave the sheet and turns into
    // #REF!, while C3 still fits as B2.
    ClipRecord::copy(sheet, Area::cell(1, 1)).paste(other, {0, 0});
    EXPECT_EQ(textAt(other, "A1").toStdString(), "=#REF!+$A$1+#REF!+#REF!+SUM(#REF!)+'Лист 2'!B2");
}

TEST_F(ClipRecordTest, PasteReplacesTheTargetWithValuesStylesAndMerges) {
    type("A1", "1");
    type("B2", "текст");
    Style bold;
    bold.font.bold = true;
    sheet.setStyle(0, 0, book.styles().intern(bold));
    sheet.addMergedArea(Area{1, 1, 1, 2});
    type("F6", "старое");
    type("G7", "старое");
    sheet.addMergedArea(Area{7, 5, 8, 6});
    const ClipRecord record = ClipRecord::copy(sheet, Area{0, 0, 2, 2});

    // Typed after record was taken, so only withFormula carries this formula.
    type("C3", "='Лист 2'!A1+Лист!A1+A1");
    Book foreign;
    Sheet& target = foreign.addSheet("Чужой");
    foreign.addSheet("Лист");
    const ClipRecord withFormula = ClipRecord::copy(sheet, Area{0, 0, 2, 2});
    withFormula.paste(target, {5, 5});
    BookContext foreignNames(foreign);
    EXPECT_EQ(FormulaRenderer::render(*target.cell(7, 7)->formula, {7, 7}, Dialect::User, foreignNames),
              "=#REF!+Лист!F6+F6")
        << "another book's pages go by caption";
    sheet.clearCell(2, 2);
    EXPECT_EQ(textAt(target, "F6"), "1");
    EXPECT_TRUE(foreign.styles().at(target.cell(5, 5)->style).font.bold);
    EXPECT_EQ(target.mergedAreas(), std::vector{(Area{6, 6, 6, 7})});

    const QStringList before = state();
    {
        UndoAction action(book.history(), "Вставка");
        record.paste(sheet, {5, 5});
    }
    EXPECT_EQ(textAt("F6"), "1");
    EXPECT_EQ(textAt("G7"), "текст");
    EXPECT_EQ(sheet.cell(5, 6), nullptr) << "an empty source cell empties its target";
    // The old merge F8:G9 overlapped the target F6:H8 and is gone, while the copied B2:C2 arrives
    // as G7:H7.
    EXPECT_EQ(sheet.mergedAreas(), (std::vector{Area{1, 1, 1, 2}, Area{6, 6, 6, 7}}));
    book.history().undo();
    EXPECT_EQ(state(), before);

    // Three rows starting at kMaxRows - 2 would need one row past the end, and nothing may be
    // written before the throw.
    EXPECT_THROW(record.paste(sheet, {kMaxRows - 2, 0}), EngineError);
    EXPECT_EQ(state(), before);
}

TEST_F(ClipRecordTest, FormsAtRowZero) {
    type("A1", "=A1");
    type("A2", "=A2");
    type("A3", "=A3");
    EXPECT_EQ(formAtRowZero(1, 0), "=A1");
    EXPECT_EQ(formAtRowZero(2, 0), "=A1");

    type("B1", "=A2");
    type("B2", "=A2");
    type("B3", "=$A$1+A$3+7");
    type("B4", "5");
    EXPECT_EQ(formAtRowZero(1, 1), "=A1");
    EXPECT_EQ(formAtRowZero(2, 1), "=$A$1+A$3+7");
    EXPECT_EQ(formAtRowZero(3, 1), "5");
    // C1 is two rows above C3, so from row 0 it would lie above the sheet.
    type("C3", "=C1");
    EXPECT_EQ(formAtRowZero(2, 2), "=#REF!");
}

}  // namespace
