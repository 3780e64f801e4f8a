#pragma once

#include "engine/Area.h"
#include "engine/Formula.h"
#include "engine/Value.h"
#include "engine/ValueMatrix.h"

#include <cstdint>
#include <type_traits>
#include <unordered_map>

namespace tabulon::engine {

// A non-owning callable for cell scans: fn(row, col, value) answers false to stop the scan. Cheap
// to pass through a virtual call, unlike std::function.
class CellVisitor {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, CellVisitor>)
        CellVisitor(F& fn)  // NOLINT: meant to be implicit
        : object_(&fn), call_([](void* o, int row, int col, const Value& v) {
              return (*static_cast<F*>(o))(row, col, v);
          }) {}
    bool operator()(int row, int col, const Value& v) const { return call_(object_, row, col, v); }

private:
    void* object_;
    bool (*call_)(void*, int, int, const Value&);
};

// What evaluating a formula needs of the cells around it. The book implements it; tests use a
// small map. Sheet ids are those of the book (kOwnSheet never reaches it).
class EvaluationContext : public SheetNames {
public:
    virtual bool hasSheet(int sheetId) const = 0;
    // The value of a cell (the empty value where nothing is).
    virtual const Value& cellValue(int sheetId, int row, int col) const = 0;
    // Visits the used cells of an area column by column, top to bottom, until fn answers false.
    // The cost follows the used cells, not the size of the area.
    virtual void forEachValue(int sheetId, const Area& area, CellVisitor fn) const = 0;
    // What a defined name means to a formula on `sheetId` (parsed as if it stood in A1), or null
    // when no name of that spelling reaches the sheet.
    virtual const Formula* definedName(QStringView /*name*/, int /*sheetId*/) const { return nullptr; }
    // How many rows of a sheet are in use (whole columns count only as far in element-wise sums).
    virtual int usedRows(int /*sheetId*/) const { return kMaxRows; }
    // The formula of a cell, or null for a cell without one (or a context that knows none).
    virtual const Formula* cellFormula(int /*sheetId*/, int /*row*/, int /*col*/) const { return nullptr; }
    // What the array formula entered in cell `anchor` computes, cut to its range (see
    // ValueMatrix::element for what each cell of the range shows), or null when that cell holds
    // no array formula. This default computes it each time it is asked.
    virtual std::shared_ptr<const ValueMatrix> arrayResult(int sheetId, CellPos anchor) const;
    // The value a formula at (sheetId, at) has while one cell holds another value; the book's
    // recalculator also recomputes that cell's dependants for it. Nothing is changed.
    virtual Value evaluateWithCell(const Formula& formula, int sheetId, CellPos at, int cellSheet,
                                   CellPos cell, const Value& value) const;
    // Stays the same only while no value a formula can see may change (one pass of the
    // recalculator), so that a function may keep what it derived from a range for that long. This
    // default promises nothing: every call answers a new stamp.
    virtual std::uint64_t valueStamp() const;
    // Whether this is a what-if view (cells holding other values than the book's).
    virtual bool isWhatIf() const { return false; }
};

// Another context seen with one cell holding another value, and (for what-if evaluation) formula
// cells holding values computed for that. Nothing of the base context changes.
class CellOverlay : public EvaluationContext {
public:
    CellOverlay(const EvaluationContext& base, int sheet, CellPos cell, const Value& value)
        : base_(base), sheet_(sheet), cell_(cell), value_(value) {}

    // Makes a used cell of the base (a formula cell) show another value.
    void substitute(int sheet, CellPos cell, Value value);

    int sheetIdByCaption(const QString& caption) const override { return base_.sheetIdByCaption(caption); }
    QString sheetCaption(int id) const override { return base_.sheetCaption(id); }
    bool hasSheet(int sheetId) const override { return base_.hasSheet(sheetId); }
    bool isDefinedName(QStringView name) const override { return base_.isDefinedName(name); }
    const Formula* definedName(QStringView name, int sheetId) const override {
        return base_.definedName(name, sheetId);
    }
    const Formula* cellFormula(int sheetId, int row, int col) const override {
        return base_.cellFormula(sheetId, row, col);
    }
    int usedRows(int sheetId) const override {
        return std::max(base_.usedRows(sheetId), sheet_ == sheetId ? cell_.row + 1 : 0);
    }
    const Value& cellValue(int sheetId, int row, int col) const override;
    void forEachValue(int sheetId, const Area& area, CellVisitor fn) const override;
    bool isWhatIf() const override { return true; }

private:
    static std::uint64_t key(int sheet, int row, int col) {
        return (static_cast<std::uint64_t>(sheet) << 40) | (static_cast<std::uint64_t>(row) << 14) |
               static_cast<std::uint64_t>(col);
    }

    const EvaluationContext& base_;
    int sheet_;
    CellPos cell_;
    const Value& value_;
    std::unordered_map<std::uint64_t, Value> substitutes_;
};

}  // namespace tabulon::engine
