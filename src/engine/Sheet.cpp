#include "engine/Sheet.h"

#include "engine/Book.h"
#include "engine/EngineError.h"

namespace tabulon::engine {

namespace {
const Value kEmptyValue;
const Cell kBlankCell;

// Swaps a piece of a page's state with the kept one; the page is found again by its id, so a
// change outlives a page that was removed and is then simply skipped.
template <class T, class Get, class Set>
class SheetStateChange : public Change {
public:
    SheetStateChange(int sheetId, T kept, Get get, Set set)
        : sheetId_(sheetId), kept_(std::move(kept)), get_(get), set_(set) {}
    void toggle(Book& book) override {
        Sheet* sheet = book.sheetById(sheetId_);
        if (!sheet) return;
        T current = get_(*sheet);
        set_(*sheet, std::move(kept_));
        kept_ = std::move(current);
    }
    Reach reach() const override { return Reach::page(sheetId_); }

private:
    int sheetId_;
    T kept_;
    Get get_;
    Set set_;
};
}  // namespace

bool Sheet::recording() const {
    return book_->history().isRecording();
}

template <class T, class Get, class Set>
void Sheet::recordState(Get get, Set set) {
    if (recording())
        book_->history().record(std::make_unique<SheetStateChange<T, Get, Set>>(id_, get(*this), get, set));
}

void Sheet::recordCell(int row, int col) {
    if (!recording()) return book_->history().unrecordedChange(id_);
    // The extent first: undo runs backwards, so the restored cell cannot leave the extent grown.
    if (row >= rowCount_ || col >= columnCount_) recordExtent();
    recordState<Cell>(
        [row, col](const Sheet& s) {
            const Cell* c = s.cell(row, col);
            return c ? *c : Cell{};
        },
        [row, col](Sheet& s, Cell c) { s.setCell(row, col, std::move(c)); });
}

Sheet::Sheet(Book& book, int id, QString caption) : book_(&book), id_(id), caption_(std::move(caption)) {}

void Sheet::checkPos(int row, int col) {
    if (!isValidPos(row, col))
        throw EngineError(QStringLiteral("Ячейка вне листа: строка %1, столбец %2")
                              .arg(qint64(row) + 1)
                              .arg(qint64(col) + 1));
}

const Cell* Sheet::cell(int row, int col) const {
    if (col < 0 || col >= static_cast<int>(cells_.size()) || row < 0) return nullptr;
    const CellBlock* block = cells_[col].find(row / kBlockRows);
    return block ? block->find(row % kBlockRows) : nullptr;
}

const Value& Sheet::value(int row, int col) const {
    const Cell* c = cell(row, col);
    return c ? c->value : kEmptyValue;
}

Cell& Sheet::slot(int row, int col) {
    checkPos(row, col);
    if (col >= static_cast<int>(cells_.size())) cells_.resize(col + 1);
    CellBlock& block = cells_[col].obtain(row / kBlockRows);
    const int before = block.count();
    Cell& c = block.obtain(row % kBlockRows);
    usedCells_ += block.count() - before;
    grow(row, col);
    return c;
}

template <class F>
void Sheet::update(int row, int col, F&& change) {
    Cell& c = slot(row, col);
    change(c);
    if (c.isBlank()) takeCell(row, col);
}

void Sheet::grow(int row, int col) {
    rowCount_ = std::max(rowCount_, row + 1);
    columnCount_ = std::max(columnCount_, col + 1);
}

void Sheet::changed(const Area& area) {
    book_->notifyCellsChanged(*this, area);
}

template <class Same>
bool Sheet::keeps(int row, int col, Same same) const {
    // Outside the extent even a blank write is a change: it grows the extent.
    if (row < 0 || col < 0 || row >= rowCount_ || col >= columnCount_) return false;
    const Cell* c = cell(row, col);
    return same(c ? *c : kBlankCell);
}

void Sheet::setValue(int row, int col, Value value) {
    if (keeps(row, col, [&](const Cell& c) { return !c.formula && c.value == value; })) return;
    recordCell(row, col);
    update(row, col, [&](Cell& c) {
        c.value = std::move(value);
        c.formula.reset();
    });
    changed(Area::cell(row, col));
}

void Sheet::setFormula(int row, int col, std::shared_ptr<const Formula> formula, Value cached) {
    if (keeps(row, col, [&](const Cell& c) { return c.formula == formula && c.value == cached; })) return;
    recordCell(row, col);
    update(row, col, [&](Cell& c) {
        c.formula = std::move(formula);
        c.value = std::move(cached);
    });
    changed(Area::cell(row, col));
}

void Sheet::setStyle(int row, int col, std::uint32_t style) {
    if (keeps(row, col, [&](const Cell& c) { return c.style == style; })) return;
    recordCell(row, col);
    update(row, col, [&](Cell& c) { c.style = style; });
    changed(Area::cell(row, col));
}

void Sheet::setCell(int row, int col, Cell cell) {
    if (keeps(row, col, [&](const Cell& c) {
            return c.style == cell.style && c.formula == cell.formula && c.value == cell.value;
        }))
        return;
    recordCell(row, col);
    update(row, col, [&](Cell& c) { c = std::move(cell); });
    changed(Area::cell(row, col));
}

void Sheet::setCellValueOnly(int row, int col, Value value) {
    update(row, col, [&](Cell& c) { c.value = std::move(value); });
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
        recordCell(p.row, p.col);
        takeCell(p.row, p.col);
    }
    changed(area);
}

void Sheet::recordExtent() {
    recordState<std::pair<int, int>>([](const Sheet& s) { return std::pair(s.rowCount_, s.columnCount_); },
                                     [](Sheet& s, std::pair<int, int> e) {
                                         s.rowCount_ = e.first;
                                         s.columnCount_ = e.second;
                                     });
}

void Sheet::setExtent(int rows, int columns) {
    recordExtent();
    rowCount_ = std::clamp(rows, 0, kMaxRows);
    columnCount_ = std::clamp(columns, 0, kMaxColumns);
}

Sheet::LineInfo& Sheet::rowInfo(int row) {
    checkPos(row, 0);
    recordState<LineInfo>(
        [row](const Sheet& s) { return row < s.rowInfoCount() ? s.rows_[row] : LineInfo{}; },
        [row](Sheet& s, LineInfo info) {
            s.rowInfoSlot(row) = info;
            s.book_->notifyLayoutChanged(s);
        });
    return rowInfoSlot(row);
}

Sheet::LineInfo& Sheet::rowInfoSlot(int row) {
    if (row >= static_cast<int>(rows_.size())) rows_.resize(row + 1);
    return rows_[row];
}

Sheet::LineInfo& Sheet::columnInfo(int col) {
    checkPos(0, col);
    recordState<LineInfo>(
        [col](const Sheet& s) { return col < s.columnInfoCount() ? s.columns_[col] : LineInfo{}; },
        [col](Sheet& s, LineInfo info) {
            s.columnInfoSlot(col) = info;
            s.book_->notifyLayoutChanged(s);
        });
    return columnInfoSlot(col);
}

Sheet::LineInfo& Sheet::columnInfoSlot(int col) {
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

void Sheet::recordLayout() {
    recordState<std::pair<int, std::vector<Area>>>(
        [](const Sheet& s) { return std::pair(s.frozenColumns_, s.merged_); },
        [](Sheet& s, std::pair<int, std::vector<Area>> layout) {
            s.frozenColumns_ = layout.first;
            s.merged_ = std::move(layout.second);
            s.book_->notifyLayoutChanged(s);
        });
}

void Sheet::setFrozenColumns(int count) {
    recordLayout();
    frozenColumns_ = std::clamp(count, 0, kMaxColumns);
    book_->notifyLayoutChanged(*this);
}

void Sheet::addMergedArea(const Area& area) {
    if (!area.isValid() || area.bottom >= kMaxRows || area.right >= kMaxColumns)
        throw EngineError(QStringLiteral("Недопустимая область объединения"));
    if (area.rowCount() == 1 && area.columnCount() == 1) return;
    for (const Area& m : merged_)
        if (m.intersects(area)) throw EngineError(QStringLiteral("Области объединения пересекаются"));
    recordExtent();
    recordLayout();
    merged_.push_back(area);
    grow(area.bottom, area.right);
    book_->notifyLayoutChanged(*this);
}

void Sheet::removeMergedArea(const Area& area) {
    recordLayout();
    std::erase(merged_, area);
    book_->notifyLayoutChanged(*this);
}

const Area* Sheet::mergedAreaAt(int row, int col) const {
    for (const Area& m : merged_)
        if (m.contains(row, col)) return &m;
    return nullptr;
}

namespace {
// Takes the entries of the lines a shift touches out of a per-line vector and puts each at the
// line's new place; an entry whose line is removed or pushed off the sheet goes to `dropped`.
template <class T, class Dropped>
void remapLines(std::vector<T>& items, const LineShift& shift, Dropped dropped) {
    const auto [lo, hi] = shift.touched();
    const int size = static_cast<int>(items.size());
    if (lo >= size) return;
    std::vector<T> taken;
    taken.reserve(std::min(hi, size - 1) - lo + 1);
    for (int i = lo; i <= std::min(hi, size - 1); ++i) taken.push_back(std::exchange(items[i], T{}));
    const int limit = lineLimit(shift.axis);
    for (int i = 0; i < static_cast<int>(taken.size()); ++i) {
        const std::optional<int> to = shift.map(lo + i);
        if (!to || *to >= limit) {
            dropped(lo + i, std::move(taken[i]));
            continue;
        }
        if (*to >= static_cast<int>(items.size())) items.resize(*to + 1);
        items[*to] = std::move(taken[i]);
    }
}
}  // namespace

void Sheet::checkShift(const LineShift& shift) const {
    const int limit = lineLimit(shift.axis);
    const bool inside =
        shift.count >= 1 && shift.first >= 0 && shift.count <= limit - shift.first &&
        (shift.kind != LineShift::Kind::Move || (shift.to >= 0 && shift.count <= limit - shift.to));
    if (!inside) throw EngineError(QStringLiteral("Строки или столбцы за пределами листа"));
    if (shift.kind != LineShift::Kind::Insert) return;
    const Area pushedOff = linesArea(shift.axis, limit - shift.count, limit - 1);
    bool used =
        std::any_of(merged_.begin(), merged_.end(), [&](const Area& m) { return m.intersects(pushedOff); });
    forEachCell(pushedOff, [&](int, int, const Cell&) { used = true; });
    if (used)
        throw EngineError(QStringLiteral("Вставка невозможна: заполненные ячейки ушли бы за край листа"));
}

Cell Sheet::takeCell(int row, int col) {
    Column& blocks = cells_[col];
    CellBlock& block = *blocks.find(row / kBlockRows);
    Cell taken = block.take(row % kBlockRows);
    --usedCells_;
    if (block.count() == 0) blocks.erase(row / kBlockRows);
    return taken;
}

void Sheet::shiftRowsOfColumn(int col, const LineShift& shift, LinesSnapshot& snapshot) {
    const auto [lo, hi] = shift.touched();
    std::vector<int> rows;
    forEachCell(Area{lo, col, hi, col}, [&](int row, int, const Cell&) { rows.push_back(row); });
    // The lines a removal or move takes out are lifted first; the others then slide into free
    // places when taken in the direction they go.
    std::vector<std::pair<int, Cell>> lifted;
    std::vector<int> sliding;
    sliding.reserve(rows.size());
    for (int row : rows) {
        if (shift.kind != LineShift::Kind::Insert && row >= shift.first && row < shift.first + shift.count)
            lifted.emplace_back(row, takeCell(row, col));
        else
            sliding.push_back(row);
    }
    const auto slide = [&](int row) { slot(*shift.map(row), col) = takeCell(row, col); };
    const bool down = shift.kind == LineShift::Kind::Insert ||
                      (shift.kind == LineShift::Kind::Move && shift.to < shift.first);
    if (down)
        std::for_each(sliding.rbegin(), sliding.rend(), slide);
    else
        std::for_each(sliding.begin(), sliding.end(), slide);
    for (auto& [row, c] : lifted) {
        const std::optional<int> to = shift.map(row);
        if (to)
            slot(*to, col) = std::move(c);
        else
            snapshot.cells.push_back({{row, col}, std::move(c)});
    }
}

void Sheet::shiftMergedAreas(const LineShift& shift) {
    std::vector<Area> kept;
    for (Area m : merged_) {
        int& lo = shift.axis == Axis::Rows ? m.top : m.left;
        int& hi = shift.axis == Axis::Rows ? m.bottom : m.right;
        const auto span = shift.mapSpan(lo, hi);
        if (!span) continue;
        lo = span->first;
        hi = span->second;
        // A merge cut down to one cell is no merge; one that a moved block landed on loses.
        if (m.rowCount() == 1 && m.columnCount() == 1) continue;
        if (std::any_of(kept.begin(), kept.end(), [&](const Area& k) { return k.intersects(m); })) continue;
        kept.push_back(m);
    }
    merged_ = std::move(kept);
}

void Sheet::shiftExtent(const LineShift& shift) {
    int& extent = shift.axis == Axis::Rows ? rowCount_ : columnCount_;
    switch (shift.kind) {
        case LineShift::Kind::Insert:
            extent = std::min(lineLimit(shift.axis), std::max(extent, shift.first) + shift.count);
            break;
        case LineShift::Kind::Remove:
            if (shift.shrinkExtent) extent -= std::clamp(extent - shift.first, 0, shift.count);
            break;
        case LineShift::Kind::Move:
            if (shift.first < extent)
                extent = std::max(extent, shift.to + shift.count);
            else if (shift.to < extent)
                // Lines from past the used ones push the used lines after their new place outward.
                extent += shift.count;
            break;
    }
}

Sheet::LinesSnapshot Sheet::shiftLines(const LineShift& shift) {
    checkShift(shift);
    LinesSnapshot snapshot;
    snapshot.merged = merged_;
    snapshot.rowCount = rowCount_;
    snapshot.columnCount = columnCount_;
    auto keepLine = [&](int line, LineInfo info) {
        if (info.size >= 0 || info.hidden) snapshot.lines.emplace_back(line, info);
    };
    if (shift.axis == Axis::Rows) {
        for (int col = 0; col < static_cast<int>(cells_.size()); ++col)
            shiftRowsOfColumn(col, shift, snapshot);
        remapLines(rows_, shift, keepLine);
    } else {
        if (shift.kind == LineShift::Kind::Remove) {
            std::vector<CellPos> removed;
            forEachCell(linesArea(Axis::Columns, shift.first, shift.first + shift.count - 1),
                        [&](int row, int col, const Cell&) {
                            removed.push_back({row, col});
                        });
            for (const CellPos& p : removed) snapshot.cells.push_back({p, takeCell(p.row, p.col)});
        }
        remapLines(cells_, shift, [](int, Column) {});  // what is dropped is empty by now
        remapLines(columns_, shift, keepLine);
    }
    shiftMergedAreas(shift);
    // Cells sliding into their places grew the extent as writes do; the shift alone decides it.
    rowCount_ = snapshot.rowCount;
    columnCount_ = snapshot.columnCount;
    shiftExtent(shift);
    return snapshot;
}

void Sheet::unshiftLines(const LineShift& shift, LinesSnapshot snapshot) {
    shiftLines(shift.inverse());
    for (auto& [line, info] : snapshot.lines)
        (shift.axis == Axis::Rows ? rowInfoSlot(line) : columnInfoSlot(line)) = info;
    for (auto& [pos, c] : snapshot.cells) slot(pos.row, pos.col) = std::move(c);
    merged_ = std::move(snapshot.merged);
    rowCount_ = snapshot.rowCount;
    columnCount_ = snapshot.columnCount;
}

std::shared_ptr<const Formula> Sheet::exchangeFormula(int row, int col,
                                                      std::shared_ptr<const Formula> formula) {
    update(row, col, [&](Cell& c) { std::swap(c.formula, formula); });
    return formula;
}

}  // namespace tabulon::engine
