#include "engine/Sheet.h"

#include "engine/Book.h"
#include "engine/EngineError.h"

namespace tabulon::engine {

namespace {
const Value kEmptyValue;
}

Sheet::Sheet(Book& book, int id, QString caption) : book_(&book), id_(id), caption_(std::move(caption)) {}

void Sheet::checkPos(int row, int col) {
    if (!isValidPos(row, col))
        throw EngineError(
            QStringLiteral("Ячейка вне листа: строка %1, столбец %2").arg(row + 1).arg(col + 1));
}

const Cell* Sheet::cell(int row, int col) const {
    if (col < 0 || col >= static_cast<int>(cells_.size()) || row < 0) return nullptr;
    const auto& blocks = cells_[col].blocks;
    const std::size_t b = static_cast<std::size_t>(row / kBlockRows);
    if (b >= blocks.size() || !blocks[b]) return nullptr;
    const Block& block = *blocks[b];
    const int offset = row % kBlockRows;
    return (block.used[offset / 64] >> (offset % 64)) & 1 ? &block.cells[offset] : nullptr;
}

const Value& Sheet::value(int row, int col) const {
    const Cell* c = cell(row, col);
    return c ? c->value : kEmptyValue;
}

Cell& Sheet::slot(int row, int col) {
    checkPos(row, col);
    if (col >= static_cast<int>(cells_.size())) cells_.resize(col + 1);
    auto& blocks = cells_[col].blocks;
    const std::size_t b = static_cast<std::size_t>(row / kBlockRows);
    if (b >= blocks.size()) blocks.resize(b + 1);
    if (!blocks[b]) blocks[b] = std::make_unique<Block>();
    Block& block = *blocks[b];
    const int offset = row % kBlockRows;
    markUsed(row, col, block, offset);
    return block.cells[offset];
}

void Sheet::markUsed(int row, int col, Block& block, int offset) {
    std::uint64_t& word = block.used[offset / 64];
    const std::uint64_t bit = 1ULL << (offset % 64);
    if (!(word & bit)) {
        word |= bit;
        ++block.count;
        ++usedCells_;
    }
    grow(row, col);
}

void Sheet::releaseIfBlank(int row, int col) {
    auto& blocks = cells_[col].blocks;
    const std::size_t b = static_cast<std::size_t>(row / kBlockRows);
    Block& block = *blocks[b];
    const int offset = row % kBlockRows;
    Cell& c = block.cells[offset];
    if (!c.isBlank()) return;
    c = Cell{};
    block.used[offset / 64] &= ~(1ULL << (offset % 64));
    --usedCells_;
    if (--block.count == 0) blocks[b].reset();
}

void Sheet::grow(int row, int col) {
    rowCount_ = std::max(rowCount_, row + 1);
    columnCount_ = std::max(columnCount_, col + 1);
}

void Sheet::changed(const Area& area) {
    book_->notifyCellsChanged(*this, area);
}

void Sheet::setValue(int row, int col, Value value) {
    Cell& c = slot(row, col);
    c.value = std::move(value);
    c.formula.reset();
    releaseIfBlank(row, col);
    changed(Area::cell(row, col));
}

void Sheet::setFormula(int row, int col, std::shared_ptr<const Formula> formula, Value cached) {
    Cell& c = slot(row, col);
    c.formula = std::move(formula);
    c.value = std::move(cached);
    releaseIfBlank(row, col);
    changed(Area::cell(row, col));
}

void Sheet::setStyle(int row, int col, std::uint32_t style) {
    Cell& c = slot(row, col);
    c.style = style;
    releaseIfBlank(row, col);
    changed(Area::cell(row, col));
}

void Sheet::setCell(int row, int col, Cell cell) {
    slot(row, col) = std::move(cell);
    releaseIfBlank(row, col);
    changed(Area::cell(row, col));
}

void Sheet::setCellValueOnly(int row, int col, Value value) {
    Cell& c = slot(row, col);
    c.value = std::move(value);
    releaseIfBlank(row, col);
}

void Sheet::clearCell(int row, int col) {
    if (!cell(row, col)) return;
    setCell(row, col, Cell{});
}

void Sheet::clearArea(const Area& area) {
    std::vector<CellPos> used;
    forEachCell(area, [&](int row, int col, const Cell&) { used.push_back({row, col}); });
    if (used.empty()) return;
    for (const CellPos& p : used) {
        Cell& c = slot(p.row, p.col);
        c = Cell{};
        releaseIfBlank(p.row, p.col);
    }
    changed(area);
}

void Sheet::setExtent(int rows, int columns) {
    rowCount_ = std::clamp(rows, 0, kMaxRows);
    columnCount_ = std::clamp(columns, 0, kMaxColumns);
}

Sheet::LineInfo& Sheet::rowInfo(int row) {
    checkPos(row, 0);
    if (row >= static_cast<int>(rows_.size())) rows_.resize(row + 1);
    return rows_[row];
}

Sheet::LineInfo& Sheet::columnInfo(int col) {
    checkPos(0, col);
    if (col >= static_cast<int>(columns_.size())) columns_.resize(col + 1);
    return columns_[col];
}

int Sheet::columnWidth(int col) const {
    if (col < 0 || col >= static_cast<int>(columns_.size()) || columns_[col].size < 0)
        return kDefaultColumnWidth;
    return columns_[col].size;
}

bool Sheet::isColumnWidthSet(int col) const {
    return col >= 0 && col < static_cast<int>(columns_.size()) && columns_[col].size >= 0;
}

void Sheet::setColumnWidth(int col, int width) {
    columnInfo(col).size = std::max(width, 0);
    book_->notifyLayoutChanged(*this);
}

int Sheet::rowHeight(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || rows_[row].size < 0) return kDefaultRowHeight;
    return rows_[row].size;
}

bool Sheet::isRowHeightSet(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[row].size >= 0;
}

void Sheet::setRowHeight(int row, int height) {
    rowInfo(row).size = std::max(height, 0);
    book_->notifyLayoutChanged(*this);
}

bool Sheet::isColumnHidden(int col) const {
    return col >= 0 && col < static_cast<int>(columns_.size()) && columns_[col].hidden;
}

void Sheet::setColumnHidden(int col, bool hidden) {
    columnInfo(col).hidden = hidden;
    book_->notifyLayoutChanged(*this);
}

bool Sheet::isRowHidden(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[row].hidden;
}

void Sheet::setRowHidden(int row, bool hidden) {
    rowInfo(row).hidden = hidden;
    book_->notifyLayoutChanged(*this);
}

void Sheet::setFrozenColumns(int count) {
    frozenColumns_ = std::clamp(count, 0, kMaxColumns);
    book_->notifyLayoutChanged(*this);
}

void Sheet::addMergedArea(const Area& area) {
    if (!area.isValid() || area.bottom >= kMaxRows || area.right >= kMaxColumns)
        throw EngineError(QStringLiteral("Недопустимая область объединения"));
    if (area.rowCount() == 1 && area.columnCount() == 1) return;
    for (const Area& m : merged_)
        if (m.intersects(area)) throw EngineError(QStringLiteral("Области объединения пересекаются"));
    merged_.push_back(area);
    grow(area.bottom, area.right);
    book_->notifyLayoutChanged(*this);
}

void Sheet::removeMergedArea(const Area& area) {
    std::erase(merged_, area);
    book_->notifyLayoutChanged(*this);
}

const Area* Sheet::mergedAreaAt(int row, int col) const {
    for (const Area& m : merged_)
        if (m.contains(row, col)) return &m;
    return nullptr;
}

}  // namespace tabulon::engine
