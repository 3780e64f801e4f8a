/*
 * Parses formula texts, evaluates them against a two-sheet book and compares the values, errors
 * included. Most tests fill a few cells and pass a table of formulas to expectAll, which reports
 * the formula that failed. Tests that depend on where a formula stands call Evaluator directly,
 * because the position given to parse fixes the relative offsets and the one given to evaluate
 * applies them.
 */
#include "FormulaTestBook.h"

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

class EvaluatorTest : public FormulaTestBook {
protected:
    void expectAll(std::initializer_list<std::pair<const char*, Value>> cases) {
        for (const auto& [formula, expected] : cases)
            EXPECT_EQ(eval(QString::fromUtf8(formula)), expected) << formula;
    }
};

TEST_F(EvaluatorTest, OperatorPrecedenceAsInTheCommonPrograms) {
    // The numbers are chosen so that a wrong grouping shows: 2^3^2 is 8^2 = 64 and not 2^9 = 512,
    // 10-4-3 is 3 and not 9, and 12/3/2 is 2 and not 8.
    expectAll({
        {"=1+2*3", num(7)},
        {"=(1+2)*3", num(9)},
        {"=-2^2", num(4)},  // unary minus binds before ^
        {"=2^-2", num(0.25)},
        {"=2^3^2", num(64)},  // ^ is left-associative
        {"=50%", num(0.5)},
        {"=2^200%", num(4)},     // % before ^
        {"=1+2&3", text("33")},  // & after arithmetic
        {"=1+1=2", boolean(true)},
        {"=\"a\"&1=\"a1\"", boolean(true)},
        {"=10-4-3", num(3)},
        {"=12/3/2", num(2)},
        {"=--3", num(3)},
        {"=+\"a\"", text("a")},  // a leading + changes nothing
        {"=+TRUE", boolean(true)},
        {"=+(1=1)&\"\"", text("TRUE")},
    });
}

TEST_F(EvaluatorTest, ConversionsBetweenValueTypes) {
    put("A1", text("5"));
    put("A2", boolean(true));
    put("A3", text("abc"));
    // Blanks around a number and a decimal comma are both accepted when text is used as a number.
    put("A4", text(" 2,5 "));
    expectAll({
        {"=A1+1", num(6)},
        {"=A2+1", num(2)},
        {"=A3+1", error(ErrorCode::Value)},
        {"=A4*2", num(5)},
        {"=B9+1", num(1)},         // empty counts as 0
        {"=B9&\"x\"", text("x")},  // and as an empty text
        {"=B9", num(0)},
        {"=B9=0", boolean(true)},
        {"=B9=\"\"", boolean(true)},
        {"=\"ABC\"=\"abc\"", boolean(true)},  // texts compare without case
        {"=\"b\">\"A\"", boolean(true)},
        {"=1<\"0\"", boolean(true)},     // numbers sort before texts
        {"=\"z\"<TRUE", boolean(true)},  // texts before Booleans
        {"=1.5&\"\"", text("1.5")},
        {"=TRUE&\"\"", text("TRUE")},
        {"=(0.1+0.2)&\"\"", text("0.3")},
        {"=\"1e3\"*1", num(1000)},
        {"=\"10%\"*1", num(0.1)},
    });
}

TEST_F(EvaluatorTest, ArithmeticErrorsAndTheirPropagation) {
    put("A1", error(ErrorCode::NA));
    expectAll({
        {"=1/0", error(ErrorCode::Div0)},
        {"=A1+1/0", error(ErrorCode::NA)},  // the left operand's error comes first
        {"=1/0+A1", error(ErrorCode::Div0)},
        {"=-A1", error(ErrorCode::NA)},
        {"=0^0", error(ErrorCode::Num)},
        {"=(-8)^(1/3)", error(ErrorCode::Num)},
        {"=10^400", error(ErrorCode::Num)},
        {"=#REF!+1", error(ErrorCode::Ref)},
    });
}

TEST_F(EvaluatorTest, SumsThatCancelToRoundingNoiseAreZero) {
    // In doubles 0.1+0.2-0.3 leaves about 5.6e-17, which is noise beside its operands and becomes
    // 0. 1+1E-15-1 leaves about 1.1e-15, which is kept, and 0.1+0.2 is not rounded at all.
    expectAll({
        {"=0.1+0.2-0.3", num(0)},
        {"=1-0.9-0.1", num(0)},
        {"=SUM(0.1;0.2;-0.3)", num(0)},
        {"=1+1E-15-1", num(1.1102230246251565e-15)},  // a real difference is kept
        {"=0.1+0.2", num(0.30000000000000004)},
    });
}

TEST_F(EvaluatorTest, ReferencesReadTheSheetTheyName) {
    put("A1", num(2));
    put(other, "B2", num(40));
    // A value far down the column shows that A:A covers the whole sheet: 2 + 1 = 3.
    put("A1000000", num(1));
    expectAll({
        {"=SUM(A:A)", num(3)},
        {"=SUM(2:2;'Лист 2'!B:B)", num(40)},
        {"=A1*'Лист 2'!B2", num(80)},
        {"=SUM('Лист 2'!A1:C3)+A1", num(42)},
    });
    // A relative reference that leaves the sheet is #REF!.
    const ParseResult r = parse("=A1", {5, 0});
    Evaluator evaluator(context);
    // Parsed in A6, the reference means five rows up, and from A3 that lies above the first row.
    EXPECT_EQ(evaluator.evaluate(*r.formula, sheet.id(), {2, 0}), error(ErrorCode::Ref));
    book.removeSheet(1);
    EXPECT_EQ(evaluator.evaluate(*parse("='Лист'!A1").formula, sheet.id(), {}), num(2));
}

TEST_F(EvaluatorTest, ARangeWhereOneValueIsNeededMeansTheCellInTheFormulasRowOrColumn) {
    for (int r = 0; r < 5; ++r) sheet.setValue(r, 0, Value(r + 1.0));
    const ParseResult f = parse("=$A$1:$A$5*10", {2, 3});
    Evaluator evaluator(context);
    // The formula in row 3 takes the range's third cell, 3 * 10 = 30. Row 8 has no cell in A1:A5,
    // so there the result is a value error.
    EXPECT_EQ(evaluator.evaluate(*f.formula, sheet.id(), {2, 3}), num(30));
    EXPECT_EQ(evaluator.evaluate(*f.formula, sheet.id(), {7, 3}), error(ErrorCode::Value));
    for (int r = 0; r < 5; ++r) other.setValue(r, 0, Value(r + 10.0));
    // The formula's row also picks the cell from a range on another sheet: 12 * 10 = 120.
    EXPECT_EQ(evaluator.evaluate(*parse("='Лист 2'!$A$1:$A$5*10", {2, 3}).formula, sheet.id(), {2, 3}),
              num(120));
}

TEST_F(EvaluatorTest, InvalidFormulasEvaluateToName) {
    Evaluator evaluator(context);
    EXPECT_EQ(evaluator.evaluate(*parse("=FOO(").formula, sheet.id(), {}), error(ErrorCode::Name));
}

TEST_F(EvaluatorTest, DeepNestingEvaluatesWithoutRecursion) {
    QString f = "=";
    // Ten thousand levels could exhaust the call stack if parsing or evaluation recursed once per
    // level. The second formula does the same with bare parentheses.
    for (int i = 0; i < 10000; ++i) f += "ABS(";
    f += "-1" + QString(10000, u')');
    EXPECT_EQ(eval(f), num(1));
    EXPECT_EQ(eval("=" + QString(10000, u'(') + "2" + QString(10000, u')')), num(2));
}

}  // namespace
