#pragma once

#include "engine/EvaluationContext.h"
#include "engine/Value.h"

#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace tabulon::engine {

// One argument as it lies on the evaluation stack: a value, a reference to a cell or a rectangle of
// one sheet, or nothing (an argument left empty).
struct Operand {
    enum class Kind : std::uint8_t { Value, Reference, Missing, Array };
    Kind kind = Kind::Value;
    int sheet = 0;                             // Reference: a real sheet id
    Area area;                                 // Reference
    Value value;                               // Value
    std::shared_ptr<const ValueMatrix> array;  // Array

    bool isReference() const { return kind == Kind::Reference; }
    bool isMissing() const { return kind == Kind::Missing; }
    bool isArray() const { return kind == Kind::Array; }
    // The size of a reference or an array; 1 by 1 for a value.
    int rows() const { return isReference() ? area.rowCount() : isArray() ? array->rows : 1; }
    int columns() const { return isReference() ? area.columnCount() : isArray() ? array->columns : 1; }
};

class Evaluator;

// What a function handler gets from the evaluator: its arguments, a result and the surroundings.
//
// Arguments are taken in stack order: each take removes the last remaining argument, so a handler
// takes them from the last to the first. A take that cannot give what was asked (an error value, a
// text that is no number, a value where a range is needed) records an error and answers a neutral
// value; the handler may go on. As in the common programs, the fault of the leftmost argument is the
// call's result: a failed take outranks what was recorded while later arguments were being taken;
// otherwise the first recorded error stays.
class FunctionCall {
public:
    FunctionCall(Evaluator& evaluator, Operand* arguments, int count);

    int argumentCount() const { return count_; }
    int remaining() const { return remaining_; }

    // --- taking arguments ---------------------------------------------------------------------
    const Operand& takeOperand();
    void skip() { takeOperand(); }
    Value takeValue();  // a reference gives its cell's value; errors come as they are
    double takeNumber();
    QString takeText();
    bool takeBoolean();
    // A range or reference: the numbers of its cells, or the texts of its used cells (numbers
    // written with a point). Anything else records #NAME?.
    std::vector<double> takeNumbers();
    std::vector<QString> takeTexts();
    // A range or reference as sheet id and rectangle; anything else records #NAME?.
    bool takeReference(int& sheetId, Area& area);

    // --- looking at arguments -----------------------------------------------------------------
    // All arguments in their written order, taken or not.
    std::span<const Operand> arguments() const { return {arguments_, static_cast<std::size_t>(count_)}; }
    // The value an operand stands for where one value is needed: a one-cell reference gives the
    // cell, a one-column (one-row) range the cell in the formula's row (column), else #VALUE!.
    // A call computing one element (see computeElement) gets that element of a range or an array.
    Value valueOf(const Operand& operand) const;
    // Visits the values of an operand: the used cells of a reference, the elements of an array
    // (row and column counted from 0), or the value itself.
    void forEachValue(const Operand& operand, CellVisitor fn) const;
    // The value at (row, col) of a reference or an array, counted from its top left (an array as
    // ValueMatrix::element gives it); a single value stands for itself everywhere.
    Value elementOf(const Operand& operand, int row, int col) const;
    // Every number of every remaining argument: numbers given directly (and texts and Booleans
    // given directly, converted; a left-out argument is 0) and the number cells of references.
    // Takes the arguments.
    void forEachNumber(const std::function<void(double)>& fn);
    const Value& cellValue(int sheetId, int row, int col) const;

    // --- the result ---------------------------------------------------------------------------
    Value& currentValue() { return result_; }
    void setNumber(double n) { setValue(Value(n)); }
    void setBoolean(bool b) { setValue(Value::boolean(b)); }
    void setText(QString t) { setValue(Value(std::move(t))); }
    void setValue(Value v) {
        result_ = std::move(v);
        operand_.kind = Operand::Kind::Value;
    }
    // A reference argument handed on as the result (IF and CHOOSE give what they chose): a
    // function around the call sees the range; where one value is needed it is the range's value.
    // A call computing one element (see computeElement) gives that element of the reference.
    void setReference(const Operand& reference);
    // An array as the result (MMULT, INDEX of a whole row); where one value is needed it is the
    // first element, and a call computing one element for other arguments gives that element.
    void setArray(std::shared_ptr<const ValueMatrix> array);
    // The reference or the array that is the result, or null when it is a value.
    const Operand* operandResult() const {
        return !failed() && operand_.kind != Operand::Kind::Value ? &operand_ : nullptr;
    }
    void setError(ErrorCode code) { check(false, code); }
    // Records `code` as the call's result when the condition is false, and answers the condition.
    bool check(bool condition, ErrorCode code);
    // The same for a fault of the argument taken last, which outranks the later arguments' faults.
    bool checkArgument(bool condition, ErrorCode code);
    bool failed() const { return error_ != ErrorCode::None; }
    Value result() const { return failed() ? Value::error(error_) : result_; }

    // --- element by element ------------------------------------------------------------------
    // In an array context (an array formula, the arguments of SUMPRODUCT) a function whose
    // argument wants one value but gets a range or an array is computed once per element: the
    // evaluator makes this call compute the element (row, col), and every value it takes of such
    // an argument is that element (ValueMatrix::element's rule; whole columns count as far as
    // their sheet is used). `lifted` tells whether such an argument came, and the largest of them
    // sizes the result.
    void computeElement(int row, int col, bool refusesRanges) {
        elementwise_ = true;
        refusesRanges_ = refusesRanges;
        elementRow_ = row;
        elementColumn_ = col;
    }
    // Whether the call is made where arrays are computed.
    bool inArrayContext() const { return elementwise_; }
    bool lifted() const { return lifted_; }
    int liftedRows() const { return liftedRows_; }
    int liftedColumns() const { return liftedColumns_; }

    // --- the surroundings ---------------------------------------------------------------------
    const EvaluationContext& context() const;
    int sheetId() const;
    CellPos position() const;
    // The text of the formula being evaluated, as the user sees it (with "=" and ";").
    QString formulaText() const;
    // Evaluates a formula text (user dialect) as if it stood in the formula's cell; `cellSheet`,
    // `cell` and `cellValue`, when given, make one cell hold another value meanwhile.
    Value evaluate(const QString& text, int sheetId) const;
    Value evaluateWithCell(const QString& text, int sheetId, int cellSheet, CellPos cell,
                           const Value& value) const;

private:
    template <class T, class Convert>
    std::vector<T> takeRange(Convert convert);

    Evaluator& evaluator_;
    Operand* arguments_;
    int count_;
    int remaining_;
    Value result_;
    Operand operand_;  // a Reference or an Array when the result is one
    ErrorCode error_ = ErrorCode::None;
    int errorRemaining_ = 0;  // the arguments not yet taken when the error was recorded
    bool elementwise_ = false;
    bool refusesRanges_ = false;  // see FunctionDefinition::refusesRanges
    int elementRow_ = 0;
    int elementColumn_ = 0;
    // What taking single values has met (valueOf is const for the handlers that only look).
    mutable bool lifted_ = false;
    mutable int liftedRows_ = 1;
    mutable int liftedColumns_ = 1;
};
}  // namespace tabulon::engine
