/*
 * Checks the package's own worksheet functions by entering formulas into cells and reading the
 * values back. The functions are registered once for the suite, while each test gets a new book,
 * sheet and recalculation. Data goes in through the same text input a user's typing would take,
 * and values are read straight after an edit without asking for a recalculation. The table of
 * definitions is checked separately for its order and tokens.
 */
#include "formulas/core/SSUserFunctionCollector.h"

#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Recalc.h"

#include <gtest/gtest.h>

using namespace tabulon;
using namespace tabulon::engine;

namespace {

// A page with the package functions registered, filled cell by cell as a user would type.
struct UserFunctions : ::testing::Test {
    static void SetUpTestSuite() { EnsureUserFunctionsRegistered(); }

    Book book;
    Sheet& sheet = book.addSheet("Лист");
    Recalc recalc{book};

    void type(const QString& a1, const QString& text) {
        const CellPos p = at(a1);
        cellinput::setText(sheet, p.row, p.col, text);
    }
    // Fills downwards from row 1; an empty text leaves a gap in the column.
    void column(int col, std::initializer_list<const char*> texts) {
        int row = 0;
        for (const char* t : texts) cellinput::setText(sheet, row++, col, QString::fromUtf8(t));
    }
    // Uses Z100, row 99 and column 25 from zero, as a scratch cell away from the data. Each call
    // overwrites the formula before it.
    Value eval(const QString& formula) {
        type("Z100", formula);
        return sheet.value(99, 25);
    }
    // Understands one capital column letter only: "C5" becomes row 4, column 2.
    static CellPos at(const QString& a1) {
        const int col = a1[0].unicode() - 'A';
        return {a1.mid(1).toInt() - 1, col};
    }
};

}  // namespace

TEST_F(UserFunctions, TokensCountDownFromTheFirstInTableOrder) {
    const auto& defs = UserFunctionDefinitions();
    ASSERT_EQ(defs.size(), 12u);
    EXPECT_EQ(defs.front().name, "AUTOSUM");
    EXPECT_EQ(defs.front().token, 28671);
    EXPECT_EQ(defs.back().name, "AUTOFIT");
    // Tokens fall by one per entry, so the twelfth is 11 below the first. SUMIF, found here by a
    // lower-case name, is the eighth.
    EXPECT_EQ(defs.back().token, 28671 - 11);
    EXPECT_EQ(FunctionRegistry::instance().find("sumif")->token, 28671 - 7);
}

TEST_F(UserFunctions, ResultsInCells) {
    column(0, {"7", "5", "5", "3"});             // A1:A4
    column(1, {"4", "9", "1"});                  // B1:B3
    column(2, {"12", "текст", "10", "9", "5"});  // C1:C5
    // Powers of two, so a SUMIF result tells which rows matched: 5 can only be 1 + 4, rows 1 and
    // 3.
    column(3, {"1", "2", "4", "8", "16"});       // D1:D5
    column(4, {"1", "3"});                       // E1:E2 weights
    column(5, {"10", "20"});                     // F1:F2 values
    // The apostrophe makes G4 the text 5.0, unlike the number in G5; the criterion "5" must match
    // only the latter.
    column(6, {"a", "c", "b", "'5.0", "5"});     // G1:G5
    column(7, {"1", "-1"});                      // H1:H2
    struct Case {
        const char* formula;
        Value expected;
    };
    // In A1:A4 only 7 is above 5 and only 3 below it, so both fives rank second in either
    // direction. LARGE drops the fraction of 2.5 and takes the second of 9, 4, 1. WAVERAGE gives
    // (1*10 + 3*20) / 4 = 17.5; weights adding up to zero give the text #DIV/0!, not an error
    // value.
    const Case cases[] = {
        {"=AUTOSUM(A1:A4;10;B1)", Value(34.0)},
        {"=AUTOSUM()", Value(0.0)},
        {"=RANK(5;A1:A4)", Value(2.0)},
        {"=RANK(5;A1:A4;1)", Value(2.0)},
        {"=RANK(5;A1:A4;-1)", Value(2.0)},
        {"=RANK(3;A1:A4)", Value(4.0)},
        {"=RANK(4;A1:A4)", Value::error(ErrorCode::NA)},
        {"=RANK(4;5)", Value::error(ErrorCode::Name)},
        {"=LESSEQUAL(2;3)", Value::boolean(true)},
        {"=GREATEREQUAL(2;3)", Value::boolean(false)},
        {"=CONST_LEQUAL()+CONST_GEQUAL()*10+CONST_EQUAL()", Value(9.0)},
        {"=LARGE(B1:B3;1)", Value(9.0)},
        {"=LARGE(B1:B3;2.5)", Value(4.0)},
        {"=LARGE(B1:B3;4)", Value::error(ErrorCode::Value)},
        {"=LARGE(B1:B3;0)", Value::error(ErrorCode::Value)},
        {"=SUMIF(C1:C5;\">=10\";D1:D5)", Value(5.0)},
        {"=SUMIF(G1:G5;\">b\";D1:D5)", Value(2.0)},
        {"=SUMIF(G1:G5;\"5\";D1:D5)", Value(16.0)},
        {"=SUMIF(G1:G5;\">=\";D1:D5)", Value(0.0)},
        {"=SUMIF(C1:C5;\"<>текст\";D1:D2)", Value(1.0)},  // cells beyond the sum range add nothing
        {"=SUMIF(C1:C5;\">\";D1:D5)", Value(2.0)},        // one character: compared as text
        {"=SUMIF(C1:C5;\">=10\")", Value(22.0)},          // two arguments: the built-in SUMIF
        {"=WAVERAGE(E1:E2;F1:F2)", Value(17.5)},
        {"=WAVERAGE(H1:H2;F1:F2)", Value(QStringLiteral("#DIV/0!"))},
        {"=WAVERAGE(E1:E2;Y1:Y2)", Value::error(ErrorCode::Value)},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.expected) << c.formula;
}

TEST_F(UserFunctions, SumIfPairsCellsByPositionAcrossTextsAndGaps) {
    // Rows 1 and 3 match and add 1 + 3. The text in A2 and the gap in B2 must not shift the
    // pairing.
    column(0, {"5", "x", "5"});
    column(1, {"1", "", "3"});
    EXPECT_EQ(eval("=SUMIF(A1:A3;\"5\";B1:B3)"), Value(4.0));
}

TEST_F(UserFunctions, RoundFitKeepsTheRoundedTotalOfTheColumn) {
    struct Case {
        std::vector<const char*> values;
        const char* total;
        std::vector<double> expected;
    };
    // The total is rounded and the members are fitted to it: 3.9 becomes 4, the whole parts of the
    // first row add up to 3, and the missing 1 goes to 1.4 with the largest remainder. In the
    // second row plain rounding would give 6 instead of 5, so 1.5 goes down. Equal members get
    // equal results: the three 1.4 all become 2, although 4.2 rounds to 4.
    const Case cases[] = {
        {{"1.4", "1.3", "1.2"}, "3.9", {2, 1, 1}},
        {{"1.5", "2.6", "0.7"}, "4.8", {1, 3, 1}},
        {{"1.4", "1.4", "1.4"}, "4.2", {2, 2, 2}},
        {{"2.5", "-2.5", "1"}, "1", {3, -3, 1}},
    };
    for (const Case& c : cases) {
        sheet.clearArea(Area{0, 0, 10, 3});
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            cellinput::setText(sheet, int(i), 0, c.values[i]);
            cellinput::setText(sheet, int(i), 1,
                               QString("=ROUNDFIT(A%1;$A$1:$A$3;%2)").arg(i + 1).arg(c.total));
        }
        // Read only once the three rows are in place, because each formula depends on the whole of
        // A1:A3.
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(sheet.value(int(i), 1), Value(c.expected[i])) << c.total << " row " << i;
    }
}

TEST_F(UserFunctions, RoundFitFollowsAChangedMember) {
    column(0, {"1.4", "1.3", "1.2"});
    for (int i = 0; i < 3; ++i)
        cellinput::setText(sheet, i, 1, QString("=ROUNDFIT(A%1;$A$1:$A$3;3.9)").arg(i + 1));
    type("A2", "1.45");  // now A2 has the largest remainder
    // A1 itself has not changed, yet its result drops from 2 to 1: a formula has to follow the
    // whole range, not just its own member.
    EXPECT_EQ(sheet.value(0, 1), Value(1.0));
    EXPECT_EQ(sheet.value(1, 1), Value(2.0));
    EXPECT_EQ(sheet.value(2, 1), Value(1.0));
}

TEST_F(UserFunctions, AutoFitFindsTheFirstStepAndLeavesTheCellAlone) {
    type("B1", "7");
    type("C1", "=B1*2");
    // B1 is tried at 0, 10, 20 and 30, which makes C1 0, 20, 40 and 60; 30 is the first to pass
    // 50. When no step meets the condition, the result is the end value 100.
    EXPECT_EQ(eval("=AUTOFIT(B1;0;10;100;C1>50)"), Value(30.0));
    EXPECT_EQ(eval("=AUTOFIT(B1;0;10;100;C1 > 50)"), Value(30.0));
    EXPECT_EQ(eval("=AUTOFIT(B1;0;10;100;AND(C1>50;C1<100))"), Value(30.0));
    EXPECT_EQ(eval("=AUTOFIT(B1;0;10;100;C1>500)"), Value(100.0));
    EXPECT_EQ(eval("=AUTOFIT(B1;0;0;100;C1>50)"), Value(100.0));  // a step that never arrives
    EXPECT_EQ(eval("=AUTOFIT(B1;0;-1;100;C1>50)"), Value(100.0));
    EXPECT_EQ(eval("=AUTOFIT(5;0;10;100;C1>50)"), Value::error(ErrorCode::Name));
    // The trial values must leave no trace: B1 is 7 again and C1, which depends on it, 14.
    EXPECT_EQ(sheet.value(0, 1), Value(7.0));
    EXPECT_EQ(sheet.value(0, 2), Value(14.0));
}

// An AUTOFIT whose condition reads another AUTOFIT over the same cell takes that one's value as
// it stands instead of searching again inside each of its own steps.
TEST_F(UserFunctions, AutoFitInsideAnotherAutoFitKeepsItsValue) {
    type("B1", "7");
    type("C1", "=B1*2");
    type("D1", "=AUTOFIT(B1;0;10;100;C1>50)");
    // D1 stays at 30 during this search, so B1 at 30 gives only 60 + 30 = 90 and the next step is
    // needed.
    type("D2", "=AUTOFIT(B1;0;10;100;C1+D1>100)");
    EXPECT_EQ(sheet.value(0, 3), Value(30.0));
    EXPECT_EQ(sheet.value(1, 3), Value(40.0));  // 2*40 + 30 > 100
    EXPECT_EQ(sheet.value(0, 1), Value(7.0));
}
