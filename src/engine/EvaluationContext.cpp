/*
 * Lets a formula see its surroundings with one cell changed, and evaluates formulas against that
 * view. A read tries the changed cell first, then the substitutes, then the base context, and a
 * scan of the base passes on values found the same way. evaluateWithCell builds such a view for a
 * single call, while arrayResult runs an array formula on the context as it is.
 */
#include "engine/EvaluationContext.h"

#include "engine/Evaluator.h"

#include <atomic>

namespace tabulon::engine {

void CellOverlay::substitute(int sheet, CellPos cell, Value value) {
    substitutes_[key(sheet, cell.row, cell.col)] = std::move(value);
}

const Value& CellOverlay::cellValue(int sheetId, int row, int col) const {
    if (sheetId == sheet_ && row == cell_.row && col == cell_.col) return value_;
    if (!substitutes_.empty()) {
        const auto it = substitutes_.find(key(sheetId, row, col));
        if (it != substitutes_.end()) return it->second;
    }
    return base_.cellValue(sheetId, row, col);
}

void CellOverlay::forEachValue(int sheetId, const Area& area, CellVisitor fn) const {
    // The changed cell may be empty in the base: it comes in its place of the column-by-column order.
    bool pending = sheetId == sheet_ && area.contains(cell_.row, cell_.col) && !value_.isEmpty();
    bool go = true;
    auto visit = [&](int row, int col, const Value&) {
        if (!go) return false;
        // The first base cell past the changed one triggers it: with (4, 1) changed and (2, 1) and
        // (7, 1) used in the base, it is passed on just before (7, 1).
        if (pending && (col > cell_.col || (col == cell_.col && row > cell_.row))) {
            pending = false;
            if (!(go = fn(cell_.row, cell_.col, value_))) return false;
        }
        // The base visits this cell itself, so cellValue supplies the new value below and it must
        // not be passed a second time.
        if (sheetId == sheet_ && row == cell_.row && col == cell_.col) pending = false;
        const Value& v = cellValue(sheetId, row, col);
        if (v.isEmpty()) return true;
        return go = fn(row, col, v);
    };
    base_.forEachValue(sheetId, area, visit);
    if (go && pending) fn(cell_.row, cell_.col, value_);
}

std::uint64_t EvaluationContext::valueStamp() const {
    // All contexts and threads draw on this one counter, so no two calls get the same stamp.
    static std::atomic<std::uint64_t> next{1ULL << 63};
    return next++;
}

std::shared_ptr<const ValueMatrix> EvaluationContext::arrayResult(int sheetId, CellPos anchor) const {
    const Formula* f = cellFormula(sheetId, anchor.row, anchor.col);
    if (!f || !f->isArrayFormula() || f->isArrayMember()) return nullptr;
    Evaluator evaluator(*this);
    return evaluator.evaluateArray(*f, sheetId, anchor);
}

Value EvaluationContext::evaluateWithCell(const Formula& formula, int sheetId, CellPos at, int cellSheet,
                                          CellPos cell, const Value& value) const {
    const CellOverlay overlay(*this, cellSheet, cell, value);
    Evaluator evaluator(overlay);
    return evaluator.evaluate(formula, sheetId, at);
}

}  // namespace tabulon::engine
