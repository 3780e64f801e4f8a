#include "PlainDocument.h"

#include "control/SpreadSheet_Control.h"
#include "sheetview/HeaderGrid.h"
#include "sheetview/SheetLayout.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace tabulon;
using namespace tabulon::control::test;
using tabulon::engine::CellPos;
using tabulon::engine::Sheet;
using tabulon::sheetview::HeaderGrid;

namespace {

const QStringList kFiveCaptions = {"Код", "Статья", "План|Год", "План|Квартал", "Факт"};

class ControlTest : public sheetview::test::WidgetTest {
protected:
    explicit ControlTest(bool designing = false) : control(nullptr, designing) {
        control.resize(1000, 600);
        control.layout = {{{"Бюджет", kFiveCaptions, 2, 40, 3}, {"Доходы", {"Код", "Сумма"}, 1, 5, -1}}};
    }
    void load(int width = 250, bool visible = true) {
        QDomDocument dom;
        control.LoadFromXML(documentElement(dom, width, visible));
        show();
    }
    void show() {
        control.show();
        QApplication::processEvents();
    }
    Sheet& mainSheet() { return *control.MainBook().activeSheet(); }
    Sheet& totalsSheet() { return *control.TotalsCanvas()->activeSheet(); }
    PlainDocument& document() { return static_cast<PlainDocument&>(*control.Document()); }

    PlainControl control;
};

// --- layout and the extra section ----------------------------------------------------------------

// The platform's own buttons speak Russian once a control exists.
TEST(ControlConstruction, MessageBoxesAnswerInRussian) {
    sheetview::test::ensureApp();
    PlainControl control(nullptr, false);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(u'&'), "Отмена");
}

TEST(ControlConstruction, RunTimeShowsTheStripOnlyAndADesignerTheExpandedPane) {
    sheetview::test::ensureApp();
    struct Case {
        bool designing;
        int paneWidth;
        const char* caption;
        bool splitter;
    };
    // The pane is 0.4 of the control's initial width of 350 when expanded.
    for (const Case& c : {Case{false, 20, "4", false}, Case{true, 140, "3", true}}) {
        PlainControl control(nullptr, c.designing);
        EXPECT_EQ(control.extraSectionPaneWidth(), c.paneWidth) << c.designing;
        EXPECT_EQ(control.ShowExtraSectionStrip().Caption(), c.caption);
        EXPECT_EQ(control.isSplitterShown(), c.splitter);
        EXPECT_EQ(control.Document(), nullptr);
        EXPECT_EQ(control.TotalsCanvas(), nullptr);
        EXPECT_EQ(control.ExtraSectionCanvas(), nullptr);
    }
}

TEST_F(ControlTest, LoadBuildsTheCanvasesAndShowsTheFirstSheet) {
    load();
    ASSERT_NE(control.ExtraSectionCanvas(), nullptr);
    ASSERT_NE(control.TotalsCanvas(), nullptr);
    EXPECT_EQ(control.MainBook().pageCount(), 2);  // service pages stay hidden
    EXPECT_EQ(mainSheet().caption(), "Бюджет");
    EXPECT_EQ(totalsSheet().caption(), "$Бюджет_Итоги");
    EXPECT_EQ(control.ExtraSectionCanvas()->activeSheet()->caption(), kExtraPage);
    EXPECT_EQ(control.ExtraSectionPanel().width(), 250);
    EXPECT_TRUE(control.isSplitterShown());
    // The totals pane shows every totals row: 1 + 3 × 17.
    EXPECT_EQ(control.totalsPanelHeight(), 52);
    EXPECT_EQ(control.TotalsPanel().height(), 52);
    // The totals name their first row and number the others.
    QString first = "1", second = "2";
    control.TotalsCanvas()->headerText(Qt::Vertical, 0, first);
    control.TotalsCanvas()->headerText(Qt::Vertical, 1, second);
    EXPECT_EQ(first, "Итоги");
    EXPECT_EQ(second, "2");
    EXPECT_EQ(control.TotalsCanvas()->columnHeaderHeight(), 0);
}

TEST_F(ControlTest, SecondLoadWithoutExtraSectionOrTotalsLeavesTheirPanesEmpty) {
    load();
    control.layout.extraSection = false;
    control.layout.sheets[0].totalsRows = -1;
    load();
    EXPECT_EQ(control.ExtraSectionCanvas(), nullptr);
    EXPECT_EQ(control.ESCaptionsGrid().columnCount(), 0);
    EXPECT_EQ(control.TotalsCanvas(), nullptr);
    EXPECT_TRUE(control.TotalsPanel().isHidden());
    EXPECT_EQ(control.CaptionsGrid().columnCount(), 7);
    control.setTotalsPanelHeight(40);  // nothing to snap to, nothing breaks
    control.fitTotalsPanel();
}

TEST_F(ControlTest, CollapsedWidthSurvivesSaveAndLoad) {
    load(250, true);
    control.ShowExtraSectionStrip().clicked();
    QApplication::processEvents();
    EXPECT_EQ(control.ExtraSectionPanel().width(), 20);
    EXPECT_EQ(control.ShowExtraSectionStrip().Caption(), "4");
    EXPECT_FALSE(control.isSplitterShown());
    control.SetExtraSectionState(TExtraSectionState::essHidden);  // collapsing again keeps the width

    QDomDocument saved;
    QDomElement xml = saved.createElement("DOCUMENT");
    QString messages;
    control.SaveToXML(xml, messages);
    EXPECT_EQ(xml.attribute("EXTRASECTION_WIDTH"), "250");
    EXPECT_EQ(xml.attribute("EXTRASECTION_VISIBLE"), "0");

    PlainControl reloaded;
    reloaded.resize(1000, 600);
    reloaded.layout = control.layout;
    reloaded.LoadFromXML(xml);
    reloaded.show();
    QApplication::processEvents();
    EXPECT_EQ(reloaded.ExtraSectionState(), TExtraSectionState::essHidden);
    EXPECT_EQ(reloaded.ExtraSectionPanel().width(), 20);
    EXPECT_FALSE(reloaded.isSplitterShown());
    reloaded.ReverseExtraSectionState();
    QApplication::processEvents();
    EXPECT_EQ(reloaded.ExtraSectionPanel().width(), 250);
    EXPECT_EQ(reloaded.ShowExtraSectionStrip().Caption(), "3");
    EXPECT_TRUE(reloaded.isSplitterShown());
}

TEST_F(ControlTest, DraggedPaneWidthIsTheOneThatCollapsingKeeps) {
    load(250, true);
    QSplitterHandle* handle = nullptr;
    for (QSplitterHandle* h : control.findChildren<QSplitterHandle*>())
        if (h->orientation() == Qt::Horizontal) handle = h;
    ASSERT_NE(handle, nullptr);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(40, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(40, 0));
    QApplication::processEvents();
    EXPECT_EQ(control.ExtraSectionPanel().width(), 290);
    control.ReverseExtraSectionState();
    control.ReverseExtraSectionState();
    QApplication::processEvents();
    EXPECT_EQ(control.ExtraSectionPanel().width(), 290);
    // The control grows: the main area takes the difference, the pane keeps its width.
    control.resize(1200, 600);
    QApplication::processEvents();
    EXPECT_EQ(control.ExtraSectionPanel().width(), 290);
}

TEST_F(ControlTest, ExtraSectionOnlyIsUndoneForTheLoadAndThenRestored) {
    load();
    control.setExtraSectionOnly();
    QApplication::processEvents();
    EXPECT_TRUE(control.MainPanel().isHidden());
    EXPECT_TRUE(control.ShowExtraSectionStrip().isHidden());
    EXPECT_EQ(control.ExtraSectionPanel().width(), control.width());
    control.SetExtraSectionState(TExtraSectionState::essHidden);
    QApplication::processEvents();
    EXPECT_EQ(control.ExtraSectionPanel().width(), control.width());
    load(300, false);
    EXPECT_TRUE(control.isExtraSectionOnly());
    EXPECT_TRUE(control.MainPanel().isHidden());
    EXPECT_FALSE(control.isSplitterShown());
    EXPECT_EQ(control.ExtraSectionState(), TExtraSectionState::essVisible);
}

TEST_F(ControlTest, FailedLoadKeepsTheDocumentShownBefore) {
    load();
    ControlDocument* before = control.Document();
    QDomDocument dom;
    QDomElement bad = documentElement(dom);
    bad.setAttribute("BAD", "1");
    EXPECT_THROW(control.LoadFromXML(bad), std::runtime_error);
    EXPECT_EQ(control.Document(), before);
    ASSERT_NE(control.TotalsCanvas(), nullptr);
    EXPECT_EQ(control.TotalsCanvas()->activeSheet()->caption(), "$Бюджет_Итоги");
    EXPECT_EQ(control.CaptionsGrid().columnCount(), 7);
}

TEST_F(ControlTest, LockedControlEditsNothingAndDisablesTheConstantButton) {
    load();
    control.SetLocked(true);
    EXPECT_FALSE(control.ExtraSectionFunctionsButton().isEnabled());
    EXPECT_FALSE(control.MainBook().startEditing());
    EXPECT_FALSE(control.TotalsCanvas()->startEditing());
    EXPECT_FALSE(control.ExtraSectionCanvas()->startEditing());
    control.SetLocked(false);
    EXPECT_TRUE(control.ExtraSectionFunctionsButton().isEnabled());
    EXPECT_TRUE(control.MainBook().startEditing());
}

// --- totals pane ---------------------------------------------------------------------------------

TEST_F(ControlTest, TotalsPaneSnapsToWholeRows) {
    load();
    // Three rows of 17 under no column header: a row counts when more than half of it shows.
    for (auto [asked, snapped] : std::vector<std::pair<int, int>>{
             {40, 35}, {43, 35}, {44, 52}, {26, 18}, {27, 35}, {5, 18}, {52, 52}}) {
        control.setTotalsPanelHeight(asked);
        EXPECT_EQ(control.totalsPanelHeight(), snapped) << asked;
        EXPECT_EQ(totalsSheet().rowCount(), 3) << asked;
    }
}

TEST_F(ControlTest, DraggingTheTotalsSplitterSnapsThePane) {
    load();
    QSplitterHandle* handle = nullptr;
    for (QSplitterHandle* h : control.findChildren<QSplitterHandle*>())
        if (h->orientation() == Qt::Vertical) handle = h;
    ASSERT_NE(handle, nullptr);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(0, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, 20));
    QApplication::processEvents();
    // 72 pixels asked: a fourth row of 17 fits, a fifth would show only 3 of its pixels.
    EXPECT_EQ(control.totalsPanelHeight(), 69);
    EXPECT_EQ(control.TotalsPanel().height(), 69);
}

TEST_F(ControlTest, GrowingTheTotalsStylesNewRowsAndShrinkingDropsOnlyBlankOnes) {
    load();
    engine::Style bold;
    bold.font.bold = true;
    const auto boldStyle = control.Book().styles().intern(bold);
    for (int c = 0; c < 5; ++c) totalsSheet().setStyle(0, c, boldStyle);
    control.setTotalsPanelHeight(100);  // 1 + 6 × 17 = 103: rows 3 to 5 are new
    EXPECT_EQ(control.totalsPanelHeight(), 103);
    for (int r = 3; r < 6; ++r)
        for (int c = 0; c < 5; ++c) {
            ASSERT_NE(totalsSheet().cell(r, c), nullptr) << r << "," << c;
            EXPECT_EQ(totalsSheet().cell(r, c)->style, boldStyle);
        }
    totalsSheet().setValue(4, 3, QStringLiteral(" "));  // a single space is blank too
    control.setTotalsPanelHeight(20);
    EXPECT_EQ(control.totalsPanelHeight(), 18);
    // Rows 1 and 2 hold totals: they stay although the pane no longer shows them.
    EXPECT_EQ(totalsSheet().rowCount(), 3);
    EXPECT_EQ(totalsSheet().value(2, 2).number(), 1002.0);
}

TEST_F(ControlTest, DoubleClickOnTheTotalsSplitterFitsThePaneToTheRows) {
    load();
    totalsSheet().setExtent(6, 5);  // three blank rows at the end
    control.setTotalsPanelHeight(20);
    const QPoint before = QCursor::pos();
    QSplitterHandle* handle = nullptr;
    for (QSplitterHandle* h : control.findChildren<QSplitterHandle*>())
        if (h->orientation() == Qt::Vertical && h->isVisible()) handle = h;
    ASSERT_NE(handle, nullptr);
    QTest::mouseDClick(handle, Qt::LeftButton);
    EXPECT_EQ(totalsSheet().rowCount(), 3);
    EXPECT_EQ(control.totalsPanelHeight(), 52);
    // The offscreen platform may not move a cursor; where it does, it followed the splitter.
    if (QCursor::pos() != before) {
        EXPECT_EQ(QCursor::pos(), before - QPoint(0, 34));
    }
}

// --- header grids --------------------------------------------------------------------------------

TEST_F(ControlTest, HeaderGridMirrorsTheSheetColumns) {
    load();
    mainSheet().setColumnWidth(1, 120);
    mainSheet().setColumnHidden(3, true);
    control.refreshSheetCaptions(mainSheet());
    const HeaderGrid& grid = control.CaptionsGrid();
    ASSERT_EQ(grid.columnCount(), 7);
    EXPECT_EQ(control.GetColumnCount(), 5);
    EXPECT_EQ(grid.column(0).title, "");
    EXPECT_EQ(grid.column(0).width, control.MainBook().rowHeaderWidth() - 1);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(grid.column(k).title, kFiveCaptions[k - 1]);
    EXPECT_EQ(grid.column(1).width, 63);
    EXPECT_EQ(grid.column(2).width, 119);
    EXPECT_FALSE(grid.column(4).visible);
    EXPECT_EQ(grid.column(6).width, TSpreadSheetControl::kFillerColumnWidth);
    EXPECT_EQ(grid.frozenColumns(), 1);
    EXPECT_EQ(grid.levelCount(), 2);
    EXPECT_EQ(grid.height(), grid.titlesHeight());
    EXPECT_EQ(control.ScrollBarHor().maximum(), 5);
    // Shown grid columns stand exactly above their sheet columns.
    const sheetview::SheetLayout layout = control.MainBook().currentLayout();
    for (int c : {0, 1, 2, 4}) EXPECT_EQ(grid.columnRect(c + 1).left(), layout.column(c)->start) << c;

    // The extra section's grid has its caption and value columns.
    EXPECT_EQ(control.ESCaptionsGrid().columnCount(), 4);
    EXPECT_EQ(control.ESCaptionsGrid().column(1).title, "Показатель");
    EXPECT_EQ(control.getColumnCaption("Бюджет", 2), "План|Год");

    // A frozen sheet column freezes its grid column after the row-header one.
    mainSheet().setFrozenColumns(2);
    control.refreshSheetCaptions(mainSheet());
    EXPECT_EQ(grid.frozenColumns(), 3);
}

TEST_F(ControlTest, WidthsTravelFromTheHeaderGridToTheSheetAndItsTotals) {
    load();
    HeaderGrid& grid = control.CaptionsGrid();
    // Drag the right edge of grid column 2 until the column is 99 wide.
    const QRect r = grid.columnRect(2);
    QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(r.right() + 1, 5));
    QTest::mouseMove(&grid, QPoint(r.left() + 99 + 1, 5));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(r.left() + 99 + 1, 5));
    EXPECT_EQ(grid.column(2).width, 99);
    EXPECT_EQ(mainSheet().columnWidth(1), 100);
    EXPECT_EQ(totalsSheet().columnWidth(1), 100);

    // Dragging the sheet's own header border snaps back to the grid's width.
    QWidget* viewport = control.MainBook().viewport();
    // The layout is a value made for the moment: the border's place is copied out of it.
    const int border = control.MainBook().currentLayout().column(1)->end();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(border - 1, 5));
    QTest::mouseMove(viewport, QPoint(border + 40, 5));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(border + 40, 5));
    EXPECT_EQ(mainSheet().columnWidth(1), 100);
    EXPECT_EQ(totalsSheet().columnWidth(1), 100);

    // A column beyond the grid keeps the dragged size, in the totals too.
    int width = 150;
    control.MainBook().columnResizing(mainSheet(), 9, width);
    EXPECT_EQ(width, 150);
    EXPECT_EQ(totalsSheet().columnWidth(9), 150);

    // Row header: grid column 0 at 59 gives a 60-pixel row header to the sheet and the totals.
    grid.setColumnWidth(0, 59);
    emit grid.columnResized(0, 59);
    EXPECT_EQ(control.MainBook().rowHeaderWidth(), 60);
    EXPECT_EQ(control.TotalsCanvas()->rowHeaderWidth(), 60);
    control.refreshSheetCaptions(mainSheet());
    EXPECT_EQ(grid.column(0).width, 59);

    // The extra section's grid sets the widths of its page, and the page's header follows it too.
    HeaderGrid& es = control.ESCaptionsGrid();
    es.setColumnWidth(1, 149);
    emit es.columnResized(1, 149);
    Sheet& extra = *control.ExtraSectionCanvas()->activeSheet();
    EXPECT_EQ(extra.columnWidth(0), 150);
    width = 90;
    control.ExtraSectionCanvas()->columnResizing(extra, 0, width);
    EXPECT_EQ(width, 150);
    EXPECT_EQ(mainSheet().columnWidth(0), 64);

    // Totals rows keep their height.
    int height = 40;
    control.TotalsCanvas()->rowResizing(totalsSheet(), 0, height);
    EXPECT_EQ(height, 17);
}

TEST_F(ControlTest, TitleDragsStayOutOfTheKeyColumnsAndTheFiller) {
    load();
    HeaderGrid& grid = control.CaptionsGrid();
    // Five columns, two of them keys: grid columns 1 and 2 are the keys, 6 is the filler.
    struct Case {
        int from, to;
        bool allowed;
    };
    for (const Case& c : {Case{4, 2, false}, Case{2, 4, false}, Case{0, 3, false}, Case{4, 6, false},
                          Case{6, 4, false}, Case{4, 3, true}, Case{3, 5, true}})
        EXPECT_EQ(grid.columnDragAllowed(c.from, c.to), c.allowed) << c.from << "->" << c.to;

    // A real drag from grid column 4 to 3 moves sheet column 3 to position 2, in the totals too.
    const double moved = mainSheet().value(1, 3).number();
    totalsSheet().setValue(0, 3, 77.0);
    const QPoint from = grid.columnRect(4).center();
    const QPoint to = grid.columnRect(3).center();
    QTest::mousePress(&grid, Qt::LeftButton, {}, from);
    QTest::mouseMove(&grid, to);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, to);
    EXPECT_EQ(mainSheet().value(1, 2).number(), moved);
    EXPECT_EQ(totalsSheet().value(0, 2).number(), 77.0);
    EXPECT_EQ(grid.column(3).title, "План|Квартал");
    EXPECT_EQ(control.getColumnCaption("Бюджет", 2), "План|Квартал");
    EXPECT_FALSE(control.ESCaptionsGrid().columnDragAllowed(1, 2));
}

// --- scrolling -----------------------------------------------------------------------------------

TEST_F(ControlTest, WheelNotchesScrollThreeRowsThroughTheScrollBar) {
    load();
    auto wheel = [&](int delta) {
        QWidget* viewport = control.MainBook().viewport();
        QWheelEvent event(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), {}, {0, delta},
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    wheel(-120);
    EXPECT_EQ(control.ScrollBarVer().value(), 3);
    EXPECT_EQ(control.MainBook().topLeft().row, 3);
    control.ScrollBarVer().setValue(1);
    wheel(120);
    EXPECT_EQ(control.ScrollBarVer().value(), 0);
    EXPECT_EQ(control.MainBook().topLeft().row, 0);
    wheel(120);
    EXPECT_EQ(control.MainBook().topLeft().row, 0);
    // Half notches add up to one.
    wheel(-60);
    wheel(-60);
    EXPECT_EQ(control.MainBook().topLeft().row, 3);
}

TEST_F(ControlTest, MainBookTotalsAndHeaderGridScrollTogether) {
    load();
    control.ScrollBarHor().setValue(2);
    EXPECT_EQ(control.MainBook().topLeft().col, 2);
    EXPECT_EQ(control.TotalsCanvas()->topLeft().col, 2);
    EXPECT_EQ(control.CaptionsGrid().firstScrolledColumn(), 3);

    control.TotalsCanvas()->setTopLeft({5, 4});
    EXPECT_EQ(control.TotalsCanvas()->topLeft(), (CellPos{0, 4}));
    EXPECT_EQ(control.MainBook().topLeft().col, 4);
    EXPECT_EQ(control.ScrollBarHor().value(), 4);
    EXPECT_EQ(control.CaptionsGrid().firstScrolledColumn(), 5);

    control.ExtraSectionCanvas()->setTopLeft({2, 1});
    EXPECT_EQ(control.ExtraSectionCanvas()->topLeft(), (CellPos{2, 0}));

    // A wheel over a header grid: the main sheet and its totals follow; the extra section's stays.
    auto wheel = [](QWidget& widget) {
        QWheelEvent event(QPointF(100, 5), widget.mapToGlobal(QPointF(100, 5)), {}, {0, -120}, Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &event);
    };
    wheel(control.CaptionsGrid());
    EXPECT_EQ(control.CaptionsGrid().firstScrolledColumn(), 6);
    EXPECT_EQ(control.MainBook().topLeft().col, 5);
    EXPECT_EQ(control.TotalsCanvas()->topLeft().col, 5);
    wheel(control.ESCaptionsGrid());
    EXPECT_EQ(control.ESCaptionsGrid().firstScrolledColumn(), 1);
    control.ScrollBarHor().setValue(0);

    // Keyboard moves of the active cell scroll the bars too.
    control.MainBook().setActiveCell({39, 0});
    EXPECT_GT(control.ScrollBarVer().value(), 0);
    EXPECT_EQ(control.ScrollBarVer().value(), control.MainBook().topLeft().row);

    // A hidden sheet column at the view's edge: the grid starts at the next shown column.
    mainSheet().setColumnHidden(1, true);
    control.refreshSheetCaptions(mainSheet());
    control.ScrollBarHor().setValue(1);
    EXPECT_EQ(control.CaptionsGrid().firstScrolledColumn(), 3);
    const sheetview::SheetLayout layout = control.MainBook().currentLayout();
    EXPECT_EQ(control.CaptionsGrid().columnRect(3).left(), layout.column(2)->start);
}

TEST_F(ControlTest, SheetSwitchRebuildsGridTotalsAndScrollBars) {
    load();
    control.MainBook().setActivePage(1);
    EXPECT_EQ(control.CaptionsGrid().columnCount(), 4);
    EXPECT_EQ(control.ScrollBarVer().maximum(), 5);
    // The second sheet has no totals page: the pane shows none rather than the first one's.
    EXPECT_TRUE(control.TotalsPanel().isHidden());
    control.MainBook().setActivePage(0);
    EXPECT_FALSE(control.TotalsPanel().isHidden());
    EXPECT_EQ(control.CaptionsGrid().columnCount(), 7);
    EXPECT_EQ(control.ScrollBarVer().maximum(), 40);
}

}  // namespace
