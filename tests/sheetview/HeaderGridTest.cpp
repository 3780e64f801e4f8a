/*
 * Checks a column header grid whose titles are split into levels at "|", with real mouse events on
 * a shown widget. The fixture sets up eight columns, and the tests read back title cells,
 * rectangles, widths and signals after resizing, dragging, freezing or scrolling. Pixel positions
 * in the tests follow from the fixture's widths, so a change there shifts the expected numbers.
 */
#include "sheetview/HeaderGrid.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "sheetview/TestApp.h"

using namespace tabulon::sheetview;

namespace {

class HeaderGridTest : public tabulon::sheetview::test::WidgetTest {
protected:
    HeaderGridTest() {
        // Title, width and visibility of columns 0 to 7. Column 5 is hidden between two columns
        // under the same upper title, and the last one is far wider than the grid, so there is
        // always room to scroll.
        grid.setColumns({{"", 43, true},
                         {"Код", 60, true},
                         {"План|Год", 70, true},
                         {"План|Квартал", 70, true},
                         {"Факт|Год", 70, true},
                         {"Скрытый", 70, false},
                         {"Факт|Квартал", 70, true},
                         {"", 5000, true}});
        grid.resize(300, 60);
        grid.show();
        // The height of the titles is known only after the columns are set, so the grid is fitted
        // to it in a second step.
        grid.resize(300, grid.titlesHeight());
        QApplication::processEvents();
    }
    // Drags along the lowest title level, with one stop halfway, so that the grid sees a movement
    // and not just a jump to the target.
    void drag(int fromX, int toX) {
        const int y = grid.titlesHeight() - 4;
        QTest::mousePress(&grid, Qt::LeftButton, {}, {fromX, y});
        QTest::mouseMove(&grid, {(fromX + toX) / 2, y});
        QTest::mouseMove(&grid, {toX, y});
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, {toX, y});
    }
    HeaderGrid grid;
};

}  // namespace

TEST_F(HeaderGridTest, SplitsTitlesIntoLevelsAndMergesEqualUpperTitles) {
    EXPECT_EQ(grid.levelCount(), 2);
    EXPECT_EQ(grid.titlesHeight(), 2 * grid.levelHeight());
    struct Expected {
        QString text;
        int first, last, level, span;
    };
    // Cells of the upper level come first, then those of the lower. A title without "|" spans both
    // levels. "Факт" runs from column 4 to 6 across the hidden column 5, which has no lower cell
    // of its own.
    const std::vector<Expected> expected = {
        {"", 0, 0, 0, 2},        {"Код", 1, 1, 0, 2}, {"План", 2, 3, 0, 1},
        {"Факт", 4, 6, 0, 1},    {"", 7, 7, 0, 2},    {"Год", 2, 2, 1, 1},
        {"Квартал", 3, 3, 1, 1}, {"Год", 4, 4, 1, 1}, {"Квартал", 6, 6, 1, 1}};
    const std::vector<TitleCell> cells = grid.titleCells();
    ASSERT_EQ(cells.size(), expected.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].text, expected[i].text);
        EXPECT_EQ(cells[i].firstColumn, expected[i].first);
        EXPECT_EQ(cells[i].lastColumn, expected[i].last);
        EXPECT_EQ(cells[i].level, expected[i].level);
        EXPECT_EQ(cells[i].levelSpan, expected[i].span);
    }
    // Equal upper titles do not merge across the frozen edge.
    grid.setFrozenColumns(4);
    const auto split = grid.titleCells();
    EXPECT_TRUE(std::any_of(split.begin(), split.end(), [](const TitleCell& c) {
        return c.text == "План" && c.firstColumn == 2 && c.lastColumn == 3;
    }));
    grid.grab().save("/tmp/sheetview_headergrid.png");
}

TEST_F(HeaderGridTest, FrozenColumnsStayAndCurrentColumnScrollsIntoView) {
    grid.setFrozenColumns(2);
    QSignalSpy scrolled(&grid, &HeaderGrid::scrolled);
    grid.setCurrentColumn(6);
    ASSERT_EQ(scrolled.count(), 1);
    EXPECT_EQ(grid.columnRect(0).left(), 0);
    EXPECT_EQ(grid.columnRect(1).left(), 43);
    // The frozen columns take 43 + 60 = 103 of the 300 pixels. Columns 2, 3, 4 and 6 would need
    // 280 more, so column 2 has to scroll out before column 6 fits.
    EXPECT_LE(grid.columnRect(6).right(), grid.width() - 1);
    EXPECT_TRUE(grid.columnRect(2).isEmpty());
    EXPECT_TRUE(grid.columnRect(5).isEmpty());  // hidden
    grid.setCurrentColumn(2);
    EXPECT_EQ(grid.firstScrolledColumn(), 2);
    // Scrolled back, column 2 starts right behind the frozen ones, at 103.
    EXPECT_EQ(grid.columnRect(2).left(), 103);
    grid.setCurrentColumn(0);  // a frozen column never scrolls the grid
    EXPECT_EQ(grid.firstScrolledColumn(), 2);
}

TEST_F(HeaderGridTest, ResizesByTheEdgeAndMovesOnlyAdmittedDrags) {
    QSignalSpy resized(&grid, &HeaderGrid::columnResized);
    // The first pixel past column 1, at 43 + 60 = 103, where the mouse catches its edge. Moving it
    // by 39 gives the width 99.
    const int edge = grid.columnRect(1).right() + 1;
    QTest::mousePress(&grid, Qt::LeftButton, {}, {edge, 10});
    QTest::mouseMove(&grid, {edge + 39, 10});
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, {edge + 39, 10});
    EXPECT_EQ(grid.column(1).width, 99);
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized.first().at(0).toInt(), 1);
    EXPECT_EQ(resized.first().at(1).toInt(), 99);

    QSignalSpy moved(&grid, &HeaderGrid::columnMoved);
    std::vector<std::pair<int, int>> asked;
    grid.columnDragAllowed = [&](int from, int to) {
        asked.emplace_back(from, to);
        return to > 1;
    };
    // Restores the width, so that the drags below start from the fixture's layout.
    grid.setColumnWidth(1, 60);
    drag(grid.columnRect(3).center().x(), grid.columnRect(1).center().x());
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(grid.column(3).title, "План|Квартал");
    drag(grid.columnRect(3).center().x(), grid.columnRect(2).center().x());
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.first().at(0).toInt(), 3);
    EXPECT_EQ(moved.first().at(1).toInt(), 2);
    EXPECT_EQ(grid.column(2).title, "План|Квартал");
    // The halfway stop of the first drag lies over column 2, yet only 3 to 1 was asked: the grid
    // asks about the column where the button is released, not those passed on the way.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}}));
}

// With a line of 1 pixel, column 0 takes 43 + 1 = 44 and column 1 takes 60 + 1 = 61, while the
// stored widths stay without the line.
TEST_F(HeaderGridTest, LinesBetweenTitlesLieOutsideTheColumnWidths) {
    grid.setGridLineWidth(1);
    EXPECT_EQ(grid.columnRect(0), QRect(0, 0, 44, grid.titlesHeight()));
    EXPECT_EQ(grid.columnRect(1).left(), 44);
    EXPECT_EQ(grid.columnRect(1).width(), 61);
    // A resize by the mouse sets the width without the line.
    const int edge = grid.columnRect(1).right() + 1;
    QTest::mousePress(&grid, Qt::LeftButton, {}, {edge, 5});
    QTest::mouseMove(&grid, {edge + 10, 5});
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, {edge + 10, 5});
    // The column took 61 pixels and grew by 10; less the line, that leaves 70.
    EXPECT_EQ(grid.column(1).width, 70);
}

TEST_F(HeaderGridTest, LevelsGrowForTitlesThatWrapAtTheirWidth) {
    const int oneLine = grid.levelHeight();
    // At 60 pixels this title wraps, which raises the height shared by the levels, up to the limit
    // of kMaxTitleLines. At 600 it fits on one line and the height falls back.
    grid.setColumnTitle(1, "План на год и квартал");
    EXPECT_GT(grid.levelHeight(), oneLine);
    EXPECT_LE(grid.levelHeight(), HeaderGrid::kMaxTitleLines * grid.fontMetrics().height() + 6);
    grid.setColumnWidth(1, 600);
    EXPECT_EQ(grid.levelHeight(), oneLine);
}
