/*
 * Lays out, paints and edits multi-level column titles kept in a plain vector of columns.
 * titleCells merges the shown titles into cells, columnLefts gives the x positions, and paintEvent
 * joins the two; hit testing goes through columnRect, which uses the same positions. Setters that
 * alter widths, titles or visibility end in titlesChanged, which drops the measured level height.
 * The mouse handlers share one drag state that runs from press through move to release.
 */
#include "sheetview/HeaderGrid.h"

#include "sheetview/EntryGuard.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace tabulon::sheetview {

namespace {

constexpr int kEdgeGrip = 3;
constexpr int kTextMargin = 3;
constexpr int kDragThreshold = 4;
// Columns scrolled out to the left get real negative positions, so a small negative number could
// not mark a hidden column.
constexpr int kNotDrawn = INT_MIN;

const QColor kTop(0xF9, 0xFA, 0xFB);
const QColor kBottom(0xEB, 0xED, 0xF0);
const QColor kBorder(0xC3, 0xC7, 0xCD);
const QColor kText(0x30, 0x33, 0x38);
const QColor kCurrent(0xD2, 0xDE, 0xEE);
const QColor kAccent(0x1F, 0x5F, 0xBF);

}  // namespace

HeaderGrid::HeaderGrid(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QStringList HeaderGrid::titleLevels(const QString& title) {
    return title.split(QLatin1Char('|'));
}

void HeaderGrid::setColumns(std::vector<HeaderColumn> columns) {
    columns_ = std::move(columns);
    // The frozen count is cut first because the scroll clamp below uses it as its lower bound. The
    // inner max there keeps the bounds in order when every column is frozen: with 3 of 3, both are
    // 3.
    frozen_ = std::min(frozen_, columnCount());
    firstScrolled_ = std::clamp(firstScrolled_, frozen_, std::max(frozen_, columnCount() - 1));
    if (current_ >= columnCount()) current_ = -1;
    titlesChanged();
}

void HeaderGrid::addColumn(const HeaderColumn& column) {
    columns_.push_back(column);
    titlesChanged();
}

void HeaderGrid::clear() {
    columns_.clear();
    frozen_ = 0;
    firstScrolled_ = 0;
    current_ = -1;
    titlesChanged();
}

// A negative width becomes 0, which hides the column. columnResized is not emitted here; it
// reports resizing by the mouse.
void HeaderGrid::setColumnWidth(int index, int width) {
    if (index < 0 || index >= columnCount()) return;
    columns_[index].width = std::max(width, 0);
    titlesChanged();
}

void HeaderGrid::setColumnVisible(int index, bool visible) {
    if (index < 0 || index >= columnCount()) return;
    columns_[index].visible = visible;
    titlesChanged();
}

void HeaderGrid::setColumnTitle(int index, const QString& title) {
    if (index < 0 || index >= columnCount()) return;
    columns_[index].title = title;
    titlesChanged();
}

void HeaderGrid::setGridLineWidth(int pixels) {
    gridLine_ = std::max(pixels, 0);
    titlesChanged();
}

// The -1 marks the height as unmeasured, and levelHeight measures it when next asked.
// updateGeometry is needed because the size hint is built from that height.
void HeaderGrid::titlesChanged() {
    levelHeight_ = -1;
    updateGeometry();
    update();
}

void HeaderGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) titlesChanged();
    QWidget::changeEvent(event);
}

void HeaderGrid::setFrozenColumns(int count) {
    frozen_ = std::clamp(count, 0, columnCount());
    setFirstScrolledColumn(firstScrolled_);
    update();
}

// An unchanged position returns before the signal, so grids that follow each other's scrolled
// signal settle instead of calling back and forth.
void HeaderGrid::setFirstScrolledColumn(int index) {
    index = std::clamp(index, frozen_, std::max(frozen_, columnCount() - 1));
    if (index == firstScrolled_) return;
    firstScrolled_ = index;
    update();
    emit scrolled(firstScrolled_);
}

void HeaderGrid::setCurrentColumn(int index) {
    if (index < 0 || index >= columnCount()) return;
    current_ = index;
    if (index >= frozen_) {
        if (index < firstScrolled_) {
            setFirstScrolledColumn(index);
        } else {
            // Scroll on until the column's right edge is in view (or it is the first one shown).
            int first = firstScrolled_;
            // Gives the target's right edge if the scrolled part began at the given column. With
            // no frozen columns, spans of 100 and a width of 250, column 3 ends at 400, 300, then
            // 200, so scrolling stops at column 2.
            auto rightEdge = [&](int from) {
                int x = 0;
                for (int c = 0; c < frozen_; ++c) x += span(c);
                for (int c = from; c <= index; ++c) x += span(c);
                return x;
            };
            while (first < index && rightEdge(first) > width()) ++first;
            setFirstScrolledColumn(first);
        }
    }
    update();
}

bool HeaderGrid::isColumnShown(int index) const {
    return columns_[index].visible && columns_[index].width > 0;
}

int HeaderGrid::span(int index) const {
    return isColumnShown(index) ? columns_[index].width + gridLine_ : 0;
}

int HeaderGrid::levelCount() const {
    int levels = 1;
    for (const HeaderColumn& c : columns_) levels = std::max<int>(levels, titleLevels(c.title).size());
    return levels;
}

int HeaderGrid::levelHeight() const {
    if (levelHeight_ < 0) levelHeight_ = measureLevelHeight();
    return levelHeight_;
}

int HeaderGrid::measureLevelHeight() const {
    const QFontMetrics metrics = fontMetrics();
    int lines = 1;
    for (const TitleCell& cell : titleCells()) {
        if (cell.text.isEmpty()) continue;
        int width = 0;
        for (int c = cell.firstColumn; c <= cell.lastColumn; ++c) width += span(c);
        const int room = std::max(width - 2 * kTextMargin, 1);
        const QRect needed = metrics.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, cell.text);
        // A word wider than the column is elided on one line: more lines would not help it.
        const int cellLines =
            needed.width() > room ? 1 : (needed.height() + metrics.height() - 1) / metrics.height();
        // The lines are shared among the levels that the cell spans, rounded up: 3 lines over 2
        // levels need 2 per level.
        lines = std::max(lines, (cellLines + cell.levelSpan - 1) / cell.levelSpan);
    }
    return std::min(lines, kMaxTitleLines) * metrics.height() + 6;
}

QSize HeaderGrid::sizeHint() const {
    return {200, titlesHeight()};
}

// Walks the levels from the top and, in each, the shown columns from the left. With "A|x", "A|y"
// and "B", level 0 gives A over columns 0 to 1 and B spanning both levels, and level 1 gives x and
// y. Hidden columns are left out first, so equal upper titles on both sides of one still merge.
std::vector<TitleCell> HeaderGrid::titleCells() const {
    std::vector<TitleCell> cells;
    const int levels = levelCount();
    std::vector<int> shown;
    std::vector<QStringList> parts;
    for (int c = 0; c < columnCount(); ++c) {
        if (!isColumnShown(c)) continue;
        shown.push_back(c);
        parts.push_back(titleLevels(columns_[c].title));
    }
    auto sameUpTo = [&](std::size_t a, std::size_t b, int level) {
        if (parts[b].size() - 1 <= level) return false;  // b's title ends at this level: no merge
        // A merged cell must not cross the frozen boundary, since its two sides scroll apart and
        // are clipped separately.
        if ((shown[a] < frozen_) != (shown[b] < frozen_)) return false;
        // Every part down to this level must match, not just this one: "A|x|1" and "B|x|2" keep
        // separate x cells because their upper titles differ.
        for (int l = 0; l <= level; ++l)
            if (parts[a][l] != parts[b][l]) return false;
        return true;
    };
    for (int level = 0; level < levels; ++level) {
        for (std::size_t i = 0; i < shown.size();) {
            const int count = static_cast<int>(parts[i].size());
            if (count <= level) {
                ++i;
                continue;
            }
            TitleCell cell{parts[i][level], shown[i], shown[i], level, 1};
            std::size_t next = i + 1;
            if (level < count - 1) {
                while (next < shown.size() && sameUpTo(i, next, level)) cell.lastColumn = shown[next++];
            } else {
                cell.levelSpan = levels - level;
            }
            cells.push_back(cell);
            i = next;
        }
    }
    return cells;
}

// Frozen columns run from 0, the scrolled ones follow from the first in view, and those scrolled
// out are laid backwards from the same point. These are needed for a merged title whose first
// column is out of view: after 50 frozen pixels, a span of 64 just before the first in view gets x
// -14.
std::vector<int> HeaderGrid::columnLefts() const {
    std::vector<int> lefts(columns_.size(), kNotDrawn);
    int x = 0;
    for (int c = 0; c < frozen_ && c < columnCount(); ++c) {
        if (!isColumnShown(c)) continue;
        lefts[c] = x;
        x += span(c);
    }
    const int scrolledLeft = x;
    for (int c = firstScrolled_; c < columnCount(); ++c) {
        if (!isColumnShown(c)) continue;
        lefts[c] = x;
        x += span(c);
    }
    x = scrolledLeft;
    for (int c = firstScrolled_ - 1; c >= frozen_; --c) {
        if (!isColumnShown(c)) continue;
        x -= span(c);
        lefts[c] = x;
    }
    return lefts;
}

QRect HeaderGrid::columnRect(int index) const {
    if (index < 0 || index >= columnCount() || !isColumnShown(index)) return {};
    const int left = columnLefts()[index];
    // columnLefts gives scrolled-out columns a position too, so they have to be rejected by index.
    if (index >= frozen_ && index < firstScrolled_) return {};
    if (left >= width()) return {};
    return QRect(left, 0, span(index), titlesHeight());
}

int HeaderGrid::columnAt(int x) const {
    for (int c = 0; c < columnCount(); ++c) {
        const QRect r = columnRect(c);
        if (!r.isEmpty() && x >= r.left() && x <= r.right()) return c;
    }
    return -1;
}

int HeaderGrid::edgeAt(int x) const {
    for (int c = 0; c < columnCount(); ++c) {
        const QRect r = columnRect(c);
        if (!r.isEmpty() && std::abs(x - (r.right() + 1)) <= kEdgeGrip) return c;
    }
    return -1;
}

void HeaderGrid::paintEvent(QPaintEvent*) {
    guardEntry(this, [&] {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        const std::vector<int> lefts = columnLefts();
        int frozenWidth = 0;
        for (int c = 0; c < frozen_; ++c) frozenWidth += span(c);
        const int lh = levelHeight();
        for (const TitleCell& cell : titleCells()) {
            const bool frozen = cell.firstColumn < frozen_;
            if (!frozen && cell.lastColumn < firstScrolled_) continue;
            const int left = lefts[cell.firstColumn];
            const int right = lefts[cell.lastColumn] + span(cell.lastColumn);
            if (left >= width()) continue;
            const QRect r(left, cell.level * lh, right - left, cell.levelSpan * lh);
            p.save();
            // A scrolled cell may start left of the frozen edge, and the clip keeps it from
            // painting over the frozen titles.
            p.setClipRect(frozen ? QRect(0, 0, frozenWidth, height())
                                 : QRect(frozenWidth, 0, width(), height()));
            const bool current = current_ >= cell.firstColumn && current_ <= cell.lastColumn &&
                                 cell.level + cell.levelSpan == levelCount();
            if (current) {
                p.fillRect(r, kCurrent);
            } else {
                QLinearGradient g(r.topLeft(), r.bottomLeft());
                g.setColorAt(0, kTop);
                g.setColorAt(1, kBottom);
                p.fillRect(r, g);
            }
            p.setPen(kBorder);
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.setPen(kText);
            // Cutting the text area to the visible part keeps a merged title centred in what can
            // still be seen of it.
            const QRect text =
                r.adjusted(kTextMargin, 0, -kTextMargin, 0)
                    .intersected(frozen ? QRect(0, 0, frozenWidth, height())
                                        : QRect(frozenWidth, 0, width() - frozenWidth, height()));
            // A title that does not fit even wrapped ends in an ellipsis rather than being cut at both sides.
            const QRect needed =
                p.fontMetrics().boundingRect(text, Qt::AlignCenter | Qt::TextWordWrap, cell.text);
            if (needed.width() > text.width() || needed.height() > text.height())
                p.drawText(text, Qt::AlignCenter,
                           p.fontMetrics().elidedText(cell.text, Qt::ElideRight, text.width()));
            else
                p.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, cell.text);
            p.restore();
        }
        if (frozen_ > 0 && frozenWidth > 0) {
            p.setPen(kBorder.darker(130));
            p.drawLine(frozenWidth - 1, 0, frozenWidth - 1, height());
        }
        if (drag_ == Drag::Move && dropColumn_ >= 0) {
            const QRect r = columnRect(dropColumn_);
            if (!r.isEmpty()) {
                // The marker stands on the side where the column will land: past the target when
                // moving right, before it when moving left.
                const int x = dropColumn_ > dragColumn_ ? r.right() : r.left();
                p.fillRect(QRect(x - 1, 0, 3, height()), kAccent);
            }
        }
    });
}

void HeaderGrid::mousePressEvent(QMouseEvent* event) {
    guardEntry(this, [&] {
        if (event->button() != Qt::LeftButton) return;
        const int x = event->position().toPoint().x();
        const int edge = edgeAt(x);
        if (edge >= 0) {
            drag_ = Drag::Resize;
            dragColumn_ = edge;
            // For a resize the origin is the column's left edge, stored because columnRect turns
            // empty once the width is dragged to 0; for a move it is the pressed x.
            dragOrigin_ = columnRect(edge).left();
            return;
        }
        dragColumn_ = columnAt(x);
        if (dragColumn_ < 0) return;
        drag_ = Drag::Pending;
        dragOrigin_ = x;
    });
}

void HeaderGrid::mouseMoveEvent(QMouseEvent* event) {
    guardEntry(this, [&] {
        const int x = event->position().toPoint().x();
        switch (drag_) {
            case Drag::None:
                setCursor(edgeAt(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
                return;
            case Drag::Resize: {
                // The grid line lies outside the width: with the left edge at 100, a line of 1 and
                // the pointer at 165, the width is 64.
                const int width = std::max(0, x - dragOrigin_ - gridLine_);
                if (width == columns_[dragColumn_].width) return;
                columns_[dragColumn_].width = width;
                titlesChanged();
                emit columnResized(dragColumn_, width);
                return;
            }
            case Drag::Pending:
                if (std::abs(x - dragOrigin_) < kDragThreshold) return;
                drag_ = Drag::Move;
                [[fallthrough]];
            case Drag::Move:
                // The clamp keeps a target while the pointer is beyond either side of the widget.
                // In the empty space after the last column there is none, and a drop there changes
                // nothing.
                dropColumn_ = columnAt(std::clamp(x, 0, std::max(0, width() - 1)));
                update();
                return;
        }
    });
}

void HeaderGrid::mouseReleaseEvent(QMouseEvent* event) {
    guardEntry(this, [&] {
        if (event->button() != Qt::LeftButton) return;
        // The drag is taken over and reset before the callback and the signal run, so it has ended
        // for them, and also when one of them throws.
        const Drag drag = drag_;
        drag_ = Drag::None;
        const int from = dragColumn_;
        const int to = dropColumn_;
        dropColumn_ = -1;
        update();
        if (drag != Drag::Move || from < 0 || to < 0 || from == to) return;
        if (columnDragAllowed && !columnDragAllowed(from, to)) return;
        HeaderColumn moved = columns_[from];
        // The target is the final index, counted after the removal: in A B C D, moving 1 to 3
        // gives A C D B, and moving 3 to 1 gives A D B C.
        columns_.erase(columns_.begin() + from);
        columns_.insert(columns_.begin() + to, std::move(moved));
        if (current_ == from) current_ = to;
        titlesChanged();
        emit columnMoved(from, to);
    });
}

void HeaderGrid::wheelEvent(QWheelEvent* event) {
    guardEntry(this, [&] {
        // A horizontal delta wins over a vertical one, and just its sign counts, so one event
        // moves by at most one column.
        const int delta = event->angleDelta().x() != 0 ? event->angleDelta().x() : event->angleDelta().y();
        if (delta == 0) return;
        setFirstScrolledColumn(firstScrolled_ + (delta < 0 ? 1 : -1));
        event->accept();
    });
}

}  // namespace tabulon::sheetview
