#include "engine/EvaluationContext.h"

#include "engine/Evaluator.h"

#include <atomic>

namespace tabulon::engine {

namespace {

// Another context seen with one cell holding another value.
class OneCellOverlay : public EvaluationContext {
public:
    OneCellOverlay(const EvaluationContext& base, int sheet, CellPos cell, const Value& value)
        : base_(base), sheet_(sheet), cell_(cell), value_(value) {}

    int sheetIdByCaption(const QString& caption) const override { return base_.sheetIdByCaption(caption); }
    QString sheetCaption(int id) const override { return base_.sheetCaption(id); }
    bool hasSheet(int sheetId) const override { return base_.hasSheet(sheetId); }
    const Value& cellValue(int sheetId, int row, int col) const override {
        return isCell(sheetId, row, col) ? value_ : base_.cellValue(sheetId, row, col);
    }
    void forEachValue(int sheetId, const Area& area, CellVisitor fn) const override {
        const bool inside = sheetId == sheet_ && area.contains(cell_.row, cell_.col);
        bool pending = inside && !value_.isEmpty();
        bool go = true;
        auto visit = [&](int row, int col, const Value& v) {
            if (!go) return false;
            // The overlaid cell comes in its place of the column-by-column order.
            if (pending && (col > cell_.col || (col == cell_.col && row > cell_.row))) {
                pending = false;
                go = fn(cell_.row, cell_.col, value_);
                if (!go) return false;
            }
            if (isCell(sheetId, row, col)) {
                pending = false;
                if (value_.isEmpty()) return true;
                return go = fn(row, col, value_);
            }
            return go = fn(row, col, v);
        };
        base_.forEachValue(sheetId, area, visit);
        if (go && pending) fn(cell_.row, cell_.col, value_);
    }

private:
    bool isCell(int sheetId, int row, int col) const {
        return sheetId == sheet_ && row == cell_.row && col == cell_.col;
    }
    const EvaluationContext& base_;
    int sheet_;
    CellPos cell_;
    const Value& value_;
};

}  // namespace

std::uint64_t EvaluationContext::valueStamp() const {
    static std::atomic<std::uint64_t> next{1ULL << 63};
    return next++;
}

Value EvaluationContext::evaluateWithCell(const Formula& formula, int sheetId, CellPos at, int cellSheet,
                                          CellPos cell, const Value& value) const {
    const OneCellOverlay overlay(*this, cellSheet, cell, value);
    Evaluator evaluator(overlay);
    return evaluator.evaluate(formula, sheetId, at);
}

}  // namespace tabulon::engine
