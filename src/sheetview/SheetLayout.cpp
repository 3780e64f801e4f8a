/*
 * Turns a sheet, a viewport size and a wanted top left cell into spans of visible lines, then
 * converts between cells and pixels. The constructor walks the sheet once and stores the spans,
 * the real origin and the x where scrolled columns begin. Hit tests read only these spans, while
 * area rectangles add up sizes from the sheet again. Since the sheet is held by reference but the
 * spans are a snapshot, the layout must be built anew after sizes, hidden flags or the frozen
 * count change.
 */
#include "sheetview/SheetLayout.h"

#include "engine/Sheet.h"

#include <algorithm>

namespace tabulon::sheetview {

using engine::Area;
using engine::CellPos;
using engine::Sheet;

// The constructor, columnX and rowY all rely on this test and its column twin, so a line left out
// of the spans also adds nothing to a position.
bool isRowShown(const Sheet& sheet, int row) {
    return !sheet.isRowHidden(row) && sheet.rowHeight(row) > 0;
}

bool isColumnShown(const Sheet& sheet, int col) {
    return !sheet.isColumnHidden(col) && sheet.columnWidth(col) > 0;
}

int nextShownRow(const Sheet& sheet, int from, int step) {
    for (int r = from; r >= 0 && r < engine::kMaxRows; r += step)
        if (isRowShown(sheet, r)) return r;
    return -1;
}

int nextShownColumn(const Sheet& sheet, int from, int step) {
    for (int c = from; c >= 0 && c < engine::kMaxColumns; c += step)
        if (isColumnShown(sheet, c)) return c;
    return -1;
}

SheetLayout::SheetLayout(const Sheet& sheet, QSize viewport, CellPos topLeft, int rowHeaderWidth,
                         int columnHeaderHeight)
    : sheet_(sheet),
      viewport_(viewport),
      rowHeaderWidth_(rowHeaderWidth),
      columnHeaderHeight_(columnHeaderHeight) {
    frozenCount_ = std::min(sheet.frozenColumns(), engine::kMaxColumns);
    int x = rowHeaderWidth;
    for (int c = 0; c < frozenCount_; ++c) {
        if (!isColumnShown(sheet, c)) continue;
        const int w = sheet.columnWidth(c);
        // Frozen columns are shown also where they overflow the viewport, so that their edge
        // stays where the sheet says it is.
        if (x < viewport.width()) columns_.push_back({c, x, w});
        x += w;
    }
    // Where the frozen columns fill the viewport, this lies at or past its right edge and the loop
    // below adds no scrolled column.
    scrolledLeft_ = x;
    const int firstCol = nextShownColumn(sheet, std::max(topLeft.col, frozenCount_), 1);
    origin_.col = firstCol < 0 ? std::max(topLeft.col, frozenCount_) : firstCol;
    // The test is on the left edge, so the last column may stick out: with a 40 pixel header,
    // columns of 64 and a viewport 200 wide, spans start at 40, 104 and 168, and the third ends at
    // 232.
    for (int c = origin_.col; c >= 0 && c < engine::kMaxColumns && x < viewport.width(); ++c) {
        if (!isColumnShown(sheet, c)) continue;
        const int w = sheet.columnWidth(c);
        columns_.push_back({c, x, w});
        x += w;
    }
    const int firstRow = nextShownRow(sheet, std::max(topLeft.row, 0), 1);
    origin_.row = firstRow < 0 ? std::max(topLeft.row, 0) : firstRow;
    int y = columnHeaderHeight;
    for (int r = origin_.row; r >= 0 && r < engine::kMaxRows && y < viewport.height(); ++r) {
        if (!isRowShown(sheet, r)) continue;
        const int h = sheet.rowHeight(r);
        rows_.push_back({r, y, h});
        y += h;
    }
}

const LineSpan* SheetLayout::find(const std::vector<LineSpan>& lines, int index) {
    for (const LineSpan& l : lines)
        if (l.index == index) return &l;
    return nullptr;
}

const LineSpan* SheetLayout::column(int col) const {
    return find(columns_, col);
}

const LineSpan* SheetLayout::row(int row) const {
    // Rows are ascending, so a binary search keeps hit tests cheap on tall viewports.
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row,
                               [](const LineSpan& l, int r) { return l.index < r; });
    // For a hidden row the search lands on the next shown one: with rows 3 and 5 in the list,
    // asking for 4 finds 5, and the index test turns that into nullptr.
    return it != rows_.end() && it->index == row ? &*it : nullptr;
}

int SheetLayout::fullyVisibleRowCount() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                          [&](const LineSpan& l) { return l.end() <= viewport_.height(); }));
}

int SheetLayout::lastFullyVisibleRow() const {
    // Starts from the origin, so that a viewport too low for one whole row still names a row.
    int last = origin_.row;
    for (const LineSpan& l : rows_)
        if (l.end() <= viewport_.height()) last = l.index;
    return last;
}

int SheetLayout::lastFullyVisibleColumn() const {
    int last = origin_.col;
    for (const LineSpan& l : columns_)
        if (l.index >= frozenCount_ && l.end() <= viewport_.width()) last = l.index;
    return last;
}

int SheetLayout::shownWidth(int col) const {
    return isColumnShown(sheet_, col) ? sheet_.columnWidth(col) : 0;
}

int SheetLayout::columnX(int col) const {
    if (col < frozenCount_) {
        int x = rowHeaderWidth_;
        for (int c = 0; c < col; ++c) x += shownWidth(c);
        return x;
    }
    int x = scrolledLeft_;
    if (col >= origin_.col) {
        for (int c = origin_.col; c < col; ++c) x += shownWidth(c);
    } else {
        // Left of the origin the widths are taken off: with scrolledLeft_ at 100 and columns of
        // 60, the second column before the origin gets x = -20.
        for (int c = col; c < origin_.col; ++c) x -= shownWidth(c);
    }
    return x;
}

int SheetLayout::rowY(int row) const {
    auto shownHeight = [&](int r) { return isRowShown(sheet_, r) ? sheet_.rowHeight(r) : 0; };
    int y = columnHeaderHeight_;
    if (row >= origin_.row) {
        for (int r = origin_.row; r < row; ++r) y += shownHeight(r);
    } else {
        for (int r = row; r < origin_.row; ++r) y -= shownHeight(r);
    }
    return y;
}

QRect SheetLayout::areaRect(const Area& area) const {
    if (!area.isValid() || columns_.empty() || rows_.empty()) return {};
    const LineSpan& lastRow = rows_.back();
    const LineSpan& lastCol = columns_.back();
    if (area.top > lastRow.index || area.bottom < origin_.row) return {};
    // An area that begins in a frozen column passes, since that part stays on screen however far
    // the rest is scrolled away.
    if (area.left > lastCol.index || (area.left >= frozenCount_ && area.right < origin_.col)) return {};

    // Edges far outside the view are clamped just beyond it: a whole-column selection must not
    // cost a walk over a million rows. Areas that start a little above or left of the view (merged
    // cells) keep their true edges, so that their text stays where it belongs.
    constexpr int kMargin = 4;
    constexpr int kExactReach = 4096;
    // The margin places a clamped edge outside the region the painter clips to, so no frame line
    // shows at the border of the view.
    const int top = origin_.row - area.top > kExactReach ? columnHeaderHeight_ - kMargin : rowY(area.top);
    const int bottom = area.bottom > lastRow.index ? viewport_.height() + kMargin : rowY(area.bottom + 1);
    const int left = area.left >= frozenCount_ && origin_.col - area.left > kExactReach
                         ? scrolledLeft_ - kMargin
                         : columnX(area.left);
    // A frozen right edge is taken as its own x plus width. Asking columnX for the next column
    // would fail at the last frozen one, whose neighbour is placed by scroll position: with four
    // columns of 60 scrolled out, that gives scrolledLeft_ - 240.
    int right;
    if (area.right > lastCol.index)
        right = viewport_.width() + kMargin;
    else if (area.right >= frozenCount_ && area.right < origin_.col)
        right = scrolledLeft_;  // the rest of the area is scrolled away behind the frozen columns
    else if (area.right < frozenCount_)
        right = columnX(area.right) + shownWidth(area.right);
    else
        right = columnX(area.right + 1);
    if (right <= left || bottom <= top) return {};
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

HitTest SheetLayout::hitTest(QPoint p) const {
    HitTest hit;
    if (p.x() < 0 || p.y() < 0 || p.x() >= viewport_.width() || p.y() >= viewport_.height()) return hit;
    const bool inRowHeader = p.x() < rowHeaderWidth_;
    const bool inColumnHeader = p.y() < columnHeaderHeight_;
    // The grip reaches kEdgeGrip pixels to both sides of an edge, and the break lets the earlier
    // column win over its right neighbour: with an edge at 100, x from 97 to 103 belongs to the
    // column that ends there.
    for (const LineSpan& c : columns_) {
        if (p.x() >= c.start && p.x() < c.end()) hit.col = c.index;
        if (inColumnHeader && std::abs(p.x() - c.end()) <= kEdgeGrip) {
            hit.col = c.index;
            hit.onColumnEdge = true;
            break;
        }
    }
    for (const LineSpan& r : rows_) {
        if (p.y() >= r.start && p.y() < r.end()) hit.row = r.index;
        if (inRowHeader && std::abs(p.y() - r.end()) <= kEdgeGrip) {
            hit.row = r.index;
            hit.onRowEdge = true;
            break;
        }
    }
    if (inRowHeader && inColumnHeader)
        hit.zone = HitTest::Zone::Corner;
    else if (inColumnHeader)
        hit.zone = hit.col >= 0 ? HitTest::Zone::ColumnHeader : HitTest::Zone::None;
    else if (inRowHeader)
        hit.zone = hit.row >= 0 ? HitTest::Zone::RowHeader : HitTest::Zone::None;
    else
        hit.zone = hit.row >= 0 && hit.col >= 0 ? HitTest::Zone::Cell : HitTest::Zone::None;
    if (hit.zone != HitTest::Zone::ColumnHeader) hit.onColumnEdge = false;
    if (hit.zone != HitTest::Zone::RowHeader) hit.onRowEdge = false;
    return hit;
}

}  // namespace tabulon::sheetview
