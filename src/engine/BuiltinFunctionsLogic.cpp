#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"

namespace tabulon::engine::builtin {

namespace {

// The value IF and IFERROR hand on: a left-out argument gives 0, as the common programs do.
Value chosen(const FunctionCall& call, const Operand& o) {
    return o.isMissing() ? Value(0.0) : call.valueOf(o);
}

// The argument IF and CHOOSE pick as their result; a reference stays one, so that
// SUM(IF(x;A1:A3;B1:B3)) adds up the range picked.
void handOn(FunctionCall& call, const Operand& o) {
    if (o.isReference())
        call.setReference(o);
    else
        call.setValue(chosen(call, o));
}

void ifFunction(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    const Value condition = call.valueOf(args[0]);
    if (condition.isError()) return call.setError(condition.error());
    bool ok = true;
    const bool yes = convert::toBoolean(condition, ok);
    if (!call.check(ok, ErrorCode::Value)) return;
    const std::size_t branch = yes ? 1 : 2;
    if (branch < args.size())
        handOn(call, args[branch]);
    else
        call.setBoolean(yes);
}

// AND and OR: Booleans and numbers count, texts in ranges are passed over; nothing to judge is
// #VALUE!.
template <bool All>
void allOrAny(FunctionCall& call) {
    bool result = All, any = false;
    auto judge = [&](int, int, const Value& v) {
        if (v.isError()) return call.check(false, v.error());
        if (v.isNumber() || v.isBoolean()) {
            any = true;
            result = All ? result && v.boolean() : result || v.boolean();
        }
        return true;
    };
    for (const Operand& a : call.arguments()) {
        if (a.isReference()) {
            call.forEachValue(a, judge);
        } else if (a.value.isText()) {
            bool ok = true;
            const bool b = convert::toBoolean(a.value, ok);
            if (call.check(ok, ErrorCode::Value)) judge(0, 0, Value::boolean(b));
        } else if (!a.isMissing()) {
            judge(0, 0, a.value);
        }
    }
    if (call.check(any, ErrorCode::Value)) call.setBoolean(result);
}

void notFunction(FunctionCall& call) {
    const bool b = call.takeBoolean();
    if (!call.failed()) call.setBoolean(!b);
}

void trueFunction(FunctionCall& call) {
    call.setBoolean(true);
}
void falseFunction(FunctionCall& call) {
    call.setBoolean(false);
}
void na(FunctionCall& call) {
    call.setError(ErrorCode::NA);
}

void ifError(FunctionCall& call) {
    const Operand fallback = call.takeOperand();
    const Operand first = call.takeOperand();
    const Value v = chosen(call, first);
    call.setValue(v.isError() ? chosen(call, fallback) : v);
}

template <bool (*Test)(const Value&, const Operand&)>
void is(FunctionCall& call) {
    const Operand& o = call.takeOperand();
    call.setBoolean(Test(call.valueOf(o), o));
}
bool isError(const Value& v, const Operand&) {
    return v.isError();
}
bool isNumber(const Value& v, const Operand&) {
    return v.isNumber();
}
bool isText(const Value& v, const Operand&) {
    return v.isText();
}
bool isBlank(const Value& v, const Operand& o) {
    return o.isReference() && v.isEmpty();
}
bool isNa(const Value& v, const Operand&) {
    return v.isError() && v.error() == ErrorCode::NA;
}

void choose(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    const Value index = call.valueOf(args[0]);
    if (index.isError()) return call.setError(index.error());
    bool ok = true;
    const double i = std::trunc(convert::toNumber(index, ok));
    if (call.check(ok && i >= 1 && i < static_cast<double>(args.size()), ErrorCode::Value))
        handOn(call, args[static_cast<std::size_t>(i)]);
}

// LET(name; value; …; result): the result, where each name stands for its value in the arguments
// after it. The evaluator binds the names (their own arguments carry nothing); the parser sees to
// names and pairs.
void let(FunctionCall& call) {
    const Operand& result = call.arguments().back();
    if (result.isReference()) return call.setReference(result);
    call.setValue(call.valueOf(result));
}

constexpr Entry kLogic[] = {
    {"IF", ArgumentCount::between(1, 3), ifFunction},
    {"AND", ArgumentCount{1, ArgumentCount::kMaxArguments}, allOrAny<true>},
    {"OR", ArgumentCount{1, ArgumentCount::kMaxArguments}, allOrAny<false>},
    {"NOT", ArgumentCount::exactly(1), notFunction},
    {"TRUE", ArgumentCount::none(), trueFunction},
    {"FALSE", ArgumentCount::none(), falseFunction},
    {"IFERROR", ArgumentCount::exactly(2), ifError},
    {"ISERROR", ArgumentCount::exactly(1), is<isError>},
    {"ISNUMBER", ArgumentCount::exactly(1), is<isNumber>},
    {"ISTEXT", ArgumentCount::exactly(1), is<isText>},
    {"ISBLANK", ArgumentCount::exactly(1), is<isBlank>},
    {"ISNA", ArgumentCount::exactly(1), is<isNa>},
    {"NA", ArgumentCount::none(), na},
    {"CHOOSE", ArgumentCount{2, ArgumentCount::kMaxArguments}, choose},
    {"LET", ArgumentCount{3, ArgumentCount::kMaxArguments}, let, false, true},
};

}  // namespace

void registerLogic(FunctionRegistry& registry) {
    registerTable(registry, 200, kLogic);
}

}  // namespace tabulon::engine::builtin
