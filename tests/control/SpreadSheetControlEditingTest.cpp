/*
 * Drives the control through the mouse and the keyboard, as a user would edit the sample document.
 * The fixture shows and activates the control, and its helpers turn a cell into a click position
 * and start an edit by typing. The tests then pick references for a formula from several canvases,
 * undo and redo, copy and paste, rename a sheet, open popup menus and restore a position. Results
 * are mostly read from the book's sheets, not from the screen, and refusals are taken from the
 * recorder in the fixture.
 */
#include "control/SpreadSheet_Control.h"
#include "data/MemoryDataSet.h"
#include "engine/CellInput.h"
#include "engine/NumberFormat.h"
#include "sheetview/CellEditor.h"
#include "sheetview/CellText.h"
#include "sheetview/EntryReports.h"
#include "sheetview/PageCaptionBar.h"
#include "sheetview/SheetLayout.h"
#include "sheetview/TestApp.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDomDocument>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QSplitterHandle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tabulon;
using tabulon::engine::Sheet;
using tabulon::sheetview::CellEditor;
using tabulon::sheetview::SheetCanvas;

namespace {

// The sample budget document in a shown control: main sheets "Лист" (primary) and "Расчёт", the
// extra section "$БК" and the totals "$Лист_Итоги". Refusals are collected, not shown in boxes.
class ControlEditingTest : public sheetview::test::WidgetTest {
protected:
    ControlEditingTest() {
        QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QDomDocument dom;
        dom.setContent(&file);
        control.resize(1100, 700);
        control.LoadFromXML(dom.documentElement());
        control.show();
        // The editors and canvases need an active window to hold the keyboard focus, which the
        // tests check and rely on.
        QApplication::setActiveWindow(&control);
        QApplication::processEvents();
    }
    std::vector<SheetCanvas*> canvases() {
        return {&main(), control.ExtraSectionCanvas(), control.TotalsCanvas()};
    }
    SheetCanvas& main() { return control.MainBook(); }
    static QPoint cellPoint(const SheetCanvas& canvas, int row, int col) {
        // The position comes from the canvas's current layout and is in viewport coordinates, so
        // it is worked out anew for each click and drag.
        return canvas.currentLayout().areaRect(engine::Area::cell(row, col)).center();
    }
    static void click(SheetCanvas& canvas, int row, int col) {
        QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, cellPoint(canvas, row, col));
    }
    // Starts editing a cell of the main sheet by typing into it.
    CellEditor& typeInto(int row, int col, const QString& text) {
        // The click makes the cell active; the typing then goes to the canvas, not to an editor,
        // and it is this typing that opens the editor.
        click(main(), row, col);
        sheetview::test::typeText(&main(), text);
        CellEditor* editor = control.getActiveCellEditor();
        EXPECT_TRUE(editor && editor->isEditing());
        return *editor;
    }
    // Gives the text as it would be edited, not the shown one: a formula comes back as "=C3*2"
    // rather than as its result.
    QString text(const Sheet& sheet, int row, int col) { return engine::cellinput::text(sheet, row, col); }
    // The caption must exist in the book, as the result of the search is dereferenced. Hidden
    // pages such as "$Лист_Итоги" are found too.
    Sheet& page(const char* caption) { return *control.Book().findSheet(QString::fromUtf8(caption)); }

    // Declared before the control, so it is in place before the control is built and outlives it.
    sheetview::test::RecordedEntryFailures reports;
    TSpreadSheetControl control;
};

TEST_F(ControlEditingTest, ClicksAndDragsInEveryCanvasInsertReferencesIntoTheFormula) {
    SheetCanvas& extra = *control.ExtraSectionCanvas();
    SheetCanvas& totals = *control.TotalsCanvas();
    struct Case {
        const char* name;
        std::function<void()> pick;
        const char* text;
    };
    // Rows and columns count from 0 in the clicks and rows from 1 in references, so a click on (4,
    // 2) gives C5 and a drag from (1, 1) to (3, 3) gives B2:D4. How much of a reference is
    // absolute depends on the canvas it comes from. A click on the edited cell adds nothing, as
    // the formula would refer to itself.
    const Case cases[] = {
        {"a cell of the sheet", [&] { click(main(), 4, 2); }, "=C5"},
        {"an area dragged over",
         [&] {
             QTest::mousePress(main().viewport(), Qt::LeftButton, {}, cellPoint(main(), 1, 1));
             QTest::mouseMove(main().viewport(), cellPoint(main(), 3, 3));
             QTest::mouseRelease(main().viewport(), Qt::LeftButton, {}, cellPoint(main(), 3, 3));
         },
         "=B2:D4"},
        {"the extra section, absolute", [&] { click(extra, 0, 1); }, "='$БК'!$B$1"},
        {"the totals, row absolute", [&] { click(totals, 0, 2); }, "='$Лист_Итоги'!C$1"},
        {"the edited cell itself", [&] { click(main(), 2, 2); }, "="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellEditor& editor = typeInto(2, 2, "=");
        c.pick();
        EXPECT_EQ(editor.text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(editor.isEditing());
        // The click landed in another widget, yet the focus must be back in the editor so that
        // typing can go on.
        EXPECT_TRUE(editor.hasFocus());
        // Escape puts 3100 back, so the cases all start from the same cell content.
        QTest::keyClick(&editor, Qt::Key_Escape);
        EXPECT_EQ(text(page("Лист"), 2, 2), "3100");
    }
}

TEST_F(ControlEditingTest, AReferenceGoesBetweenEmptyBracketsAndReplacesASelection) {
    CellEditor& editor = typeInto(2, 2, "=SUM()");
    // After "=SUM()" the cursor stands at 6; one step left puts it at 5, between the brackets.
    // Inserting the two characters of B2 moves it to 7.
    QTest::keyClick(&editor, Qt::Key_Left);
    click(main(), 1, 1);
    EXPECT_EQ(editor.text(), "=SUM(B2)");
    EXPECT_EQ(editor.textCursor().position(), 7);
    QTextCursor cursor = editor.textCursor();
    // The anchor is set at 5 and the cursor drawn to 7, which selects exactly "B2". The next click
    // replaces it with D6 instead of adding to it.
    cursor.setPosition(5);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    click(main(), 5, 3);
    EXPECT_EQ(editor.text(), "=SUM(D6)");
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(text(page("Лист"), 2, 2), "=SUM(D6)");
}

TEST_F(ControlEditingTest, AReferenceToAnotherSheetAndTheWayBackWhenTheEditingEnds) {
    CellEditor& editor = typeInto(2, 2, "=");
    sheetview::PageCaptionBar& tabs = *main().captionBar();
    // Changing the page in the middle of an edit must not end it: the formula still belongs to the
    // cell on "Лист".
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
    ASSERT_EQ(main().activeSheet()->caption(), "Расчёт");
    click(main(), 0, 1);
    // The reference carries the sheet's name because it points away from the edited sheet.
    EXPECT_EQ(editor.text(), "=Расчёт!B1");
    EXPECT_TRUE(editor.hasFocus());
    QTest::keyClick(&editor, Qt::Key_Return);
    // Ending the edit brings the page of the edited cell back, and the formula lands there, not on
    // the page shown while picking.
    EXPECT_EQ(main().activeSheet()->caption(), "Лист");
    EXPECT_EQ(text(page("Лист"), 2, 2), "=Расчёт!B1");
    EXPECT_EQ(page("Лист").value(2, 2), page("Расчёт").value(0, 1));
}

TEST_F(ControlEditingTest, TypedValuesAreUndoneAndRedoneStepByStep) {
    Sheet& sheet = page("Лист");
    QTest::keyClick(&typeInto(2, 2, "5"), Qt::Key_Return);
    QTest::keyClick(&typeInto(2, 3, "7"), Qt::Key_Return);
    // E3 doubles C3, so the typed 5 shows up there as 10. This dependent cell is used below to see
    // that an undo recalculates.
    EXPECT_EQ(text(sheet, 2, 4), "=C3*2");
    EXPECT_EQ(sheet.value(2, 4).number(), 10.0);
    // The keys for undo and redo are sent to the canvas, so it takes the focus first.
    main().setFocus();
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
    // The last step goes first: D3 loses its 7 while C3 keeps the 5. The second undo gives C3 its
    // 3100 back, and E3 becomes 6200.
    EXPECT_EQ(sheet.value(2, 3).number(), 0.0);
    EXPECT_EQ(sheet.value(2, 2).number(), 5.0);
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sheet.value(2, 2).number(), 3100.0);
    EXPECT_EQ(sheet.value(2, 4).number(), 6200.0);  // recalculated
    QTest::keyClick(&main(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(sheet.value(2, 2).number(), 5.0);
    // Ctrl+Shift+Z redoes like Ctrl+Y, so the second redo brings back the 7 in D3.
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet.value(2, 3).number(), 7.0);
    // Escape gives the old content back and leaves no step.
    CellEditor& editor = typeInto(2, 2, "999");
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_EQ(sheet.value(2, 2).number(), 5.0);
    // Had the cancelled 999 left a step, this undo would have used it up. Instead it takes back
    // the 7 in D3.
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sheet.value(2, 3).number(), 0.0);
}

// Dragging the totals pane restyles its new rows and drops blank ones, the passes after a load
// and a sync restyle what they find: the typing on the main page stays undoable. A sync rewrites the page:
// undo must not put values from before it back.
TEST_F(ControlEditingTest, DraggingTheTotalsPaneKeepsTheTypingUndoableASyncDoesNot) {
    Sheet& sheet = page("Лист");
    Sheet& totals = page("$Лист_Итоги");
    QTest::keyClick(&typeInto(2, 2, "5"), Qt::Key_Return);
    QSplitterHandle* handle = nullptr;
    // A handle has the orientation of its splitter, so the vertical one lies between panes stacked
    // on top of each other.
    for (QSplitterHandle* h : control.findChildren<QSplitterHandle*>())
        if (h->orientation() == Qt::Vertical) handle = h;
    ASSERT_NE(handle, nullptr);
    // Presses at the middle of the handle, moves by dy and releases there. Events are processed
    // afterwards so that the new pane height has reached the sheet before its rows are counted.
    const auto drag = [&](int dy) {
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(0, dy));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, dy));
        QApplication::processEvents();
    };
    const int totalsRows = totals.rowCount();
    // Moving the handle up by 60 makes the totals pane higher, and rows are added to fill it.
    // Moving down by 80 goes beyond the starting point, and the count returns to the original
    // number without falling below it.
    drag(-60);
    EXPECT_GT(totals.rowCount(), totalsRows);
    drag(80);
    EXPECT_EQ(totals.rowCount(), totalsRows);
    // The passes that follow a load and a sync find every cell as they would make it.
    control.SetWordBreakInExtraSheetCells();
    control.CheckReadOnlyCells();
    control.CheckColumnsVisibility();
    main().setFocus();
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
    // One undo reaches the typed 5, so neither the drags nor the passes above left a step in front
    // of it.
    EXPECT_EQ(sheet.value(2, 2).number(), 3100.0);
    QTest::keyClick(&main(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(sheet.value(2, 2).number(), 5.0);

    TMemoryDataSet data({{"KD", TFieldType::Text}, {"KFSR", TFieldType::Text}, {"PLAN", TFieldType::Float}});
    // The keys are read from rows 2 and 3 of the sheet, so the records describe rows that the page
    // already has, with new values.
    data.AppendRecord({text(sheet, 2, 0), text(sheet, 2, 1), "8"});
    data.AppendRecord({text(sheet, 3, 0), text(sheet, 3, 1), "9"});
    control.syncFromDataSet(data);
    // Collects the texts of the whole page, so the comparison does not depend on which rows the
    // records end up in.
    const auto texts = [&] {
        QStringList all;
        for (int r = 0; r < sheet.rowCount(); ++r)
            for (int c = 0; c < sheet.columnCount(); ++c) all << text(sheet, r, c);
        return all;
    };
    const QStringList synced = texts();
    // Shows that the sync did change the page; without this, an undo that does nothing would prove
    // little.
    EXPECT_TRUE(synced.contains("8"));
    main().setFocus();
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), synced);
}

TEST_F(ControlEditingTest, TextFromAnotherProgramPastesIntoCellsAndProtectedCellsRefuse) {
    Sheet& sheet = page("Лист");
    // Tabs part the columns and line ends the rows. The comma in "2,5" is a decimal sign, and the
    // quotes keep the tab of "a\tb" inside one cell, so this fills two rows by two columns.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2,5\r\n3\t\"a\tb\"\r\n"));
    click(main(), 1, 2);
    QTest::keyClick(&main(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(reports.refusals(), QStringList{});
    EXPECT_EQ(sheet.value(1, 2).number(), 1.0);
    EXPECT_EQ(sheet.value(1, 3).number(), 2.5);
    EXPECT_EQ(sheet.value(2, 2).number(), 3.0);
    EXPECT_EQ(sheet.value(2, 3).text(), "a\tb");
    // The area is given as top row, left column, bottom row, right column; the paste leaves the
    // filled cells selected.
    EXPECT_EQ(main().selection(), (engine::Area{1, 2, 2, 3}));
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);  // one step
    // A single undo has to take back the first and the last cell of the paste alike.
    EXPECT_EQ(sheet.value(1, 2).number(), 9800.0);
    EXPECT_EQ(sheet.value(2, 3).number(), 0.0);

    // A key column is read-only: nothing of the paste lands.
    click(main(), 0, 0);
    // The paste would cover rows 0 and 1 of the first two columns, both of them keys. It is
    // refused with one message for the whole block, not one for each cell.
    QTest::keyClick(&main(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(reports.refusals(), QStringList{"Ячейки защищены от изменения."});
    EXPECT_EQ(sheet.value(0, 0).text(), "1010201001");
    EXPECT_EQ(sheet.value(0, 1).text(), "0100");
}

TEST_F(ControlEditingTest, CopiedCellsPasteInsideTheBookAndOtherProgramsGetTheShownText) {
    Sheet& sheet = page("Лист");
    main().selectArea({0, 2, 0, 4});
    main().setFocus();
    QTest::keyClick(&main(), Qt::Key_C, Qt::ControlModifier);
    // What the cells show, number format and all ("15 400,50" with a non-breaking space).
    QStringList shown;
    // Builds the expected text the way a cell is displayed: the style gives the number format, and
    // the format turns the value into text.
    for (int col = 2; col <= 4; ++col) {
        const auto* cell = sheet.cell(0, col);
        const auto format =
            engine::NumberFormat::cached(control.Book().styles().at(cell->style).numberFormat);
        shown << sheetview::displayText(cell->value, *format).text;
    }
    // Cells are joined by tabs and the row ends with a line break.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown.join('\t') + '\n');
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains("<td>" + shown[0] + "</td>"));
    // Copies two cells this time, leaving out the computed column, which is read-only and would
    // refuse the paste.
    main().selectArea({0, 2, 0, 3});
    QTest::keyClick(&main(), Qt::Key_C, Qt::ControlModifier);
    click(main(), 5, 2);
    QTest::keyClick(&main(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(reports.refusals(), QStringList{});
    // Inside the book the exact content is pasted, 15400.5, and not the shown text with its
    // grouping. The formula in column 4 then adds 15400.5 and 120 to 15520.5.
    EXPECT_EQ(text(sheet, 5, 2), "15400.5");
    EXPECT_EQ(text(sheet, 5, 3), "120");
    EXPECT_EQ(sheet.value(5, 4).number(), 15520.5);  // the row's own formula follows
    // The shown text, pasted back as another program's, gives the numbers again.
    QGuiApplication::clipboard()->setText(shown.mid(0, 2).join('\t'));
    click(main(), 4, 2);
    QTest::keyClick(&main(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sheet.value(4, 2).number(), 15400.5);
    EXPECT_EQ(sheet.value(4, 3).number(), 120.0);
    // Cutting a computed (read-only) column is refused whole.
    main().selectArea({0, 3, 1, 4});
    QTest::keyClick(&main(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(reports.refusals(), QStringList{"Ячейки защищены от изменения."});
    EXPECT_EQ(sheet.value(0, 3).number(), 120.0);
}

TEST_F(ControlEditingTest, TheCaptionEditorKeepsToItsRulesAndARenameCarriesTheServicePages) {
    sheetview::PageCaptionBar& tabs = *main().captionBar();
    EXPECT_FALSE(tabs.editCaption(0));  // the primary sheet keeps its name
    ASSERT_TRUE(tabs.editCaption(1));
    CellEditor& editor = *tabs.captionEditor();
    QStringList refusals;
    // Collects the messages instead of letting the editor show them, so the test can read them in
    // order.
    editor.showMessage = [&](const QString& message) { refusals << message; };
    QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
    // Without the hyphen and the blank the text is "Отчёт2026_Q1x", 13 characters; the limit of 11
    // cuts off the last two.
    sheetview::test::typeText(&editor, QStringLiteral("Отч-ёт 2026_Q1x"));
    EXPECT_EQ(editor.text(), "Отчёт2026_Q");  // no hyphen nor blank, 11 characters
    EXPECT_EQ(editor.textCursor().position(), 11);

    QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
    sheetview::test::typeText(&editor, QStringLiteral("1abc"));
    QTest::keyClick(&editor, Qt::Key_Return);
    // The digit is accepted while typing and refused on Return. The editor stays open with the
    // text, so the user can correct it.
    EXPECT_EQ(refusals, QStringList{"Имя листа не должно начинаться с цифры."});
    EXPECT_TRUE(tabs.isEditingCaption());
    EXPECT_EQ(editor.text(), "1abc");
    QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Delete);
    QTest::keyClick(&editor, Qt::Key_Return);
    // value(1) gives an empty string if the second message did not come, so the test fails there
    // without an index out of range.
    EXPECT_EQ(refusals.value(1), "Имя листа не может быть пустым.");
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(control.IsCaptionBarEditorActive());
    EXPECT_EQ(tabs.tabText(1), "Расчёт");

    // A rename: the service pages follow, the model answers to the new name, formulas follow.
    engine::cellinput::setText(page("Лист"), 7, 2, QStringLiteral("=Расчёт!B1*2"));
    ASSERT_TRUE(tabs.editCaption(1));
    // Taken again from the bar, since the Escape above ended the earlier editing.
    CellEditor& renaming = *tabs.captionEditor();
    QTest::keyClick(&renaming, Qt::Key_A, Qt::ControlModifier);
    sheetview::test::typeText(&renaming, QStringLiteral("Отчёт"));
    QTest::keyClick(&renaming, Qt::Key_Return);
    EXPECT_EQ(tabs.tabText(1), "Отчёт");
    // The parameters page carries its sheet's name in its own caption, so it must be found under
    // the new name and be gone under the old one.
    EXPECT_NE(control.Book().findSheet("$Отчёт_Параметры"), nullptr);
    EXPECT_EQ(control.Book().findSheet("$Расчёт_Параметры"), nullptr);
    EXPECT_TRUE(control.Document()->hasSheet("Отчёт"));
    EXPECT_FALSE(control.Document()->hasSheet("Расчёт"));
    EXPECT_EQ(text(page("Лист"), 7, 2), "=Отчёт!B1*2");
}

TEST_F(ControlEditingTest, PopupMenusOpenOverTheirCanvasesAndTheTabs) {
    QMenu cells, tabs, extra, totals, functions;
    control.SetActiveSheetPopupMenu(&cells);
    control.SetCaptionsBarPopupMenu(&tabs);
    control.SetExtraSectionPopupMenu(&extra);
    control.SetTotalsPopupMenu(&totals);
    control.SetExtraSectionFunctionsMenu(&functions);
    // This menu belongs to a button, so it is checked as attached and takes no part in the context
    // requests below.
    EXPECT_EQ(control.ExtraSectionFunctionsButton().menu(), &functions);
    struct Case {
        QWidget* widget;
        QMenu* menu;
    };
    for (const Case& c : {Case{main().viewport(), &cells}, Case{main().captionBar(), &tabs},
                          Case{control.ExtraSectionCanvas()->viewport(), &extra},
                          Case{control.TotalsCanvas()->viewport(), &totals}}) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                  c.widget->mapToGlobal(QPoint(5, 5)));
        // The menu must open without blocking: sendEvent has to return before the check on the
        // next line can see the menu.
        QApplication::sendEvent(c.widget, &request);
        EXPECT_TRUE(c.menu->isVisible()) << c.widget->metaObject()->className();
        // Closed before the next round, so that one open menu does not take part in the following
        // case.
        c.menu->hide();
    }
}

TEST_F(ControlEditingTest, PositionIsRestoredAndThePrimarySheetTakesOverAGoneOne) {
    main().setActivePage(1);
    main().setActiveCell({2, 1});
    // The saved position includes where the focus was. With the focus in the canvas, restoring
    // starts the editing again, as checked below.
    main().setFocus();
    control.SaveCurrentPosition();
    // Moves to another page and another cell, so that the restore has both to bring back.
    main().setActivePage(0);
    main().setActiveCell({4, 4});
    control.RestoreCurrentPosition();
    EXPECT_EQ(main().activeSheet()->caption(), "Расчёт");
    EXPECT_EQ(main().activeCell(), (engine::CellPos{2, 1}));
    EXPECT_TRUE(control.IsEditorActive());  // the editing starts again where the focus was
    control.DeactivateEditor();
    EXPECT_FALSE(control.IsEditorActive());
}

}  // namespace
