/*
 * Computes formulas by walking their tokens in postfix order: operands go on a stack, and an
 * operator or function takes its operands off the top and leaves its result there. run does the
 * walk; evaluate, evaluateArray and evaluateOperand call it and shape what is left into a single
 * value, an array, or an operand that may still be a reference. Slots above top_ keep their old
 * contents, and function calls read their arguments from there. run resets the state of the
 * evaluator, so a defined name that needs computing gets an evaluator of its own.
 */
#include "engine/Evaluator.h"

#include "engine/Conversion.h"
#include "engine/FunctionRegistry.h"

#include <algorithm>
#include <cmath>

namespace tabulon::engine {

namespace arithmetic {

// Decimal inputs such as 0.1 are not exact in binary; a result within the last bits of its
// operands is meant to be zero.
bool isNoise(double result, double magnitude) {
    // The limit scales with the operands: 0.1+0.2-0.3 leaves about 5.6e-17, below 0.3 * 2^-50
    // (about 2.7e-16), so it counts as noise. An exact zero is not reported as noise, since there
    // is nothing to correct.
    return result != 0 && std::abs(result) <= magnitude * 0x1p-50;
}

double add(double a, double b) {
    const double sum = a + b;
    return isNoise(sum, std::max(std::abs(a), std::abs(b))) ? 0 : sum;
}

Value number(double n) {
    return std::isfinite(n) ? Value(n) : Value::error(ErrorCode::Num);
}

// Errors are checked before the operator is looked at, so they pass through comparisons and joins
// too, and the left one wins when both operands are errors. Only the arithmetic operators go on to
// the conversion to numbers; joins and comparisons return from the first switch.
Value binary(OpCode op, const Value& a, const Value& b) {
    if (a.isError()) return a;
    if (b.isError()) return b;
    switch (op) {
        case OpCode::Concat: {
            QString joined = convert::toText(a) + convert::toText(b);
            if (joined.size() > kMaxTextLength) return Value::error(ErrorCode::Value);
            return Value(std::move(joined));
        }
        case OpCode::Equal:
            return Value::boolean(convert::compare(a, b) == 0);
        case OpCode::NotEqual:
            return Value::boolean(convert::compare(a, b) != 0);
        case OpCode::Less:
            return Value::boolean(convert::compare(a, b) < 0);
        case OpCode::LessEqual:
            return Value::boolean(convert::compare(a, b) <= 0);
        case OpCode::Greater:
            return Value::boolean(convert::compare(a, b) > 0);
        case OpCode::GreaterEqual:
            return Value::boolean(convert::compare(a, b) >= 0);
        default:
            break;
    }
    bool okA = true, okB = true;
    const double x = convert::toNumber(a, okA), y = convert::toNumber(b, okB);
    if (!okA || !okB) return Value::error(ErrorCode::Value);
    switch (op) {
        case OpCode::Add:
            return number(add(x, y));
        case OpCode::Subtract:
            // Subtraction goes through add with the sign turned, so that it gets the same noise
            // cut-off.
            return number(add(x, -y));
        case OpCode::Multiply:
            return number(x * y);
        case OpCode::Divide:
            return y == 0 ? Value::error(ErrorCode::Div0) : number(x / y);
        case OpCode::Power:
            // std::pow would answer 1 for 0^0 and infinity for 0^-1. Here the first is #NUM! and
            // the second #DIV/0!, as a division by zero would be.
            if (x == 0 && y <= 0) return Value::error(y == 0 ? ErrorCode::Num : ErrorCode::Div0);
            return number(std::pow(x, y));
        default:
            return Value::error(ErrorCode::Value);
    }
}

}  // namespace arithmetic

void Evaluator::pushValue(Value v) {
    // The stack grows only when top_ reaches its end and does not shrink when values are popped,
    // so slots are reused. A reused slot may still hold the area or array of an earlier operand:
    // kind decides which field counts. Growing can move the slots, so a pointer into the stack
    // must not be used after a push.
    if (top_ == stack_.size()) stack_.emplace_back();
    Operand& o = stack_[top_++];
    o.kind = Operand::Kind::Value;
    o.value = std::move(v);
}

void Evaluator::pushReference(int sheet, const Area& area) {
    // A relative reference can land off the sheet once it is shifted to the formula's cell. Both
    // corners are checked here, so references on the stack have valid corners.
    if (!isValidPos(area.top, area.left) || !isValidPos(area.bottom, area.right)) {
        pushValue(Value::error(ErrorCode::Ref));
        return;
    }
    if (top_ == stack_.size()) stack_.emplace_back();
    Operand& o = stack_[top_++];
    o.kind = Operand::Kind::Reference;
    o.sheet = sheet;
    o.area = area;
}

// Works out after which tokens LET's names are bound and released. In LET(x,1,x+1) the tokens are
// x, 1, x, 1, +, LET, numbered 0 to 5: x is bound after token 1, which completes its value, and
// released after token 5.
std::vector<Evaluator::LocalStep> Evaluator::localSteps(const std::vector<Token>& tokens) {
    // How many values a token leaves on the stack less those it takes.
    auto effect = [](const Token& t) {
        if (t.op == OpCode::Function) return 1 - int(t.argCount);
        if (t.op >= OpCode::Add && t.op <= OpCode::GreaterEqual) return -1;
        // These comparisons depend on the order of OpCode: the operators from Add to GreaterEqual
        // take two values and leave one, and those from Negate on leave the count unchanged.
        return t.op >= OpCode::Negate ? 0 : 1;
    };
    static const FunctionDefinition* let = FunctionRegistry::instance().findBuiltin(QStringLiteral("LET"));
    std::vector<LocalStep> steps;
    for (int f = 0; f < int(tokens.size()); ++f) {
        const Token& call = tokens[std::size_t(f)];
        if (call.op != OpCode::Function || !let || call.function != let->token) continue;
        // Where each argument starts, walking back from the call.
        std::vector<int> starts(call.argCount);
        for (int k = int(call.argCount) - 1, j = f - 1; k >= 0; --k, --j) {
            // Walks back until the tokens passed add up to one value, which is where the argument
            // starts. For x+1 the sum runs -1, 0, 1 over +, 1 and x, so the start is x.
            for (int produced = 0; j >= 0 && (produced += effect(tokens[std::size_t(j)])) != 1;) --j;
            starts[std::size_t(k)] = j;
        }
        if (starts.empty() || starts.front() < 0) continue;  // not as the parser writes a LET
        // Arguments come in pairs of name and value, and the last one is the result, which binds
        // nothing. A value ends just before the next pair or the result starts, hence starts[k +
        // 2] - 1.
        for (std::size_t k = 0; k + 2 < starts.size(); k += 2)
            if (const Token& name = tokens[std::size_t(starts[k])]; name.op == OpCode::Name)
                steps.push_back({starts[k + 2] - 1, name.text, 0});
        steps.push_back({f, -1, int(call.argCount) / 2});
    }
    // A release at a token comes before a binding there (a value that ends with a LET).
    std::stable_sort(steps.begin(), steps.end(), [](const LocalStep& a, const LocalStep& b) {
        // run goes through the steps with one index that only moves forward, so they must be in
        // token order. They are collected per LET, inner ones first: LET(x,1,LET(y,2,x+y)) yields
        // steps after tokens 3, 7, 1 and 8, sorted here to 1, 3, 7 and 8.
        return a.after != b.after ? a.after < b.after : a.release > b.release;
    });
    return steps;
}

void Evaluator::pushName(const QString& name) {
    if (name.startsWith(kLocalNamePrefix)) {
        // The search starts from the latest binding, so a name bound in an inner LET hides the
        // same name of an outer one. The bound operand is copied whole, and a name bound to a
        // range still stands for that range.
        for (auto it = locals_.rbegin(); it != locals_.rend(); ++it)
            if (it->first.compare(name, Qt::CaseInsensitive) == 0) {
                if (top_ == stack_.size()) stack_.emplace_back();
                stack_[top_++] = it->second;
                return;
            }
        pushValue(Value::error(ErrorCode::Name));  // a name's own argument, before it is bound
        return;
    }
    const Formula* meaning = context_.definedName(name, sheetId_);
    if (!meaning || !meaning->isValid()) {
        pushValue(Value::error(ErrorCode::Name));
        return;
    }
    // Most names stand for a cell or a range: no nested evaluation for those.
    const std::vector<Token>& tokens = meaning->tokens();
    if (tokens.size() == 1 && tokens[0].isReference()) {
        const Token& t = tokens[0];
        const int sheet = t.sheet == kOwnSheet ? sheetId_ : t.sheet;
        if (t.sheet != kOwnSheet && !context_.hasSheet(sheet))
            pushValue(Value::error(ErrorCode::Ref));
        else
            pushReference(sheet, t.areaAt(at_));
        return;
    }
    // Names may use names; one that reaches itself again is cut off like a cycle.
    static thread_local int depth = 0;
    // Each nested name is computed by a new Evaluator, so a counter kept in the object would start
    // again at every level. The count is per thread instead, and a name that leads back to itself
    // ends in #REF! after 32 levels.
    constexpr int kMaxDepth = 32;
    if (depth >= kMaxDepth) {
        pushValue(Value::error(ErrorCode::Ref));
        return;
    }
    ++depth;
    // A separate evaluator is needed because run would reset this one's stack and position halfway
    // through a formula. It starts without local names, so the name's formula does not see those
    // of a LET around it.
    Evaluator nested(context_);
    // The whole operand is taken, not its value, so a name whose formula yields a range can still
    // be used as a range.
    Operand result = nested.evaluateOperand(*meaning, sheetId_, at_);
    --depth;
    if (top_ == stack_.size()) stack_.emplace_back();
    stack_[top_++] = std::move(result);
}

void Evaluator::pushArray(std::shared_ptr<const ValueMatrix> array) {
    if (top_ == stack_.size()) stack_.emplace_back();
    Operand& o = stack_[top_++];
    o.kind = Operand::Kind::Array;
    o.array = std::move(array);
}

// A matrix held only by matrices_ is free to be used again. Its old values are not cleared, so
// callers must write every element. At most eight are kept; further ones are freed once their last
// holder lets go.
std::shared_ptr<ValueMatrix> Evaluator::matrix(int rows, int columns) {
    constexpr std::size_t kKept = 8;
    const std::size_t size = static_cast<std::size_t>(rows) * columns;
    for (const auto& m : matrices_)
        if (m.use_count() == 1) {
            m->rows = rows;
            m->columns = columns;
            m->values.resize(size);
            return m;
        }
    auto m = std::make_shared<ValueMatrix>(rows, columns);
    if (matrices_.size() < kKept) matrices_.push_back(m);
    return m;
}

// An array always spreads an operator over its elements. A reference does so only in an array
// context and when it covers more than one cell; otherwise pop reduces it to a single value.
bool Evaluator::elementwise(const Operand& o, const Token& t) const {
    if (o.kind == Operand::Kind::Array) return true;
    return o.kind == Operand::Kind::Reference && (t.arrayContext || arrayFormula_) &&
           (o.area.rowCount() > 1 || o.area.columnCount() > 1);
}

void Evaluator::applyElementwise(const Token& t, int operands) {
    Operand* args = stack_.data() + top_ - operands;
    // Whole columns count only as far as their sheet is used.
    auto clipped = [this](const Operand& o) {
        Area a = o.area;
        // The inner max keeps at least one row: a range from row index 4 down on a sheet with 3
        // used rows is cut to row 4 alone, not to a negative height.
        if (o.kind == Operand::Kind::Reference)
            a.bottom = std::min(a.bottom, std::max(a.top, context_.usedRows(o.sheet) - 1));
        return a;
    };
    // The result is as tall as the tallest operand and as wide as the widest, and single values
    // leave it at 1 by 1. A 3 by 1 range plus a 1 by 2 range gives 3 by 2.
    int rows = 1, columns = 1;
    Area areas[2];
    for (int i = 0; i < operands; ++i) {
        const Operand& o = args[i];
        if (o.kind == Operand::Kind::Array) {
            rows = std::max(rows, o.array->rows);
            columns = std::max(columns, o.array->columns);
        } else if (o.kind == Operand::Kind::Reference) {
            areas[i] = clipped(o);
            rows = std::max(rows, areas[i].rowCount());
            columns = std::max(columns, areas[i].columnCount());
        }
    }
    auto element = [&](int i, int r, int c) -> Value {
        const Operand& o = args[i];
        switch (o.kind) {
            case Operand::Kind::Array:
                return o.array->element(r, c);
            case Operand::Kind::Reference: {
                const Area& a = areas[i];
                // A range of one row or one column is repeated along that direction. Otherwise
                // elements past its end are #N/A: two rows added to three rows give #N/A in the
                // third.
                const int rr = a.rowCount() == 1 ? 0 : r, cc = a.columnCount() == 1 ? 0 : c;
                if (rr >= a.rowCount() || cc >= a.columnCount()) return Value::error(ErrorCode::NA);
                return context_.cellValue(o.sheet, a.top + rr, a.left + cc);
            }
            case Operand::Kind::Missing:
                return Value();
            case Operand::Kind::Value:
                break;
        }
        return o.value;
    };
    // The operands must still be on the stack here. That second holder of their arrays keeps
    // matrix from handing one of them out to be overwritten while it is being read.
    auto result = matrix(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Value& out = result->at(r, c);
            if (operands == 2) {
                out = arithmetic::binary(t.op, element(0, r, c), element(1, r, c));
                continue;
            }
            const Value v = element(0, r, c);
            bool ok = true;
            const double n = v.isError() ? 0 : convert::toNumber(v, ok);
            if (v.isError() || t.op == OpCode::Plus)
                out = v;
            else if (!ok)
                out = Value::error(ErrorCode::Value);
            else
                out = Value(t.op == OpCode::Negate ? -n : n / 100);
        }
    top_ -= operands;
    pushArray(std::move(result));
}

void Evaluator::computeElements(const FunctionDefinition& def, int argCount, const FunctionCall& first,
                                bool formulaResult) {
    // What an array formula's cells show is computed for each of them: beyond the arguments'
    // elements the function sees #N/A, which ISTEXT or IFERROR answer.
    const int rows = std::max(first.liftedRows(), formulaResult ? formula_->arrayRows() : 0);
    // For an array formula entered in five rows whose arguments lift to three, five rows are
    // computed, provided this function's value is the formula's result. Inside a larger expression
    // the arguments alone set the size.
    const int columns = std::max(first.liftedColumns(), formulaResult ? formula_->arrayColumns() : 0);
    auto result = matrix(rows, columns);
    for (int r = 0; r < result->rows; ++r)
        for (int c = 0; c < result->columns; ++c) {
            // The call that revealed the need for an array has already computed this element.
            if (r == 0 && c == 0) {
                result->at(0, 0) = first.result();
                continue;
            }
            // run lowered top_ past the arguments but left them in their slots, so a call for
            // another element can read them again.
            FunctionCall call(*this, stack_.data() + top_, argCount);
            call.computeElement(r, c, def.refusesRanges);
            def.handler(call);
            result->at(r, c) = call.result();
        }
    // This push reuses the slot of the first argument, so it has to wait until the last element is
    // computed.
    pushArray(std::move(result));
}

Value Evaluator::pop() {
    Operand& o = stack_[--top_];
    // A plain value is moved out, which leaves its slot to be overwritten by a later push. Other
    // kinds are reduced to one value without changing the slot.
    return o.kind == Operand::Kind::Value ? std::move(o.value) : valueOf(o);
}

Value Evaluator::valueOf(const Operand& o) const {
    switch (o.kind) {
        case Operand::Kind::Value:
            return o.value;
        case Operand::Kind::Missing:
            return Value();
        case Operand::Kind::Array:
            return o.array->values.empty() ? Value() : o.array->values.front();
        case Operand::Kind::Reference:
            break;
    }
    const Area& a = o.area;
    int row = a.top, col = a.left;
    // A range where one value is needed means its cell in the formula's own row or column, on
    // whatever sheet the range lies.
    if (a.rowCount() > 1) {
        // A formula in row 5 that uses A1:A10 as a single value gets A5, and one in row 12 gets
        // #VALUE!. A block of several rows and columns has no such cell and is #VALUE! as well.
        if (a.columnCount() > 1 || at_.row < a.top || at_.row > a.bottom)
            return Value::error(ErrorCode::Value);
        row = at_.row;
    } else if (a.columnCount() > 1) {
        if (at_.col < a.left || at_.col > a.right) return Value::error(ErrorCode::Value);
        col = at_.col;
    }
    return context_.cellValue(o.sheet, row, col);
}

void Evaluator::run(const Formula& formula, int sheetId, CellPos at) {
    // What the last formula left on the stack holds no arrays any more.
    if (!matrices_.empty())
        for (Operand& o : stack_) o.array.reset();
    formula_ = &formula;
    arrayFormula_ = formula.isArrayFormula();
    sheetId_ = sheetId;
    at_ = at;
    top_ = 0;
    locals_.clear();
    // The steps are worked out only for formulas that bind names, so others do not pay for the
    // extra pass over their tokens.
    steps_ = formula.bindsNames() ? localSteps(formula.tokens()) : std::vector<LocalStep>{};
    std::size_t step = 0;
    int index = -1;
    const FunctionRegistry& registry = FunctionRegistry::instance();
    // The token whose value is an array formula's: parentheses around it change nothing.
    const Token* result = nullptr;
    if (arrayFormula_)
        for (const Token& t : formula.tokens())
            if (t.op != OpCode::Paren) result = &t;
    // index follows the token position because the steps of LET refer to it. A case therefore
    // leaves the switch with break, never the loop body, so that the steps after its token still
    // run.
    for (const Token& t : formula.tokens()) {
        ++index;
        switch (t.op) {
            case OpCode::Number:
                pushValue(Value(t.number));
                break;
            case OpCode::Text:
                pushValue(Value(formula.texts()[t.text]));
                break;
            case OpCode::Boolean:
                pushValue(Value::boolean(t.boolean));
                break;
            case OpCode::Error:
                pushValue(Value::error(t.error));
                break;
            case OpCode::Missing:
                pushValue(Value());
                // A left-out argument keeps its own kind, so that a function can tell it from an
                // empty value. Where a single value is wanted it counts as empty.
                stack_[top_ - 1].kind = Operand::Kind::Missing;
                break;
            case OpCode::Reference:
            case OpCode::Range: {
                const int sheet = t.sheet == kOwnSheet ? sheetId : t.sheet;
                if (t.sheet != kOwnSheet && !context_.hasSheet(sheet))
                    pushValue(Value::error(ErrorCode::Ref));
                else
                    pushReference(sheet, t.areaAt(at));
                break;
            }
            case OpCode::Name:
                pushName(formula.texts()[t.text]);
                break;
            case OpCode::Array:
                // For this token the text field is an index into arrays(), not texts().
                pushArray(formula.arrays()[t.text]);
                break;
            case OpCode::Paren:
                break;
            case OpCode::Plus:
                // A leading "+" changes nothing, texts and Booleans included: "=+A1" shows A1.
                if (elementwise(stack_[top_ - 1], t))
                    applyElementwise(t, 1);
                else
                    pushValue(pop());
                break;
            case OpCode::Negate:
            case OpCode::Percent: {
                if (elementwise(stack_[top_ - 1], t)) {
                    applyElementwise(t, 1);
                    break;
                }
                const Value v = pop();
                bool ok = true;
                const double n = v.isError() ? 0 : convert::toNumber(v, ok);
                if (v.isError())
                    pushValue(v);
                else if (!ok)
                    pushValue(Value::error(ErrorCode::Value));
                else
                    pushValue(Value(t.op == OpCode::Negate ? -n : n / 100));
                break;
            }
            case OpCode::Function: {
                const FunctionDefinition* def = registry.byToken(t.function);
                // The arguments are taken off before the function is looked up, so an unknown one
                // also leaves a single #NAME? in their place.
                top_ -= t.argCount;
                if (!def || !def->handler) {
                    pushValue(Value::error(ErrorCode::Name));
                    break;
                }
                FunctionCall call(*this, stack_.data() + top_, t.argCount);
                // In an array context the first call is for element (0, 0). If the handler then
                // meets a range where it wants one value, the call reports itself as lifted and
                // the remaining elements are computed as well.
                if (t.arrayContext || arrayFormula_) call.computeElement(0, 0, def->refusesRanges);
                def->handler(call);
                if (call.lifted()) {
                    computeElements(*def, t.argCount, call, &t == result);
                } else if (const Operand* operand = call.operandResult()) {
                    // The operand is copied as it is, so a function that answers a reference
                    // leaves a reference for whatever uses it next.
                    if (top_ == stack_.size()) stack_.emplace_back();
                    stack_[top_++] = *operand;
                } else {
                    pushValue(call.result());
                }
                break;
            }
            default: {
                if (elementwise(stack_[top_ - 1], t) || elementwise(stack_[top_ - 2], t)) {
                    applyElementwise(t, 2);
                    break;
                }
                // The right operand was pushed last, so it comes off first.
                const Value b = pop();
                const Value a = pop();
                pushValue(arithmetic::binary(t.op, a, b));
                break;
            }
        }
        for (; step < steps_.size() && steps_[step].after == index; ++step) {
            const LocalStep& s = steps_[step];
            // A binding copies the top of the stack and leaves the original there, because the LET
            // call still counts it among its arguments. A release drops the latest names, those of
            // the LET just finished.
            if (s.release > 0)
                locals_.resize(locals_.size() -
                               std::min<std::size_t>(locals_.size(), std::size_t(s.release)));
            else
                locals_.emplace_back(formula.texts()[std::size_t(s.text)], stack_[top_ - 1]);
        }
    }
}

Value Evaluator::evaluate(const Formula& formula, int sheetId, CellPos at) {
    if (!formula.isValid()) return Value::error(ErrorCode::Name);
    // A member cell does not run the tokens itself; it takes its element from the result of the
    // array formula's first cell.
    if (formula.isArrayMember()) [[unlikely]]
        return arrayElement(formula, sheetId, at);
    run(formula, sheetId, at);
    if (top_ == 0) return Value(0.0);
    Value result = pop();
    // The pointer is to the caller's formula, which may not outlive this call.
    formula_ = nullptr;
    return result.isEmpty() ? Value(0.0) : result;
}

Value Evaluator::arrayElement(const Formula& formula, int sheetId, CellPos at) const {
    const ArrayPlace& place = formula.arrayPlace();
    // The place is the offset from the first cell of the range: a member at row 6, column 2 with
    // place (2, 0) asks for the array entered at row 4, column 2.
    const auto array = context_.arrayResult(sheetId, {at.row - place.row, at.col - place.column});
    // A range whose first cell holds no array formula any more is no array.
    Value element = array ? array->element(place.row, place.column) : Value::error(ErrorCode::NA);
    return element.isEmpty() ? Value(0.0) : element;
}

std::shared_ptr<const ValueMatrix> Evaluator::evaluateArray(const Formula& formula, int sheetId, CellPos at) {
    const Operand result = evaluateOperand(formula, sheetId, at);
    // The range only cuts: five result rows in a range of three give three, while two result rows
    // stay two.
    const int rows = std::min(result.rows(), std::max(formula.arrayRows(), 1));
    const int columns = std::min(result.columns(), std::max(formula.arrayColumns(), 1));
    // This array is newly made rather than taken from matrix, so a later formula run by this
    // evaluator cannot overwrite it.
    auto array = std::make_shared<ValueMatrix>(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Value& v = array->at(r, c);
            if (result.isReference())
                v = context_.cellValue(result.sheet, result.area.top + r, result.area.left + c);
            else if (result.isArray())
                v = result.array->at(r, c);
            else
                v = result.value;
        }
    return array;
}

Operand Evaluator::evaluateOperand(const Formula& formula, int sheetId, CellPos at) {
    Operand result;
    if (!formula.isValid()) {
        result.value = Value::error(ErrorCode::Name);
        return result;
    }
    run(formula, sheetId, at);
    formula_ = nullptr;
    if (top_ == 0) {
        result.value = Value(0.0);
        return result;
    }
    result = std::move(stack_[--top_]);
    // A left-out argument means something only inside a call, so as a result it becomes a plain
    // empty value.
    if (result.kind == Operand::Kind::Missing) result = Operand{};
    return result;
}

}  // namespace tabulon::engine
