#pragma once

#include "engine/EvaluationContext.h"
#include "engine/Formula.h"
#include "engine/FunctionCall.h"
#include "engine/FunctionRegistry.h"

#include <vector>

namespace tabulon::engine {

// Computes the value of a parsed formula with an explicit operand stack: no recursion, whatever
// the nesting. One evaluator can be reused for many formulas (it keeps its stack's memory).
class Evaluator {
public:
    explicit Evaluator(const EvaluationContext& context) : context_(context) {}

    // The value of `formula` standing in cell `at` of sheet `sheetId`. An empty result (a
    // reference to an empty cell) is 0, as a cell shows it. A cell of an array formula's range
    // gets its element of the array (EvaluationContext::arrayResult).
    Value evaluate(const Formula& formula, int sheetId, CellPos at);
    // The whole result of an array formula standing in its cell `at`, cut to the formula's range
    // (a single value is a 1 by 1 array). Nobody else holds the array answered.
    std::shared_ptr<const ValueMatrix> evaluateArray(const Formula& formula, int sheetId, CellPos at);
    // The same, but a reference result stays a reference (what a defined name stands for).
    Operand evaluateOperand(const Formula& formula, int sheetId, CellPos at);

    const EvaluationContext& context() const { return context_; }
    int sheetId() const { return sheetId_; }
    CellPos position() const { return at_; }
    const Formula* formula() const { return formula_; }
    // The single value an operand stands for (see FunctionCall::valueOf).
    Value valueOf(const Operand& operand) const;

private:
    // What a cell of an array formula's range other than its first shows.
    Value arrayElement(const Formula& formula, int sheetId, CellPos at) const;
    // Runs the formula's tokens; the result is left on top of the stack (none for no tokens).
    void run(const Formula& formula, int sheetId, CellPos at);
    void pushValue(Value v);
    void pushReference(int sheet, const Area& area);
    void pushArray(std::shared_ptr<const ValueMatrix> array);
    // Whether an operand makes an operator work element by element here.
    bool elementwise(const Operand& o, const Token& t) const;
    // The operator applied to each element of its operands (the two on top of the stack, or the
    // one for a unary operator), the result pushed as an array.
    void applyElementwise(const Token& t, int operands);
    // A function called in an array context whose first call (`first`, for the element 0, 0)
    // met a range or an array where it wanted one value: called for each other element too, the
    // results pushed as an array. Its arguments lie on the stack from top_ on. `formulaResult`:
    // its value is the formula's.
    void computeElements(const FunctionDefinition& def, int argCount, const FunctionCall& first,
                         bool formulaResult);
    void pushName(const QString& name);
    // LET's names: bound to the value on top of the stack after the token that completes it,
    // released after the LET (steps worked out per formula that binds names).
    struct LocalStep {
        int after = 0;    // the token index
        int text = -1;    // a binding: the name's index in Formula::texts()
        int release = 0;  // a release: how many names
    };
    static std::vector<LocalStep> localSteps(const std::vector<Token>& tokens);
    std::vector<LocalStep> steps_;
    std::vector<std::pair<QString, Operand>> locals_;
    Value pop();

    const EvaluationContext& context_;
    std::vector<Operand> stack_;
    std::size_t top_ = 0;
    // An array for an element-wise result: one this evaluator made before and nobody holds any
    // more, so that formula after formula reuses the same memory.
    std::shared_ptr<ValueMatrix> matrix(int rows, int columns);

    const Formula* formula_ = nullptr;
    bool arrayFormula_ = false;
    std::vector<std::shared_ptr<ValueMatrix>> matrices_;
    int sheetId_ = 0;
    CellPos at_;
};

// Arithmetic of the formula operators, shared with functions that do the same sums.
namespace arithmetic {
// a + b, where a result that cancels to within the last bits of the operands is 0 (0.1+0.2-0.3).
double add(double a, double b);
// Whether a result is only the rounding noise of operands of the given magnitude.
bool isNoise(double result, double magnitude);
Value binary(OpCode op, const Value& a, const Value& b);
// A number result, or #NUM! for an infinite or undefined one.
Value number(double n);
}  // namespace arithmetic

}  // namespace tabulon::engine
