/*
 * Drives a shown SheetCanvas with synthetic keys, clicks, wheel events and direct calls, and
 * checks what reaches the book, the selection, the view and the signals. The fixture gives the
 * canvas a book of two pages and lets pending events run, so a test starts from a finished layout.
 * Cell and header positions are read from currentLayout(), which has to be asked again after a
 * scroll. Hooks set on the canvas veto or correct an action, while signal spies count what it
 * reports. An exception that a test provokes on purpose needs a RecordedEntryFailures in scope,
 * because the reporter installed by ensureApp() turns a report into a test failure.
 */
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/EngineError.h"
#include "engine/Recalc.h"
#include "engine/UndoHistory.h"
#include "sheetview/CellEditor.h"
#include "sheetview/CellText.h"
#include "sheetview/PageCaptionBar.h"
#include "sheetview/SheetCanvas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "sheetview/EntryReports.h"
#include "sheetview/TestApp.h"

using namespace tabulon::engine;
using namespace tabulon::sheetview;

namespace {

// Counts the paint events of the object it is installed on, so that a test can tell one repaint
// from several.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False lets the event go on to the widget; true would swallow it and nothing would be
        // painted.
        return false;
    }
};

class CanvasTest : public tabulon::sheetview::test::WidgetTest {
protected:
    CanvasTest() {
        sheet = &book.addSheet("Лист1");
        book.addSheet("Лист2");
        canvas.resize(800, 500);
        canvas.showBook(&book);
        canvas.show();
        // Delivers the pending show and resize events before a test reads the layout or sends
        // input.
        QApplication::processEvents();
    }
    // The result is in viewport coordinates and holds only for the scroll position at the time of
    // the call.
    QPoint cellCenter(int row, int col) const { return canvas.currentLayout().cellRect(row, col).center(); }
    // Mouse input goes to the viewport, whose coordinates the layout uses, while key() sends to
    // the canvas itself.
    void click(QPoint p, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(canvas.viewport(), Qt::LeftButton, mods, p);
    }
    void key(int k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(&canvas, static_cast<Qt::Key>(k), mods);
    }

    // Declared before the canvas and so destroyed after it, because the canvas works on this book
    // through a pointer.
    Book book;
    // No test names it, yet formula results such as 6 for =SUM(A1:A3) are expected without an
    // explicit call.
    Recalc recalc{book};
    // The page belongs to the book. The pointer is taken before the second page is added, so
    // adding a page must not move the earlier ones.
    Sheet* sheet;
    SheetCanvas canvas;
};

}  // namespace

TEST_F(CanvasTest, KeyboardMovesAndExtendsSkippingHiddenLinesAndAsksBeforeMoving) {
    // With row 1 and column 1 hidden, one step from index 0 lands on 2, and one step back from row
    // 2 lands on 0.
    sheet->setRowHidden(1, true);
    sheet->setColumnHidden(1, true);
    QSignalSpy moved(&canvas, &SheetCanvas::activeCellChanged);
    key(Qt::Key_Down);
    EXPECT_EQ(canvas.activeCell(), (CellPos{2, 0}));
    key(Qt::Key_Right);
    EXPECT_EQ(canvas.activeCell(), (CellPos{2, 2}));
    key(Qt::Key_Up);
    EXPECT_EQ(canvas.activeCell(), (CellPos{0, 2}));
    EXPECT_EQ(moved.count(), 3);

    // Shift keeps the active cell as the anchor. From (0, 2), down skips hidden row 1 to row 2 and
    // right goes to column 3, which gives top 0, left 2, bottom 2, right 3.
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(canvas.selection(), (Area{0, 2, 2, 3}));
    EXPECT_EQ(canvas.activeCell(), (CellPos{0, 2}));

    // The hook refuses column 3 and beyond. Tab would go from column 2 to 3 and is refused; Return
    // stays in column 2 and so moves down, again past hidden row 1.
    canvas.activeCellChanging = [](Sheet&, CellPos c) { return c.col < 3; };
    key(Qt::Key_Tab);
    EXPECT_EQ(canvas.activeCell(), (CellPos{0, 2}));
    key(Qt::Key_Return);
    EXPECT_EQ(canvas.activeCell(), (CellPos{2, 2}));

    // A page down moves the view and the active cell by what the view shows.
    const int page = canvas.currentLayout().fullyVisibleRowCount();
    // The active cell starts at row 2, so moving by a full page must take it past the row whose
    // index equals the page size.
    key(Qt::Key_PageDown);
    EXPECT_GT(canvas.activeCell().row, page);
    EXPECT_GT(canvas.topLeft().row, 0);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(canvas.activeCell(), (CellPos{0, 0}));
    EXPECT_EQ(canvas.topLeft(), (CellPos{0, 0}));
}

TEST_F(CanvasTest, MouseSelectsCellsAreasAndWholeLines) {
    click(cellCenter(2, 1));
    EXPECT_EQ(canvas.activeCell(), (CellPos{2, 1}));
    // The press sets the active cell and the release sets the opposite corner, so the active cell
    // stays at (1, 1) after the drag.
    QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, cellCenter(1, 1));
    QTest::mouseMove(canvas.viewport(), cellCenter(4, 3));
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, cellCenter(4, 3));
    EXPECT_EQ(canvas.activeCell(), (CellPos{1, 1}));
    EXPECT_EQ(canvas.selection(), (Area{1, 1, 4, 3}));
    // Extension starts at the active cell (1, 1), not at the far corner of the old area. The click
    // lies above and to the left, so the area is put in order as 0, 0, 1, 1.
    click(cellCenter(0, 0), Qt::ShiftModifier);
    EXPECT_EQ(canvas.selection(), (Area{0, 0, 1, 1}));

    const SheetLayout layout = canvas.currentLayout();
    // Five pixels past the start keeps the click off the column edge, where a press begins a
    // resize instead of a selection.
    click({layout.column(2)->start + 5, layout.columnHeaderHeight() / 2});
    EXPECT_EQ(canvas.selection(), Area::columns(2, 2));
    click({layout.rowHeaderWidth() / 2, layout.row(3)->start + 5});
    EXPECT_EQ(canvas.selection(), Area::rows(3, 3));
}

TEST_F(CanvasTest, FrozenColumnsStayWhileTheViewScrolls) {
    sheet->setFrozenColumns(2);
    QSignalSpy scrolled(&canvas, &SheetCanvas::topLeftChanged);
    // The column of the top left cell is the first one of the scrolled part. With two frozen
    // columns the layout therefore lists 0, 1 and then 10.
    canvas.setTopLeft({100, 10});
    ASSERT_EQ(scrolled.count(), 1);
    const SheetLayout layout = canvas.currentLayout();
    ASSERT_GE(layout.columns().size(), 3u);
    EXPECT_EQ(layout.columns()[0].index, 0);
    EXPECT_EQ(layout.columns()[1].index, 1);
    EXPECT_EQ(layout.columns()[2].index, 10);
    EXPECT_EQ(layout.columns()[2].start, layout.scrolledLeft());
    EXPECT_EQ(layout.rows().front().index, 100);
    // Moving into the frozen part does not scroll back; moving left of the view does.
    canvas.setActiveCell({100, 0});
    EXPECT_EQ(canvas.topLeft().col, 10);
    // Column 5 lies left of the first scrolled column 10 and is not frozen, so the view scrolls
    // just far enough to make 5 the first one.
    canvas.setActiveCell({100, 5});
    EXPECT_EQ(canvas.topLeft().col, 5);

    // The owner may correct where the view goes, e.g. never scroll vertically.
    canvas.topLeftChanging = [](Sheet&, CellPos& tl) { tl.row = 0; };
    // The hook changes the target through its reference: row 500 becomes 0 and column 5 is kept.
    canvas.setTopLeft({500, 5});
    EXPECT_EQ(canvas.topLeft(), (CellPos{0, 5}));
}

TEST_F(CanvasTest, WheelScrollsThreeRowsPerNotchUnlessDrivenFromOutside) {
    QSignalSpy wheel(&canvas, &SheetCanvas::wheelTurned);
    // Qt counts 120 units for one notch, and a negative delta scrolls down, so the view goes from
    // row 0 to row 3.
    QWheelEvent down(QPointF(100, 100), canvas.mapToGlobal(QPointF(100, 100)), {}, {0, -120}, Qt::NoButton,
                     {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas.viewport(), &down);
    EXPECT_EQ(canvas.topLeft().row, 3);
    // Only the scrolling is switched off. The signal still comes with the raw delta, so an owner
    // can scroll the view by itself.
    canvas.setWheelScrolls(false);
    QApplication::sendEvent(canvas.viewport(), &down);
    EXPECT_EQ(canvas.topLeft().row, 3);
    ASSERT_EQ(wheel.count(), 2);
    EXPECT_EQ(wheel.at(1).at(0).toInt(), -120);
}

TEST_F(CanvasTest, DraggingAHeaderEdgeResizesThroughTheHook) {
    // The hook caps the width through its reference. The move by 30 has to stay within 100 and the
    // move by 80 has to reach it, so the test needs a default column width from 20 to 70.
    canvas.columnResizing = [](Sheet&, int, int& width) { width = std::min(width, 100); };
    QSignalSpy resized(&canvas, &SheetCanvas::columnResized);
    const SheetLayout layout = canvas.currentLayout();
    // A press on the end of column 1 takes hold of its right edge, and the distance from the press
    // is then added to the width.
    const int edge = layout.column(1)->end();
    const int y = layout.columnHeaderHeight() / 2;
    QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, {edge, y});
    QTest::mouseMove(canvas.viewport(), {edge + 30, y});
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, {edge + 80, y});
    EXPECT_EQ(sheet->columnWidth(1), 100);
    // The number of reports during the drag is not fixed, so only the first and the last are read.
    // Argument 2 of the signal is the width after the hook.
    ASSERT_GE(resized.count(), 2);
    EXPECT_EQ(resized.first().at(2).toInt(), Sheet::kDefaultColumnWidth + 30);
    EXPECT_EQ(resized.last().at(2).toInt(), 100);

    QSignalSpy rows(&canvas, &SheetCanvas::rowResized);
    const int bottom = layout.row(0)->end();
    const int x = layout.rowHeaderWidth() / 2;
    QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, {x, bottom});
    // No move comes between press and release, so the release alone has to apply the 13 pixels,
    // and it reports once.
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, {x, bottom + 13});
    EXPECT_EQ(sheet->rowHeight(0), Sheet::kDefaultRowHeight + 13);
    EXPECT_EQ(rows.count(), 1);
}

TEST_F(CanvasTest, TypingEditsTheActiveCellWithoutLosingTheFirstKey) {
    QSignalSpy begun(&canvas, &SheetCanvas::cellEditorChangeBegun);
    QSignalSpy ended(&canvas, &SheetCanvas::cellEditorChangeEnded);
    canvas.setActiveCell({1, 1});
    // All four keys are sent to the canvas although the editor opens on the first one, so the
    // later ones have to reach the editor from there.
    QTest::keyClicks(&canvas, "12,5");
    ASSERT_TRUE(canvas.isEditing());
    EXPECT_EQ(canvas.activeCellEditor()->text(), "12,5");
    QTest::keyClick(canvas.activeCellEditor(), Qt::Key_Return);
    EXPECT_FALSE(canvas.isEditing());
    // The comma is read as the decimal separator, so the cell holds a number and not a text.
    EXPECT_EQ(sheet->value(1, 1), Value(12.5));
    EXPECT_EQ(canvas.activeCell(), (CellPos{2, 1}));
    // A whole edit counts as one change with one beginning and one end, however many keys were
    // typed.
    EXPECT_EQ(begun.count(), 1);
    EXPECT_EQ(ended.count(), 1);

    // Escape keeps the cell as it was; F2 shows its text as typed.
    canvas.setActiveCell({1, 1});
    key(Qt::Key_F2);
    ASSERT_TRUE(canvas.isEditing());
    // The number comes back with a point although it was entered with a comma.
    EXPECT_EQ(canvas.activeCellEditor()->text(), "12.5");
    QTest::keyClicks(canvas.activeCellEditor(), "77");
    QTest::keyClick(canvas.activeCellEditor(), Qt::Key_Escape);
    EXPECT_EQ(sheet->value(1, 1), Value(12.5));

    // The hook guards clearing as well as typing, so Delete must leave the refused column alone
    // too.
    canvas.editingAllowed = [](Sheet&, CellPos c) { return c.col != 1; };
    QTest::keyClicks(&canvas, "x");
    EXPECT_FALSE(canvas.isEditing());
    key(Qt::Key_Delete);
    EXPECT_EQ(sheet->value(1, 1), Value(12.5));
}

TEST_F(CanvasTest, AValueThatFailsToGoInStaysInTheEditorAndItsStepIsClosed) {
    // A listener of the book fails on the next change, as a document behind the view may.
    struct Failing : BookListener {
        bool armed = true;
        void cellsChanged(Sheet&, const Area&) override {
            // The flag is cleared before the throw, so only the first change fails and the second
            // Enter can succeed.
            if (std::exchange(armed, false)) throw EngineError("Значение не принято");
        }
    } failing;
    // Declared after the listener, so the registration ends before the listener it points to.
    const ListenerRegistration listening = book.listen(&failing);
    const test::RecordedEntryFailures reports;
    canvas.setActiveCell({1, 1});
    QTest::keyClicks(&canvas, "5");
    QTest::keyClick(canvas.activeCellEditor(), Qt::Key_Return);
    EXPECT_EQ(reports.refusals(), QStringList{"Значение не принято"});
    ASSERT_TRUE(canvas.isEditing());
    EXPECT_EQ(canvas.activeCellEditor()->text(), "5");
    EXPECT_EQ(canvas.activeCell(), (CellPos{1, 1}));
    // The undo step opened for the entry must be closed although the write threw, or later changes
    // would end up in it.
    EXPECT_FALSE(book.history().isRecording());
    // The editing goes on as usual: the next Enter ends it and moves on.
    QTest::keyClicks(canvas.activeCellEditor(), "6");
    // The editor still holds the refused 5, so typing 6 makes it 56, and no second failure may be
    // reported.
    QTest::keyClick(canvas.activeCellEditor(), Qt::Key_Return);
    EXPECT_FALSE(canvas.isEditing());
    EXPECT_EQ(sheet->value(1, 1), Value(56.0));
    EXPECT_EQ(canvas.activeCell(), (CellPos{2, 1}));
    EXPECT_EQ(reports.failures.size(), 1u);
}

// Each number must fit between the painter's margins of 2 pixels at either side.
TEST_F(CanvasTest, RowNumbersFitTheWidestRowThatCanShow) {
    // Rows count from 0 but are shown from 1, so row 999'999 needs room for the seven digits of
    // 1000000. The font is read at each call, so the check also holds after a font change.
    const auto fits = [&](int row) {
        const int needed = QFontMetrics(canvas.font()).horizontalAdvance(QString::number(row + 1)) + 4;
        return canvas.rowHeaderWidth() > needed;
    };
    EXPECT_EQ(canvas.rowHeaderWidth(), 50);  // short numbers keep the width set
    QSignalSpy widened(&canvas, &SheetCanvas::rowHeaderWidthChanged);
    // The view stays at the top here, so the width has to follow the used rows and not only those
    // in view.
    sheet->setValue(999'999, 0, 1.0);
    EXPECT_TRUE(fits(999'999));
    const int wide = canvas.rowHeaderWidth();
    canvas.setTopLeft({999'990, 0});
    EXPECT_EQ(canvas.rowHeaderWidth(), wide);  // no jump while scrolling through the used rows
    canvas.setTopLeft({0, 0});
    EXPECT_EQ(canvas.rowHeaderWidth(), wide);
    canvas.repaint();
    QApplication::processEvents();
    // Scrolling there and back and repainting must not report again, because the width changed
    // only once.
    EXPECT_EQ(widened.count(), 1);
    EXPECT_EQ(widened.value(0).value(0).toInt(), wide);

    // Past the used rows the rows in view count; a larger font widens the numbers with it.
    canvas.setActivePage(1);
    // This page holds no cells, so only the rows in view can widen the header. Starting five rows
    // before the end brings the last row into view.
    canvas.setTopLeft({kMaxRows - 5, 0});
    EXPECT_TRUE(fits(kMaxRows - 1));
    QFont large = canvas.font();
    large.setPixelSize(30);
    canvas.setFont(large);
    EXPECT_TRUE(fits(kMaxRows - 1));
    EXPECT_GT(canvas.rowHeaderWidth(), wide);
    // Hit testing has to use the widened header: its last pixel still belongs to the row header
    // and not to column 0.
    EXPECT_EQ(canvas.currentLayout().hitTest({canvas.rowHeaderWidth() - 1, 30}).zone,
              HitTest::Zone::RowHeader);
    // A width of zero hides the header and wins over the widening, although long row numbers are
    // still in view.
    canvas.setRowHeaderWidth(0);
    EXPECT_EQ(canvas.rowHeaderWidth(), 0);  // hidden stays hidden
}

TEST_F(CanvasTest, AClearingThatFailsHalfwayChangesNothingAndLeavesNoStep) {
    cellinput::setText(*sheet, 0, 0, "1");
    cellinput::setText(*sheet, 1, 0, "2");
    cellinput::setText(*sheet, 2, 0, "3");
    cellinput::setText(*sheet, 0, 2, "=SUM(A1:A3)");
    {
        // This finished step marks the top of the history. After the failed clearing it must still
        // be there, and undoing it must remove D1.
        const UndoAction earlier(book.history(), "Ввод");
        cellinput::setText(*sheet, 0, 3, "4");
    }
    canvas.selectArea(Area{0, 0, 2, 0});
    QApplication::processEvents();
    // Taken after the selection is drawn, so a later difference could only come from the failed
    // clearing.
    const QImage before = canvas.grab().toImage();
    // The document behind the view refuses the second cell, after the first was cleared.
    struct Failing : BookListener {
        int changes = 0;
        void cellsChanged(Sheet&, const Area&) override {
            // The counter keeps rising, so the listener does not throw again when the cleared cell
            // is put back.
            if (++changes == 2) throw EngineError("Ячейка не очищена");
        }
    } failing;
    const ListenerRegistration listening = book.listen(&failing);
    const test::RecordedEntryFailures reports;
    key(Qt::Key_Delete);
    EXPECT_EQ(reports.refusals(), QStringList{"Ячейка не очищена"});
    for (int row = 0; row < 3; ++row) EXPECT_EQ(sheet->value(row, 0), Value(row + 1.0));
    EXPECT_EQ(sheet->value(0, 2), Value(6.0));
    EXPECT_EQ(book.history().undoName(), "Ввод");
    QApplication::processEvents();
    // The pictures are compared pixel by pixel, so the view has to show the restored cells as well
    // as the book holding them.
    EXPECT_EQ(canvas.grab().toImage(), before);
    book.history().undo();
    // A null cell shows that the undo took back the earlier entry, so the failed clearing left no
    // step on top of it.
    EXPECT_EQ(sheet->cell(0, 3), nullptr);
}

TEST_F(CanvasTest, APageSwitchThatFailsLeavesTheTabOnThePageShown) {
    const test::RecordedEntryFailures reports;
    bool failing = true;
    canvas.activeSheetChanging = [&](int) {
        // The flag is cleared before the throw, so the first click fails and the same click
        // succeeds the second time.
        if (std::exchange(failing, false)) throw std::runtime_error("сбой владельца");
        return true;
    };
    PageCaptionBar* bar = canvas.captionBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_EQ(reports.failures.size(), 1u);
    // A general exception is reported as a fault, unlike the EngineError of the other tests, which
    // is listed among the refusals.
    EXPECT_EQ(reports.failures[0].kind, EntryFailure::Kind::Fault);
    EXPECT_EQ(canvas.activePage(), 0);
    // The bar and the canvas each keep an index, and both must still be 0 so that the same click
    // can be tried again.
    EXPECT_EQ(bar->currentIndex(), 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(canvas.activePage(), 1);
    EXPECT_EQ(bar->currentIndex(), 1);
}

TEST_F(CanvasTest, EditorCanLiveInAnotherParent) {
    QWidget bar;
    bar.resize(300, 30);
    bar.show();
    // The two hooks go together: one names the parent and the other places the editor in that
    // parent's coordinates, where the rectangle of the cell means nothing.
    canvas.cellEditorParent = [&] { return &bar; };
    canvas.placeCellEditor = [&](CellEditor& e) { e.setGeometry(0, 0, 300, 30); };
    canvas.setActiveCell({0, 0});
    ASSERT_TRUE(canvas.startEditing(QString("текст")));
    EXPECT_EQ(canvas.activeCellEditor()->parentWidget(), &bar);
    EXPECT_EQ(canvas.activeCellEditor()->geometry(), QRect(0, 0, 300, 30));
    // A formula being typed survives a switch of pages, so that a reference can be picked there.
    canvas.activeCellEditor()->setText("=1+");
    canvas.setActivePage(1);
    ASSERT_TRUE(canvas.isEditing());
    // The edited page is kept apart from the active one, so the formula is written to the page
    // where the editing began.
    EXPECT_EQ(canvas.editedSheet(), sheet);
    canvas.activeCellEditor()->insertAtCaret("B2");
    EXPECT_TRUE(canvas.finishEditing(true));
    EXPECT_EQ(tabulon::engine::cellinput::text(*sheet, 0, 0), "=1+B2");
    // The reference names no page and so means B2 of the edited page, which is empty and counts as
    // 0: 1 + 0 = 1.
    EXPECT_EQ(sheet->value(0, 0), Value(1.0));
}

TEST_F(CanvasTest, RepaintsOncePerUpdateBracket) {
    PaintCounter counter;
    canvas.viewport()->installEventFilter(&counter);
    {
        UpdateBracket bracket(book);
        for (int r = 0; r < 50; ++r) sheet->setValue(r, 0, double(r));
        // Running the events inside the bracket shows that the repaint is held back and not merely
        // waiting in the queue.
        QApplication::processEvents();
        EXPECT_EQ(counter.paints, 0);
    }
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    // Changes on a page the canvas does not show do not repaint it.
    book.sheet(1).setValue(0, 0, 1.0);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
}

TEST_F(CanvasTest, ShowsPagesOfABookItDoesNotOwn) {
    Sheet& totals = book.addSheet("$1_Итоги");
    SheetCanvas other;
    other.resize(400, 200);
    // This canvas gets an explicit list of pages, while the fixture's canvas shows the whole book
    // and follows its changes.
    other.showPages(&book, {&totals});
    other.setCaptionBarShown(false);
    other.headerText = [](Qt::Orientation o, int index, QString& text) {
        if (o == Qt::Vertical && index == 0) text = "Итоги";
    };
    other.show();
    QApplication::processEvents();
    EXPECT_EQ(other.pageCount(), 1);
    EXPECT_EQ(other.activeSheet(), &totals);
    other.setActiveCell({0, 2});
    QTest::keyClicks(&other, "5");
    QTest::keyClick(other.activeCellEditor(), Qt::Key_Return);
    // The value is looked up through the book to show that the edit reached its own page and not a
    // copy.
    EXPECT_EQ(book.findSheet("$1_Итоги")->value(0, 2), Value(5.0));
    other.grab().save("/tmp/sheetview_totals.png");
    // The main view lists the book's visible pages; the borrowed page goes away with the book's.
    EXPECT_EQ(canvas.pageCount(), 3);
    // The reference totals is dead after this call, so both canvases must have dropped the page by
    // the time it returns.
    book.removeSheet(book.indexOf(totals));
    EXPECT_EQ(other.pageCount(), 0);
    EXPECT_EQ(other.activeSheet(), nullptr);
    EXPECT_EQ(canvas.pageCount(), 2);
}

TEST_F(CanvasTest, PageTabsSwitchPagesAndRenameInPlace) {
    PageCaptionBar* bar = canvas.captionBar();
    ASSERT_EQ(bar->count(), 2);
    canvas.activeSheetChanging = [](int page) { return page != 5; };
    bar->setCurrentIndex(1);
    EXPECT_EQ(canvas.activePage(), 1);
    // Switching the tab also makes the page the active one of the book, not only of this view.
    EXPECT_EQ(book.activeSheet(), 1);

    // Only pages for which the owner gives an editor can be renamed.
    EXPECT_FALSE(bar->editCaption(0));
    const test::RecordedEntryFailures reports;
    // Returning null declines the renaming of a single page, here the first one.
    canvas.createCaptionEditor = [&](Sheet& s, QWidget* parent) -> CellEditor* {
        return &s == sheet ? nullptr : new CellEditor(parent);
    };
    canvas.sheetCaptionChanging = [](Sheet&, QString& caption) { caption = caption.trimmed(); };
    EXPECT_FALSE(bar->editCaption(0));
    ASSERT_TRUE(bar->editCaption(1));
    CellEditor* editor = bar->captionEditor();
    // This differs from the first page's caption only in case, so captions are compared without
    // regard to case. The refusal leaves the editor open, which keeps the pointer usable for the
    // next try.
    editor->setText("лист1");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(reports.refusals().size(), 1);  // the caption is taken
    EXPECT_TRUE(bar->isEditingCaption());
    EXPECT_EQ(book.sheet(1).caption(), "Лист2");
    editor->setText(" План ");
    // The hook trims the caption before it is stored, so neither the book nor the tab shows the
    // blanks.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(bar->isEditingCaption());
    EXPECT_EQ(book.sheet(1).caption(), "План");
    EXPECT_EQ(bar->tabText(1), "План");
}

TEST_F(CanvasTest, PaintsStylesAndSelectionLikeASpreadsheet) {
    Style bold;
    bold.font.bold = true;
    bold.fill = {FillPattern::Solid, Color::indexed(33), {}};
    bold.horizontal = HAlign::Center;
    bold.borders.bottom = {BorderLine::Medium, Color::indexed(0)};
    Style wrap;
    wrap.wordWrap = true;
    wrap.vertical = VAlign::Top;
    const auto boldIndex = book.styles().intern(bold);
    const auto wrapIndex = book.styles().intern(wrap);
    sheet->setValue(0, 0, QString("Длинный текст, который выходит за ячейку"));
    sheet->setValue(1, 0, 1234.5);
    sheet->setValue(1, 1, QString("Итоги"));
    sheet->setStyle(1, 1, boldIndex);
    sheet->setValue(2, 0, 123456789012345.0);
    sheet->setValue(3, 2, QString("Перенос слов по ширине ячейки"));
    sheet->setStyle(3, 2, wrapIndex);
    sheet->setRowHeight(3, 45);
    sheet->addMergedArea({5, 1, 6, 3});
    sheet->setValue(5, 1, QString("Объединено"));
    sheet->setStyle(5, 1, boldIndex);
    sheet->setValue(4, 4, Value::boolean(true));
    // The selection lies below all the filled cells, so the pixels at the cell centers show only
    // background and tint. Its top left cell (7, 1) becomes the active one.
    canvas.selectArea({7, 1, 9, 2});
    QApplication::processEvents();
    // Grabbing the viewport alone makes image pixels match layout coordinates; the whole canvas
    // would include the tabs.
    QImage image = canvas.viewport()->grab().toImage();
    image.save("/tmp/sheetview_canvas.png");
    canvas.grab().save("/tmp/sheetview_canvas_tabs.png");
    // The selection is tinted but its active cell is not.
    const QRect active = canvas.currentLayout().cellRect(7, 1);
    const QRect other = canvas.currentLayout().cellRect(8, 2);
    EXPECT_EQ(image.pixelColor(active.center()), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(other.center()), QColor(Qt::white));
    // The grid line between A1 and B1 is covered by the overflowing text, the one after B3 is not.
    const SheetLayout layout = canvas.currentLayout();
    // The right grid line of column 0 is the last pixel of that column. In row 0 the text runs
    // over into the empty B1 and the line is left out; in row 2 a number stays within its cell and
    // the line is drawn.
    const int lineX = layout.column(0)->end() - 1;
    EXPECT_EQ(image.pixelColor(lineX, layout.row(0)->start + 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(lineX, layout.row(2)->start + 1), canvas.colors().grid);
}

TEST_F(CanvasTest, ClicksWhileAFormulaIsTypedPickCellsAndEnterReturnsBelowTheEditedCell) {
    canvas.setActiveCell({0, 0});
    QTest::keyClicks(&canvas, "=");
    ASSERT_TRUE(canvas.isEditing());
    // The click only moves the selection and keeps the formula open. It inserts nothing, which is
    // why the reference is added by hand below.
    click(cellCenter(3, 2));
    ASSERT_TRUE(canvas.isEditing());
    EXPECT_EQ(canvas.selection(), Area::cell(3, 2));
    sheet->setValue(3, 2, 4.0);
    // Counting from 0, C4 is row 3, column 2, which was just set to 4, so the result is 8.
    canvas.activeCellEditor()->insertAtCaret("C4*2");
    QTest::keyClick(canvas.activeCellEditor(), Qt::Key_Return);
    EXPECT_EQ(sheet->value(0, 0), Value(8.0));
    // Enter moves on from the edited cell (0, 0) and not from the picked cell (3, 2).
    EXPECT_EQ(canvas.activeCell(), (CellPos{1, 0}));

    // A plain text is accepted by a click elsewhere.
    QTest::keyClicks(&canvas, "abc");
    click(cellCenter(5, 5));
    EXPECT_FALSE(canvas.isEditing());
    EXPECT_EQ(sheet->value(1, 0), Value(QString("abc")));
}

TEST_F(CanvasTest, BorrowedPagesGoWhenTheBookTakesOverOtherContent) {
    SheetCanvas other;
    other.showPages(&book, {sheet});
    Book loaded;
    loaded.addSheet("Новый");
    // The page behind the fixture's pointer leaves the book here. The canvas that borrowed it must
    // let go of it, while the one showing the whole book takes up the new page.
    book.swapContent(loaded);
    EXPECT_EQ(other.pageCount(), 0);
    EXPECT_EQ(canvas.pageCount(), 1);
    EXPECT_EQ(canvas.activeSheet()->caption(), "Новый");
}

TEST_F(CanvasTest, SelectionCanWaitForTheFocus) {
    auto picture = [&] { return canvas.viewport()->grab().toImage(); };
    // The focus is taken away first, so the pictures differ by the setting alone.
    canvas.clearFocus();
    const QImage shown = picture();
    canvas.setSelectionShownWithoutFocus(false);
    const QImage hidden = picture();
    EXPECT_NE(shown, hidden);
    canvas.setSelectionShownWithoutFocus(true);
    EXPECT_EQ(picture(), shown);
}
