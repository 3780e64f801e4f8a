#pragma once

#include "engine/Area.h"
#include "engine/Cell.h"
#include "engine/LineShift.h"
#include "engine/SheetBlocks.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tabulon::engine {

class Book;

// What a view shows of a page and restores when the page is shown again.
struct ViewState {
    CellPos activeCell;
    Area selection;
    CellPos topLeft;
};

// One page of a book. Cells are kept column by column in blocks of rows, and only the blocks that
// hold cells exist: memory, scanning a column or a huge range cost what the used cells cost, not
// what the range or the sheet spans (a cell at the last row costs what one at the first does).
class Sheet {
public:
    static constexpr int kDefaultRowHeight = 17;
    static constexpr int kDefaultColumnWidth = 64;
    // Cells are stored in blocks of this many rows of one column.
    static constexpr int kBlockRows = CellBlock::kRows;

    Sheet(Book& book, int id, QString caption);
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    Book& book() const { return *book_; }
    int id() const { return id_; }
    const QString& caption() const { return caption_; }
    bool isVisible() const { return visible_; }

    // --- cells -----------------------------------------------------------------------------
    // The cell at a position, or nullptr where nothing was ever written. The pointer lasts until a
    // cell of the sheet is made or released (cells move as their neighbours come and go); a write
    // into a used cell that leaves it used keeps it.
    const Cell* cell(int row, int col) const;
    const Value& value(int row, int col) const;

    // Visits every used cell of the area, column by column and top to bottom inside a column, as
    // fn(int row, int col, const Cell&); fn must not change the sheet's cells.
    template <class F>
    void forEachCell(const Area& area, F&& fn) const;

    // A write that leaves the cell as it is (value, formula object and style) changes nothing: it
    // is neither recorded nor announced, so housekeeping passes keep the undo history.
    void setValue(int row, int col, Value value);
    // Replaces the cell's content by a formula; `cached` is its value until it is recalculated.
    void setFormula(int row, int col, std::shared_ptr<const Formula> formula, Value cached = {});
    void setStyle(int row, int col, std::uint32_t style);
    void setCell(int row, int col, Cell cell);
    // Stores a computed result without raising a change: for the recalculator only.
    void setCellValueOnly(int row, int col, Value value);
    void clearCell(int row, int col);
    void clearArea(const Area& area);

    // The used extent: grows on writes and whole-row/column inserts; deleting content does not
    // shrink it, operations that must shrink it say so.
    int rowCount() const { return rowCount_; }
    int columnCount() const { return columnCount_; }
    void setExtent(int rows, int columns);
    // The area of used cells (empty when the sheet has none).
    int usedCellCount() const { return usedCells_; }

    // --- geometry (pixels) ---------------------------------------------------------------
    int columnWidth(int col) const;
    void setColumnWidth(int col, int width);
    bool isColumnWidthSet(int col) const;
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    bool isRowHeightSet(int row) const;
    bool isColumnHidden(int col) const;
    void setColumnHidden(int col, bool hidden);
    bool isRowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    // The number of leading columns that stay in place while the view scrolls.
    int frozenColumns() const { return frozenColumns_; }
    void setFrozenColumns(int count);
    // The highest row or column with a geometry entry + 1, for writers that walk them.
    int rowInfoCount() const { return static_cast<int>(rows_.size()); }
    int columnInfoCount() const { return static_cast<int>(columns_.size()); }

    const std::vector<Area>& mergedAreas() const { return merged_; }
    void addMergedArea(const Area& area);  // refuses one that overlaps an existing merge
    void removeMergedArea(const Area& area);
    // The merged area that covers the cell, or nullptr.
    const Area* mergedAreaAt(int row, int col) const;

    // --- whole lines (for the structure operations, which also rewrite references and undo) ---
    struct LinesSnapshot;
    // Renumbers whole rows or columns: cells, sizes and hidden flags travel with their lines,
    // merges grow, shrink or follow like ranges, the extent grows on inserts. Records no undo and
    // tells nobody. Throws EngineError, changing nothing, for lines off the sheet and for an
    // insert that would push used cells or merges off its end.
    LinesSnapshot shiftLines(const LineShift& shift);
    // Puts back exactly what `shiftLines(shift)` changed.
    void unshiftLines(const LineShift& shift, LinesSnapshot snapshot);
    // Puts another formula into a formula cell and answers the one it held; records no undo and
    // tells nobody: for rewriting references.
    std::shared_ptr<const Formula> exchangeFormula(int row, int col, std::shared_ptr<const Formula> formula);

    ViewState& view() { return view_; }
    const ViewState& view() const { return view_; }

private:
    friend class Book;
    using Column = BlockIndex<CellBlock>;
    struct LineInfo {
        int size = -1;  // -1: the default
        bool hidden = false;
    };

    Cell& slot(int row, int col);  // the cell, made (with its block) where there is none
    // Whether same(cell) holds for a cell inside the extent (a blank one where none is used).
    template <class Same>
    bool keeps(int row, int col, Same same) const;
    // Changes the cell through fn(Cell&); a cell left blank is released.
    template <class F>
    void update(int row, int col, F&& change);
    Cell takeCell(int row, int col);  // the cell must be used
    void grow(int row, int col);
    bool recording() const;
    void recordCell(int row, int col);
    template <class T, class Get, class Set>
    void recordState(Get get, Set set);
    void changed(const Area& area);
    static void checkPos(int row, int col);
    LineInfo& rowInfo(int row);  // records the line's state for undo first
    LineInfo& columnInfo(int col);
    LineInfo& rowInfoSlot(int row);
    LineInfo& columnInfoSlot(int col);
    void recordExtent();
    void recordLayout();
    void checkShift(const LineShift& shift) const;
    void shiftRowsOfColumn(int col, const LineShift& shift, LinesSnapshot& snapshot);
    void shiftMergedAreas(const LineShift& shift);
    void shiftExtent(const LineShift& shift);

    Book* book_;
    int id_;
    QString caption_;
    bool visible_ = true;
    std::vector<Column> cells_;
    int usedCells_ = 0;
    int rowCount_ = 0;
    int columnCount_ = 0;
    std::vector<LineInfo> rows_;
    std::vector<LineInfo> columns_;
    int frozenColumns_ = 0;
    std::vector<Area> merged_;
    ViewState view_;
};

// What shifting lines took out of a sheet or replaced, to put it back exactly.
struct Sheet::LinesSnapshot {
    std::vector<std::pair<CellPos, Cell>> cells;
    std::vector<std::pair<int, LineInfo>> lines;
    std::vector<Area> merged;
    int rowCount = 0;
    int columnCount = 0;
};

template <class F>
void Sheet::forEachCell(const Area& area, F&& fn) const {
    const int lastCol = std::min<int>(area.right, static_cast<int>(cells_.size()) - 1);
    const int top = std::max(area.top, 0);
    const int bottom = std::min(area.bottom, kMaxRows - 1);
    if (top > bottom) return;
    for (int col = std::max(area.left, 0); col <= lastCol; ++col) {
        const Column& blocks = cells_[col];
        for (auto it = blocks.from(top / kBlockRows); it != blocks.end() && it->number <= bottom / kBlockRows;
             ++it) {
            const int base = it->number * kBlockRows;
            it->block.forEach(std::max(top, base) - base, std::min(bottom, base + kBlockRows - 1) - base,
                              [&](int offset, const Cell& cell) { fn(base + offset, col, cell); });
        }
    }
}

}  // namespace tabulon::engine
