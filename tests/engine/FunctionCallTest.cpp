/*
 * Registers small functions and evaluates formulas that call them, to pin down what a handler can
 * rely on: the order and conversion of arguments, which error wins, and evaluation started from
 * inside a call. The registry is one shared instance and nothing here removes a definition, so
 * definitions outlive their test. That is why tokens are not reused and names start with "T_";
 * only T_NONE is registered twice, on purpose.
 */
#include "FormulaTestBook.h"

#include "engine/FunctionRegistry.h"
#include "engine/Recalc.h"

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// Functions registered the way a package registers its own, with tokens far from the built-ins.
class FunctionCallTest : public FormulaTestBook {
protected:
    // A count of -1 accepts varying numbers of arguments, as T_ORDER shows with three and none; 0
    // or more is an exact count, checked when the formula is parsed.
    static void define(std::uint16_t token, const char* name, int count, FunctionHandler handler) {
        FunctionRegistry::instance().registerFunction(
            {token, QString::fromLatin1(name), std::move(handler), ArgumentCount::fromRegistration(count)});
    }
};

TEST_F(FunctionCallTest, ArgumentsAreTakenLastFirst) {
    define(28000, "T_ORDER", -1, [](FunctionCall& call) {
        QString seen = QString::number(call.argumentCount()) + ":";
        while (call.remaining() > 0) seen += call.takeText() + ",";
        call.setText(seen);
    });
    EXPECT_EQ(eval("=T_ORDER(1;\"b\";TRUE)"), text("3:TRUE,b,1,"));
    EXPECT_EQ(eval("=T_ORDER()"), text("0:"));
}

TEST_F(FunctionCallTest, RangesComeAsNumbersOrTextsAndOtherArgumentsAreCode5) {
    put("A1", num(1));
    put("A2", text("x"));
    put("A3", num(3));
    define(28001, "T_RANGES", 2, [](FunctionCall& call) {
        // The first take reads the second argument. Of 1, "x", 3 and two empty cells, the texts
        // include the numbers (3 items), the numbers leave out "x" (2 items), and both skip the
        // empty cells.
        const std::vector<QString> texts = call.takeTexts();
        const std::vector<double> numbers = call.takeNumbers();
        call.setText(QString("%1 numbers, %2 texts").arg(numbers.size()).arg(texts.size()));
    });
    EXPECT_EQ(eval("=T_RANGES(A1:A5;A1:A5)"), text("2 numbers, 3 texts"));
    EXPECT_EQ(eval("=T_RANGES(A1:A5;7)"), error(ErrorCode::Name));
    define(28002, "T_REF", 1, [](FunctionCall& call) {
        int sheet = 0;
        Area area;
        if (call.takeReference(sheet, area))
            call.setText(QString("%1 %2,%3").arg(sheet).arg(area.top).arg(area.right));
    });
    // The sheet comes as its id, and the area counts from 0: row 3 is top 2 and column D is right
    // 3.
    EXPECT_EQ(eval("=T_REF('Лист 2'!B3:D4)"), text(QString("%1 2,3").arg(other.id()).toUtf8()));
}

TEST_F(FunctionCallTest, AFailedCheckMakesTheErrorTheResultAndTheLeftmostArgumentsFaultWins) {
    define(28003, "T_CHECK", -1, [](FunctionCall& call) {
        const bool first = call.check(call.argumentCount() == 2, ErrorCode::Name);
        // With no take in between, this fault does not replace the first one, so one argument
        // gives Name and two give Value. The later setNumber does not clear either.
        call.check(false, ErrorCode::Value);
        call.setNumber(first ? 1 : 2);
    });
    EXPECT_EQ(eval("=T_CHECK(1)"), error(ErrorCode::Name));
    EXPECT_EQ(eval("=T_CHECK(1;2)"), error(ErrorCode::Value));
    // Taking goes from right to left, so a fault met at a later take belongs to an argument
    // further left and replaces the one before. For (1/0;"x"), "x" records Value first, then 1/0
    // turns it into Div0. For (1;2) the sum is set, but the closing check still makes the result
    // Ref.
    define(28011, "T_PAIR", 2, [](FunctionCall& call) {
        const double b = call.takeNumber();
        call.check(b >= 0, ErrorCode::Num);
        const double a = call.takeNumber();
        if (!call.failed()) call.setNumber(a + b);
        call.check(false, ErrorCode::Ref);  // after every take: an earlier fault stays
    });
    EXPECT_EQ(eval("=T_PAIR(1/0;\"x\")"), error(ErrorCode::Div0));
    EXPECT_EQ(eval("=T_PAIR(\"x\";-1)"), error(ErrorCode::Value));
    EXPECT_EQ(eval("=T_PAIR(1;-1)"), error(ErrorCode::Num));
    EXPECT_EQ(eval("=T_PAIR(1;2)"), error(ErrorCode::Ref));
    define(28004, "T_CURRENT", -1, [](FunctionCall& call) {
        if (call.currentValue().isEmpty()) call.currentValue() = Value(0.0);
        call.forEachNumber([&](double n) { call.currentValue() = Value(call.currentValue().number() + n); });
    });
    put("A1", num(2));
    put("A2", text("5"));
    // 2 from A1, 3 from the typed "3" and 1 from TRUE make 6. The text "5" is skipped because it
    // comes from a range; a typed text that is no number is an error instead.
    EXPECT_EQ(eval("=T_CURRENT(A1:A3;\"3\";TRUE)"), num(6));
    EXPECT_EQ(eval("=T_CURRENT(\"x\")"), error(ErrorCode::Value));
}

TEST_F(FunctionCallTest, AHandlerSeesItsFormulaAndEvaluatesOthersAroundIt) {
    define(28005, "T_SOURCE", -1, [](FunctionCall& call) { call.setText(call.formulaText()); });
    // The handler gets the text of the whole formula, including the part outside its own call.
    EXPECT_EQ(eval("=T_SOURCE(B2+1;\"a\")&\"\"", {4, 2}), text("=T_SOURCE(B2+1;\"a\")&\"\""));
    put("B2", num(21));
    define(28006, "T_EVAL", 1, [](FunctionCall& call) {
        const QString text = call.takeText();
        call.setValue(call.evaluate(text, call.sheetId()));
    });
    EXPECT_EQ(eval("=T_EVAL(\"=B2*2\")", {0, 0}), num(42));
    EXPECT_EQ(eval("=T_EVAL(\"=(\")", {0, 0}), error(ErrorCode::Name));
    // A text that evaluates itself again is cut off instead of running out of stack.
    put("A1", text("=T_EVAL(A1)"));
    // A1 holds a plain text, not a formula, so this is no cycle between cells; the nesting of
    // evaluations is what gets stopped, with Ref.
    EXPECT_EQ(eval("=T_EVAL(A1)", {0, 1}), error(ErrorCode::Ref));
}

TEST_F(FunctionCallTest, EvaluationWithAnotherCellValueRecomputesItsDependants) {
    // The search a goal-seeking function does: the smallest B1 in 0, 10, ... 100 with C1 > 50.
    Recalc recalc(book);
    sheet.setFormula(0, 2, parse("=B1*2", {0, 2}).formula);
    define(28007, "T_SEEK", 1, [](FunctionCall& call) {
        const QString condition = call.takeText();
        for (int v = 0; v <= 100; v += 10) {
            const Value ok =
                call.evaluateWithCell(condition, call.sheetId(), call.sheetId(), {0, 1}, Value(double(v)));
            // B1 = 20 gives C1 = 40 and 30 gives 60, so the search stops at 30. The type is tested
            // first because a condition may also evaluate to an error.
            if (ok.isBoolean() && ok.boolean()) return call.setNumber(v);
        }
        call.setNumber(100);
    });
    sheet.setFormula(5, 5, parse("=T_SEEK(\"=C1>50\")", {5, 5}).formula);
    EXPECT_EQ(sheet.value(5, 5), num(30));
    // The tried values must not stay behind: B1 is still empty and C1 still 0 after the search.
    EXPECT_EQ(sheet.value(0, 1), Value());
    EXPECT_EQ(sheet.value(0, 2), num(0));
}

TEST_F(FunctionCallTest, RegistrationsCountArgumentsAndMayTakeOverANameButKeepParsedTokens) {
    define(28008, "T_FIXED", 2, [](FunctionCall& call) { call.setNumber(1); });
    define(28009, "T_NONE", 0, [](FunctionCall& call) { call.setNumber(2); });
    EXPECT_FALSE(parse("=T_FIXED(1)").ok());
    EXPECT_FALSE(parse("=T_NONE(1)").ok());
    EXPECT_EQ(eval("=T_FIXED(1;2)+t_none()"), num(3));
    // Parsed before the name is taken over, so this formula holds token 28009, whose handler stays
    // registered. Texts parsed later find 28010 under the same name.
    const auto before = parse("=T_NONE()").formula;
    define(28010, "T_NONE", 0, [](FunctionCall& call) { call.setNumber(20); });
    EXPECT_EQ(eval("=T_NONE()"), num(20));
    // The fixture's eval would parse the text again and pick up the new function, so the old
    // formula is evaluated directly.
    Evaluator evaluator(context);
    EXPECT_EQ(evaluator.evaluate(*before, sheet.id(), {}), num(2));
    EXPECT_EQ(FunctionRegistry::instance().find("t_none")->token, 28010);
}

}  // namespace
