/*
 * Paints the visible part of a sheet in two stages: it gathers a slot for each visible cell, with
 * its look, display text and measured width, then draws from these slots in layers. Slots lie row
 * after row in one vector, and each row entry holds its first index and count. The order of the
 * layers matters, since later ones cover earlier ones: fills, grid, borders, texts, merged areas,
 * then headers and selection. Merged cells are flagged while gathering, skipped by fills, borders
 * and texts, and then drawn whole from their top left cell.
 */
#include "sheetview/SheetPainter.h"

#include "engine/Book.h"
#include "engine/NumberFormat.h"
#include "engine/Sheet.h"
#include "engine/Tokenizer.h"
#include "sheetview/CellLookCache.h"
#include "sheetview/SheetLayout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace tabulon::sheetview {

using engine::Area;
using engine::BorderLine;
using engine::HAlign;
using engine::VAlign;
using engine::Value;

namespace {

constexpr int kPadding = 2;
// How far back a row is searched for a text that overflows into the view from the left.
constexpr int kLeadInReach = 64;

// The width a text has inside a run of cells that is `width` wide with its grid line.
int textRoom(int width) {
    // A cell 64 wide leaves 59 pixels: one goes to the grid line at its right, two to the padding
    // on each side.
    return width - 1 - 2 * kPadding;
}

Qt::Alignment horizontalAlignment(HAlign align, const Value& value) {
    switch (align) {
        case HAlign::Left:
        case HAlign::Fill:
            return Qt::AlignLeft;
        case HAlign::Center:
            return Qt::AlignHCenter;
        case HAlign::Right:
            return Qt::AlignRight;
        case HAlign::Justify:
            return Qt::AlignJustify;
        case HAlign::General:
            break;
    }
    // General goes by the value's type, so the same style puts numbers right, booleans and errors
    // in the middle and text left.
    if (value.isNumber()) return Qt::AlignRight;
    if (value.isBoolean() || value.isError()) return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

Qt::Alignment verticalAlignment(VAlign align) {
    switch (align) {
        case VAlign::Top:
            return Qt::AlignTop;
        case VAlign::Center:
        case VAlign::Justify:
            return Qt::AlignVCenter;
        case VAlign::Bottom:
            break;
    }
    return Qt::AlignBottom;
}

struct BorderPen {
    int width;
    Qt::PenStyle style;
};

BorderPen borderPen(BorderLine line) {
    // Indexed by the numeric value of BorderLine, so the entries must stay in the enum's order; a
    // value past the end is drawn as a thin line.
    static constexpr std::array<BorderPen, 14> kPens = {{
        {0, Qt::NoPen},           // None
        {1, Qt::SolidLine},       // Thin
        {2, Qt::SolidLine},       // Medium
        {1, Qt::DashLine},        // Dashed
        {1, Qt::DotLine},         // Dotted
        {3, Qt::SolidLine},       // Thick
        {3, Qt::SolidLine},       // Double
        {1, Qt::DotLine},         // Hair
        {2, Qt::DashLine},        // MediumDashed
        {1, Qt::DashDotLine},     // DashDot
        {2, Qt::DashDotLine},     // MediumDashDot
        {1, Qt::DashDotDotLine},  // DashDotDot
        {2, Qt::DashDotDotLine},  // MediumDashDotDot
        {2, Qt::DashDotLine},     // SlantDashDot
    }};
    const auto i = static_cast<std::size_t>(line);
    return i < kPens.size() ? kPens[i] : kPens[1];
}

}  // namespace

SheetPainter::SheetPainter(const engine::Sheet& sheet, const SheetLayout& layout, CellLookCache& looks,
                           const SheetColors& colors, const QFont& headerFont)
    : sheet_(sheet), layout_(layout), looks_(looks), colors_(colors), headerFont_(headerFont) {}

// The cell layers share one clip, so that long texts and thick borders cannot run into the
// headers. Headers and selection come after the restore because they set clips of their own, the
// selection's reaching one pixel into the headers.
void SheetPainter::paint(QPainter& p) {
    collect();
    const QRect cells(layout_.rowHeaderWidth(), layout_.columnHeaderHeight(),
                      layout_.viewport().width() - layout_.rowHeaderWidth(),
                      layout_.viewport().height() - layout_.columnHeaderHeight());
    p.fillRect(QRect(QPoint(0, 0), layout_.viewport()), colors_.background);
    p.save();
    p.setClipRect(cells);
    paintFills(p);
    paintGrid(p);
    paintBorders(p);
    paintTexts(p);
    paintMerges(p);
    p.restore();
    paintHeaders(p);
    if (selection_.visible) paintSelection(p);
}

// A formula with an empty result still counts as content and stops a neighbour's text, while a
// cell that has only a style does not.
bool SheetPainter::isEmptyAt(int row, int col) const {
    const engine::Cell* c = sheet_.cell(row, col);
    return !c || (c->value.isEmpty() && !c->formula);
}

// The part of the viewport a column's content may be drawn in. For a scrolled column it starts
// right of the frozen ones, so that content sliding out on the left does not cover them; both
// kinds reach to the right edge.
QRect SheetPainter::regionFor(int col) const {
    const int left = col < layout_.frozenColumnCount() ? layout_.rowHeaderWidth() : layout_.scrolledLeft();
    return QRect(QPoint(left, layout_.columnHeaderHeight()),
                 QPoint(layout_.viewport().width() - 1, layout_.viewport().height() - 1));
}

void SheetPainter::collect() {
    merges_.clear();
    slots_.clear();
    rows_.clear();
    if (layout_.rows().empty() || layout_.columns().empty()) return;
    // Starts at column 0, not at the origin, to keep merged areas that begin in frozen or
    // scrolled-out columns; areaRect then drops those with nothing to show. merges_ must be
    // complete before the rows are collected, as fillSlot searches it.
    const Area visible{layout_.rows().front().index, 0, layout_.rows().back().index,
                       layout_.columns().back().index};
    for (const Area& m : sheet_.mergedAreas())
        if (m.intersects(visible) && !layout_.areaRect(m).isEmpty()) merges_.push_back(m);
    slots_.reserve(layout_.rows().size() * (layout_.columns().size() + 1));
    // Taken by reference, because the row entry keeps the address of the layout's span for
    // painting.
    for (const LineSpan& row : layout_.rows()) collectRow(row);
}

// Empty and merged cells get a look but no text, alignment or width. A cell absent from the sheet
// takes style 0. The look is kept as a pointer, so the cache must not move its entries until
// painting ends.
void SheetPainter::fillSlot(Slot& slot, int row) const {
    slot.cell = sheet_.cell(row, slot.col);
    slot.look = &looks_.look(sheet_.book(), slot.cell ? slot.cell->style : 0);
    for (const Area& m : merges_)
        if (m.contains(row, slot.col)) slot.merged = true;
    if (!slot.cell || slot.merged || slot.cell->value.isEmpty()) return;
    const engine::Style& style = slot.look->style;
    slot.text = displayText(slot.cell->value, *slot.look->format);
    slot.align = horizontalAlignment(style.horizontal, slot.cell->value);
    slot.textWidth = slot.look->metrics.horizontalAdvance(slot.text.text);
}

// Appends the slots of one row without a gap, as the later steps reach them by first index and
// count. The count must be set before layOutOverflow, which uses it as its bound.
void SheetPainter::collectRow(const LineSpan& line) {
    Row row{&line, static_cast<int>(slots_.size()), 0};
    std::size_t scrolledSlot = slots_.size() + layout_.columns().size();
    for (const LineSpan& col : layout_.columns()) {
        if (col.index >= layout_.frozenColumnCount() && scrolledSlot > slots_.size())
            scrolledSlot = slots_.size();
        Slot slot;
        slot.col = col.index;
        slot.left = col.start;
        slot.width = col.size;
        fillSlot(slot, line.index);
        slots_.push_back(std::move(slot));
    }
    if (scrolledSlot < slots_.size()) leadInSlot(line, scrolledSlot);
    row.slotCount = static_cast<int>(slots_.size()) - row.firstSlot;
    rows_.push_back(row);
    layOutOverflow(rows_.back());
}

// A text in a column scrolled out on the left still shows where it overflows into the view.
void SheetPainter::leadInSlot(const LineSpan& line, std::size_t scrolledSlot) {
    const Slot& first = slots_[scrolledSlot];
    if (first.cell && !isEmptyAt(line.index, first.col)) return;
    const int limit = std::max(layout_.frozenColumnCount(), layout_.origin().col - kLeadInReach);
    for (int c = layout_.origin().col - 1; c >= limit; --c) {
        if (!isColumnShown(sheet_, c) || isEmptyAt(line.index, c)) continue;
        Slot slot;
        slot.col = c;
        const QRect r = layout_.cellRect(line.index, c);
        if (r.isEmpty()) return;
        slot.left = r.left();
        slot.width = r.width();
        slot.offscreen = true;
        fillSlot(slot, line.index);
        if (slot.merged || !overflows(slot) || slot.align != Qt::AlignLeft) return;
        slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(scrolledSlot), std::move(slot));
        return;
    }
}

// Decides how content wider than its cell is shown: a number is shortened or turned into hash
// signs, other text claims empty neighbours by widening its span. Spans count from the row's first
// slot, not from the start of slots_.
void SheetPainter::layOutOverflow(Row& row) {
    Slot* s = slots_.data() + row.firstSlot;
    const int n = row.slotCount;
    for (int i = 0; i < n; ++i) {
        s[i].spanFirst = s[i].spanLast = i;
        if (!s[i].cell || s[i].text.text.isEmpty()) continue;
        const int room = textRoom(s[i].width);
        if (s[i].textWidth <= room) continue;
        if (s[i].cell->value.isNumber()) {
            // General gives up digits to fit, as the common programs do; a number that still does
            // not fit is never cut: the cell shows that it is too narrow.
            const int digit = std::max(1, s[i].look->metrics.horizontalAdvance(QLatin1Char('0')));
            // Room over digit width gives a limit in characters, for instance 59 / 7 = 8. That is
            // only an estimate, as signs and separators differ in width, so the result is measured
            // before it is taken.
            const CellText narrower = displayText(s[i].cell->value, *s[i].look->format, room / digit);
            const int narrowerWidth = s[i].look->metrics.horizontalAdvance(narrower.text);
            if (narrowerWidth <= room) {
                s[i].text = narrower;
                s[i].textWidth = narrowerWidth;
                continue;
            }
            const int hash = std::max(1, s[i].look->metrics.horizontalAdvance(QLatin1Char('#')));
            // With 59 pixels and a sign 8 wide this makes seven signs; a column too narrow for one
            // gets an empty text, which the grid and text layers skip.
            s[i].text.text = QString(std::max(0, room / hash), QLatin1Char('#'));
            s[i].textWidth = s[i].look->metrics.horizontalAdvance(s[i].text.text);
            continue;
        }
        if (!overflows(s[i])) continue;
        auto canTake = [&](int j, int from) {
            // Neighbours must be adjacent sheet columns on the same side of the frozen edge.
            const bool sameSide =
                (s[j].col < layout_.frozenColumnCount()) == (s[from].col < layout_.frozenColumnCount());
            return sameSide && !s[j].merged && isEmptyAt(row.line->index, s[j].col);
        };
        int width = s[i].width;
        const bool right = s[i].align == Qt::AlignLeft || s[i].align == Qt::AlignHCenter;
        const bool left = s[i].align == Qt::AlignRight || s[i].align == Qt::AlignHCenter;
        // Each pass takes at most one neighbour per side. A left aligned text of 150 in columns of
        // 64 has room 59, then 123, then 187, so it takes two cells; a centred one takes one on
        // each side in a single pass. When nothing more can be taken, the rest is clipped.
        while (textRoom(width) < s[i].textWidth) {
            bool grew = false;
            if (right && s[i].spanLast + 1 < n && canTake(s[i].spanLast + 1, i)) {
                width += s[++s[i].spanLast].width;
                grew = true;
            }
            if (left && s[i].spanFirst > 0 && canTake(s[i].spanFirst - 1, i)) {
                width += s[--s[i].spanFirst].width;
                grew = true;
            }
            if (!grew) break;
        }
    }
}

bool SheetPainter::overflows(const Slot& slot) {
    const engine::Style& style = slot.look->style;
    return !style.wordWrap && style.horizontal != HAlign::Fill && style.horizontal != HAlign::Justify &&
           !slot.cell->value.isNumber();
}

void SheetPainter::paintFills(QPainter& p) const {
    for (const Row& row : rows_) {
        for (int i = row.firstSlot; i < row.firstSlot + row.slotCount; ++i) {
            const Slot& s = slots_[i];
            if (s.offscreen || s.merged || s.look->fill.style() == Qt::NoBrush) continue;
            const QRect r(s.left, row.line->start, s.width, row.line->size);
            // A patterned brush leaves gaps, so its background colour goes down first; in the
            // other order it would hide the pattern.
            if (s.look->fillBackground.isValid()) p.fillRect(r, s.look->fillBackground);
            p.fillRect(r, s.look->fill);
        }
    }
}

// A cell's grid lines are the last pixels inside its right and bottom edges, which is why texts
// and their clips stop one pixel short. The lines are collected first and drawn in one call.
void SheetPainter::paintGrid(QPainter& p) const {
    QVarLengthArray<QLine, 1024> lines;
    std::vector<bool> crossed;
    const int left = layout_.rowHeaderWidth();
    const int right = layout_.columns().empty() ? left : layout_.columns().back().end() - 1;
    for (const Row& row : rows_) {
        const int y = row.line->end() - 1;
        lines.append(QLine(left, y, right, y));
        // A vertical line is left out where a text runs across it.
        const Slot* s = slots_.data() + row.firstSlot;
        crossed.assign(static_cast<std::size_t>(row.slotCount), false);
        // Slot j owns the line at its right, so the last slot of a span keeps its own: a text over
        // slots 1 to 3 removes the lines of 1 and 2.
        for (int i = 0; i < row.slotCount; ++i)
            if (s[i].cell && !s[i].text.text.isEmpty())
                for (int j = s[i].spanFirst; j < s[i].spanLast; ++j) crossed[j] = true;
        for (int i = 0; i < row.slotCount; ++i) {
            if (s[i].offscreen || crossed[i]) continue;
            const int x = s[i].left + s[i].width - 1;
            lines.append(QLine(x, row.line->start, x, y));
        }
    }
    p.setPen(colors_.grid);
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
    // When all frozen columns are hidden, scrolledLeft equals the header width and no edge is
    // drawn.
    if (layout_.frozenColumnCount() > 0 && layout_.scrolledLeft() > left) {
        p.setPen(colors_.frozenEdge);
        const int x = layout_.scrolledLeft() - 1;
        p.drawLine(x, layout_.columnHeaderHeight(), x, layout_.viewport().height());
    }
}

// Left and top borders are moved one pixel out, onto the grid line of the neighbour before, so
// that they coincide with that neighbour's right or bottom border: a cell at x 104, 64 wide, draws
// at 103 and 167.
void paintCellBorders(QPainter& p, const engine::Book& book, const engine::Borders& borders, const QRect& r) {
    struct Edge {
        const engine::BorderEdge& edge;
        QLine line;
    };
    const int x0 = r.left() - 1, y0 = r.top() - 1, x1 = r.right(), y1 = r.bottom();
    const std::array<Edge, 4> edges = {{{borders.left, QLine(x0, y0, x0, y1)},
                                        {borders.top, QLine(x0, y0, x1, y0)},
                                        {borders.right, QLine(x1, y0, x1, y1)},
                                        {borders.bottom, QLine(x0, y1, x1, y1)}}};
    for (const Edge& e : edges) {
        if (e.edge.line == BorderLine::None) continue;
        const BorderPen pen = borderPen(e.edge.line);
        p.setPen(
            QPen(CellLookCache::color(book, e.edge.color, Qt::black), pen.width, pen.style, Qt::SquareCap));
        p.drawLine(e.line);
    }
}

// Where two neighbours style the same shared edge, the one drawn later, to the right or below,
// shows on top.
void SheetPainter::paintBorders(QPainter& p) const {
    for (const Row& row : rows_) {
        for (int i = row.firstSlot; i < row.firstSlot + row.slotCount; ++i) {
            const Slot& s = slots_[i];
            if (s.offscreen || s.merged || !s.look->hasBorders) continue;
            paintCellBorders(p, sheet_.book(), s.look->style.borders,
                             QRect(s.left, row.line->start, s.width, row.line->size));
        }
    }
}

void SheetPainter::paintText(QPainter& p, const Slot& s, const QRect& cellRect, const QRect& clip) const {
    const engine::Style& style = s.look->style;
    p.setFont(s.look->font);
    p.setPen(s.text.paletteColor >= 0 ? QColor::fromRgba(sheet_.book().palette().color(s.text.paletteColor))
                                      : s.look->textColor);
    const QRect inner = cellRect.adjusted(kPadding, 1, -kPadding, -1);
    // Text that stays inside its cell is drawn without the cost of a clip. Measuring a single copy
    // is enough for Fill too, as the repeats of a text that fits do not exceed the room.
    const bool fits = s.textWidth <= inner.width() && s.look->metrics.height() <= cellRect.height() &&
                      clip.contains(cellRect);
    if (style.wordWrap || style.horizontal == HAlign::Justify) {
        p.save();
        p.setClipRect(clip.intersected(cellRect), Qt::IntersectClip);
        p.drawText(inner, static_cast<int>(s.align | verticalAlignment(style.vertical)) | Qt::TextWordWrap,
                   s.text.text);
        p.restore();
        return;
    }
    QString text = s.text.text;
    int width = s.textWidth;
    if (style.horizontal == HAlign::Fill && width > 0) {
        // Fill repeats the text as often as it fits whole.
        const int times = std::max(1, inner.width() / width);
        text = text.repeated(times);
        width *= times;
    }
    // For centred text wider than the cell the offset is negative, so it sticks out evenly on both
    // sides: room 59 and width 99 give -20. The +1 makes up for QRect::right being the last pixel
    // inside.
    int x;
    if (s.align == Qt::AlignRight)
        x = inner.right() + 1 - width;
    else if (s.align == Qt::AlignHCenter)
        x = inner.left() + (inner.width() - width) / 2;
    else
        x = inner.left();
    // drawText with a point takes the baseline, so the ascent or descent is worked in by hand.
    const QFontMetrics& m = s.look->metrics;
    int baseline;
    switch (verticalAlignment(style.vertical)) {
        case Qt::AlignTop:
            baseline = inner.top() + m.ascent();
            break;
        case Qt::AlignVCenter:
            baseline = inner.top() + (inner.height() - m.height()) / 2 + m.ascent();
            break;
        default:
            baseline = inner.bottom() - m.descent();
            break;
    }
    if (fits) {
        p.drawText(QPoint(x, baseline), text);
        return;
    }
    p.save();
    p.setClipRect(clip, Qt::IntersectClip);
    p.drawText(QPoint(x, baseline), text);
    p.restore();
}

void SheetPainter::paintTexts(QPainter& p) const {
    for (const Row& row : rows_) {
        const Slot* s = slots_.data() + row.firstSlot;
        for (int i = 0; i < row.slotCount; ++i) {
            if (!s[i].cell || s[i].merged || s[i].text.text.isEmpty()) continue;
            // Cell and clip both leave out the grid line. The clip covers the whole span; its -2
            // is one for the grid line and one for QRect's inclusive corners, so a slot at 104
            // with width 64 ends at 166.
            const QRect cell(s[i].left, row.line->start, s[i].width - 1, row.line->size - 1);
            const Slot& first = s[s[i].spanFirst];
            const Slot& last = s[s[i].spanLast];
            QRect clip(QPoint(first.left, row.line->start),
                       QPoint(last.left + last.width - 2, row.line->end() - 2));
            clip = clip.intersected(regionFor(s[i].col));
            paintText(p, s[i], cell, clip);
        }
    }
}

// Draws each merged area as one big cell styled by its top left cell. The text is placed in the
// full rectangle, even where part of it is scrolled away, and the region clip keeps that part off
// the frozen columns.
void SheetPainter::paintMerges(QPainter& p) const {
    for (const Area& m : merges_) {
        const QRect rect = layout_.areaRect(m);
        const QRect clip = regionFor(m.left).intersected(rect.adjusted(0, 0, -1, -1));
        p.save();
        p.setClipRect(regionFor(m.left), Qt::IntersectClip);
        // The slot is filled by hand, since fillSlot would flag this cell as merged and leave its
        // text out.
        Slot s;
        s.col = m.left;
        s.left = rect.left();
        s.width = rect.width();
        s.cell = sheet_.cell(m.top, m.left);
        s.look = &looks_.look(sheet_.book(), s.cell ? s.cell->style : 0);
        const QRect inside = rect.adjusted(0, 0, -1, -1);
        // Wipes the grid lines drawn across the area; its outer right and bottom lines are drawn
        // again below.
        p.fillRect(inside, colors_.background);
        if (s.look->fill.style() != Qt::NoBrush) {
            if (s.look->fillBackground.isValid()) p.fillRect(inside, s.look->fillBackground);
            p.fillRect(inside, s.look->fill);
        }
        p.setPen(colors_.grid);
        p.drawLine(rect.topRight(), rect.bottomRight());
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (s.cell && !s.cell->value.isEmpty()) {
            s.text = displayText(s.cell->value, *s.look->format);
            s.align = horizontalAlignment(s.look->style.horizontal, s.cell->value);
            s.textWidth = s.look->metrics.horizontalAdvance(s.text.text);
            paintText(p, s, inside, clip);
        }
        if (s.look->hasBorders) paintCellBorders(p, sheet_.book(), s.look->style.borders, rect);
        p.restore();
    }
}

void SheetPainter::paintHeaders(QPainter& p) const {
    const int hh = layout_.columnHeaderHeight();
    const int rw = layout_.rowHeaderWidth();
    const Area sel = selection_.selection;
    // Whole columns are told by the rows they span, from 0 to the last, and whole rows by their
    // columns; their headers get a darker shade than those merely crossed by a selection.
    const bool wholeColumns = sel.top == 0 && sel.bottom >= engine::kMaxRows - 1;
    const bool wholeRows = sel.left == 0 && sel.right >= engine::kMaxColumns - 1;
    p.setFont(headerFont_);
    auto paintBrick = [&](const QRect& r, const QString& text, bool selected, bool whole,
                          Qt::Edge accentEdge) {
        if (selected) {
            p.fillRect(r, whole ? colors_.headerSelected.darker(108) : colors_.headerSelected);
        } else {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, colors_.headerTop);
            g.setColorAt(1, colors_.headerBottom);
            p.fillRect(r, g);
        }
        p.setPen(colors_.headerBorder);
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        if (selected) {
            p.setPen(QPen(colors_.accent, 2));
            if (accentEdge == Qt::BottomEdge)
                p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            else
                p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        }
        p.setPen(selected ? colors_.headerSelectedText : colors_.headerText);
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignCenter, text);
    };
    const bool show = selection_.visible;
    if (hh > 0) {
        p.save();
        p.setClipRect(QRect(rw, 0, layout_.viewport().width() - rw, hh));
        for (const LineSpan& c : layout_.columns()) {
            QString text = engine::columnLetters(c.index);
            // The hook is handed the default text, and is called only when both the pointer and
            // the function behind it are set.
            if (headerText_ && *headerText_) (*headerText_)(Qt::Horizontal, c.index, text);
            const bool selected = show && c.index >= sel.left && c.index <= sel.right;
            paintBrick(QRect(c.start, 0, c.size, hh), text, selected, selected && wholeColumns,
                       Qt::BottomEdge);
        }
        p.restore();
    }
    if (rw > 0) {
        p.save();
        p.setClipRect(QRect(0, hh, rw, layout_.viewport().height() - hh));
        for (const LineSpan& r : layout_.rows()) {
            QString text = QString::number(r.index + 1);
            if (headerText_ && *headerText_) (*headerText_)(Qt::Vertical, r.index, text);
            const bool selected = show && r.index >= sel.top && r.index <= sel.bottom;
            paintBrick(QRect(0, r.start, rw, r.size), text, selected, selected && wholeRows, Qt::RightEdge);
        }
        p.restore();
    }
    if (rw > 0 && hh > 0) paintBrick(QRect(0, 0, rw, hh), QString(), false, false, Qt::BottomEdge);
}

void SheetPainter::paintSelection(QPainter& p) const {
    const Area& sel = selection_.selection;
    const engine::CellPos& active = selection_.activeCell;
    const Area* activeMerge = sheet_.mergedAreaAt(active.row, active.col);
    const Area activeArea = activeMerge ? *activeMerge : Area::cell(active.row, active.col);
    // Areas that contain each other are equal: then only the active frame is drawn, with no fill
    // or thin frame.
    const bool single = sel.contains(activeArea) && activeArea.contains(sel);
    auto paintArea = [&](const Area& area, auto&& body) {
        const QRect r = layout_.areaRect(area);
        if (r.isEmpty()) return;
        p.save();
        // The extra pixel at the left and top lets the frame of the first row or column lie on the
        // header's border line.
        p.setClipRect(regionFor(area.left).adjusted(-1, -1, 0, 0));
        body(r);
        p.restore();
    };
    if (!single) {
        paintArea(sel, [&](const QRect& r) {
            // The active cell is cut out of the fill, so it keeps its own background.
            QRegion region(r);
            const QRect a = layout_.areaRect(activeArea);
            if (!a.isEmpty()) region -= QRegion(a);
            p.setClipRegion(region, Qt::IntersectClip);
            p.fillRect(r, colors_.selectionFill);
        });
        paintArea(sel, [&](const QRect& r) {
            p.setPen(QPen(colors_.selectionFrame, 1));
            p.setBrush(Qt::NoBrush);
            // All sides shift by -1 because drawRect with a 1 pixel pen covers one pixel more than
            // the width: an area at 104, 64 wide, gets its lines at 103 and 167, on the grid
            // lines.
            p.drawRect(r.adjusted(-1, -1, -1, -1));
        });
    }
    paintArea(activeArea, [&](const QRect& r) {
        p.setPen(QPen(colors_.selectionFrame, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        // For an area at 104 the path runs at 103.5, the middle of grid pixel 103, so the thicker
        // frame is centred on the grid line.
        p.drawRect(QRectF(r).adjusted(-0.5, -0.5, -0.5, -0.5));
    });
}

}  // namespace tabulon::sheetview
