/*
 * Serves one call of a formula function: the handler takes its arguments from last to first, sets
 * a result and records errors. The takes go through takeOperand, which lowers remaining_, and the
 * single-value ones then through valueOf, which picks a cell or one element of a range. Faults
 * meet in check and checkArgument, which use remaining_ to decide which of them becomes the
 * result. In array contexts valueOf also notes in lifted_ and the lifted sizes that a range came;
 * setReference and setArray read that, so arguments must be taken before a result is set.
 */
#include "engine/FunctionCall.h"

#include "engine/Conversion.h"
#include "engine/Evaluator.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"

#include <optional>

namespace tabulon::engine {

namespace {
// Stands in once all arguments are taken, so a handler that takes an optional argument that was
// not written gets an empty operand and not memory before the array.
const Operand kMissing{Operand::Kind::Missing, 0, {}, {}, {}};

// A function that evaluates texts could reach itself again through them (a cell whose text calls
// the function that reads that text); nesting is cut off like a cycle.
constexpr int kMaxNesting = 16;
// One depth per thread, so parallel evaluations do not use up each other's limit.
thread_local int nesting = 0;

// Counts a level even when it is one too many, since the destructor always takes one off. It must
// live until the nested evaluation has returned. Sixteen levels run; the seventeenth gets #REF!.
class NestingGuard {
public:
    NestingGuard() { ++nesting; }
    ~NestingGuard() { --nesting; }
    bool tooDeep() const { return nesting > kMaxNesting; }
};
}  // namespace

FunctionCall::FunctionCall(Evaluator& evaluator, Operand* arguments, int count)
    : evaluator_(evaluator), arguments_(arguments), count_(count), remaining_(count) {}

// Only the first fault is kept, together with how many arguments were still untaken, which
// checkArgument needs for its comparison.
bool FunctionCall::check(bool condition, ErrorCode code) {
    if (!condition && error_ == ErrorCode::None) {
        error_ = code;
        errorRemaining_ = remaining_;
    }
    return condition;
}

// With two faulty arguments, taking the second leaves remaining_ at 1 and records its error;
// taking the first leaves 0, and as 0 < 1 the old error is dropped for the new one. A second fault
// of the same argument finds equal counts, so the earlier one stays.
bool FunctionCall::checkArgument(bool condition, ErrorCode code) {
    if (!condition && remaining_ < errorRemaining_) error_ = ErrorCode::None;
    return check(condition, code);
}

const Operand& FunctionCall::takeOperand() {
    if (remaining_ == 0) return kMissing;
    return arguments_[--remaining_];
}

Value FunctionCall::valueOf(const Operand& operand) const {
    // The product is formed in long long because the cells of a whole sheet may be too many for an
    // int.
    if (!elementwise_ || operand.rows() * static_cast<long long>(operand.columns()) <= 1)
        return evaluator_.valueOf(operand);
    if (refusesRanges_ && operand.isReference()) return Value::error(ErrorCode::Value);
    lifted_ = true;
    if (operand.isArray()) {
        liftedRows_ = std::max(liftedRows_, operand.array->rows);
        liftedColumns_ = std::max(liftedColumns_, operand.array->columns);
        return operand.array->element(elementRow_, elementColumn_);
    }
    const Area& a = operand.area;
    // Whole columns are cut to the used rows: with top 2 and 10 used rows, 8 remain. A range that
    // starts below the used rows still counts as one row.
    const int usedRows = std::max(1, std::min(a.rowCount(), context().usedRows(operand.sheet) - a.top));
    liftedRows_ = std::max(liftedRows_, usedRows);
    liftedColumns_ = std::max(liftedColumns_, a.columnCount());
    // A single row or column is repeated for every element; a larger range gives #N/A beyond its
    // edge.
    const int r = a.rowCount() == 1 ? 0 : elementRow_, c = a.columnCount() == 1 ? 0 : elementColumn_;
    if (r >= a.rowCount() || c >= a.columnCount()) return Value::error(ErrorCode::NA);
    return cellValue(operand.sheet, a.top + r, a.left + c);
}

void FunctionCall::setReference(const Operand& reference) {
    // Handing on a range is no reason to compute element by element; an element computed for
    // other arguments is an element of the range too.
    if (lifted_) return setValue(valueOf(reference));
    setValue(evaluator_.valueOf(reference));
    // Must follow setValue, which resets the kind to Value and would lose the reference.
    operand_ = reference;
}

void FunctionCall::setArray(std::shared_ptr<const ValueMatrix> array) {
    if (lifted_) return setValue(array->element(elementRow_, elementColumn_));
    setValue(array->values.empty() ? Value() : array->values.front());
    operand_.kind = Operand::Kind::Array;
    operand_.array = std::move(array);
}

Value FunctionCall::takeValue() {
    return valueOf(takeOperand());
}

// An error value keeps its own code, while a failed conversion becomes #VALUE!. In both cases the
// handler goes on with 0.
double FunctionCall::takeNumber() {
    const Value v = takeValue();
    if (v.isError()) return checkArgument(false, v.error()), 0;
    bool ok = true;
    const double n = convert::toNumber(v, ok);
    checkArgument(ok, ErrorCode::Value);
    return ok ? n : 0;
}

QString FunctionCall::takeText() {
    const Value v = takeValue();
    if (v.isError()) return checkArgument(false, v.error()), QString();
    return convert::toText(v);
}

bool FunctionCall::takeBoolean() {
    const Value v = takeValue();
    if (v.isError()) return checkArgument(false, v.error()), false;
    bool ok = true;
    const bool b = convert::toBoolean(v, ok);
    checkArgument(ok, ErrorCode::Value);
    return b;
}

bool FunctionCall::takeReference(int& sheetId, Area& area) {
    const Operand& o = takeOperand();
    if (!o.isReference()) {
        // An error value passes on as itself, an array gives #VALUE!, and any other value or an
        // empty argument gives #NAME?.
        checkArgument(false, o.value.isError() ? o.value.error()
                             : o.isArray()     ? ErrorCode::Value
                                               : ErrorCode::Name);
        return false;
    }
    sheetId = o.sheet;
    area = o.area;
    return true;
}

// The values of a range argument that `convert` turns into items; others are passed over.
template <class T, class Convert>
std::vector<T> FunctionCall::takeRange(Convert convert) {
    std::vector<T> items;
    int sheet = 0;
    Area area;
    if (!takeReference(sheet, area)) return items;
    auto add = [&](int, int, const Value& v) {
        if (std::optional<T> item = convert(v)) items.push_back(std::move(*item));
        return true;
    };
    evaluator_.context().forEachValue(sheet, area, add);
    return items;
}

std::vector<double> FunctionCall::takeNumbers() {
    // Cells without a number, error cells included, are passed over and record nothing, unlike in
    // forEachNumber.
    return takeRange<double>(
        [](const Value& v) { return v.isNumber() ? std::optional(v.number()) : std::nullopt; });
}

std::vector<QString> FunctionCall::takeTexts() {
    return takeRange<QString>(
        [](const Value& v) { return v.isEmpty() ? std::nullopt : std::optional(convert::toText(v)); });
}

void FunctionCall::forEachValue(const Operand& operand, CellVisitor fn) const {
    if (operand.isReference()) {
        evaluator_.context().forEachValue(operand.sheet, operand.area, fn);
    } else if (operand.isArray()) {
        const ValueMatrix& m = *operand.array;
        for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.columns; ++c)
                if (!fn(r, c, m.at(r, c))) return;
    } else {
        // A single value is reported at the position of the formula's own cell.
        fn(evaluator_.position().row, evaluator_.position().col, operand.value);
    }
}

Value FunctionCall::elementOf(const Operand& operand, int row, int col) const {
    if (operand.isReference())
        return cellValue(operand.sheet, operand.area.top + row, operand.area.left + col);
    if (operand.isArray()) return operand.array->element(row, col);
    return operand.isMissing() ? Value() : operand.value;
}

void FunctionCall::forEachNumber(const std::function<void(double)>& fn) {
    // In written order, so that the first error met is the leftmost one.
    const std::span<const Operand> args(arguments_, static_cast<std::size_t>(remaining_));
    // Set before the loop, so every fault found here is recorded with 0 remaining: the first one
    // stays, but it replaces a fault of a later argument that was taken earlier.
    remaining_ = 0;
    for (const Operand& o : args) {
        if (o.isReference() || o.isArray()) {
            auto visit = [&](int, int, const Value& v) {
                // Answers false for an error, which ends the visit of this operand; the loop still
                // goes on to the next one.
                if (v.isError()) return checkArgument(false, v.error());
                if (v.isNumber()) fn(v.number());
                return true;
            };
            forEachValue(o, visit);
        } else if (o.isMissing()) {
            fn(0);
        } else {
            if (o.value.isError()) {
                checkArgument(false, o.value.error());
                continue;
            }
            bool ok = true;
            const double n = convert::toNumber(o.value, ok);
            if (checkArgument(ok, ErrorCode::Value)) fn(n);
        }
    }
}

const Value& FunctionCall::cellValue(int sheetId, int row, int col) const {
    return evaluator_.context().cellValue(sheetId, row, col);
}

const EvaluationContext& FunctionCall::context() const {
    return evaluator_.context();
}
int FunctionCall::sheetId() const {
    return evaluator_.sheetId();
}
CellPos FunctionCall::position() const {
    return evaluator_.position();
}

QString FunctionCall::formulaText() const {
    const Formula* f = evaluator_.formula();
    return f ? FormulaRenderer::render(*f, position(), Dialect::User, context()) : QString();
}

Value FunctionCall::evaluate(const QString& text, int sheetId) const {
    const NestingGuard guard;
    if (guard.tooDeep()) return Value::error(ErrorCode::Ref);
    const ParseResult parsed = FormulaParser::parse(text, Dialect::User, position(), context());
    // A separate evaluator keeps the nested formula's state apart from the running one; only the
    // context is shared.
    Evaluator nested(context());
    return nested.evaluate(*parsed.formula, sheetId, position());
}

Value FunctionCall::evaluateWithCell(const QString& text, int sheetId, int cellSheet, CellPos cell,
                                     const Value& value) const {
    const NestingGuard guard;
    if (guard.tooDeep()) return Value::error(ErrorCode::Ref);
    const ParseResult parsed = FormulaParser::parse(text, Dialect::User, position(), context());
    return context().evaluateWithCell(*parsed.formula, sheetId, position(), cellSheet, cell, value);
}

}  // namespace tabulon::engine
