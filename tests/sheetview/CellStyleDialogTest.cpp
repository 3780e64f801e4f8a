/*
 * Changes cell formats over an area, first through CellStyleChange directly and then through the
 * dialog that fills one in. A change carries a style with the new values plus marks for the
 * attributes that count, so unmarked attributes remain each cell's own. Applying it writes one
 * undo step or, if the number format does not compile, nothing at all. The dialog adds a sample, a
 * refusal text and the confirmation, and the last test opens it from a canvas by keyboard.
 */
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "sheetview/CellStyleChange.h"
#include "sheetview/CellStyleDialog.h"
#include "sheetview/SheetCanvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "sheetview/TestApp.h"

using namespace tabulon::engine;
using namespace tabulon::sheetview;

namespace {

// A 3 × 2 block with cells of different formats and fills, as formatted areas usually are.
class StyleFixture : public tabulon::sheetview::test::WidgetTest {
protected:
    // Column 0 gets the numbers 1234.5, 1235.5 and 1236.5 with a number format, column 1 gets text
    // with a solid fill. A change that copied one cell's whole style over the block would
    // therefore be noticed.
    StyleFixture() : sheet(book.addSheet("Лист1")) {
        Style money;
        money.numberFormat = "#,##0.00";
        Style filled;
        filled.fill = {FillPattern::Solid, Color::indexed(5), {}};
        for (int row = 0; row < 3; ++row) {
            sheet.setValue(row, 0, Value(1234.5 + row));
            sheet.setValue(row, 1, Value(QString("текст")));
            sheet.setStyle(row, 0, book.styles().intern(money));
            sheet.setStyle(row, 1, book.styles().intern(filled));
        }
    }
    // The style a cell is shown with; a cell that does not exist has style 0.
    const Style& style(int row, int col) const {
        const Cell* c = sheet.cell(row, col);
        return book.styles().at(c ? c->style : 0);
    }

    // Must stay declared before sheet: members are initialised in this order, and sheet is a
    // reference to what book.addSheet returns.
    Book book;
    Sheet& sheet;
    const Area block{0, 0, 2, 1};
};

using CellStyleChangeTest = StyleFixture;

TEST_F(CellStyleChangeTest, OnlyTheChangedAttributesReachEveryCellAsOneUndoStep) {
    CellStyleChange change;
    change.style.font.bold = true;
    // The value in style has no effect by itself; this mark is what makes it part of the change.
    change.set(CellStyleChange::Bold);
    ASSERT_TRUE(change.apply(sheet, block, "Формат ячеек"));

    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(style(row, 0).font.bold);
        EXPECT_TRUE(style(row, 1).font.bold);
        EXPECT_EQ(style(row, 0).numberFormat, "#,##0.00");
        EXPECT_EQ(style(row, 1).fill.pattern, FillPattern::Solid);
    }
    EXPECT_EQ(book.history().undoName(), "Формат ячеек");
    book.history().undo();
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(style(row, 0).font.bold);
        EXPECT_FALSE(style(row, 1).font.bold);
    }
    // One undo took back all six cells and left nothing more to undo, so the fixture's own setup
    // is not in the history either.
    EXPECT_FALSE(book.history().canUndo());
}

// Trace for the three rows: row 0 has the thick top and a thin bottom, row 1 is thin on both
// sides, row 2 ends with the thick bottom. A line between two cells is stored on both of them, as
// the bottom of the upper and the top of the lower.
TEST_F(CellStyleChangeTest, OutlineGoesToTheEdgesOfTheAreaAndInsideLinesBetweenItsCells) {
    const BorderEdge thin{BorderLine::Thin, {}}, thick{BorderLine::Thick, Color::indexed(2)};
    CellStyleChange change;
    change.edges[CellStyleChange::Top] = thick;
    change.edges[CellStyleChange::Bottom] = thick;
    change.edges[CellStyleChange::InsideHorizontal] = thin;
    ASSERT_TRUE(change.apply(sheet, block, "Формат ячеек"));

    EXPECT_EQ(style(0, 1).borders.top, thick);
    EXPECT_EQ(style(0, 1).borders.bottom, thin);
    EXPECT_EQ(style(1, 0).borders.top, thin);
    EXPECT_EQ(style(1, 0).borders.bottom, thin);
    EXPECT_EQ(style(2, 0).borders.bottom, thick);
    // Left and right were not touched.
    EXPECT_EQ(style(1, 0).borders.left, BorderEdge{});
}

// The format lacks its closing quote. Bold is valid and marked as well, yet it must not be applied
// alone: the change goes through as a whole or not at all, and no undo step is left.
TEST_F(CellStyleChangeTest, AFormatTheEngineCannotCompileChangesNothing) {
    CellStyleChange change;
    change.style.numberFormat = "0.00\"руб";
    change.set(CellStyleChange::NumberFormat);
    change.style.font.bold = true;
    change.set(CellStyleChange::Bold);
    QString error;
    EXPECT_FALSE(change.apply(sheet, block, "Формат ячеек", &error));
    EXPECT_TRUE(error.contains("нет закрывающей кавычки")) << error.toStdString();
    EXPECT_EQ(style(0, 0).numberFormat, "#,##0.00");
    EXPECT_FALSE(style(0, 0).font.bold);
    EXPECT_FALSE(book.history().canUndo());
}

// The used cells are rows 0 to 2 and columns 0 to 1. Column 1 as a whole is cut to those three
// rows, row 1 to those two columns, and the whole sheet to the block, so a format is not written
// to every row of the sheet.
TEST_F(CellStyleChangeTest, WholeRowsAndColumnsAreCutToTheUsedCells) {
    const std::pair<Area, Area> cases[] = {
        {Area::columns(1, 1), {0, 1, 2, 1}},
        {Area::rows(1, 1), {1, 0, 1, 1}},
        {{0, 0, kMaxRows - 1, kMaxColumns - 1}, {0, 0, 2, 1}},
        {{5, 4, 7, 6}, {5, 4, 7, 6}},  // cells beyond the used ones are formatted as selected
    };
    for (const auto& [selected, formatted] : cases) EXPECT_EQ(formattedArea(sheet, selected), formatted);
}

using CellStyleDialogTest = StyleFixture;

TEST_F(CellStyleDialogTest, ConfirmingGivesTheAreaWhatTheUserChangedAndUndoTakesItBack) {
    CellStyleDialog dialog(sheet, block);
    EXPECT_EQ(dialog.formatType(), CellStyleDialog::ftNumber);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("formatCode")->text(), "#,##0.00");
    // The sample is the block's top left value, 1234.5, in the display locale: a no-break space
    // between thousands and a comma before the decimals.
    EXPECT_EQ(dialog.sampleText(), QString::fromUtf8("1\u00A0234,50"));

    // The only control touched, so word wrap is the only attribute that may reach the cells. The
    // number format shown from the first column must not spread to the second.
    dialog.findChild<QCheckBox*>("wordWrap")->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(style(row, 1).wordWrap);
        EXPECT_EQ(style(row, 1).fill.pattern, FillPattern::Solid);  // untouched stays each cell's own
    }
    book.history().undo();
    EXPECT_FALSE(style(2, 1).wordWrap);
}

TEST_F(CellStyleDialogTest, ABadCodeIsRefusedInTheDialogWithTheEnginesMessage) {
    CellStyleDialog dialog(sheet, block);
    dialog.findChild<QLineEdit*>("formatCode")->setText("0.00\"руб");
    // For a code that does not compile, the sample shows the engine's message in place of a value.
    const QString message = dialog.sampleText();
    EXPECT_TRUE(message.contains("нет закрывающей кавычки")) << message.toStdString();
    dialog.accept();
    // The refused dialog is not accepted, and the sheet and its history stay untouched, so the
    // user can correct the code and confirm again.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.refusal().contains(message));
    EXPECT_EQ(style(0, 0).numberFormat, "#,##0.00");
    EXPECT_FALSE(book.history().canUndo());

    // Mended, it goes through.
    dialog.findChild<QLineEdit*>("formatCode")->setText("0.00\"руб\"");
    // Editing the code already clears the refusal, before the next attempt to confirm.
    EXPECT_TRUE(dialog.refusal().isEmpty());
    dialog.accept();
    EXPECT_EQ(style(2, 0).numberFormat, "0.00\"руб\"");
}

TEST_F(CellStyleDialogTest, ChoosingAKindGivesItsFormatAndOpeningChangesNothing) {
    {
        CellStyleDialog dialog(sheet, block);
        dialog.accept();  // nothing touched
        EXPECT_FALSE(book.history().canUndo());
    }
    // The area is the single cell at row 0, column 0, so the cell below it must keep its format.
    CellStyleDialog dialog(sheet, {0, 0, 0, 0});
    dialog.findChild<QRadioButton*>("formatType4")->click();
    EXPECT_EQ(dialog.currentFormat(), "@");
    dialog.accept();
    EXPECT_EQ(style(0, 0).numberFormat, "@");
    EXPECT_EQ(style(1, 0).numberFormat, "#,##0.00");
}

TEST_F(CellStyleDialogTest, CtrlOneOnACanvasWithoutHookOpensTheDialogForTheSelection) {
    SheetCanvas canvas;
    canvas.showBook(&book);
    canvas.resize(600, 400);
    canvas.show();
    canvas.selectArea(block);
    QString opened;
    // The modal dialog holds up the key press until it is closed, so the checks are queued
    // beforehand and run from the dialog's own event loop. Rejecting it lets the key press return.
    // If no dialog is up, opened stays empty and the last check fails.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CellStyleDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        opened = dialog->windowTitle();
        EXPECT_EQ(dialog->area(), block);
        dialog->reject();
    });
    QTest::keyClick(&canvas, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(opened, "Формат ячеек");
}

}  // namespace
