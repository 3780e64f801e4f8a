/*
 * Worksheet functions that pick a result by testing conditions or cases, and functions that report
 * what kind of value they are given. A table pairs function names with handlers, and registration
 * passes that table to the registry. A handler reads its operands from the FunctionCall and leaves
 * its result or an error there, so control returns early once the outcome is settled. The choosing
 * handlers can pass on a reference unresolved; the testing ones treat an error as a value to
 * examine.
 */
#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"

#include <cmath>

namespace tabulon::engine::builtin {

// Choosing among conditions and cases, and what kind of value something is.
namespace {

// The value of an argument handed on as the result; a reference stays one.
void handOn(FunctionCall& call, const Operand& o) {
    if (o.isReference())
        call.setReference(o);
    else
        call.setValue(o.isMissing() ? Value(0.0) : o.value);
}

// A condition's truth, or nothing (the call then holds the error).
std::optional<bool> truth(FunctionCall& call, const Operand& o) {
    const Value v = call.valueOf(o);
    if (v.isError()) return call.setError(v.error()), std::nullopt;
    bool ok = true;
    const bool b = convert::toBoolean(v, ok);
    if (!call.check(ok, ErrorCode::Value)) return std::nullopt;
    return b;
}

void ifs(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    // Conditions and results must pair up, so IFS with 3 arguments is #N/A before a condition is
    // judged.
    if (!call.check(args.size() % 2 == 0, ErrorCode::NA)) return;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const auto yes = truth(call, args[i]);
        // The call already holds the error here. Conditions after the first true one are not
        // judged, so an error in them goes unnoticed.
        if (!yes) return;
        if (*yes) return handOn(call, args[i + 1]);
    }
    call.setError(ErrorCode::NA);
}

void switchFunction(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    const Value subject = call.valueOf(args[0]);
    if (subject.isError()) return call.setError(subject.error());
    std::size_t i = 1;
    // Case and result pairs start at argument 1. With 4 arguments the loop tries the pair 1 and 2
    // and stops at i = 3, which is the default; with 3 it stops at i = 3, past the end, and there
    // is no default.
    for (; i + 1 < args.size(); i += 2) {
        const Value candidate = call.valueOf(args[i]);
        if (candidate.isError()) return call.setError(candidate.error());
        // A text case matches only a text subject, whatever compare says of mixed kinds.
        if (convert::compare(subject, candidate) == 0 && (subject.isText() == candidate.isText()))
            return handOn(call, args[i + 1]);
    }
    if (i < args.size()) return handOn(call, args[i]);
    call.setError(ErrorCode::NA);
}

// Counts the true values and answers by parity: three trues give TRUE, two give FALSE.
void xorFunction(FunctionCall& call) {
    int trues = 0;
    bool any = false;
    auto judge = [&](int, int, const Value& v) {
        if (v.isError()) return call.check(false, v.error());
        if (v.isNumber() || v.isBoolean()) {
            any = true;
            trues += v.boolean();
        }
        return true;
    };
    for (const Operand& a : call.arguments()) {
        if (a.isReference()) {
            call.forEachValue(a, judge);
        } else if (a.value.isText()) {
            // Only a text given directly is converted; one in a range reaches judge, which passes
            // over it uncounted.
            bool ok = true;
            const bool b = convert::toBoolean(a.value, ok);
            if (call.check(ok, ErrorCode::Value)) judge(0, 0, Value::boolean(b));
        } else if (!a.isMissing()) {
            judge(0, 0, a.value);
        }
    }
    // With nothing but left-out arguments, or ranges without numbers and Booleans, there is
    // nothing to judge: #VALUE!.
    if (call.check(any, ErrorCode::Value)) call.setBoolean(trues % 2 == 1);
}

void ifNa(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    const Value v = args[0].isMissing() ? Value(0.0) : call.valueOf(args[0]);
    // Only #N/A selects the fallback, which may stay a reference; other errors are returned as
    // they are.
    if (v.isError() && v.error() == ErrorCode::NA) return handOn(call, args[1]);
    call.setValue(v);
}

void type(FunctionCall& call) {
    const Operand& o = call.takeOperand();
    // An array, or a range where arrays are computed.
    if (o.isArray() || (call.inArrayContext() && o.rows() * static_cast<long long>(o.columns()) > 1))
        return call.setNumber(64);
    const Value v = call.valueOf(o);
    switch (v.type()) {
        case Value::Type::Text:
            return call.setNumber(2);
        case Value::Type::Boolean:
            return call.setNumber(4);
        case Value::Type::Error:
            return call.setNumber(16);
        // Whatever is left counts as a number, a blank cell included.
        default:
            return call.setNumber(1);
    }
}

template <bool (*Test)(const Value&)>
void is(FunctionCall& call) {
    call.setBoolean(Test(call.takeValue()));
}
bool isErr(const Value& v) {
    return v.isError() && v.error() != ErrorCode::NA;
}
bool isLogical(const Value& v) {
    return v.isBoolean();
}
bool isNonText(const Value& v) {
    return !v.isText();
}

void errorType(FunctionCall& call) {
    const Value v = call.takeValue();
    // The enumerator's own number becomes the result, so renumbering ErrorCode changes what
    // formulas show.
    if (call.check(v.isError(), ErrorCode::NA)) call.setNumber(static_cast<int>(v.error()));
}

// N: numbers as they are, TRUE 1, anything else 0; T: texts as they are, anything else "". Where
// arrays are computed, of a range its first cell.
Value firstValue(FunctionCall& call) {
    const Operand& o = call.takeOperand();
    if (call.inArrayContext() && o.isReference()) return call.cellValue(o.sheet, o.area.top, o.area.left);
    return call.valueOf(o);
}
void n(FunctionCall& call) {
    const Value v = firstValue(call);
    // Errors are passed on, not turned into 0.
    if (v.isError()) return call.setError(v.error());
    call.setNumber(v.isNumber() || v.isBoolean() ? v.number() : 0);
}
void t(FunctionCall& call) {
    const Value v = firstValue(call);
    if (v.isError()) return call.setError(v.error());
    call.setText(v.isText() ? v.text() : QString());
}

constexpr ArgumentCount kOne = ArgumentCount::exactly(1);
// Handlers index their arguments unchecked and rely on these minimum counts: IFNA reads args[1],
// SWITCH args[0].
constexpr Entry kInformation[] = {
    {"IFS", ArgumentCount{2, ArgumentCount::kMaxArguments}, ifs, false, true},
    {"SWITCH", ArgumentCount{3, ArgumentCount::kMaxArguments}, switchFunction, false, true},
    {"XOR", ArgumentCount{1, ArgumentCount::kMaxArguments}, xorFunction, false, true},
    {"IFNA", ArgumentCount::exactly(2), ifNa, false, true},
    {"TYPE", kOne, type},
    {"ISERR", kOne, is<isErr>},
    {"ISLOGICAL", kOne, is<isLogical>},
    {"ISNONTEXT", kOne, is<isNonText>},
    {"ERROR.TYPE", kOne, errorType},
    {"N", kOne, n},
    {"T", kOne, t},
};

}  // namespace

void registerInformation(FunctionRegistry& registry) {
    registerTable(registry, 850, kInformation);
}

}  // namespace tabulon::engine::builtin
