#pragma once

#include "engine/Area.h"

#include <QRect>
#include <QSize>

#include <vector>

namespace tabulon::engine {
class Sheet;
}

namespace tabulon::sheetview {

// One row or column on screen: its index in the sheet and where it lies in viewport pixels.
struct LineSpan {
    int index = 0;
    int start = 0;
    int size = 0;
    int end() const { return start + size; }
};

// Where a point of the viewport falls.
struct HitTest {
    enum class Zone { None, Corner, ColumnHeader, RowHeader, Cell };
    Zone zone = Zone::None;
    int row = -1;
    int col = -1;
    // Set when the point lies on the trailing edge of a header line, where dragging resizes it.
    bool onColumnEdge = false;
    bool onRowEdge = false;
};

// Which rows and columns a viewport shows and where. Scrolling is by whole lines: the view starts
// at its top-left cell, so the layout costs what is visible, whatever the sheet's size. Frozen
// columns come first and stay put; hidden lines (and lines of size 0) are skipped.
class SheetLayout {
public:
    static constexpr int kEdgeGrip = 3;

    SheetLayout(const engine::Sheet& sheet, QSize viewport, engine::CellPos topLeft, int rowHeaderWidth,
                int columnHeaderHeight);

    const std::vector<LineSpan>& columns() const { return columns_; }
    const std::vector<LineSpan>& rows() const { return rows_; }
    int frozenColumnCount() const { return frozenCount_; }
    // The x where the scrolled columns begin.
    int scrolledLeft() const { return scrolledLeft_; }
    int rowHeaderWidth() const { return rowHeaderWidth_; }
    int columnHeaderHeight() const { return columnHeaderHeight_; }
    QSize viewport() const { return viewport_; }
    // The first scrolled column and the top row that the view really starts at (hidden skipped).
    engine::CellPos origin() const { return origin_; }

    // The on-screen position of a visible line, or nullptr.
    const LineSpan* column(int col) const;
    const LineSpan* row(int row) const;
    // Lines that lie wholly inside the viewport.
    int fullyVisibleRowCount() const;
    int lastFullyVisibleRow() const;
    int lastFullyVisibleColumn() const;

    // The rectangle of an area in viewport pixels, also when it starts above or left of the view
    // (merged areas); an empty rectangle when no part of it can be on screen.
    QRect areaRect(const engine::Area& area) const;
    QRect cellRect(int row, int col) const { return areaRect(engine::Area::cell(row, col)); }

    HitTest hitTest(QPoint point) const;

private:
    int shownWidth(int col) const;
    int columnX(int col) const;  // left edge of any column, off-screen ones included
    int rowY(int row) const;
    static const LineSpan* find(const std::vector<LineSpan>& lines, int index);

    const engine::Sheet& sheet_;
    QSize viewport_;
    int rowHeaderWidth_;
    int columnHeaderHeight_;
    int frozenCount_ = 0;
    int scrolledLeft_ = 0;
    engine::CellPos origin_;
    std::vector<LineSpan> columns_;
    std::vector<LineSpan> rows_;
};

// Lines that a view can show: not hidden and not of size 0.
bool isRowShown(const engine::Sheet& sheet, int row);
bool isColumnShown(const engine::Sheet& sheet, int col);
// The nearest shown line from `from` in direction `step` (+1 or -1), `from` itself when shown;
// -1 when there is none inside the sheet.
int nextShownRow(const engine::Sheet& sheet, int from, int step);
int nextShownColumn(const engine::Sheet& sheet, int from, int step);

}  // namespace tabulon::sheetview
