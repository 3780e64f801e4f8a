/*
 * Evaluates formulas one by one against a small fixed sheet and compares each result, value or
 * error, with the expected one. The fixture fills columns A to C once per test, and single tests
 * add cells in columns D to G before they hand a table of cases to expectAll. The tables are
 * grouped by kind of function: aggregates, rounding, mathematics, conditions, logic, texts,
 * lookups, dates and formatted text. Many cases sit in pairs just inside and just outside a limit,
 * or fix which of two errors wins, so a changed cell in the fixture can shift several expectations
 * at once.
 */
#include "FormulaTestBook.h"

#include <QDate>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// A1:A5 = 1, 2, "x", TRUE, (blank), 5; B1:B6 = 10..60; C1 = #N/A.
class BuiltinFunctionsTest : public FormulaTestBook {
protected:
    // A5 is left unwritten on purpose of the blank cases, and B1:B6 stands beside A1:A6 so that
    // the two can be paired row by row.
    BuiltinFunctionsTest() {
        put("A1", num(1));
        put("A2", num(2));
        put("A3", text("x"));
        put("A4", boolean(true));
        put("A6", num(5));
        for (int r = 0; r < 6; ++r) sheet.setValue(r, 1, Value(10.0 * (r + 1)));
        put("C1", error(ErrorCode::NA));
    }
    // The formulas are UTF-8 literals in user notation, with semicolons between arguments. A
    // failed case prints its formula and the loop goes on, so one run shows every mismatch of the
    // table.
    void expectAll(std::initializer_list<std::pair<const char*, Value>> cases) {
        for (const auto& [formula, expected] : cases)
            EXPECT_EQ(eval(QString::fromUtf8(formula)), expected) << formula;
    }
};

// In A1:A6 only 1, 2 and 5 are numbers, which gives the sum 8, the product 10 and the average 8/3.
// COUNT with 1, "2" and "x" added is 3+2 = 5, since a directly given text counts if it reads as a
// number. COUNTA finds five filled cells and the empty text, 6; COUNTBLANK(A1:A10) finds A5 and
// A7:A10, 5.
TEST_F(BuiltinFunctionsTest, Aggregates) {
    // SUMPRODUCT takes text and Booleans in ranges as nothing: 1*10 + 2*20 + 5*60 = 350. With one
    // argument it just sums, so columns A and B give 8+210 = 218, and widening the area to column
    // C meets the #N/A in C1. Ranges of different size are refused with #VALUE!.
    expectAll({
        {"=SUM(A1:A6)", num(8)},         // texts and Booleans in ranges are passed over
        {"=SUM(1;\"2\";TRUE)", num(4)},  // given directly they count
        {"=SUM(A1:A6;C1)", error(ErrorCode::NA)},
        {"=SUM(\"x\")", error(ErrorCode::Value)},
        {"=PRODUCT(A1:A6)", num(10)},
        {"=PRODUCT(Z1:Z3)", num(0)},
        {"=MIN(A1:A6)", num(1)},
        {"=MAX(A1:A6;-3)", num(5)},
        {"=MAX(Z1:Z9)", num(0)},
        {"=AVERAGE(A1:A6)", num(8.0 / 3)},
        {"=AVERAGE(Z1:Z9)", error(ErrorCode::Div0)},
        {"=COUNT(A1:A6;1;\"2\";\"x\")", num(5)},
        {"=COUNT(A1:C1)", num(2)},
        {"=COUNTA(A1:A6;\"\")", num(6)},
        {"=COUNTBLANK(A1:A10)", num(5)},
        {"=SUMPRODUCT(A1:A2;B1:B2)", num(50)},
        {"=SUMPRODUCT(A1:A6;B1:B6)", num(350)},
        {"=SUMPRODUCT(A1:A2;B1:B3)", error(ErrorCode::Value)},
        {"=SUMPRODUCT(B1:B6;A1:A6)", num(350)},
        {"=SUMPRODUCT(B1:C1;B2:C2)", error(ErrorCode::NA)},
        {"=SUMPRODUCT(3;4)", num(12)},
        {"=SUMPRODUCT($A$1:$B$1048576)", num(218)},
        {"=SUMPRODUCT($A$1:$XFD$1048576)", error(ErrorCode::NA)},  // follows the used cells
        {"=SUM(1/0;C1)", error(ErrorCode::Div0)},                  // the leftmost argument's error
        {"=MAX(C1;1/0)", error(ErrorCode::NA)},
        {"=AVERAGE(A1;1/0;C1)", error(ErrorCode::Div0)},
        {"=MAX(;-1)", num(0)},  // a left-out argument is 0
        {"=AVERAGE(;2)", num(1)},
        {"=COUNT(;1)", num(2)},
        {"=COUNTA(;1)", num(2)},
    });
}

// The double nearest to 1.005 lies slightly below it, so rounding the binary value would give 1
// and not 1.01. Halves go away from zero, as -2.5 to -3. The second table extends this to computed
// arguments: 0.1+0.2 has to count as 0.3, or CEILING with step 0.1 would go on to 0.4.
TEST_F(BuiltinFunctionsTest, RoundingWorksOnTheDecimalValue) {
    // ROUNDUP moves away from zero and ROUNDDOWN towards it, while INT goes down, so -4.3 becomes
    // -5. With a positive step CEILING takes -2.5 up to -2, and with a negative one away from zero
    // to -4; a positive number with a negative step is #NUM!. FLOOR(0.7;0.1) must stay 0.7
    // although 0.7/0.1 in doubles falls just short of 7. Huge digit counts are accepted: 1E+300
    // changes nothing and -1E+300 leaves 0.
    expectAll({
        {"=ROUND(766.425;2)", num(766.43)},  {"=ROUND(2.5;0)", num(3)},
        {"=ROUND(-2.5;0)", num(-3)},         {"=ROUND(1234.5678;-2)", num(1200)},
        {"=ROUND(0.285;2)", num(0.29)},      {"=ROUND(1.005;2)", num(1.01)},
        {"=ROUND(0.4;-1)", num(0)},          {"=ROUND(5.5;1E+300)", num(5.5)},
        {"=ROUND(5.5;-1E+300)", num(0)},     {"=ROUNDUP(1.201;2)", num(1.21)},
        {"=ROUNDUP(-1.201;2)", num(-1.21)},  {"=ROUNDUP(0.001;0)", num(1)},
        {"=ROUNDUP(1.2;2)", num(1.2)},       {"=ROUNDDOWN(1.299;2)", num(1.29)},
        {"=ROUNDDOWN(-1.299;1)", num(-1.2)}, {"=TRUNC(-4.7)", num(-4)},
        {"=TRUNC(4.567;2)", num(4.56)},      {"=INT(-4.3)", num(-5)},
        {"=CEILING(2.5;1)", num(3)},         {"=CEILING(-2.5;-2)", num(-4)},
        {"=CEILING(-2.5;2)", num(-2)},       {"=CEILING(2.5;-1)", error(ErrorCode::Num)},
        {"=CEILING(0.3;0.1)", num(0.3)},     {"=FLOOR(2.5;1)", num(2)},
        {"=FLOOR(-2.5;2)", num(-4)},         {"=FLOOR(5;0)", error(ErrorCode::Div0)},
        {"=FLOOR(0.7;0.1)", num(0.7)},
    });
    // A number means the 15 digits it shows: 8.7-0.7 is 7.999999999999999 and shows as 8.
    expectAll({
        {"=INT(8.7-0.7)", num(8)},
        {"=INT(0.7-8.7)", num(-8)},
        {"=ROUND(0.1+0.2;15)", num(0.3)},  // no digit to drop: the number as it shows
        {"=ROUND(2/3;15)", num(0.666666666666667)},
        {"=CEILING(0.1+0.2;0.1)", num(0.3)},
        {"=CEILING(1E+20;3)", num(1e20)},  // a quotient beyond whole numbers is its own multiple
        {"=FLOOR(1E+20;3)", num(1e20)},
    });
}

// MOD takes the sign of the divisor: -10 is -4*3 + 2, so the result is 2, and 10 with divisor -3
// gives -2. Decimal divisors that go in evenly leave exactly 0, as 5.1 = 3*1.7. 2^52+1 has 16
// digits, so cutting it to 15 before dividing would lose the odd last digit and the remainder 1.
TEST_F(BuiltinFunctionsTest, MathFunctions) {
    // LOG uses base 10 when none is given, and base 1 is a division by zero because its logarithm
    // is 0. In the last cases a text that is no number in the first argument also comes before an
    // error in the second.
    expectAll({
        {"=ABS(-3)", num(3)},
        {"=MOD(10;3)", num(1)},
        {"=MOD(-10;3)", num(2)},
        {"=MOD(10;-3)", num(-2)},
        {"=MOD(1;0)", error(ErrorCode::Div0)},
        {"=MOD(5.1;1.7)", num(0)},
        {"=MOD(0.7;0.1)", num(0)},
        {"=MOD(2^52+1;2)", num(1)},
        {"=POWER(2;10)", num(1024)},
        {"=SQRT(16)", num(4)},
        {"=SQRT(-1)", error(ErrorCode::Num)},
        {"=EXP(0)", num(1)},
        {"=LN(1)", num(0)},
        {"=LN(0)", error(ErrorCode::Num)},
        {"=LOG(8;2)", num(3)},
        {"=LOG(1000)", num(3)},
        {"=LOG(8;1)", error(ErrorCode::Div0)},
        {"=LOG10(0.01)", num(-2)},
        {"=SIGN(-0.5)", num(-1)},
        {"=SIGN(0)", num(0)},
        {"=PI()", num(3.14159265358979323846)},
        {"=ABS(\"x\")", error(ErrorCode::Value)},
        {"=ABS(C1)", error(ErrorCode::NA)},
        {"=ROUND(1/0;C1)", error(ErrorCode::Div0)},  // the leftmost argument's error
        {"=ROUND(\"x\";C1)", error(ErrorCode::Value)},
        {"=POWER(C1;1/0)", error(ErrorCode::NA)},
    });
}

TEST_F(BuiltinFunctionsTest, ConditionalCountsAndSums) {
    // D4 holds the number 10 and D5 the text "10", which equality treats alike and the comparison
    // ">5" does not. D6:D8 stay blank.
    put("D1", text("яблоко"));
    put("D2", text("Яблоня"));
    put("D3", text("груша"));
    put("D4", num(10));
    put("D5", text("10"));
    // An empty text, a number and, in G3, an unwritten cell: this is what tells the criteria "",
    // "=" and "<>" apart.
    put("G1", text(""));
    put("G2", num(1));
    // SUMIF with a third range adds the partners of the matches: ">1" meets A2 and A6, so 20+60 =
    // 80, and "ябл*" meets D1 and D2, so 10+20 = 30. The criterion TRUE matches A4 only, not the
    // number 1 in A1. A first argument that is no range gives #NAME?, and an error as SUMIF's
    // criterion becomes the result.
    expectAll({
        {"=COUNTIF(B1:B6;\">30\")", num(3)},
        {"=COUNTIF(B1:B6;\">=30\")", num(4)},
        {"=COUNTIF(B1:B6;30)", num(1)},
        {"=COUNTIF(B1:B6;\"<>30\")", num(5)},
        {"=COUNTIF(D1:D5;\"ябл*\")", num(2)},  // wildcards, any case
        {"=COUNTIF(D1:D5;\"гр?ша\")", num(1)},
        {"=COUNTIF(D1:D5;10)", num(2)},      // the number and the text that reads as it
        {"=COUNTIF(D1:D5;\">5\")", num(1)},  // comparisons take numbers only
        {"=COUNTIF(D1:D8;\"\")", num(3)},    // blanks
        {"=COUNTIF(D1:D8;\"<>\")", num(5)},
        {"=COUNTIF(A1:A6;TRUE)", num(1)},
        {"=COUNTIF(D1:D5;\"<>10\")", num(3)},  // neither the number nor the text that reads as it
        {"=COUNTIF(G1:G3;\"\")", num(2)},      // G1 an empty text, G3 blank
        {"=COUNTIF(G1:G3;\"=\")", num(1)},     // blank only
        {"=COUNTIF(G1:G3;\"<>\")", num(2)},    // an empty text is not blank
        {"=SUMIF(B1:B6;\">30\")", num(150)},
        {"=SUMIF(A1:A6;\">1\";B1:B6)", num(80)},
        {"=SUMIF(A1:A6;\"\";B1:B6)", num(50)},  // the partner of the blank A5
        {"=SUMIF(D1:D5;\"ябл*\";B1:B5)", num(30)},
        {"=SUMIF(A1:A6;C1)", error(ErrorCode::NA)},
        {"=SUMIF(1;1)", error(ErrorCode::Name)},
    });
}

// A missing third argument of IF yields FALSE, but a branch left empty between semicolons yields
// 0. AND and OR pass over texts and blanks in ranges, so A1:A6 is true on its numbers and A4
// alone, while OR(A3) has no value left and fails. A text given directly, such as "TRUE", is read
// as a Boolean.
TEST_F(BuiltinFunctionsTest, Logic) {
    // IF and CHOOSE hand on a range as a range: SUM(IF(1;B1:B6)) adds the six cells to 210, and
    // ISBLANK still sees that A5 is blank. The same range as the final result must shrink to one
    // value and gives #VALUE!, since the formula's row meets none of its cells.
    expectAll({
        {"=IF(A1=1;\"да\";\"нет\")", text("да")},
        {"=IF(A1=2;\"да\")", boolean(false)},
        {"=IF(A1;;2)", num(0)},
        {"=IF(1;B1:B6)", error(ErrorCode::Value)},  // an off-row range where one value is needed
        {"=IF(0;1/0;2)", num(2)},                   // the branch not taken may hold an error
        {"=IF(\"x\";1;2)", error(ErrorCode::Value)},
        {"=IF(C1;1;2)", error(ErrorCode::NA)},
        {"=AND(A1:A6)", boolean(true)},
        {"=AND(1;0)", boolean(false)},
        {"=OR(0;A4)", boolean(true)},
        {"=OR(A3)", error(ErrorCode::Value)},  // nothing to judge
        {"=AND(\"TRUE\";1)", boolean(true)},
        {"=NOT(0)", boolean(true)},
        {"=TRUE()", boolean(true)},
        {"=FALSE()", boolean(false)},
        {"=IFERROR(1/0;\"ошибка\")", text("ошибка")},
        {"=IFERROR(A1;0)", num(1)},
        {"=ISERROR(C1)", boolean(true)},
        {"=ISNA(C1)", boolean(true)},
        {"=ISNA(1/0)", boolean(false)},
        {"=ISNUMBER(A1)", boolean(true)},
        {"=ISNUMBER(\"1\")", boolean(false)},
        {"=ISTEXT(A3)", boolean(true)},
        {"=ISBLANK(A5)", boolean(true)},
        {"=ISBLANK(\"\")", boolean(false)},
        {"=NA()", error(ErrorCode::NA)},
        {"=CHOOSE(2;\"a\";\"b\";\"c\")", text("b")},
        {"=CHOOSE(4;\"a\";\"b\";\"c\")", error(ErrorCode::Value)},
        {"=SUM(IF(1;B1:B6))", num(210)},  // the range picked, not its value in the formula's row
        {"=SUM(IF(0;1;B1:B3))", num(60)},
        {"=SUM(CHOOSE(2;A1;B1:B3))", num(60)},
        {"=ISBLANK(IF(1;A5))", boolean(true)},
        {"=CHOOSE(1;B1:B6)", error(ErrorCode::Value)},
    });
}

// The longest text is 32767 characters: "ab" repeated 16383 times makes 32766 and passes, 16384
// times makes 32768 and is refused. Joining 30000 and 2767 reaches the limit exactly. Replacing
// one "aa" by "bab" adds a single character, 32766+1, and still fits; replacing the pairs in 32767
// letters by "b" leaves 16383 and one odd letter, 16384.
TEST_F(BuiltinFunctionsTest, Texts) {
    // FIND respects case, while SEARCH ignores it and knows wildcards, with ~ before a literal
    // one. Positions and counts lose their fraction: 3.9 means 3 and 1.9 means 1, but 0.5 becomes
    // 0 and is refused. LEFT, RIGHT and MID return what there is when the count is too large. An
    // instance number beyond the last occurrence leaves the text as it was.
    expectAll({
        {"=CONCATENATE(\"a\";1;TRUE)", text("a1TRUE")},
        {"=LEFT(\"Привет\";3)", text("При")},
        {"=LEFT(\"abc\")", text("a")},
        {"=RIGHT(\"abc\";5)", text("abc")},
        {"=LEFT(\"abc\";-1)", error(ErrorCode::Value)},
        {"=MID(\"abcdef\";2;3)", text("bcd")},
        {"=MID(\"abc\";5;1)", text("")},
        {"=MID(\"abc\";0;1)", error(ErrorCode::Value)},
        {"=LEN(\"абв\")", num(3)},
        {"=LEN(A1)", num(1)},
        {"=TRIM(\"  a   b  \")", text("a b")},
        {"=UPPER(\"ёжик\")", text("ЁЖИК")},
        {"=LOWER(\"ABC\")", text("abc")},
        {"=UPPER(\"straße\")", text("STRAßE")},  // letter by letter: the length stays
        {"=UPPER(\"𐐨\")", text("𐐀")},
        {"=SUBSTITUTE(\"a-b-c\";\"-\";\"+\")", text("a+b+c")},
        {"=SUBSTITUTE(\"a-b-c\";\"-\";\"+\";2)", text("a-b+c")},
        {"=SUBSTITUTE(\"a-b-c\";\"-\";\"+\";3)", text("a-b-c")},
        {"=REPT(\"ab\";3)", text("ababab")},
        {"=REPT(\"ab\";-1)", error(ErrorCode::Value)},
        {"=VALUE(\"1,5\")", num(1.5)},
        {"=VALUE(\"abc\")", error(ErrorCode::Value)},
        {"=FIND(\"b\";\"abcb\")", num(2)},
        {"=FIND(\"b\";\"abcb\";3)", num(4)},
        {"=FIND(\"B\";\"abc\")", error(ErrorCode::Value)},
        {"=SEARCH(\"B\";\"abc\")", num(2)},
        {"=SEARCH(\"c?e\";\"abcdef\")", num(3)},
        {"=SEARCH(\"x\";\"abc\")", error(ErrorCode::Value)},
        {"=SEARCH(\"b*d\";\"abcbd\")", num(2)},
        {"=SEARCH(\"~*\";\"a*b\")", num(2)},
        {"=SEARCH(\"*z\";REPT(\"a\";30000))", error(ErrorCode::Value)},  // ends, and soon
        {"=EXACT(\"a\";\"A\")", boolean(false)},
        {"=EXACT(\"a\";\"a\")", boolean(true)},
        {"=LEN(REPT(\"ab\";16383))", num(32766)},
        {"=REPT(\"ab\";16384)", error(ErrorCode::Value)},
        {"=LEN(REPT(\"a\";30000)&REPT(\"b\";2767))", num(32767)},
        {"=REPT(\"a\";30000)&REPT(\"b\";2768)", error(ErrorCode::Value)},
        {"=MID(\"abc\";1;1E+300)", text("abc")},
        {"=SUBSTITUTE(\"aaaa\";\"aa\";\"b\";2)", text("aab")},  // occurrences do not overlap
        // Results past the longest text are refused before they are built, with or without an instance.
        {"=SUBSTITUTE(REPT(\"a\";32767);\"a\";REPT(\"b\";32767))", error(ErrorCode::Value)},
        {"=SUBSTITUTE(REPT(\"a\";32767);\"a\";\"bb\";5)", error(ErrorCode::Value)},
        {"=LEN(SUBSTITUTE(REPT(\"aa\";16383);\"aa\";\"bab\";1))", Value(32767.0)},
        {"=LEN(SUBSTITUTE(REPT(\"a\";32767);\"aa\";\"b\"))", Value(16384.0)},
        {"=SUBSTITUTE(\"a-b\";\"-\";\"+\";1.9)", text("a+b")},
        {"=SUBSTITUTE(\"a-b\";\"-\";\"+\";0.5)", error(ErrorCode::Value)},
        {"=FIND(\"\";\"abc\";3)", num(3)},  // an empty text is found where the search starts
        {"=FIND(\"\";\"abc\";4)", error(ErrorCode::Value)},
        {"=FIND(\"\";\"\")", num(1)},
        {"=FIND(\"c\";\"abc\";3.9)", num(3)},
        {"=LEFT(C1;-1)", error(ErrorCode::NA)},  // the text's fault before the count's
        {"=MID(1/0;C1;1)", error(ErrorCode::Div0)},
    });
}

TEST_F(BuiltinFunctionsTest, Lookups) {
    // E1:F4: keys 1, 3, 5, 7 with names.
    const char* names[] = {"один", "три", "пять", "семь"};
    // Keys go to column E and names to column F; the keys ascend, which the approximate lookups
    // need, and leave gaps for keys that are not found.
    for (int r = 0; r < 4; ++r) {
        sheet.setValue(r, 4, Value(2.0 * r + 1));
        sheet.setValue(r, 5, Value(QString::fromUtf8(names[r])));
    }
    // A zero and an empty text, the two values a blank key could be mistaken for; Z1 must match
    // neither.
    put("G1", num(0));
    put("G2", text(""));
    // Without FALSE the greatest key not above the wanted one is taken: 4 finds 3, 9 finds 7, and
    // 0 lies below the first key and gives #N/A. HLOOKUP searches the first row only, so in B1:B6
    // it can find 10 but not 20. A column past the table is #REF!, while column 0 is #VALUE!.
    // MATCH refuses a block of two columns with #N/A, and in the nested INDEX it returns 3, one
    // column too many.
    expectAll({
        {"=VLOOKUP(5;E1:F4;2;FALSE)", text("пять")},
        {"=VLOOKUP(4;E1:F4;2)", text("три")},
        {"=VLOOKUP(9;E1:F4;2)", text("семь")},
        {"=VLOOKUP(0;E1:F4;2)", error(ErrorCode::NA)},
        {"=VLOOKUP(4;E1:F4;2;0)", error(ErrorCode::NA)},
        {"=VLOOKUP(5;E1:F4;3;0)", error(ErrorCode::Ref)},
        {"=VLOOKUP(5;E1:F4;0;0)", error(ErrorCode::Value)},
        {"=HLOOKUP(20;B1:B6;3;FALSE)", error(ErrorCode::NA)},
        {"=HLOOKUP(10;B1:B6;3;FALSE)", num(30)},
        {"=MATCH(5;E1:E4;0)", num(3)},
        {"=MATCH(6;E1:E4)", num(3)},
        {"=MATCH(\"ТРИ\";F1:F4;0)", num(2)},
        {"=MATCH(\"с*\";F1:F4;0)", num(4)},
        {"=MATCH(2;E1:F4;0)", error(ErrorCode::NA)},
        {"=INDEX(E1:F4;2;2)", text("три")},
        {"=INDEX(E1:E4;3)", num(5)},
        {"=INDEX(B1:B6;7)", error(ErrorCode::Ref)},
        {"=INDEX(E1:F4;2;MATCH(\"пять\";F1:F4;0))", error(ErrorCode::Ref)},
        {"=VLOOKUP(C1;E1:F4;\"x\";0)", error(ErrorCode::NA)},  // the key's error before the index's
        {"=MATCH(C1;E1:E4;1/0)", error(ErrorCode::NA)},
        {"=MATCH(0;G1:G2;0)", num(1)},
        {"=MATCH(Z1;G1:G2;0)", error(ErrorCode::NA)},  // a blank key meets nothing
        {"=VLOOKUP(Z1;G1:G2;1;FALSE)", error(ErrorCode::NA)},
    });
}

TEST_F(BuiltinFunctionsTest, Dates) {
    // Counting from 30 December 1899 gives the right serial from 1 March 1900 (61) on. Before that
    // the numbering differs by one, because serial 60 stands for 29 February 1900, a day the
    // calendar did not have; 1 January 1900 is therefore 1 and not 2.
    const double today = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    // Month 14 of 2024 is February 2025, and day 0 of March 2024 is 29 February. A year of 24
    // means 1924, and 9999 is the last year accepted.
    expectAll({
        {"=DATE(2024;1;15)", num(45306)},
        {"=DATE(1900;1;1)", num(1)},
        {"=DATE(1900;3;1)", num(61)},
        {"=DATE(2024;14;1)", num(45689)},  // months carry into the year
        {"=DATE(2024;3;0)", num(45351)},   // day 0 is the last of the month before
        {"=DATE(24;1;1)", num(8767)},      // years below 1900 count from 1900
        {"=DATE(10000;1;1)", error(ErrorCode::Num)},
        {"=YEAR(45306)", num(2024)},
        {"=MONTH(45306)", num(1)},
        {"=DAY(45306)", num(15)},
        {"=DAY(60)", num(29)},
        {"=MONTH(61)", num(3)},
        {"=YEAR(-1)", error(ErrorCode::Num)},
        {"=TODAY()", num(today)},
    });
    // The result of TODAY depends on the clock and not on a cell, so no edit would mark it for
    // recalculation; the flag must cover the whole formula that contains it. DATE with fixed
    // arguments must not carry it.
    EXPECT_TRUE(parse("=TODAY()+1").formula->isVolatile());
    EXPECT_FALSE(parse("=DATE(2024;1;1)").formula->isVolatile());
}

// The pattern is written with a point, yet the result shows the decimal comma of the display
// locale.
TEST_F(BuiltinFunctionsTest, TextFormatsInTheDisplayLocale) {
    // A text value passes through a number format unchanged, 0.256 is scaled to 25.6 and rounded
    // to 26%, and the result is a text that & can extend. When both arguments are errors, that of
    // the value wins.
    expectAll({
        {"=TEXT(1234.5;\"0.00\")", text("1234,50")},
        {"=TEXT(0.256;\"0%\")", text("26%")},
        {"=TEXT(45306;\"dd.mm.yyyy\")", text("15.01.2024")},
        {"=TEXT(\"abc\";\"0\")", text("abc")},
        {"=TEXT(1;\"0.0\")&\"!\"", text("1,0!")},
        {"=TEXT(C1;\"0\")", error(ErrorCode::NA)},
        {"=TEXT(C1;1/0)", error(ErrorCode::NA)},
    });
}

}  // namespace
