/*
 * Drives a whole spreadsheet frame from outside, with key presses, mouse clicks and host calls,
 * and checks what its formula bar, caption strip, callbacks and name queries answer. The tests
 * share the fixture's frame, its control, the main canvas and the source XML, and start from a
 * document that is already loaded. Input goes to a canvas or its cell editor, the control names
 * the editor in use, and the result is read back from the sheet, the editor or a recorded
 * callback. Cells are given to canvases as row then column, both from zero, while the frame's
 * QPoint and QRect arguments carry the column as x and the row as y.
 */
#include "FrameFixture.h"
#include "data/MemoryDataSet.h"

#include "document/SpreadSheet_Object.h"
#include "engine/CellInput.h"
#include "foundation/SSErrors.h"
#include "sheetview/CellEditor.h"

#include <QMenu>
#include <QTextEdit>

#include <QToolButton>
#include <array>

namespace tabulon::frame::test {
namespace {

using sheetview::CellEditor;

// The place an editor must take in the formula bar. The width is worked out from the bar's width
// at the moment of the call, so the same check holds before and after the frame is resized.
QRect barPlace(const TSpreadSheetFrame& frame) {
    return {TSpreadSheetFrame::kEditorLeft, TSpreadSheetFrame::kEditorTop, frame.FormulaBar().width() - 45,
            TSpreadSheetFrame::kEditorHeight};
}

// Follows one editor from selection through typing, Enter and Escape, then moves to the extra
// section's canvas. The order matters: each step starts from the active cell and the editing state
// that the step before it left behind.
TEST_F(FrameTest, EveryCanvasEditsItsCellsInTheFormulaBar) {
    // Loading shows the document's caption and the active cell in the bar.
    EXPECT_EQ(frame.CaptionEdit().toPlainText(), "Бюджетный план на 2026 год\nБюджет: 7");
    // The caption has two lines, so the edit must be taller than two font heights or the second
    // line would be cut off.
    EXPECT_GT(frame.CaptionEdit().height(), 2 * frame.CaptionEdit().fontMetrics().height());
    EXPECT_FALSE(frame.FormulaColorEdit().isVisible());

    clickCell(main(), 1, 2);
    // A click only shows the cell: the editor is visible in the bar, but isEditing() stays false
    // until something is typed.
    CellEditor* editor = control().getActiveCellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), &frame.FormulaBar());
    EXPECT_EQ(editor->geometry(), barPlace(frame));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(editor->text(), engine::cellinput::text(*main().activeSheet(), 1, 2));

    // Typing over the sheet replaces the cell's text; Enter writes it and shows the next cell.
    QTest::keyClicks(&main(), "123");
    // The keys went to the canvas, not to the editor. The later checks need the editing to have
    // begun, so a failure here ends the test.
    ASSERT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->text(), "123");
    // Enter is sent to whichever widget has the focus, as a real keyboard would do, because the
    // typing may have moved the focus from the canvas to the editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(main().activeSheet()->value(1, 2), engine::Value(123.0));
    // Enter moves one row down in the same column: from row 1, column 2 to row 2, column 2.
    EXPECT_EQ(main().activeCell(), (engine::CellPos{2, 2}));
    EXPECT_EQ(editor->text(), engine::cellinput::text(*main().activeSheet(), 2, 2));

    // A change typed into the bar itself starts the editing there.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, {5, 5});
    // Mouse events of a text edit belong to its viewport, while keys go to the edit itself. End
    // puts the caret behind the existing text, so the 7 is added to it.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "7");
    EXPECT_TRUE(editor->isEditing());
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isEditing());

    // The extra section's editor takes the same place; only one editor shows at a time.
    sheetview::SheetCanvas* extra = control().ExtraSectionCanvas();
    ASSERT_NE(extra, nullptr);
    clickCell(*extra, 0, 1);
    CellEditor* extraEditor = control().getActiveCellEditor();
    ASSERT_NE(extraEditor, nullptr);
    // Each canvas has an editor of its own. Both are children of the same bar and use the same
    // rectangle, so the earlier one has to be hidden when the other is shown.
    EXPECT_NE(extraEditor, editor);
    EXPECT_EQ(extraEditor->parentWidget(), &frame.FormulaBar());
    EXPECT_EQ(extraEditor->geometry(), barPlace(frame));
    EXPECT_FALSE(editor->isVisible());

    // The editors are anchored at the right edge of the bar.
    frame.resize(1200, 700);
    // Lets pending layout and resize events run before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(extraEditor->geometry(), barPlace(frame));
}

// A formula begun on the main canvas must stay open while the user clicks a cell of the extra
// section. The extra section's editor was the active one just before, so the click could wrongly
// bring that editor back instead of adding a reference.
TEST_F(FrameTest, AFormulaEditedOnOneCanvasPicksCellsOfAnotherThatShowedItsCellBefore) {
    sheetview::SheetCanvas& extra = *control().ExtraSectionCanvas();
    main().setActiveCell({1, 2});
    clickCell(extra, 0, 1);
    // Makes the main canvas's editor the active one again without a click on that canvas, although
    // the extra section was used last.
    control().activateInplaceTextEditor(*main().activeSheet());
    CellEditor* editor = main().activeCellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control().getActiveCellEditor(), editor);
    editor->setText("=");
    // With "=" in the editor the click picks a cell instead of leaving the edited one. Row 1,
    // column 1 becomes the absolute reference $B$2, preceded by the quoted name of the other
    // sheet.
    clickCell(extra, 1, 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->text(), "='$БК'!$B$2");
}

// The function picker needs two things at once: a host handler for the list of functions, and an
// editor in which a text starting with "=" is being edited. The test removes one condition at a
// time.
TEST_F(FrameTest, PickerButtonIsEnabledOnlyForAFormulaBeingEdited) {
    clickCell(main(), 1, 2);
    QAction& action = frame.FormulaFunctionsAction();
    // Types a text over the cell and tells whether both the action and its button are enabled. The
    // state is read before Escape, because Escape ends the editing and would turn the answer to
    // false. Escape also drops the text, so each call starts from the same cell.
    const auto typeAndCheck = [&](const char* text) {
        QTest::keyClicks(&main(), text);
        QApplication::processEvents();
        const bool enabled = action.isEnabled() && frame.FormulaFunctionsButton().isEnabled();
        QTest::keyClick(control().getActiveCellEditor(), Qt::Key_Escape);
        return enabled;
    };
    EXPECT_FALSE(typeAndCheck("=1+2"));  // nobody answers the list of functions
    // The handler does nothing; being assigned is enough to make the picker available.
    frame.OnGetFormulaFunctions = [](TSpreadSheetFrame&, QString&) {};
    EXPECT_FALSE(typeAndCheck("1+2"));
    EXPECT_TRUE(typeAndCheck("=1+2"));
    QApplication::processEvents();
    EXPECT_FALSE(action.isEnabled());  // shown, not edited
}

// The function name and "()" replace the selection, and the caret ends up between the parentheses,
// ready for the arguments.
TEST_F(FrameTest, InsertedFunctionReplacesTheSelectionWithTheCaretBetweenItsParentheses) {
    struct Case {
        int selectionStart, selectionEnd;
        const char* function;
        const char* text;
        int caret;
    };
    // The start text is "=SUM(A1)". With the caret at 3, "LARGE()" lands after "=SU", and the new
    // caret is 3 + 5 + 1 = 9. Selecting 1 to 4 replaces "SUM", which gives 1 + 5 + 1 = 7. An empty
    // name inserts nothing, not even parentheses, and leaves the caret at 3.
    for (const Case& c : {Case{3, 3, "LARGE", "=SULARGE()M(A1)", 9}, Case{1, 4, "LARGE", "=LARGE()(A1)", 7},
                          Case{3, 3, "", "=SUM(A1)", 3}}) {
        clickCell(main(), 1, 2);
        QTest::keyClicks(&main(), "=SUM(A1)");
        CellEditor& editor = *control().getActiveCellEditor();
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(c.selectionStart);
        // KeepAnchor leaves the anchor at the start and moves only the caret, which makes the
        // selection. Equal ends give a plain caret.
        cursor.setPosition(c.selectionEnd, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        // Takes the focus away from the editor, as a click elsewhere would, so that the focus
        // check below proves that the insertion gives it back.
        main().setFocus();
        frame.insertFormulaFunction(c.function);
        EXPECT_EQ(editor.text(), c.text);
        EXPECT_EQ(editor.textCursor().position(), c.caret);
        EXPECT_FALSE(editor.textCursor().hasSelection());
        EXPECT_TRUE(editor.hasFocus());
        // Cancels the edit so that the next case types over an unchanged cell.
        QTest::keyClick(&editor, Qt::Key_Escape);
    }
}

// Each change of the active cell sends one notice with the sheet's caption, the link and the
// cell's position.
TEST_F(FrameTest, ActiveCellEventCarriesTheCellLink) {
    struct Change {
        QString sheet, link;
        QPoint cell;
    };
    std::vector<Change> changes;
    frame.OnActiveCellChanged = [&](TSpreadSheetFrame& sender, const QString& sheet, const QString& link,
                                    QPoint cell) {
        EXPECT_EQ(&sender, &frame);
        changes.push_back({sheet, link, cell});
    };
    // Column 27 counted from zero is AB, since 25 is Z and 26 is AA; row 0 is written as 1. The
    // notice gives the same cell as QPoint(27, 0), column first.
    main().setActiveCell({0, 27});
    main().setActiveCell({4, 2});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].link, "Лист!AB1");
    EXPECT_EQ(changes[0].cell, QPoint(27, 0));
    EXPECT_EQ(changes[1].sheet, "Лист");
    EXPECT_EQ(changes[1].link, "Лист!C5");
    EXPECT_EQ(frame.GetMainCellBySelection(), "Лист!C5");
}

// Loading and syncing move the selections of the main and the totals canvases: a host's status
// bar must end on the main page's active cell.
TEST_F(FrameTest, AfterALoadAndASyncTheLastActiveCellNoticeNamesTheMainPage) {
    QString lastSheet;
    // Starts at a position no cell has, so a load that sends no notice at all fails the check.
    QPoint lastCell(-1, -1);
    frame.OnActiveCellChanged = [&](TSpreadSheetFrame&, const QString& sheet, const QString&, QPoint cell) {
        lastSheet = sheet;
        lastCell = cell;
    };
    // Compares the last notice received with the main canvas's active cell at that moment, so the
    // test does not depend on which cell a load or a sync selects.
    const auto expectMainActiveCell = [&] {
        const engine::CellPos active = main().activeCell();
        EXPECT_EQ(lastSheet, "Лист");
        EXPECT_EQ(lastCell, QPoint(active.col, active.row));
    };
    frame.LoadFromXML(xml.documentElement());
    QApplication::processEvents();
    expectMainActiveCell();

    // Forgets the sheet named after the load; otherwise a sync without any notice would pass on
    // the old value.
    lastSheet.clear();
    TMemoryDataSet data({{"KD", TFieldType::Text}, {"KFSR", TFieldType::Text}, {"PLAN", TFieldType::Float}});
    data.AppendRecord({"1090000000", "0600", "10"});
    frame.syncFromDataSet(data);
    QApplication::processEvents();
    expectMainActiveCell();
}

TEST_F(FrameTest, SelectsCellsOfAPageByItsCaptionAndKeepsTheHostsMenus) {
    // The two points are opposite corners, both included: columns 1 to 3 and rows 2 to 4. The area
    // below lists them as top, left, bottom, right, which gives 2, 1, 4, 3.
    frame.setActiveCell("Лист", QRect(QPoint(1, 2), QPoint(3, 4)));
    const engine::Area selected = main().selection();
    EXPECT_EQ((std::array{selected.top, selected.left, selected.bottom, selected.right}),
              (std::array{2, 1, 4, 3}));
    EXPECT_EQ(frame.GetMainCellBySelection(), "Лист!B3");
    EXPECT_THROW(frame.setActiveCell("Нет такого", QRect(0, 0, 1, 1)), TSSException);

    QMenu cells;
    QMenu totals;
    frame.SetActiveSheetPopupMenu(&cells);
    frame.SetTotalsPopupMenu(&totals);
    EXPECT_EQ(frame.ActiveSheetPopupMenu(), &cells);
    EXPECT_EQ(frame.TotalsPopupMenu(), &totals);
    EXPECT_EQ(frame.ExtraSectionPopupMenu(), nullptr);
}

// The lists are comma-separated, and an entry with a space or a comma in it is put in quotes. Key
// columns appear as NAME_ and their field, other columns as their index from zero.
TEST_F(FrameTest, ColumnListsNameKeyColumnsByTheirFieldsAndOthersByIndex) {
    EXPECT_EQ(frame.getColumns("Лист", false, true, true),
              "\"NAME_KD=Код дохода\",\"NAME_KFSR=Раздел, подраздел\",2=План,3=Уточнение,4=Итого,"
              "\"5=Служебная отметка\"");
    EXPECT_EQ(frame.getKeyColumns(false), "\"NAME_KD=Код дохода\",\"NAME_KFSR=Раздел, подраздел\"");
    // An empty caption leaves its column out; a column without a caption shows its letters.
    TSSCaptions& captions = frame.SpreadSheetControl()
                                .Document()
                                ->SpreadSheet()
                                ->Sheets()
                                .GetSheetByName("Лист", false)
                                ->Captions();
    captions.GetByColumnID(3)->SetCaption(QString());
    // Moves the caption "Итого" from column 4 to column 7. Column 4 then has no caption and shows
    // its letter E, and the list now reaches column 7, so the bare column 6 appears as G. Column 3
    // is missing because its caption was emptied, which differs from having none.
    captions.GetByColumnID(4)->SetColumnID(7);
    EXPECT_EQ(frame.getMainColumns("Лист", false), "2=План,4=E,\"5=Служебная отметка\",6=G,7=Итого");
    EXPECT_THROW(frame.getColumns("Нет такого", false, true, true), TSSException);
}

TEST_F(FrameTest, AFailedLoadEnablesTheControlAgainAndKeepsTheDocument) {
    // Run with both states, because a failed load must restore the state it found: a control that
    // the host had disabled has to stay disabled.
    for (const bool enabled : {true, false}) {
        control().setEnabled(enabled);
        QDomDocument broken;
        QDomElement element = broken.createElement("DOCUMENT");
        // appendChild returns the node it added, so the text ends up inside SPREADSHEET, where the
        // load fails on it.
        element.appendChild(broken.createElement("SPREADSHEET")).appendChild(broken.createTextNode("@@@"));
        EXPECT_THROW(frame.LoadFromXML(element), std::exception);
        EXPECT_EQ(control().isEnabled(), enabled);
        EXPECT_EQ(frame.getSheetNames(), "Лист,Расчёт");
        EXPECT_EQ(frame.CaptionEdit().toPlainText(), "Бюджетный план на 2026 год\nБюджет: 7");
    }
}

TEST_F(FrameTest, AnswersTheDocumentsNamesAndCounts) {
    EXPECT_EQ(frame.getSheetNames(), "Лист,Расчёт");
    EXPECT_EQ(frame.getPrimarySheetName(), "Лист");
    EXPECT_EQ(frame.getActiveSheetName(), "Лист");
    EXPECT_EQ(frame.getExtraSectionSheetName(), "$БК");
    EXPECT_EQ(frame.getActiveTotalSheetName(), "$Лист_Итоги");
    EXPECT_EQ(frame.getColumnsCount("Лист"), 6);
    EXPECT_EQ(frame.getColumnsCount("$Лист_Итоги"), 6);  // found by its totals page
    EXPECT_EQ(frame.getColumnName(4), "Итого");
    EXPECT_EQ(frame.getHeaderText(0), "TSSCaption");
    EXPECT_EQ(frame.getHeaderText(6), "");
    EXPECT_TRUE(frame.IsKeyColumn(1));
    EXPECT_FALSE(frame.IsKeyColumn(2));
    EXPECT_TRUE(frame.IsChanged());
    // Empty strings must be accepted by all three update calls and leave the caption as it was.
    const QString caption = frame.CaptionEdit().toPlainText();
    frame.updateParamFields(QString());
    frame.syncCoords(QString());
    frame.syncFromDataSet(QString());
    EXPECT_EQ(frame.CaptionEdit().toPlainText(), caption);
    // A new parameter value shows in the caption; the strip keeps its height for a shorter caption.
    const int stripHeight = frame.CaptionStrip().height();
    frame.updateParamFields("\"NAME=YEAR,VALUE=2027\"");
    EXPECT_EQ(frame.CaptionEdit().toPlainText(), "Бюджетный план на 2027 год\nБюджет: 7");
    // The one-line caption replaces one of two lines, yet the strip must not shrink. The text is
    // read after both the new rule and a parameter update.
    frame.SetCaptionRule("Бюджет");
    frame.updateParamFields("\"NAME=BUDGET,VALUE=8\"");
    EXPECT_EQ(frame.CaptionEdit().toPlainText(), "Бюджет");
    EXPECT_EQ(frame.CaptionStrip().height(), stripHeight);
    frame.SetCaptionRule("1|2|3|4|5|6");
    frame.updateParamFields("\"NAME=BUDGET,VALUE=9\"");
    // Six parts need about four lines more than the two the strip was sized for, so it must grow
    // by more than three font heights.
    EXPECT_GT(frame.CaptionStrip().height(), stripHeight + 3 * frame.CaptionEdit().fontMetrics().height());
    EXPECT_EQ(frame.CaptionStrip().height(),
              frame.CaptionEdit().height() + TSpreadSheetFrame::kFormulaBarHeight);
    frame.setSolverSettings("x=1");
    // The settings are stored without naming a sheet and read back under the name of the active
    // one.
    EXPECT_EQ(frame.getSolverSettings("Лист"), "x=1");
}

}  // namespace
}  // namespace tabulon::frame::test
