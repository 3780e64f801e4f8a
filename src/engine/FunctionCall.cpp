#include "engine/FunctionCall.h"

#include "engine/Conversion.h"
#include "engine/Evaluator.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"

namespace tabulon::engine {

namespace {
const Operand kMissing{Operand::Kind::Missing, 0, {}, {}};
}

FunctionCall::FunctionCall(Evaluator& evaluator, Operand* arguments, int count)
    : evaluator_(evaluator), arguments_(arguments), count_(count), remaining_(count) {}

bool FunctionCall::check(bool condition, ErrorCode code) {
    if (!condition && error_ == ErrorCode::None) error_ = code;
    return condition;
}

const Operand& FunctionCall::takeOperand() {
    if (remaining_ == 0) return kMissing;
    return arguments_[--remaining_];
}

Value FunctionCall::valueOf(const Operand& operand) const {
    return evaluator_.valueOf(operand);
}

Value FunctionCall::takeValue() {
    return valueOf(takeOperand());
}

double FunctionCall::takeNumber() {
    const Value v = takeValue();
    if (v.isError()) return check(false, v.error()), 0;
    bool ok = true;
    const double n = convert::toNumber(v, ok);
    check(ok, ErrorCode::Value);
    return ok ? n : 0;
}

QString FunctionCall::takeText() {
    const Value v = takeValue();
    if (v.isError()) return check(false, v.error()), QString();
    return convert::toText(v);
}

bool FunctionCall::takeBoolean() {
    const Value v = takeValue();
    if (v.isError()) return check(false, v.error()), false;
    bool ok = true;
    const bool b = convert::toBoolean(v, ok);
    check(ok, ErrorCode::Value);
    return b;
}

bool FunctionCall::takeReference(int& sheetId, Area& area) {
    const Operand& o = takeOperand();
    if (!o.isReference()) {
        check(false, o.value.isError() ? o.value.error() : ErrorCode::Name);
        return false;
    }
    sheetId = o.sheet;
    area = o.area;
    return true;
}

std::vector<double> FunctionCall::takeNumbers() {
    std::vector<double> numbers;
    int sheet = 0;
    Area area;
    if (!takeReference(sheet, area)) return numbers;
    auto add = [&numbers](int, int, const Value& v) {
        if (v.isNumber()) numbers.push_back(v.number());
        return true;
    };
    evaluator_.context().forEachValue(sheet, area, add);
    return numbers;
}

std::vector<QString> FunctionCall::takeTexts() {
    std::vector<QString> texts;
    int sheet = 0;
    Area area;
    if (!takeReference(sheet, area)) return texts;
    auto add = [&texts](int, int, const Value& v) {
        if (!v.isEmpty()) texts.push_back(convert::toText(v));
        return true;
    };
    evaluator_.context().forEachValue(sheet, area, add);
    return texts;
}

void FunctionCall::forEachValue(const Operand& operand, CellVisitor fn) const {
    if (operand.isReference())
        evaluator_.context().forEachValue(operand.sheet, operand.area, fn);
    else
        fn(evaluator_.position().row, evaluator_.position().col, operand.value);
}

void FunctionCall::forEachNumber(const std::function<void(double)>& fn) {
    while (remaining_ > 0) {
        const Operand& o = takeOperand();
        if (o.isReference()) {
            auto visit = [&](int, int, const Value& v) {
                if (v.isError()) return check(false, v.error());
                if (v.isNumber()) fn(v.number());
                return true;
            };
            evaluator_.context().forEachValue(o.sheet, o.area, visit);
        } else if (!o.isMissing()) {
            if (o.value.isError()) {
                check(false, o.value.error());
                continue;
            }
            bool ok = true;
            const double n = convert::toNumber(o.value, ok);
            if (check(ok, ErrorCode::Value)) fn(n);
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
    const ParseResult parsed = FormulaParser::parse(text, Dialect::User, position(), context());
    Evaluator nested(context());
    return nested.evaluate(*parsed.formula, sheetId, position());
}

Value FunctionCall::evaluateWithCell(const QString& text, int sheetId, int cellSheet, CellPos cell,
                                     const Value& value) const {
    const ParseResult parsed = FormulaParser::parse(text, Dialect::User, position(), context());
    return context().evaluateWithCell(*parsed.formula, sheetId, position(), cellSheet, cell, value);
}

}  // namespace tabulon::engine
