#pragma once

#include "engine/Area.h"
#include "sheetview/CellText.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <vector>

class QPainter;

namespace tabulon::engine {
struct Borders;
class Book;
struct Cell;
struct Style;
class Sheet;
}  // namespace tabulon::engine

namespace tabulon::sheetview {

class CellLookCache;
class SheetLayout;
struct CellLook;
struct LineSpan;

struct SheetColors {
    QColor background{0xFF, 0xFF, 0xFF};
    QColor grid{0xD9, 0xDC, 0xE1};
    QColor frozenEdge{0x9A, 0xA0, 0xA8};
    QColor headerTop{0xF9, 0xFA, 0xFB};
    QColor headerBottom{0xEB, 0xED, 0xF0};
    QColor headerBorder{0xC3, 0xC7, 0xCD};
    QColor headerText{0x30, 0x33, 0x38};
    QColor headerSelected{0xD2, 0xDE, 0xEE};
    QColor headerSelectedText{0x10, 0x3A, 0x78};
    QColor accent{0x1F, 0x5F, 0xBF};
    // The frame round the selection and the active cell.
    QColor selectionFrame{0x1F, 0x5F, 0xBF};
    QColor selectionFill{0x1F, 0x6F, 0xD6, 0x30};
};

// Lets the owner of a view change the text of a header: an index of a row or column, the text
// that the view would show, to be changed in place.
using HeaderTextHook = std::function<void(Qt::Orientation orientation, int index, QString& text)>;

struct SelectionState {
    engine::Area selection;
    engine::CellPos activeCell;
    bool visible = true;
};

// Paints what a layout shows of a sheet: fills, grid, borders, texts (clipped or overflowing into
// empty neighbours as the common spreadsheet programs do), merged areas, headers and selection.
// It touches only the visible cells.
// Paints a cell's borders around `rect` as the sheet does (format previews use it too).
void paintCellBorders(QPainter& p, const engine::Book& book, const engine::Borders& borders,
                      const QRect& rect);

class SheetPainter {
public:
    SheetPainter(const engine::Sheet& sheet, const SheetLayout& layout, CellLookCache& looks,
                 const SheetColors& colors, const QFont& headerFont);

    void setHeaderText(const HeaderTextHook* hook) { headerText_ = hook; }
    void setSelection(const SelectionState& state) { selection_ = state; }
    void paint(QPainter& painter);

private:
    // A visible cell of the grid as the passes below need it. A leading slot of a row may stand
    // for a cell scrolled out on the left whose text reaches into the view.
    struct Slot {
        int col = 0;
        int left = 0;
        int width = 0;
        const engine::Cell* cell = nullptr;
        const CellLook* look = nullptr;
        CellText text;
        int textWidth = 0;
        Qt::Alignment align;
        bool merged = false;
        bool offscreen = false;
        // The run of slots that the text may use, as indexes into the row's slots.
        int spanFirst = 0;
        int spanLast = 0;
    };
    struct Row {
        const LineSpan* line = nullptr;
        int firstSlot = 0;
        int slotCount = 0;
    };

    void collect();
    void collectRow(const LineSpan& row);
    void leadInSlot(const LineSpan& row, std::size_t scrolledSlot);
    void fillSlot(Slot& slot, int row) const;
    void layOutOverflow(Row& row);
    static bool overflows(const Slot& slot);
    void paintFills(QPainter& p) const;
    void paintGrid(QPainter& p) const;
    void paintBorders(QPainter& p) const;
    void paintTexts(QPainter& p) const;
    void paintText(QPainter& p, const Slot& slot, const QRect& cellRect, const QRect& clip) const;
    void paintMerges(QPainter& p) const;
    void paintHeaders(QPainter& p) const;
    void paintSelection(QPainter& p) const;
    QRect regionFor(int col) const;  // the frozen or the scrolled part of the cell area
    bool isEmptyAt(int row, int col) const;

    const engine::Sheet& sheet_;
    const SheetLayout& layout_;
    CellLookCache& looks_;
    const SheetColors& colors_;
    QFont headerFont_;
    const HeaderTextHook* headerText_ = nullptr;
    SelectionState selection_;
    std::vector<engine::Area> merges_;  // merged areas that touch the view
    std::vector<Slot> slots_;
    std::vector<Row> rows_;
};

}  // namespace tabulon::sheetview
