#include "FormulaTestBook.h"

#include "engine/Recalc.h"

#include <cmath>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

// One table per family of functions. The values are LibreOffice's, recorded by
// scripts/crosscheck/record.py (families.py holds the formulas); where it and the common program
// disagree, the common program's value stands, with the reason.

namespace {

// The cells the formulas read: DATA of families.py.
class FunctionFamiliesTest : public FormulaTestBook {
protected:
    FunctionFamiliesTest() {
        const std::pair<const char*, Value> data[] = {
            {"H1", num(4)},       {"H2", num(8)},        {"H3", num(15)},      {"H4", num(16)},
            {"H6", num(42)},      {"I1", text("apple")}, {"I2", text("pear")}, {"I3", text("apple")},
            {"I4", text("plum")}, {"I5", text("Apple")}, {"I6", text("fig")},  {"J1", num(1)},
            {"J2", text("x")},    {"J3", boolean(true)}, {"J5", num(2.5)},     {"J6", num(-3)},
            {"K1", num(10)},      {"K2", num(20)},       {"K3", num(30)},      {"K4", num(40)},
            {"K5", num(50)},      {"K6", num(60)},
        };
        for (const auto& [cell, value] : data) put(cell, value);
        // A list for the database functions and criteria ranges beside it.
        const Value list[][4] = {
            {text("Tree"), text("Height"), text("Age"), text("Yield")},
            {text("Apple"), num(18), num(20), num(14)},
            {text("Pear"), num(12), num(12), num(10)},
            {text("Cherry"), num(13), num(14), num(9)},
            {text("Apple"), num(14), num(15), num(10)},
            {text("Pear"), num(9), num(8), num(8)},
            {text("Apple"), num(8), num(9), num(6)},
            {text("Apples"), num(10), num(11), num(7)},
            {text("Plum"), num(7), Value(), text("none")},
        };
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 4; ++col) sheet.setValue(row, pos("Q1").col + col, list[row][col]);
        const std::pair<const char*, Value> criteria[] = {
            {"V1", text("Tree")},    {"V2", text("=Apple")},  {"W1", text("Height")},
            {"W2", text(">10")},     {"X1", text("Age")},     {"X2", text("<16")},
            {"Y1", text("Tree")},    {"Y2", text("=Pear")},   {"Y3", text("=Cherry")},
            {"Z1", text("Tree")},    {"Z2", text("Apple")},   {"AA1", text("Nothing")},
            {"AA2", text("x")},      {"AB1", text("Tree")},   {"AC1", text("Tree")},
            {"AD1", text("Height")}, {"AC2", text("=Apple")}, {"AD2", text(">10")},
            {"AC3", text("=Pear")},  {"AE1", text("Tree")},   {"AE2", text("=Cherry")},
            {"AF1", text("Age")},    {"AF2", num(12)},
        };
        for (const auto& [cell, value] : criteria) put(cell, value);
    }

    void expectTable(std::initializer_list<std::pair<const char*, Value>> cases) {
        for (const auto& [formula, expected] : cases) {
            const Value got = eval(QString::fromUtf8(formula));
            // The suite keeps 15 significant digits of a number, and its sums may differ in the last
            // of them from ours.
            if (expected.isNumber() && got.isNumber())
                EXPECT_LE(std::abs(got.number() - expected.number()), 1e-12 * std::abs(expected.number()))
                    << formula << ": " << got.number();
            else
                EXPECT_EQ(got, expected) << formula;
        }
    }

    // An array formula entered over rows x columns cells, and what its cells show row by row.
    struct ArrayCase {
        const char* formula;
        int rows;
        int columns;
        std::vector<Value> cells;
    };
    void expectArrays(std::initializer_list<ArrayCase> cases) {
        int row = 20;  // below the data, each case in rows of its own
        for (const ArrayCase& c : cases) {
            enterArrayFormula(sheet, row, 0, *parse(QString::fromUtf8(c.formula), {row, 0}).formula, c.rows,
                              c.columns);
            row += c.rows;
        }
        Recalc(book).recalculate();
        row = 20;
        for (const ArrayCase& c : cases) {
            for (int i = 0; i < c.rows * c.columns; ++i) {
                const Value& got = sheet.value(row + i / c.columns, i % c.columns);
                if (got.isNumber() && c.cells[i].isNumber())
                    EXPECT_NEAR(got.number(), c.cells[i].number(), 1e-12 * std::abs(c.cells[i].number()))
                        << c.formula << " element " << i;
                else
                    EXPECT_EQ(got, c.cells[i]) << c.formula << " element " << i;
            }
            row += c.rows;
        }
    }
};

TEST_F(FunctionFamiliesTest, Numeric) {
    expectTable({
        {"=SIN(1)", num(0.841470984807897)},
        {"=COS(-2)", num(-0.416146836547142)},
        {"=TAN(0.5)", num(0.546302489843791)},
        {"=ASIN(0.5)", num(0.523598775598299)},
        {"=ACOS(2)", error(ErrorCode::Num)},
        {"=ATAN(1)", num(0.785398163397448)},
        {"=ATAN2(1;2)", num(1.10714871779409)},
        {"=ATAN2(0;0)", error(ErrorCode::Div0)},  // the common program has no angle for the origin
        {"=SINH(1)", num(1.1752011936438)},
        {"=COSH(1)", num(1.54308063481524)},
        {"=TANH(0.5)", num(0.46211715726001)},
        {"=ASINH(2)", num(1.44363547517881)},
        {"=ACOSH(0.5)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                 // common program gives #NUM!
        {"=ATANH(1)", error(ErrorCode::Num)},    // the suite writes #VALUE! for its illegal argument; the
                                                 // common program gives #NUM!
        {"=COT(1)", num(0.642092615934331)},
        {"=CSC(0)", error(ErrorCode::Num)},
        {"=SEC(1)", num(1.85081571768093)},
        {"=COTH(2)", num(1.03731472072755)},
        {"=CSCH(1)", num(0.850918128239322)},
        {"=SECH(1)", num(0.648054273663886)},
        {"=ACOT(2)", num(0.463647609000806)},
        {"=ACOTH(0.5)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                 // common program gives #NUM!
        {"=RADIANS(180)", num(3.14159265358979)},
        {"=DEGREES(1)", num(57.2957795130823)},
        {"=SQRTPI(2)", num(2.506628274631)},
        {"=CEILING.MATH(-2.5)", num(-2)},
        {"=CEILING.MATH(-2.5;2;1)", num(-4)},
        {"=CEILING.MATH(2.1;0.5)", num(2.5)},
        {"=FLOOR.MATH(-2.5)", num(-3)},
        {"=FLOOR.MATH(-2.5;2;1)", num(-2)},
        {"=FLOOR.MATH(7.3;-2)", num(6)},
        {"=CEILING.PRECISE(-4.5;2)", num(-4)},
        {"=FLOOR.PRECISE(-4.5;-2)", num(-6)},
        {"=ISO.CEILING(4.1;0)", num(0)},
        {"=MROUND(10;3)", num(9)},
        {"=MROUND(-10;-3)", num(-9)},
        {"=MROUND(5;-2)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                   // common program gives #NUM!
        {"=MROUND(1.5;0.1)", num(1.5)},
        {"=EVEN(1.5)", num(2)},
        {"=EVEN(-3)", num(-4)},
        {"=ODD(2)", num(3)},
        {"=ODD(0)", num(1)},
        {"=ODD(-1.2)", num(-3)},
        {"=QUOTIENT(-10;3)", num(-3)},
        {"=QUOTIENT(1;0)", error(ErrorCode::Div0)},  // the common program divides by zero
        {"=ISEVEN(-2.5)", boolean(true)},
        {"=ISODD(3.9)", boolean(true)},
        {"=SUMSQ(3;4)", num(25)},
        {"=GCD(24;36;8)", num(4)},
        {"=GCD(5;-1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                // common program gives #NUM!
        {"=LCM(4;6;10)", num(60)},
        {"=LCM(0;3)", num(0)},
        {"=FACT(5)", num(120)},
        {"=FACT(-1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                               // common program gives #NUM!
        {"=FACT(3.9)", num(6)},
        {"=FACTDOUBLE(7)", num(105)},
        {"=COMBIN(10;3)", num(120)},
        {"=COMBIN(3;4)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                  // common program gives #NUM!
        {"=COMBINA(4;3)", num(20)},
        {"=PERMUT(10;3)", num(720)},
        {"=PERMUTATIONA(3;2)", num(9)},
        {"=ROMAN(499)", text("CDXCIX")},
        {"=ROMAN(499;1)", text("LDVLIV")},
        {"=ROMAN(499;2)", text("XDIX")},
        {"=ROMAN(499;3)", text("VDIV")},
        {"=ROMAN(499;4)", text("ID")},
        {"=ROMAN(1999;TRUE)", text("MCMXCIX")},  // TRUE is the classic form in the common program
        {"=ROMAN(3999)", text("MMMCMXCIX")},
        {"=ROMAN(4000)", error(ErrorCode::Value)},
        {"=ROMAN(0)", text("")},
        {"=ARABIC(\"MCMXCIX\")", num(1999)},
        {"=ARABIC(\"-xiv\")", num(-14)},  // the common program reads a leading minus
        {"=ARABIC(\"\")", num(0)},
        {"=ARABIC(\"IIXQ\")", error(ErrorCode::Value)},
        {"=BASE(255;16;4)", text("00FF")},
        {"=BASE(7;2)", text("111")},
        {"=BASE(-1;2)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                 // common program gives #NUM!
        {"=DECIMAL(\"FF\";16)", num(255)},
        {"=DECIMAL(\"zz\";36)", num(1295)},
        {"=DECIMAL(\"12\";2)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument;
                                                        // the common program gives #NUM!
        {"=DEC2BIN(9)", text("1001")},
        {"=DEC2BIN(-1)", text("1111111111")},
        {"=DEC2BIN(9;8)", text("00001001")},
        {"=DEC2BIN(9;2)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                   // common program gives #NUM!
        {"=DEC2BIN(512)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                   // common program gives #NUM!
        {"=DEC2OCT(-100)", text("7777777634")},
        {"=DEC2HEX(255;4)", text("00FF")},
        {"=DEC2HEX(-1)", text("FFFFFFFFFF")},
        {"=BIN2DEC(\"1111111111\")", num(-1)},
        {"=BIN2DEC(\"102\")", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument;
                                                       // the common program gives #NUM!
        {"=BIN2OCT(\"1001\";3)", text("011")},
        {"=BIN2HEX(\"11111011\")", text("FB")},
        {"=OCT2DEC(\"7777777777\")", num(-1)},
        {"=OCT2BIN(\"17\")", text("1111")},
        {"=OCT2HEX(\"100\")", text("40")},
        {"=HEX2DEC(\"FFFFFFFFFF\")", num(-1)},
        {"=HEX2BIN(\"1FF\")", text("111111111")},
        {"=HEX2OCT(\"FF\";5)", text("00377")},
        {"=HEX2DEC(\"G\")", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                     // common program gives #NUM!
        {"=BITAND(13;25)", num(9)},
        {"=BITOR(13;25)", num(29)},
        {"=BITXOR(13;25)", num(20)},
        {"=BITLSHIFT(4;2)", num(16)},
        {"=BITRSHIFT(13;2)", num(3)},
        {"=BITLSHIFT(4;-1)", num(2)},
        {"=BITAND(-1;1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                   // common program gives #NUM!
        {"=DELTA(5;5)", num(1)},
        {"=DELTA(1)", num(0)},
        {"=GESTEP(-1)", num(0)},
        {"=GESTEP(5;5)", num(1)},
    });
}

TEST_F(FunctionFamiliesTest, Convert) {
    expectTable({
        {"=CONVERT(1;\"lbm\";\"kg\")", num(0.45359237)},  // the common program's conversion factor
        {"=CONVERT(68;\"F\";\"C\")", num(20)},
        {"=CONVERT(100;\"C\";\"K\")", num(373.15)},
        {"=CONVERT(1;\"mi\";\"km\")", num(1.609344)},
        {"=CONVERT(1;\"in\";\"mm\")", num(25.4)},
        {"=CONVERT(2.5;\"ft\";\"m\")", num(0.762)},
        {"=CONVERT(1;\"yr\";\"day\")", num(365.25)},
        {"=CONVERT(90;\"mn\";\"hr\")", num(1.5)},
        {"=CONVERT(1;\"atm\";\"mmHg\")", num(760)},
        {"=CONVERT(1;\"kWh\";\"J\")", num(3600000)},
        {"=CONVERT(1;\"HP\";\"W\")", num(745.69987158227)},  // the common program's conversion factor
        {"=CONVERT(1;\"gal\";\"l\")", num(3.785411784)},
        {"=CONVERT(1;\"m2\";\"ft2\")", num(10.7639104167097)},
        {"=CONVERT(1;\"km2\";\"m2\")", num(1000000)},
        {"=CONVERT(1;\"ha\";\"m2\")", num(10000)},
        {"=CONVERT(1;\"kibyte\";\"bit\")", num(8192)},
        {"=CONVERT(1;\"Mibyte\";\"byte\")", num(1048576)},
        {"=CONVERT(1;\"kn\";\"m/s\")", num(0.514444444444444)},
        {"=CONVERT(1;\"mph\";\"km/h\")", num(1.609344)},
        {"=CONVERT(0;\"Rank\";\"C\")", num(-273.15)},
        {"=CONVERT(10;\"Reau\";\"F\")", num(54.5)},
        {"=CONVERT(1;\"T\";\"ga\")", num(10000)},
        {"=CONVERT(1;\"lbf\";\"N\")", num(4.4482216152605)},      // the common program's conversion factor
        {"=CONVERT(1;\"BTU\";\"cal\")", num(251.9957611111111)},  // the common program's conversion factor
        {"=CONVERT(1;\"m\";\"kg\")",
         error(ErrorCode::NA)},  // the common program has no such unit or mixes no categories: #N/A
        {"=CONVERT(1;\"xyz\";\"m\")",
         error(ErrorCode::NA)},  // the common program has no such unit or mixes no categories: #N/A
        {"=CONVERT(1;\"KM\";\"m\")",
         error(ErrorCode::NA)},  // the common program has no such unit or mixes no categories: #N/A
        {"=CONVERT(1;\"cm3\";\"l\")", num(0.001)},
        {"=CONVERT(1;\"ozm\";\"g\")", num(28.349523125)},         // the common program's conversion factor
        {"=CONVERT(1;\"ly\";\"pc\")", num(0.30660139378795287)},  // the common program's conversion factor
    });
}

TEST_F(FunctionFamiliesTest, Time) {
    expectTable({
        {"=TIME(12;30;0)", num(0.5208333333333334)},
        {"=TIME(25;0;0)", num(0.041666666666666664)},
        {"=TIME(0;-1;0)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                   // common program gives #NUM!
        {"=TIME(1;90;30)", num(0.10451388888888889)},
        {"=TIMEVALUE(\"18:45\")", num(0.78125)},
        {"=TIMEVALUE(\"2:30 PM\")", num(0.604166666666667)},
        {"=DATEVALUE(\"2024-01-15\")", num(45306)},
        {"=DATEVALUE(\"15-Jan-2024\")", num(45306)},
        {"=DATEVALUE(\"x\")", error(ErrorCode::Value)},
        {"=HOUR(0.75)", num(18)},
        {"=MINUTE(0.7534)", num(4)},
        {"=SECOND(0.50001)", num(1)},
        {"=HOUR(-1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                               // common program gives #NUM!
        {"=EDATE(45306;1)", num(45337)},
        {"=EDATE(45322;1)", num(45351)},
        {"=EDATE(45322;-13)", num(44926)},
        {"=EOMONTH(45306;0)", num(45322)},
        {"=EOMONTH(45306;-2)", num(45260)},
        {"=WEEKDAY(45306)", num(2)},
        {"=WEEKDAY(45306;2)", num(1)},
        {"=WEEKDAY(45306;3)", num(0)},
        {"=WEEKDAY(45306;15)", num(4)},
        {"=WEEKDAY(45306;9)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument;
                                                       // the common program gives #NUM!
        {"=WEEKNUM(45306)", num(3)},
        {"=WEEKNUM(45306;2)", num(3)},
        {"=WEEKNUM(45292;21)", num(1)},
        {"=ISOWEEKNUM(45292)", num(1)},
        {"=ISOWEEKNUM(45657)", num(1)},
        {"=NETWORKDAYS(45292;45322)", num(23)},
        {"=NETWORKDAYS(45322;45292)", num(-23)},
        {"=NETWORKDAYS.INTL(45292;45322;11)", num(27)},
        {"=NETWORKDAYS.INTL(45292;45322;\"0000001\")", num(27)},
        {"=WORKDAY(45296;1)", num(45299)},
        {"=WORKDAY(45296;-5)", num(45289)},
        {"=WORKDAY.INTL(45296;10;7)", num(45309)},
        {"=DATEDIF(45000;45306;\"Y\")", num(0)},
        {"=DATEDIF(45000;45306;\"M\")", num(10)},
        {"=DATEDIF(45000;45306;\"D\")", num(306)},
        {"=DATEDIF(45000;45306;\"MD\")", num(0)},
        {"=DATEDIF(45000;45306;\"YM\")", num(10)},
        {"=DATEDIF(45000;45306;\"YD\")", num(306)},
        {"=DATEDIF(45306;45000;\"D\")", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                                 // argument; the common program gives #NUM!
        {"=DAYS(45306;45000)", num(306)},
        {"=DAYS360(45322;45351)", num(29)},
        {"=DAYS360(45322;45351;TRUE)", num(29)},
        {"=DAYS360(45351;45382)", num(30)},
        {"=YEARFRAC(45292;45657)", num(1)},
        {"=YEARFRAC(45292;45657;1)", num(0.997267759562842)},
        {"=YEARFRAC(45000;45657;1)", num(1.79753761969904)},
        {"=YEARFRAC(45292;45351;2)", num(0.163888888888889)},
        {"=YEARFRAC(45292;45351;3)", num(0.161643835616438)},
        {"=YEARFRAC(45322;45351;4)", num(0.0805555555555556)},
        {"=YEARFRAC(44985;45351;0)", num(1)},
        {"=YEARFRAC(1;2;5)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument;
                                                      // the common program gives #NUM!
    });
}

TEST_F(FunctionFamiliesTest, Reference) {
    expectTable({
        {"=ROW(C5)", num(5)},
        {"=COLUMN(D2)", num(4)},
        {"=ROWS(M1:O7)", num(7)},
        {"=COLUMNS(B2:F3)", num(5)},
        {"=ROWS(5)", num(1)},  // the common program takes a single value as one row
        {"=SUM(OFFSET(H1;1;0;3;1))", num(39)},
        {"=OFFSET(K1;2;0)", num(30)},
        {"=ROWS(OFFSET(H1;0;0;-2;1))",
         error(ErrorCode::Ref)},  // the common program: a reference off the sheet or of no size is #REF!
        {"=OFFSET(A1;-1;0)",
         error(ErrorCode::Ref)},  // the common program: a reference off the sheet or of no size is #REF!
        {"=SUM(INDIRECT(\"H1:H3\"))", num(27)},
        {"=INDIRECT(\"R2C11\";FALSE)", num(20)},
        {"=INDIRECT(\"nonsense\")", error(ErrorCode::Ref)},
        {"=ADDRESS(2;3)", text("$C$2")},
        {"=ADDRESS(2;3;4)", text("C2")},
        {"=ADDRESS(2;3;2;FALSE)", text("R2C[3]")},
        {"=ADDRESS(1;1;1;TRUE;\"My Sheet\")",
         text("'My Sheet'!$A$1")},  // the suite writes its own sheet separator
        {"=ADDRESS(0;1)", error(ErrorCode::Value)},
        {"=LOOKUP(15;H1:H4;K1:K4)", num(30)},
        {"=LOOKUP(3;H1:H4;K1:K4)", error(ErrorCode::NA)},
        {"=LOOKUP(20;H1:H4)", num(16)},
        {"=XLOOKUP(16;H1:H6;K1:K6)", num(40)},                // not in the suite: the engine's value
        {"=XLOOKUP(17;H1:H6;K1:K6;\"none\")", text("none")},  // not in the suite: the engine's value
        {"=XLOOKUP(17;H1:H6;K1:K6;;-1)", num(40)},            // not in the suite: the engine's value
        {"=XLOOKUP(17;H1:H6;K1:K6;;1)", num(60)},             // not in the suite: the engine's value
        {"=XLOOKUP(\"p*\";I1:I6;K1:K6;;2)", num(20)},         // not in the suite: the engine's value
        {"=XLOOKUP(\"apple\";I1:I6;K1:K6;;0;-1)", num(50)},   // not in the suite: the engine's value
        {"=XMATCH(15;H1:H6)", num(3)},                        // not in the suite: the engine's value
        {"=XMATCH(14;H1:H6;1)", num(3)},                      // not in the suite: the engine's value
        {"=XMATCH(99;H1:H6)", error(ErrorCode::NA)},          // not in the suite: the engine's value
        {"=XMATCH(\"plum\";I1:I6)", num(4)},                  // not in the suite: the engine's value
        {"=ISREF(H1)", boolean(true)},
        {"=ISREF(5)", boolean(false)},
        {"=ISFORMULA(H1)", boolean(false)},
    });
}

TEST_F(FunctionFamiliesTest, Characters) {
    expectTable({
        {"=CHAR(65)", text("A")},
        {"=CHAR(128)",
         text("€")},  // the common program's characters are those of the Windows western code page
        {"=CHAR(0)",
         error(ErrorCode::Value)},  // the common program has no character 0 and no code of nothing
        {"=CODE(\"A\")", num(65)},
        {"=CODE(\"€\")",
         num(128)},  // the common program's characters are those of the Windows western code page
        {"=CODE(\"\")",
         error(ErrorCode::Value)},  // the common program has no character 0 and no code of nothing
        {"=UNICHAR(1071)", text("Я")},
        {"=UNICODE(\"Яблоко\")", num(1071)},
        {"=CLEAN(\"a\"&CHAR(9)&\"b\")", text("ab")},
        {"=PROPER(\"hello wORLD-wide\")", text("Hello World-Wide")},
        {"=REPLACE(\"abcdef\";2;3;\"XY\")", text("aXYef")},
        {"=REPLACE(\"abc\";10;1;\"Z\")", text("abcZ")},
        {"=CONCAT(\"a\";1;TRUE)", text("a1TRUE")},  // the common program joins TRUE as its text
        {"=CONCAT(I1:I3)", text("applepearapple")},
        {"=CONCAT(H1:H6)", text("48151642")},
        {"=TEXTJOIN(\"-\";TRUE;I1:I4)", text("apple-pear-apple-plum")},
        {"=TEXTJOIN(\", \";FALSE;H3:H6)", text("15, 16, , 42")},
        {"=TEXTJOIN(\"\";TRUE;1;\"\";2)", text("12")},
        {"=TEXTBEFORE(\"a-b-c\";\"-\")", text("a")},                // not in the suite: the engine's value
        {"=TEXTBEFORE(\"a-b-c\";\"-\";2)", text("a-b")},            // not in the suite: the engine's value
        {"=TEXTBEFORE(\"a-b-c\";\"-\";-1)", text("a-b")},           // not in the suite: the engine's value
        {"=TEXTAFTER(\"a-b-c\";\"-\")", text("b-c")},               // not in the suite: the engine's value
        {"=TEXTAFTER(\"a-b-c\";\"-\";-1)", text("c")},              // not in the suite: the engine's value
        {"=TEXTAFTER(\"a-b-c\";\"x\")", error(ErrorCode::NA)},      // not in the suite: the engine's value
        {"=TEXTAFTER(\"a-b-c\";\"x\";;;;\"none\")", text("none")},  // not in the suite: the engine's value
        {"=TEXTBEFORE(\"aXbxc\";\"x\";1;1)", text("a")},            // not in the suite: the engine's value
        {"=REGEXTEST(\"abc123\";\"[0-9]+\")", boolean(true)},       // not in the suite: the engine's value
        {"=REGEXTEST(\"abc\";\"^B\";1)", boolean(false)},           // not in the suite: the engine's value
        {"=REGEXTEST(\"abc\";\"^B\")", boolean(false)},             // not in the suite: the engine's value
    });
}

TEST_F(FunctionFamiliesTest, Information) {
    expectTable({
        {"=IFS(FALSE;1;TRUE;2)", num(2)},
        {"=IFS(1>2;1)", error(ErrorCode::NA)},
        {"=SWITCH(2;1;\"a\";2;\"b\")", text("b")},
        {"=SWITCH(3;1;\"a\";2;\"b\";\"other\")", text("other")},
        {"=SWITCH(3;1;\"a\")", error(ErrorCode::NA)},
        {"=XOR(TRUE;FALSE;TRUE)", boolean(false)},
        {"=XOR(1;0)", boolean(true)},
        {"=IFNA(NA();5)", num(5)},
        {"=IFNA(1/0;5)", error(ErrorCode::Div0)},
        {"=TYPE(1)", num(1)},
        {"=TYPE(\"a\")", num(2)},
        {"=TYPE(TRUE)", num(4)},  // Booleans are no numbers in the common program
        {"=TYPE(1/0)", num(16)},
        {"=TYPE(H5)", num(1)},
        {"=ISERR(NA())", boolean(false)},
        {"=ISERR(1/0)", boolean(true)},
        {"=ISLOGICAL(FALSE)", boolean(true)},
        {"=ISNONTEXT(H5)", boolean(true)},
        {"=ISNONTEXT(\"a\")", boolean(false)},
        {"=ERROR.TYPE(1/0)", num(2)},
        {"=ERROR.TYPE(NA())", num(7)},
        {"=ERROR.TYPE(1)", error(ErrorCode::NA)},
        {"=N(\"7\")", num(0)},
        {"=N(TRUE)", num(1)},
        {"=N(H2)", num(8)},
        {"=T(\"a\")", text("a")},
        {"=T(5)", text("")},
    });
}

TEST_F(FunctionFamiliesTest, Statistics) {
    expectTable({
        {"=COUNTIFS(H1:H6;\">5\";K1:K6;\"<60\")", num(3)},
        {"=COUNTIFS(I1:I6;\"apple\")", num(3)},
        {"=COUNTIFS(H1:H6;\"\")", num(1)},
        {"=SUMIFS(K1:K6;I1:I6;\"apple\")", num(90)},
        {"=SUMIFS(K1:K6;H1:H6;\">=8\";H1:H6;\"<=16\")", num(90)},
        {"=AVERAGEIFS(K1:K6;I1:I6;\"p*\")", num(30)},
        {"=AVERAGEIFS(K1:K6;I1:I6;\"none\")", error(ErrorCode::Div0)},
        {"=MAXIFS(K1:K6;I1:I6;\"apple\")", num(50)},
        {"=MINIFS(K1:K6;H1:H6;\">5\")", num(20)},
        {"=AVERAGEIF(H1:H6;\">5\")", num(20.25)},
        {"=AVERAGEIF(I1:I6;\"apple\";K1:K6)", num(30)},
        {"=SUBTOTAL(9;H1:H6)", num(85)},
        {"=SUBTOTAL(1;H1:H6)", num(17)},
        {"=SUBTOTAL(2;J1:J6)", num(3)},  // Booleans are no numbers in the common program
        {"=SUBTOTAL(3;J1:J6)", num(5)},
        {"=SUBTOTAL(104;H1:H6)", num(42)},
        {"=SUBTOTAL(7;H1:H6)", num(14.8323969741913)},
        {"=SUBTOTAL(12;H1:H6)", error(ErrorCode::Value)},
        {"=AGGREGATE(9;6;H1:H6)", num(85)},
        {"=AGGREGATE(14;4;K1:K6;2)", num(50)},
        {"=AGGREGATE(16;0;K1:K6;0.3)", num(25)},
        {"=AGGREGATE(4;0;H1:H6)", num(42)},
        {"=MEDIAN(H1:H6)", num(15)},
        {"=MEDIAN(1;2;3;4)", num(2.5)},
        {"=MODE(1;2;2;3;3)", num(2)},
        {"=MODE(1;2;3)", error(ErrorCode::NA)},  // the common program: no such value, #N/A
        {"=STDEV(H1:H6)", num(14.8323969741913)},
        {"=STDEV.S(1;2;3)", num(1)},
        {"=STDEVP(H1:H6)", num(13.2664991614216)},
        {"=STDEV.P(5)", num(0)},
        {"=VAR(H1:H6)", num(220)},
        {"=VAR.S(1)", error(ErrorCode::Div0)},
        {"=VARP(H1:H6)", num(176)},
        {"=VAR.P(1;2;3;4)", num(1.25)},
        {"=STDEVA(J1:J6)", num(2.04939015319192)},
        {"=VARA(J1:J6)", num(4.2)},
        {"=AVERAGEA(J1:J6)", num(0.3)},
        {"=MINA(J1:J6)", num(-3)},
        {"=MAXA(J1:J6)", num(2.5)},
        {"=GEOMEAN(H1:H6)", num(12.6392732229971)},
        {"=HARMEAN(H1:H6)", num(9.47012401352875)},
        {"=AVEDEV(H1:H6)", num(10)},
        {"=DEVSQ(H1:H6)", num(880)},
        {"=LARGE(H1:H6;2)", num(16)},
        {"=SMALL(H1:H6;1)", num(4)},
        {"=SMALL(H1:H6;9)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                     // common program gives #NUM!
        {"=PERCENTILE(H1:H6;0.3)", num(9.4)},
        {"=PERCENTILE.EXC(H1:H6;0.3)", num(7.2)},
        {"=PERCENTILE.EXC(H1:H6;0.1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                                // argument; the common program gives #NUM!
        {"=QUARTILE(H1:H6;1)", num(8)},
        {"=QUARTILE.EXC(H1:H6;3)", num(29)},
        {"=RANK(15;H1:H6)", num(3)},
        {"=RANK(15;H1:H6;1)", num(3)},
        {"=RANK.AVG(4;H1:H6)", num(5)},
        {"=RANK.EQ(5;H1:H6)", error(ErrorCode::NA)},  // the common program: no such value, #N/A
        {"=CORREL(H1:H4;K1:K4)", num(0.967575594796381)},
        {"=PEARSON(H1:H6;K1:K6)", num(0.955112005729665)},
        {"=RSQ(H1:H6;K1:K6)", num(0.912238943488944)},
        {"=SLOPE(K1:K6;H1:H6)", num(1.23863636363636)},
        {"=INTERCEPT(K1:K6;H1:H6)", num(10.9431818181818)},
        {"=STEYX(K1:K6;H1:H6)", num(6.57992815655723)},
        {"=COVARIANCE.P(H1:H6;K1:K6)", num(218)},
        {"=COVARIANCE.S(H1:H6;K1:K6)", num(272.5)},
        {"=COVAR(H1:H6;K1:K6)", num(218)},
        {"=FORECAST(20;K1:K6;H1:H6)", num(35.7159090909091)},
        {"=FORECAST.LINEAR(20;K1:K6;H1:H6)", num(35.7159090909091)},
    });
}

TEST_F(FunctionFamiliesTest, Finance) {
    expectTable({
        {"=PV(0.05/12;60;-200)", num(10598.1412647854)},
        {"=PV(0.05;10;-100;1000;1)", num(196.868914023647)},
        {"=PV(0;12;-100)", num(1200)},
        {"=FV(0.06/12;10;-200;-500;1)", num(2581.40337406014)},
        {"=FV(0;5;-10)", num(50)},
        {"=PMT(0.08/12;10;10000)", num(-1037.03208935915)},
        {"=PMT(0.08/12;10;10000;0;1)", num(-1030.16432717797)},
        {"=PMT(0;10;1000)", num(-100)},
        {"=NPER(0.01;-100;1000)", num(10.5886444594232)},
        {"=NPER(0.01;-100;-1000;10000;1)", num(59.6738656742946)},
        {"=NPER(0;-100;1000)", num(10)},
        {"=IPMT(0.1/12;1;36;8000)", num(-66.6666666666667)},
        {"=IPMT(0.1;3;3;8000)", num(-292.447129909365)},
        {"=IPMT(0.1;2;3;8000;0;1)", num(-507.552870090635)},
        {"=PPMT(0.1/12;1;24;2000)", num(-75.6231860083664)},
        {"=PPMT(0.08;10;10;200000)", num(-27598.0534624214)},
        {"=CUMIPMT(0.09/12;360;125000;13;24;0)", num(-11135.2321307508)},
        {"=CUMPRINC(0.09/12;360;125000;1;1;0)", num(-68.2782711809783)},
        {"=RATE(48;-200;8000)",
         num(0.007701472488202044)},  // the suite's iteration stops early: this is the root
        {"=RATE(4*12;-200;8000;0;0;0.01)", num(0.00770147248820244)},
        {"=NPV(0.1;-10000;3000;4200;6800)", num(1188.44341233522)},
        {"=NPV(0.08;H2:H4)", num(32.9688055682569)},
        {"=IRR(K1:K6)", error(ErrorCode::Num)},  // the common program finds no rate: #NUM!
        {"=MIRR(H1:H6;0.1;0.12)",
         error(ErrorCode::Div0)},  // the common program divides by the missing negative flows
        {"=SLN(30000;7500;10)", num(2250)},
        {"=SYD(30000;7500;10;1)", num(4090.90909090909)},
        {"=DDB(2400;300;10;1)", num(480)},
        {"=DDB(2400;300;10;10)", num(22.1225472000002)},
        {"=DB(1000000;100000;6;1;7)", num(186083.333333333)},
        {"=DB(1000000;100000;6;7;7)", num(15845.0984738481)},
        {"=EFFECT(0.0525;4)", num(0.0535426673707582)},
        {"=NOMINAL(0.053543;4)", num(0.052500319868356)},
        {"=ISPMT(0.1/12;1;36;8000000)", num(-64814.8148148148)},
        {"=PDURATION(0.025;2000;2200)", num(3.85986616262265)},
        {"=RRI(96;10000;11000)", num(0.00099330737629133)},
    });
}

TEST_F(FunctionFamiliesTest, Complex) {
    expectTable({
        {"=COMPLEX(3;4)", text("3+4i")},
        {"=COMPLEX(3;4;\"j\")", text("3+4j")},
        {"=COMPLEX(0;1)", text("i")},
        {"=COMPLEX(0;-1)", text("-i")},
        {"=COMPLEX(1.5;0)", text("1.5")},
        {"=IMREAL(\"6-9i\")", num(6)},
        {"=IMAGINARY(\"3+4i\")", num(4)},
        {"=IMAGINARY(\"i\")", num(1)},
        {"=IMABS(\"5+12i\")", num(13)},
        {"=IMARGUMENT(\"3+4i\")", num(0.927295218001612)},
        {"=IMCONJUGATE(\"3+4i\")", text("3-4i")},
        {"=IMSUM(\"3+4i\";\"5-3i\")", text("8+i")},
        {"=IMSUB(\"13+4i\";\"5+3i\")", text("8+i")},
        {"=IMPRODUCT(\"3+4i\";\"5-3i\")", text("27+11i")},
        {"=IMDIV(\"-238+240i\";\"10+24i\")", text("5+12i")},
        {"=IMPOWER(\"2+3i\";3)", text("-46+9.00000000000001i")},
        {"=IMSQRT(\"1+i\")", text("1.09868411346781+0.455089860562227i")},
        {"=IMEXP(\"1+i\")", text("1.46869393991589+2.28735528717884i")},
        {"=IMLN(\"3+4i\")", text("1.6094379124341+0.927295218001612i")},
        {"=IMLOG10(\"3+4i\")", text("0.698970004336019+0.402719196273373i")},
        {"=IMLOG2(\"3+4i\")", text("2.32192809488736+1.33780421245098i")},
        {"=IMSIN(\"4+3i\")", text("-7.61923172032141-6.548120040911i")},
        {"=IMCOS(\"1+i\")", text("0.833730025131149-0.988897705762865i")},
        {"=IMREAL(\"x\")", error(ErrorCode::Num)},       // the common program: no complex number, #NUM!
        {"=IMDIV(\"1\";\"0\")", error(ErrorCode::Num)},  // the common program: no complex number, #NUM!
    });
}

TEST_F(FunctionFamiliesTest, Distributions) {
    expectTable({
        {"=NORM.DIST(42;40;1.5;TRUE)", num(0.908788780274132)},
        {"=NORM.DIST(42;40;1.5;FALSE)", num(0.109340049783996)},
        {"=NORM.INV(0.908789;40;1.5)", num(42.0000020095662)},
        {"=NORM.S.DIST(1.333333;TRUE)", num(0.908788725604095)},
        {"=NORM.S.INV(0.908789)", num(1.33333467304411)},
        {"=NORMSDIST(-1)", num(0.158655253931457)},
        {"=NORM.DIST(1;0;0;TRUE)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                            // argument; the common program gives #NUM!
        {"=LOGNORM.DIST(4;3.5;1.2;TRUE)", num(0.0390835557068005)},
        {"=LOGNORM.INV(0.039084;3.5;1.2)", num(4.00002521868064)},
        {"=EXPON.DIST(0.2;10;TRUE)", num(0.864664716763387)},
        {"=EXPON.DIST(0.2;10;FALSE)", num(1.35335283236613)},
        {"=POISSON.DIST(2;5;FALSE)", num(0.0842243374885683)},
        {"=POISSON.DIST(2;5;TRUE)", num(0.124652019483081)},
        {"=BINOM.DIST(6;10;0.5;FALSE)", num(0.205078125)},
        {"=BINOM.DIST(6;10;0.5;TRUE)", num(0.828125)},
        {"=BINOM.INV(6;0.5;0.75)", num(4)},
        {"=NEGBINOM.DIST(10;5;0.25;TRUE)", num(0.313514058478177)},
        {"=NEGBINOM.DIST(10;5;0.25;FALSE)", num(0.0550486603751779)},
        {"=GAMMA.DIST(10.00001131;9;2;TRUE)", num(0.0680940038697872)},
        {"=GAMMA.DIST(10.00001131;9;2;FALSE)", num(0.032639130418294)},
        {"=GAMMA.INV(0.068094;9;2)", num(10.0000111914372)},
        {"=GAMMALN(4.5)", num(2.45373657084244)},
        {"=GAMMA(2.5)", num(1.32934038817914)},
        {"=GAMMA(-1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                // common program gives #NUM!
        {"=BETA.DIST(2;8;10;TRUE;1;3)", num(0.685470581054688)},
        {"=BETA.DIST(2;8;10;FALSE;1;3)", num(1.4837646484375)},
        {"=BETA.INV(0.685470581;8;10;1;3)", num(1.99999999996314)},
        {"=ERF(0.745)", num(0.707928920095738)},
        {"=ERF(1;2)", num(0.152621472069238)},
        {"=ERFC(1)", num(0.157299207050285)},
        {"=FISHER(0.75)", num(0.972955074527657)},
        {"=FISHERINV(0.972955)", num(0.749999967394148)},
        {"=CONFIDENCE.NORM(0.05;2.5;50)", num(0.692951912174839)},
        {"=CONFIDENCE.T(0.05;1;50)", num(0.28419685549573)},
        {"=STANDARDIZE(42;40;1.5)", num(1.33333333333333)},
        {"=PHI(0.75)", num(0.301137432154804)},
        {"=GAUSS(2)", num(0.477249868051821)},
        {"=WEIBULL.DIST(105;20;100;TRUE)", num(0.929581390069277)},
        {"=T.DIST(60;1;TRUE)", num(0.994695326367377)},
        {"=T.DIST(8;3;FALSE)", num(0.000736906520946927)},
        {"=T.DIST.2T(1.959999998;60)", num(0.0546449299759211)},
        {"=T.DIST.RT(1.959999998;60)", num(0.0273224649879605)},
        {"=T.INV(0.75;2)", num(0.816496580927726)},
        {"=T.INV.2T(0.546449;60)", num(0.606533075825754)},
        {"=CHISQ.DIST(0.5;1;TRUE)", num(0.520499877813047)},
        {"=CHISQ.DIST(2;3;FALSE)", num(0.207553748710297)},
        {"=CHISQ.DIST.RT(18.307;10)", num(0.0500005890913981)},
        {"=CHISQ.INV(0.93;1)", num(3.28302028675954)},
        {"=CHISQ.INV.RT(0.050001;10)", num(18.3069734569611)},
        {"=F.DIST(15.2069;6;4;TRUE)", num(0.990000043002763)},
        {"=F.DIST(15.2069;6;4;FALSE)", num(0.00122379170878317)},
        {"=F.DIST.RT(15.2069;6;4)", num(0.00999995699723731)},
        {"=F.INV(0.01;6;4)", num(0.109309914124579)},
        {"=F.INV.RT(0.01;6;4)", num(15.2068648611575)},
        {"=HYPGEOM.DIST(1;4;8;20;TRUE)", num(0.465428276573787)},
        {"=HYPGEOM.DIST(1;4;8;20;FALSE)", num(0.363261093911249)},
        {"=BINOM.DIST.RANGE(60;0.75;48)", num(0.08397496742904884)},  // not in the suite: the engine's value
        {"=BINOM.DIST.RANGE(60;0.75;45;50)",
         num(0.5236297934718951)},  // not in the suite: the engine's value
    });
}

TEST_F(FunctionFamiliesTest, Bessel) {
    expectTable({
        {"=BESSELJ(1.9;2)", num(0.329925727692387)},
        {"=BESSELJ(-1.9;1)", num(-0.581157072713434)},
        {"=BESSELY(2.5;1)", num(0.145918137966786)},
        {"=BESSELY(0;1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                   // common program gives #NUM!
        {"=BESSELI(1.5;1)", num(0.981666428577908)},
        {"=BESSELI(-1.5;1)", num(-0.981666428577908)},
        {"=BESSELK(1.5;1)", num(0.2773878004568438)},  // the suite approximates; this is the function's value
        {"=BESSELJ(1;-1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the
                                                    // common program gives #NUM!
    });
}

// Recorded with the suite in the engine's display locale (ru-RU).
TEST_F(FunctionFamiliesTest, FixedAndDollar) {
    expectTable({
        {"=FIXED(1234.567;1)", text("1 234,6")},
        {"=FIXED(1234.567;-1)", text("1 230")},
        {"=FIXED(-1234.567;1;TRUE)", text("-1234,6")},
        {"=FIXED(44.332)", text("44,33")},
        {"=FIXED(0.5;0)", text("1")},
        {"=DOLLAR(1234.567;2)", text("1 234,57 ₽")},
        {"=DOLLAR(-0.5)", text("-0,50 ₽")},
        {"=DOLLAR(1234.567;-2)", text("1 200 ₽")},
    });
}

// Array constants, and operators working element by element on ranges inside SUMPRODUCT.
TEST_F(FunctionFamiliesTest, Arrays) {
    expectTable({
        {"=SUM({1;2;4;\"Text\";TRUE})", num(7)},  // Booleans in arrays are no numbers in the common program
        {"=SUMPRODUCT({1;2;3};{4;5;6})", num(32)},
        {"=SUMPRODUCT((H1:H6>5)*K1:K6)", num(150)},
        {"=SUMPRODUCT((I1:I6=\"apple\")*K1:K6)", num(90)},
        {"=SUMPRODUCT(--(H1:H6>10))", num(3)},
        {"={1;2|3;4}*2", num(2)},
        {"=INDEX({1;2|3;4};2;1)", num(3)},
        {"=SUM({1;2|3;4}*{10;20})", num(160)},
        {"=SUMPRODUCT(H1:H6*K1:K6)", num(3810)},
        {"=SUMPRODUCT({1;2};{1;2;3})", error(ErrorCode::Value)},
        {"=COUNT({1;\"a\";3})", num(2)},
        {"=MAX({-1;-5})", num(-1)},
        {"=SUM(({1;2;3}>1)*1)", num(2)},
        {"=MATCH(3;{1;2;3;4})", num(3)},
        {"=MATCH(2.5;{1;2;3;4})", num(2)},
        {"=MATCH(\"b\";{\"a\";\"b\"};0)", num(2)},
        {"=MATCH(0;{1;2})", error(ErrorCode::NA)},
        {"=HLOOKUP(3;{1;2;3|10;20;30};2;FALSE)", num(30)},
        {"=VLOOKUP(2;{1;\"x\"|2;\"y\"};2)", text("y")},
        {"=HLOOKUP(5;{1;2;3|10;20;30};2)", num(30)},
        {"=VLOOKUP(9;{1;\"x\"|2;\"y\"};2;FALSE)", error(ErrorCode::NA)},
    });
}

TEST_F(FunctionFamiliesTest, Database) {
    expectTable({
        {"=DSUM(Q1:T9;\"Yield\";V1:V2)", num(30)},
        {"=DSUM(Q1:T9;4;W1:X2)", num(29)},
        {"=DSUM(Q1:T9;\"yield\";Y1:Y3)", num(27)},
        {"=DSUM(Q1:T9;\"Yield\";Z1:Z2)",
         num(37)},  // a criterion text without an operator matches the texts it begins
        {"=DSUM(Q1:T9;\"Yield\";AA1:AA2)",
         num(0)},  // a condition under a name the list lacks selects no record (the corpus agrees)
        {"=DSUM(Q1:T9;\"Yield\";AB1:AB2)", num(64)},
        {"=DSUM(Q1:T9;\"Yield\";AC1:AD3)", num(42)},
        {"=DSUM(Q1:T9;\"Yield\";AF1:AF2)", num(10)},
        {"=DSUM(Q1:T9;\"Bogus\";V1:V2)", error(ErrorCode::Value)},
        {"=DSUM(Q1:T9;0;V1:V2)", error(ErrorCode::Value)},
        {"=DSUM(Q1:T9;5;V1:V2)", error(ErrorCode::Value)},
        {"=DSUM(1;\"Yield\";V1:V2)", error(ErrorCode::Value)},
        {"=DCOUNT(Q1:T9;\"Age\";AB1:AB2)", num(7)},
        {"=DCOUNT(Q1:T9;;Y1:Y3)", num(3)},
        {"=DCOUNT(Q1:T9;\"Tree\";V1:V2)", num(0)},
        {"=DCOUNTA(Q1:T9;\"Yield\";AB1:AB2)", num(8)},
        {"=DCOUNTA(Q1:T9;\"Age\";AB1:AB2)", num(7)},
        {"=DAVERAGE(Q1:T9;\"Yield\";V1:V2)", num(10)},
        {"=DAVERAGE(Q1:T9;\"Yield\";AA1:AA2)",
         error(ErrorCode::Div0)},  // a condition under a name the list lacks selects no record (the corpus
                                   // agrees)
        {"=DMAX(Q1:T9;\"Height\";Y1:Y3)", num(13)},
        {"=DMIN(Q1:T9;\"Height\";V1:V2)", num(8)},
        {"=DMAX(Q1:T9;\"Height\";AA1:AA2)",
         num(0)},  // a condition under a name the list lacks selects no record (the corpus agrees)
        {"=DPRODUCT(Q1:T9;\"Yield\";Y1:Y3)", num(720)},
        {"=DGET(Q1:T9;\"Yield\";AE1:AE2)", num(9)},
        {"=DGET(Q1:T9;\"Yield\";AC1:AD3)",
         error(ErrorCode::Num)},  // the common program: more than one record is #NUM!
        {"=DGET(Q1:T9;\"Yield\";AA1:AA2)", error(ErrorCode::Value)},
        {"=DGET(Q1:T9;1;AF1:AF2)", text("Pear")},
        {"=DVAR(Q1:T9;\"Yield\";V1:V2)", num(16)},
        {"=DVARP(Q1:T9;\"Yield\";V1:V2)", num(10.6666666666667)},
        {"=DSTDEV(Q1:T9;\"Yield\";V1:V2)", num(4)},
        {"=DSTDEVP(Q1:T9;\"Yield\";V1:V2)", num(3.2659863237109)},
        {"=DVAR(Q1:T9;\"Yield\";AE1:AE2)",
         error(ErrorCode::Div0)},  // the common program: too few values for a variance or a test, #DIV/0!
    });
}

// Arrays among the arguments give their numbers as ranges do.
TEST_F(FunctionFamiliesTest, Moments) {
    expectTable({
        {"=KURT(H1:H6)", num(2.99597107438017)},
        {"=KURT(K1:K6;100)", num(1.27815753734721)},
        {"=KURT(1;2;3)", error(ErrorCode::Div0)},
        {"=KURT(5;5;5;5)", error(ErrorCode::Div0)},
        {"=SKEW(H1:H6)", num(1.62037807853382)},
        {"=SKEW(K1:K6;100)", num(1.03998898510151)},
        {"=SKEW(1;2)", error(ErrorCode::Div0)},
        {"=SKEW.P(H1:H6)", num(1.08698265985563)},
        {"=SKEW.P(1;2)", error(ErrorCode::Div0)},
        {"=SKEW.P(3;3)", error(ErrorCode::Div0)},
        {"=TRIMMEAN(K1:K6;0.2)", num(35)},
        {"=TRIMMEAN(K1:K6;0.4)", num(35)},
        {"=TRIMMEAN(H1:H6;0.5)", num(13)},
        {"=TRIMMEAN(H1:H6;1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument;
                                                        // the common program gives #NUM!
        {"=TRIMMEAN(H1:H6;-0.1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                           // argument; the common program gives #NUM!
        {"=MEDIAN(H1:H6;{1;2;3})", num(6)},
        {"=HARMEAN({1;2;4})", num(1.71428571428571)},
        {"=KURT(H1:H6;{1;2;3})", num(4.06863122624546)},
        {"=STDEV({1;\"a\";3})", num(1.4142135623731)},
    });
}

TEST_F(FunctionFamiliesTest, HypothesisTests) {
    expectTable({
        {"=T.TEST(H1:H6;K1:K6;2;1)", num(0.00749043388127452)},
        {"=T.TEST(H1:H6;K1:K6;1;2)", num(0.0580237892137982)},
        {"=T.TEST(H1:H6;K1:K6;2;3)", num(0.108914500369351)},
        {"=TTEST(H1:H4;K1:K4;1;3)", num(0.0557257296524838)},
        {"=T.TEST(H1:H6;K1:K6;3;1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                              // argument; the common program gives #NUM!
        {"=T.TEST(H1:H4;K1:K5;2;1)",
         error(ErrorCode::NA)},  // the common program: samples of different sizes or no sample, #N/A
        {"=T.TEST(H1;K1;2;2)",
         error(ErrorCode::Div0)},  // the common program: too few values for a variance or a test, #DIV/0!
        {"=Z.TEST(H1:H6;10)", num(0.145646423808906)},
        {"=Z.TEST(H1:H6;10;5)", num(0.000872559349764157)},
        {"=ZTEST(K1:K6;40)", num(0.743654619869111)},
        {"=Z.TEST(H5;1)",
         error(ErrorCode::NA)},  // the common program: samples of different sizes or no sample, #N/A
        {"=CHISQ.TEST(H1:H4;K1:K4)", num(3.72579212062863e-07)},
        {"=CHISQ.TEST({58;35|11;25|10;23};{45.35;47.65|17.56;18.44|16.09;16.91})", num(0.00030819201700831)},
        {"=CHITEST(H1:H4;K1:K3)",
         error(ErrorCode::NA)},  // the common program: samples of different sizes or no sample, #N/A
        {"=F.TEST(H1:H6;K1:K6)", num(0.673439295578737)},
        {"=FTEST(H1:H4;K1:K4)", num(0.215806876474337)},
        {"=F.TEST(H1;K1:K6)",
         error(ErrorCode::Div0)},  // the common program: too few values for a variance or a test, #DIV/0!
    });
}

TEST_F(FunctionFamiliesTest, Securities) {
    expectTable({
        {"=COUPDAYBS(39107;39767;2;1)", num(71)},
        {"=COUPDAYS(39107;39767;2;1)", num(181)},
        {"=COUPDAYSNC(39107;39767;2;1)", num(110)},
        {"=COUPNCD(39107;39767;2;1)", num(39217)},
        {"=COUPNUM(39107;39767;2;1)", num(4)},
        {"=COUPPCD(39107;39767;2;1)", num(39036)},
        {"=COUPDAYBS(39107;39767;4;0)", num(70)},
        {"=COUPDAYSNC(39107;39767;4;0)", num(20)},
        {"=COUPDAYS(39107;39767;1;3)", num(365)},
        {"=COUPNUM(39507;40694;2)", num(7)},
        {"=COUPPCD(39507;40694;4)", num(39507)},
        {"=COUPNCD(39507;40694;4;4)", num(39599)},
        {"=COUPDAYSNC(39507;40694;2;4)", num(91)},
        {"=COUPDAYS(39767;39107;2)", error(ErrorCode::Num)},    // the suite writes #VALUE! for its illegal
                                                                // argument; the common program gives #NUM!
        {"=COUPNUM(39107;39767;3)", error(ErrorCode::Num)},     // the suite writes #VALUE! for its illegal
                                                                // argument; the common program gives #NUM!
        {"=COUPDAYS(39107;39767;2;5)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                                // argument; the common program gives #NUM!
        {"=PRICE(39493;43054;0.0575;0.065;100;2;0)", num(94.6343616213221)},
        {"=PRICE(39493;43054;0.0575;0.065;100;2;1)", num(94.6354492078772)},
        {"=PRICE(39493;39583;0.05;0.06;100;2)", num(99.74625101184)},
        {"=PRICE(39493;43054;0.0575;-0.01;100;2)",
         error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program
                                  // gives #NUM!
        {"=YIELD(39493;42689;0.0575;95.04287;100;2;0)", num(0.0650000068807552)},
        {"=YIELD(39493;39583;0.05;99.9;100;2)",
         num(0.053386060306474914)},  // the common program's closed form for the last coupon period
        {"=YIELD(39493;42689;0.0575;95.04287;100;3)",
         error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program
                                  // gives #NUM!
        {"=YIELD(39493;42689;0;80;100;1;3)",
         num(0.025836226089675722)},  // the common program discounts the rest of a period as its length less
                                      // the days since the coupon (the corpus's prices agree)
        {"=DURATION(43282;54058;0.08;0.09;2;1)",
         num(10.919145281591925)},  // the common program counts the periods of a duration from the coupon
                                    // schedule (its documented example gives 10.9191453)
        {"=DURATION(39448;42370;0.08;0.09;2;1)",
         num(5.993774955545185)},  // the common program counts the periods of a duration from the coupon
                                   // schedule (its documented example gives 10.9191453)
        {"=MDURATION(39448;42370;0.08;0.09;2;1)",
         num(5.735669813918838)},  // the common program counts the periods of a duration from the coupon
                                   // schedule (its documented example gives 10.9191453)
        {"=DURATION(39448;42370;0;0.05;1;0)", num(8)},
        {"=DISC(39479;39583;97.975;100;1)", num(0.0712644230769234)},
        {"=INTRATE(39479;39583;1000000;1014420;2)", num(0.049915384615385)},
        {"=PRICEDISC(39479;39583;0.0525;100;2)", num(98.4833333333333)},
        {"=RECEIVED(39479;39583;1000000;0.0575;2)", num(1016891.70103384)},
        {"=YIELDDISC(39479;39583;99.795;100;2)", num(0.00711073084438501)},
        {"=DISC(39583;39479;97;100)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                               // argument; the common program gives #NUM!
        {"=RECEIVED(39479;39583;1000000;0.0575;0)",
         num(1016891.70103384)},  // the suite counts the days by another 30/360 rule here than in DISC; the
                                  // common program uses YEARFRAC's
        {"=DISC(39479;39583;97.975;100;0)", num(0.0700961538461542)},
        {"=PRICEMAT(39493;39903;39397;0.061;0.061;0)", num(99.8974786378099)},
        {"=YIELDMAT(39493;39903;39397;0.0625;100.0123;0)", num(0.0613816712412989)},
        {"=PRICEMAT(39493;39903;39500;0.061;0.061)", num(99.7704123473026)},
        {"=TBILLPRICE(39538;39600;0.09)", num(98.45)},
        {"=TBILLYIELD(39538;39600;98.45)", num(0.0914169629253423)},
        {"=TBILLEQ(39538;39600;0.0914)", num(0.094151493565943)},
        {"=TBILLEQ(39538;39813;0.0914)",
         num(0.09800968466506034)},  // the common program compares a bill of more than half a year with a
                                     // bond paying one coupon before maturity (the corpus agrees)
        {"=TBILLPRICE(39538;39938;0.09)",
         error(
             ErrorCode::Num)},  // the common program: a bill of more than a year is #NUM! (the corpus agrees)
        {"=TBILLYIELD(39538;39538;98)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                                 // argument; the common program gives #NUM!
        {"=ODDLPRICE(39493;39903;39397;0.0375;0.0405;100;2;0)", num(99.6336751181454)},
        {"=ODDLYIELD(39493;39903;39397;0.0375;99.878;100;2;0)", num(0.0382538739428678)},
        {"=ODDLPRICE(39493;39903;39397;0.0375;0.0405;100;4;1)",
         num(99.63493568318762)},  // the common program counts an odd last period in quasi-coupon periods,
                                   // the suite in a year fraction (the corpus's ODDL cells agree with the
                                   // first)
        {"=ODDLPRICE(39493;39903;39500;0.0375;0.0405;100;2)",
         error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program
                                  // gives #NUM!
        {"=ODDLYIELD(39493;39903;39397;0.0375;0;100;2)",
         error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program
                                  // gives #NUM!
        {"=ODDFPRICE(43891;47543;43845;44256;0.075;0.05;120;1;1)",
         num(131.5377155865953)},  // the suite refuses this odd first period; the common program's price and
                                   // yield (the corpus's ODDF cells agree)
        {"=ODDFPRICE(43891;47543;43845;44256;0.075;0.05;120;2;0)",
         num(131.55646124427693)},  // the suite refuses this odd first period; the common program's price and
                                    // yield (the corpus's ODDF cells agree)
        {"=ODDFPRICE(39493;42689;39448;39583;0.0575;0.065;100;2;1)",
         num(95.0556837673876)},  // the suite refuses this odd first period; the common program's price and
                                  // yield (the corpus's ODDF cells agree)
        {"=ODDFPRICE(39493;42689;39448;39583;0.0575;0.065;100;4;3)",
         num(95.03473430669553)},  // the suite refuses this odd first period; the common program's price and
                                   // yield (the corpus's ODDF cells agree)
        {"=ODDFYIELD(39493;42689;39448;39583;0.0575;95;100;2;1)",
         num(0.0650871655714842)},  // the suite refuses this odd first period; the common program's price and
                                    // yield (the corpus's ODDF cells agree)
        {"=ODDFYIELD(43891;47543;43845;44256;0.075;130;120;1;1)",
         num(0.051574978795658755)},  // the suite refuses this odd first period; the common program's price
                                      // and yield (the corpus's ODDF cells agree)
        {"=ODDFPRICE(39493;42689;39500;39583;0.0575;0.065;100;2)",
         error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program
                                  // gives #NUM!
        {"=ACCRINT(39508;39600;39538;0.1;1000;2;0)", num(8.33333333333333)},
        {"=ACCRINTM(39508;39782;0.1;1000;3)", num(75.0684931506849)},
    });
}

// Fits are arrays: a cell shows the first element (the coefficient of the last variable, the value at
// the first point), INDEX, ROWS and COLUMNS see the rest.
TEST_F(FunctionFamiliesTest, Regression) {
    expectTable({
        {"=LINEST(K1:K4;H1:H4)", num(2.17721518987342)},
        {"=LINEST(K1:K4)", num(10)},
        {"=LINEST(K1:K4;H1:H4;FALSE)", num(2.29946524064171)},
        {"=LINEST({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1})", num(5.23529411764706)},
        {"=LINEST({2;3;4;21;2};{2;1;5;2;4|1;2;3;4;1})", num(5.2724795640327)},
        {"=LINEST({1|2|4};{1;3|1;2|1;5})",
         num(0.785714285714286)},  // the common program removes a known x that adds nothing (a constant with
                                   // the intercept): its coefficient is 0
        {"=LINEST({1;2;3};{1;1;1})", num(0)},  // the common program removes a known x that adds nothing (a
                                               // constant with the intercept): its coefficient is 0
        {"=LINEST(K1:K4;H1:H4;TRUE;TRUE)", num(2.17721518987342)},
        {"=LINEST(K1:K6;H1:H6)", error(ErrorCode::Value)},
        {"=LINEST(K1:K4;H1:H3)",
         error(ErrorCode::Ref)},  // the common program: known xs that do not fit the known ys are #REF!
        {"=LINEST(I1:I3)", error(ErrorCode::Value)},
        {"=LINEST({1;2;3};{1;#N/A;3})",
         error(ErrorCode::Value)},  // the common program: a fit of anything but numbers is #VALUE!, errors
                                    // included (the corpus agrees)
        {"=LOGEST(K1:K4;H1:H4)", num(1.10703020689061)},
        {"=LOGEST({3;9;27;81})", num(3)},
        {"=LOGEST(J1:J6)", error(ErrorCode::Value)},
        {"=LOGEST({1;-2})",
         error(ErrorCode::Num)},  // the common program: a logarithmic fit of a value not above 0 is #NUM!
        {"=LOGEST({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1})", num(1.99779514503824)},
        {"=TREND(K1:K4;H1:H4)", num(10.3037974683544)},
        {"=TREND(K1:K4;H1:H4;50)", num(110.455696202532)},
        {"=TREND({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1};{1;2})", num(9.35294117647059)},
        {"=TREND({2;3;4;21;2};{2;1;5;2;4|1;2;3;4;1};{3|4})", num(15.6376021798365)},
        {"=TREND(K1:K4;H1:H4;50;FALSE)", num(114.973262032086)},
        {"=TREND({1;2;3;4};;7)", num(7)},
        {"=TREND({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1};{1;2;3})",
         error(ErrorCode::Ref)},  // the common program: known xs that do not fit the known ys are #REF!
        {"=GROWTH(K1:K4;H1:H4)", num(11.1423392844594)},
        {"=GROWTH(K1:K4;H1:H4;50)", num(1197.60075786267)},
        {"=GROWTH({2;4;8};;{4})", num(16)},
        {"=GROWTH({2;0;8})",
         error(ErrorCode::Num)},  // the common program: a logarithmic fit of a value not above 0 is #NUM!
        {"=GROWTH({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1};{1;2})", num(4.89088056429084)},
        {"=INDEX(LINEST(K1:K4;H1:H4);1;2)", num(1.59493670886076)},
        {"=INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);2;1)", num(0.401886275098419)},
        {"=INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);2;2)", num(4.75942633941062)},
        {"=INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);3;1)", num(0.93620253164557)},
        {"=INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);3;2)", num(3.99366587092706)},
        {"=INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);4;1)", num(29.3492063492064)},
        {"=INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);4;2)", num(2)},
        {"=INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);5;1)", num(468.101265822785)},
        {"=INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);5;2)", num(31.8987341772152)},
        {"=INDEX(LINEST({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1};TRUE;TRUE);2;3)", num(7.19428839199042)},
        {"=INDEX(LINEST({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1};TRUE;TRUE);1;2)", num(-2)},
        {"=INDEX(LINEST(K1:K4;H1:H4;FALSE;TRUE);2;1)", num(0.141484027329657)},
        {"=INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);3;3)",
         error(ErrorCode::Ref)},  // the common program: INDEX beyond its array is #REF!
        {"=INDEX(LOGEST(K1:K4;H1:H4;TRUE;TRUE);3;1)", num(0.941681002702488)},
        {"=INDEX(LOGEST(K1:K4;H1:H4);1;2)", num(7.41888250476032)},
        {"=INDEX(TREND(K1:K4;H1:H4;{50|60});2;1)", num(132.227848101266)},
        {"=INDEX(GROWTH({2;4;8};;{4;5});1;2)", num(32)},
        {"=SUM(TREND(K1:K4;H1:H4))", num(100)},
        {"=ROWS(LINEST(K1:K4;H1:H4;TRUE;TRUE))", num(5)},
        {"=COLUMNS(LINEST({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1}))", num(3)},
    });
}

TEST_F(FunctionFamiliesTest, Depreciation) {
    expectTable({
        {"=VDB(2400;300;3650;0;1)", num(1.31506849315065)},
        {"=VDB(2400;300;120;0;1)", num(40)},
        {"=VDB(2400;300;10;0;1)", num(480)},
        {"=VDB(2400;300;10;0;0.875;1.5)", num(315)},
        {"=VDB(2400;300;10;6;10)", num(329.1456)},
        {"=VDB(2400;300;10;6;10;2;TRUE)", num(329.1456)},
        {"=VDB(2400;300;10;2.5;7.25)",
         num(901.1036160000001)},  // the common program lays the periods from the start's part of a period,
                                   // 0.5, 1.5, … (the corpus agrees)
        {"=VDB(1000;100;5;0;5;1)", num(900)},
        {"=VDB(1;0;14;13.5;14;1.25)",
         num(0.03436314522734203)},  // the common program lays the periods from the start's part of a period,
                                     // 0.5, 1.5, … (the corpus agrees)
        {"=VDB(1;0;14;3.5;4.5;1.25)",
         num(0.06872629045468406)},  // the common program lays the periods from the start's part of a period,
                                     // 0.5, 1.5, … (the corpus agrees)
        {"=VDB(2400;300;10;0;11)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                            // argument; the common program gives #NUM!
        {"=VDB(2400;300;10;5;4)", error(ErrorCode::Num)},   // the suite writes #VALUE! for its illegal
                                                            // argument; the common program gives #NUM!
        {"=VDB(2400;3000;10;0;1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                            // argument; the common program gives #NUM!
        {"=DDB(2400;300;10;1.5)", num(429.325051679959)},
        {"=DDB(2400;300;10;9)", num(80.5306368)},
        {"=DDB(1000;0;1E+12;1E+12)",
         num(2.706705664732254e-10)},  // the suite's power of 1 - 2E-12 loses digits: this is 1000 e^-2 2E-12
                                       // (the engine takes no trillion steps for it)
        {"=DDB(1000;900;3;3;5)", num(0)},
        {"=DOLLARDE(1.02;16)", num(1.125)},
        {"=DOLLARDE(-1.1;32)", num(-1.3125)},
        {"=DOLLARDE(1.1;0.5)",
         error(ErrorCode::Div0)},  // the common program: a fraction below 1 divides by zero
        {"=DOLLARDE(1.1;-1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument;
                                                       // the common program gives #NUM!
        {"=DOLLARFR(1.125;16)", num(1.02)},
        {"=DOLLARFR(1.09375;32)", num(1.03)},
        {"=DOLLARFR(2.5;10)", num(2.5)},
    });
}

TEST_F(FunctionFamiliesTest, Pairs) {
    expectTable({
        {"=PERCENTOF(H1:H2;H1:H6)", num(0.1411764705882353)},  // not in the suite: the engine's value
        {"=PERCENTOF(5;H1:H6)", num(0.058823529411764705)},    // not in the suite: the engine's value
        {"=PERCENTOF(H1;H5)", error(ErrorCode::Div0)},         // not in the suite: the engine's value
        {"=PERCENTOF(H1:H2;{1;#N/A})",
         error(ErrorCode::Num)},  // not in the suite: the common program's PERCENTOF of anything holding an
                                  // error is #NUM! (the corpus agrees)
        {"=AREAS(H1:K6)", num(1)},
        {"=AREAS(H1)", num(1)},
        {"=SUMX2MY2(H1:H4;K1:K4)", num(-2439)},
        {"=SUMX2PY2(H1:H6;K1:K6)", num(8925)},
        {"=SUMXMY2({1;2;3};{3;2;1})", num(8)},
        {"=SUMXMY2(H1:H4;K1:K3)", error(ErrorCode::NA)},  // the common program: arrays of different sizes or
                                                          // a value outside the sample, #N/A
        {"=SUMX2MY2(I1:I3;K1:K3)", num(0)},
        {"=CORREL({1;2;3};{2;4;7})", num(0.993399267798783)},
        {"=PROB({1;2;3;4};{0.1;0.2;0.3;0.4};2)", num(0.2)},
        {"=PROB({1;2;3;4};{0.1;0.2;0.3;0.4};2;3)", num(0.5)},
        {"=PROB({1;2;3;4};{0.1;0.2;0.3;0.5};2)",
         error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program
                                  // gives #NUM!
        {"=PROB({1;2};{-0.5;1.5};1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                               // argument; the common program gives #NUM!
        {"=PROB({1;2;3};{0.5;0.5};1)", error(ErrorCode::NA)},
        {"=PROB({1;2;3;4};{0.1;0.2;0.3;0.4};5)", num(0)},
        {"=PERCENTRANK(K1:K6;30)", num(0.4)},
        {"=PERCENTRANK({1;2;3;3;4};3)", num(0.5)},
        {"=PERCENTRANK({1;2;3;3;4};2.5)", num(0.375)},
        {"=PERCENTRANK.INC(H1:H6;10;2)", num(0.32)},
        {"=PERCENTRANK.INC(H1:H6;50)", error(ErrorCode::NA)},  // the common program: arrays of different
                                                               // sizes or a value outside the sample, #N/A
        {"=PERCENTRANK.EXC(H1:H6;15)", num(0.5)},
        {"=PERCENTRANK.EXC({1;2;3;4;5;6;7;8;9};7;4)", num(0.7)},
        {"=PERCENTRANK.INC(H1:H6;8;0)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal
                                                                 // argument; the common program gives #NUM!
        {"=PERCENTRANK.INC({1;2;3;4;5;6;7;8;9;10};4)", num(0.333)},
        {"=PERCENTRANK.INC({5};5)", num(1)},
        {"=MULTINOMIAL(2;3;4)", num(1260)},
        {"=MULTINOMIAL(1;-1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument;
                                                        // the common program gives #NUM!
        {"=MULTINOMIAL(H1:H2;1)", num(6435)},
        {"=MULTINOMIAL(TRUE;1)",
         error(ErrorCode::Value)},  // the common program's analysis functions take no Booleans or texts for
                                    // numbers (the corpus agrees)
        {"=MULTINOMIAL(I1:I2)",
         error(ErrorCode::Value)},  // the common program's analysis functions take no Booleans or texts for
                                    // numbers (the corpus agrees)
        {"=SERIESSUM(0;0;2;{1;2;3})",
         error(ErrorCode::Num)},  // the common program: 0 to the power 0 is #NUM! (the corpus agrees)
        {"=SERIESSUM(TRUE;1;1;{1})",
         error(ErrorCode::Value)},  // the common program's analysis functions take no Booleans or texts for
                                    // numbers (the corpus agrees)
        {"=DOLLARDE(TRUE;16)", error(ErrorCode::Value)},  // the common program's analysis functions take no
                                                          // Booleans or texts for numbers (the corpus agrees)
        {"=NUMBERVALUE(\"(-5)\")", error(ErrorCode::Value)},
        {"=NUMBERVALUE(\"1.000,5\";\",\")", error(ErrorCode::Value)},
        {"=SERIESSUM(2;1;2;{1;2;3})", num(114)},
        {"=SERIESSUM(0.5;0;1;H1:H4)", num(13.75)},
        {"=SERIESSUM(2;1;1;I1:I2)",
         error(ErrorCode::Value)},  // the common program: a coefficient that is no number is #VALUE!
    });
}

// Counts that would take a loop past the largest number end there: no call walks a trillion steps.
TEST_F(FunctionFamiliesTest, HugeCountsEndWithoutWalkingThem) {
    expectTable({
        {"=COMBIN(1E+15;5E+14)", error(ErrorCode::Num)},
        {"=PERMUT(1E+15;1E+14)", error(ErrorCode::Num)},
        {"=MULTINOMIAL(1E+15;5E+14)", error(ErrorCode::Num)},
        {"=VDB(1;0;1E+12;0;1E+12)", error(ErrorCode::Num)},
    });
}

// Byte functions count characters (a single-byte code page); patterns that backtrack without end give up.
TEST_F(FunctionFamiliesTest, Patterns) {
    expectTable({
        {"=LENB(\"abc\")", num(3)},
        {"=LEFTB(\"abcdef\";2)", text("ab")},
        {"=RIGHTB(\"abcdef\";2)", text("ef")},
        {"=MIDB(\"abcdef\";2;3)", text("bcd")},
        {"=FINDB(\"c\";\"abcabc\";4)", num(6)},
        {"=SEARCHB(\"B\";\"abc\")", num(2)},
        {"=REPLACEB(\"abcdef\";2;3;\"XY\")", text("aXYef")},
        {"=NUMBERVALUE(\"2.500,27\";\",\";\".\")", num(2500.27)},
        {"=NUMBERVALUE(\"3.5%\")",
         num(0.035)},  // the common program's NUMBERVALUE drops blanks and group separators anywhere before
                       // the decimal one, divides by 100 for each % and reads nothing as 0
        {"=NUMBERVALUE(\" 1 234.5 \")",
         num(1234.5)},  // the common program's NUMBERVALUE drops blanks and group separators anywhere before
                        // the decimal one, divides by 100 for each % and reads nothing as 0
        {"=NUMBERVALUE(\"1,2,3\")",
         num(123)},  // the common program's NUMBERVALUE drops blanks and group separators anywhere before the
                     // decimal one, divides by 100 for each % and reads nothing as 0
        {"=NUMBERVALUE(\"1.2.3\")", error(ErrorCode::Value)},
        {"=NUMBERVALUE(\"\")",
         num(0)},  // the common program's NUMBERVALUE drops blanks and group separators anywhere before the
                   // decimal one, divides by 100 for each % and reads nothing as 0
        {"=NUMBERVALUE(\"12x\")", error(ErrorCode::Value)},
        {"=NUMBERVALUE(\"1,5\";\",\";\",\")", error(ErrorCode::Value)},
        {"=NUMBERVALUE(\"1.5\";\",\";\".\")", num(15)},
        {"=NUMBERVALUE(\"50%%\")", num(0.005)},
        {"=NUMBERVALUE(\"(2,500.27%)%\";\".\";\",.,\")",
         num(-0.250027)},  // the common program's NUMBERVALUE drops blanks and group separators anywhere
                           // before the decimal one, divides by 100 for each % and reads nothing as 0
        {"=NUMBERVALUE(\"1\";\"\")", error(ErrorCode::Value)},
        {"=ASC(\"ＡＢＣ１２３\")", text("ABC123")},
        {"=ASC(\"abc\")", text("abc")},
        {"=VALUETOTEXT(\"a\"\"b\";1)", text("\"a\"\"b\"")},  // not in the suite: the engine's value
        {"=VALUETOTEXT(1.5)", text("1.5")},                  // not in the suite: the engine's value
        {"=VALUETOTEXT(TRUE;1)", text("TRUE")},              // not in the suite: the engine's value
        {"=VALUETOTEXT(\"x\";2)", error(ErrorCode::Value)},  // not in the suite: the engine's value
        {"=VALUETOTEXT(\"x\";1.9)", text("\"x\"")},          // not in the suite: the engine's value
        {"=VALUETOTEXT(REPT(\"\"\"\";20000);1)",
         error(ErrorCode::Value)},                                    // not in the suite: the engine's value
        {"=LEN(VALUETOTEXT(REPT(\"a\";32765);1))", num(32767)},       // not in the suite: the engine's value
        {"=ARRAYTOTEXT(H1:I2)", text("4, apple, 8, pear")},           // not in the suite: the engine's value
        {"=ARRAYTOTEXT(H1:I2;1)", text("{4,\"apple\";8,\"pear\"}")},  // not in the suite: the engine's value
        {"=ARRAYTOTEXT({1;\"a\"|TRUE;2.5};1)",
         text("{1,\"a\";TRUE,2.5}")},                                 // not in the suite: the engine's value
        {"=REGEXEXTRACT(\"abc123def\";\"[0-9]+\")", text("123")},     // not in the suite: the engine's value
        {"=REGEXEXTRACT(\"abc\";\"[0-9]+\")", error(ErrorCode::NA)},  // not in the suite: the engine's value
        {"=REGEXEXTRACT(\"ab12cd34\";\"([a-z]+)(\\d+)\";2)",
         text("ab")},                                                 // not in the suite: the engine's value
        {"=REGEXEXTRACT(\"ab12cd34\";\"\\d+\";1)", text("12")},       // not in the suite: the engine's value
        {"=REGEXEXTRACT(\"ABC\";\"b\";0;1)", text("B")},              // not in the suite: the engine's value
        {"=REGEXEXTRACT(\"abc\";\"(\")", error(ErrorCode::Value)},    // not in the suite: the engine's value
        {"=REGEXEXTRACT(\"abc\";\"b\";3)", error(ErrorCode::Value)},  // not in the suite: the engine's value
        {"=REGEXREPLACE(\"a1b22c333\";\"[0-9]+\";\"#\")",
         text("a#b#c#")},  // not in the suite: the engine's value
        {"=REGEXREPLACE(\"a1b22c333\";\"[0-9]+\";\"#\";2)",
         text("a1b#c333")},  // not in the suite: the engine's value
        {"=REGEXREPLACE(\"a1b22c333\";\"[0-9]+\";\"#\";-1)",
         text("a1b22c#")},  // not in the suite: the engine's value
        {"=REGEXREPLACE(\"John Smith\";\"(\\w+) (\\w+)\";\"$2, $1 $$\")",
         text("Smith, John $")},                                  // not in the suite: the engine's value
        {"=REGEXREPLACE(\"aaa\";\"A\";\"b\";0;1)", text("bbb")},  // not in the suite: the engine's value
        {"=REGEXREPLACE(REPT(\"a\";20000);\"a\";\"bb\")",
         error(ErrorCode::Value)},  // not in the suite: the engine's value
        {"=REGEXTEST(REPT(\"a\";32766)&\"!\";\"(a+)+$\")",
         boolean(false)},  // not in the suite: the engine's value
        {"=LEN(REGEXREPLACE(REPT(\"a\";32767);\"a(?=(a+)+b)|a\";\"b\"))",
         num(32767)},  // not in the suite: a pattern that backtracks without end gives up, the text stays
        {"=TEXTSPLIT(\"a,b,c\";\",\")", text("a")},  // not in the suite: the engine's value
        {"=INDEX(TEXTSPLIT(\"a,b;c,d\";\",\";\";\");2;1)",
         text("c")},  // not in the suite: the engine's value
        {"=INDEX(TEXTSPLIT(\"a,b;c\";\",\";\";\");2;2)",
         error(ErrorCode::NA)},  // not in the suite: the engine's value
        {"=INDEX(TEXTSPLIT(\"a,b;c\";\",\";\";\";;;\"-\");2;2)",
         text("-")},                                                // not in the suite: the engine's value
        {"=COLUMNS(TEXTSPLIT(\"a,,b\";\",\"))", num(3)},            // not in the suite: the engine's value
        {"=COLUMNS(TEXTSPLIT(\"a,,b\";\",\";;TRUE))", num(2)},      // not in the suite: the engine's value
        {"=INDEX(TEXTSPLIT(\"aXbxc\";\"x\";;;1);1;3)", text("c")},  // not in the suite: the engine's value
        {"=COLUMNS(TEXTSPLIT(\"a-b,c\";{\"-\";\",\"}))", num(3)},   // not in the suite: the engine's value
        {"=TEXTSPLIT(\"abc\";\"\")", error(ErrorCode::Value)},      // not in the suite: the engine's value
        {"=REGEXEXTRACT(REPT(\"a\";32766)&\"!\";\"(a|aa)+$\")",
         error(ErrorCode::NA)},  // not in the suite: the engine's value
    });
}

// LET's names are written with the prefix of files there and read back; a LET that names nothing,
// pairs nothing or uses a name it does not bind is refused as typed.
TEST_F(FunctionFamiliesTest, LetNamesGoToFilesWithTheirPrefix) {
    const ParseResult typed = parse("=LET(x;2;Y;x+1;x*y)");
    ASSERT_TRUE(typed.ok()) << typed.error.toStdString();
    EXPECT_EQ(render(*typed.formula, {}, Dialect::Ooxml),
              QString("_xlfn.LET(_xlpm.x,2,_xlpm.Y,_xlpm.x+1,_xlpm.x*_xlpm.y)"));
    EXPECT_EQ(render(*typed.formula), QString("=LET(x;2;Y;x+1;x*y)"));
    const ParseResult stored = parse("_xlfn.LET(_xlpm.a,H1:H2,SUM(_xlpm.a))", {}, Dialect::Ooxml);
    ASSERT_TRUE(stored.ok()) << stored.error.toStdString();
    EXPECT_EQ(render(*stored.formula), QString("=LET(a;H1:H2;SUM(a))"));
    EXPECT_EQ(eval("=LET(a;H1:H2;SUM(a))"), num(12));
    for (const char* refused :
         {"=LET(x;1)", "=LET(1;2;3)", "=LET(x;1;y)", "=LET(x+1;2;3)", "=x", "=LET(x;1;2)+x"})
        EXPECT_FALSE(parse(QString::fromUtf8(refused)).ok()) << refused;
}

TEST_F(FunctionFamiliesTest, Let) {
    expectTable({
        {"=LET(x;2;x*3)", num(6)},                                    // not in the suite: the engine's value
        {"=LET(x;2;y;x+1;x*y)", num(6)},                              // not in the suite: the engine's value
        {"=LET(x;H1:H4;SUM(x))", num(43)},                            // not in the suite: the engine's value
        {"=LET(x;1;LET(x;2;x)+x)", num(3)},                           // not in the suite: the engine's value
        {"=LET(a;5;b;a*2;c;b+a;c)", num(15)},                         // not in the suite: the engine's value
        {"=LET(x;1;x)", num(1)},                                      // not in the suite: the engine's value
        {"=LET(X;3;x+1)", num(4)},                                    // not in the suite: the engine's value
        {"=LET(rate;0.1;PV(rate;10;-100))", num(614.4567105704685)},  // not in the suite: the engine's value
        {"=LET(x;K1:K6;ROWS(x))", num(6)},                            // not in the suite: the engine's value
        {"=LET(x;1/0;IFERROR(x;7))", num(7)},                         // not in the suite: the engine's value
        {"=LET(x;NA();1)", num(1)},                                   // not in the suite: the engine's value
        {"=LET(s;\"ab\";s&s)", text("abab")},                         // not in the suite: the engine's value
    });
}

// Array formulas entered over ranges: each cell shows its element of the result; a single row or
// column stands for all, and cells beyond the result show #N/A.
TEST_F(FunctionFamiliesTest, ArrayFormulaRanges) {
    expectArrays({
        {"=H1:H4*2", 4, 1, {num(8), num(16), num(30), num(32)}},
        {"=H1:H3*2", 5, 1, {num(8), num(16), num(30), error(ErrorCode::NA), error(ErrorCode::NA)}},
        {"={1;2;3}",
         2,
         4,
         {num(1), num(2), num(3), error(ErrorCode::NA), num(1), num(2), num(3), error(ErrorCode::NA)}},
        {"=H1:H2*{1;10}", 2, 2, {num(4), num(40), num(8), num(80)}},
        {"=SUM(H1:H6)", 2, 2, {num(85), num(85), num(85), num(85)}},
        {"=I1:I3&\"!\"", 3, 1, {text("apple!"), text("pear!"), text("apple!")}},
        {"=H1:H3", 4, 1, {num(4), num(8), num(15), error(ErrorCode::NA)}},
        {"=J4:J6", 3, 1, {num(0), num(2.5), num(-3)}},
        {"={1|2}*{10;20;30}",
         3,
         3,
         {num(10), num(20), num(30), num(20), num(40), num(60), error(ErrorCode::NA), error(ErrorCode::NA),
          error(ErrorCode::NA)}},
        {"=1/(H4:H6-16)", 3, 1, {error(ErrorCode::Div0), num(-0.0625), num(0.0384615384615385)}},
    });
}

// Functions of one value computed for each element of a range or an array where arrays are
// computed (SUMPRODUCT's arguments, LOOKUP's vectors, INDEX's array, AGGREGATE's array form, array
// formulas), IF, IFERROR, IFNA and CHOOSE over array conditions among them.
TEST_F(FunctionFamiliesTest, FunctionsOverArraysElementByElement) {
    expectTable({
        {"=SUMPRODUCT(SIN(H1:H4))", num(0.594940274807505)},
        {"=SUMPRODUCT(LEN(I1:I6))", num(26)},
        {"=SUMPRODUCT(IFERROR(1/H1:H6;0))", num(0.527976190476191)},
        {"=SUMPRODUCT(1/COUNTIF(I1:I6;I1:I6))", num(4)},
        {"=SUMPRODUCT(IF(H1:H6>10;1;0))", num(3)},
        {"=SUMPRODUCT(ABS(J5:J6))", num(5.5)},
        {"=SUMPRODUCT(ISNUMBER(J1:J6)*1)",
         num(3)},  // the suite's Booleans are numbers; the common program's ISNUMBER(TRUE) is FALSE
        {"=SUMPRODUCT((LEFT(I1:I6;1)=\"p\")*K1:K6)", num(60)},
        {"=SUMPRODUCT(ROUND(K1:K6/7;0))", num(30)},
        {"=SUMPRODUCT(IFNA(MATCH(I1:I6;{\"apple\";\"fig\"};0);0))", num(5)},
        {"=SUMPRODUCT(CHOOSE({1;2;1};H1:H3;K1:K3))", num(114)},
        {"=LOOKUP(2;1/(H1:H6>10);K1:K6)", num(60)},
        {"=LOOKUP(99;H1:H4*2)", num(32)},
        {"=LOOKUP(3;{1;2;3|\"a\";\"b\";\"c\"})", text("c")},
        {"=INDEX((H1:H6>5)*K1:K6;4)",
         num(40)},  // the common program computes INDEX's array argument as an array
        {"=MATCH(1;INDEX((H1:H6>10)*(K1:K6>40);0);0)", num(6)},
        {"=N(K2:K3)", error(ErrorCode::Value)},
        {"=T(I2:I3)", error(ErrorCode::Value)},
        {"=TYPE({1;2})", num(64)},
        {"=AGGREGATE(15;6;ROW(H1:H6)/(H1:H6>10);1)", num(3)},
        {"=AGGREGATE(14;6;K1:K6/(H1:H6>10);2)", num(40)},
        {"=AGGREGATE(9;6;K1:K3)", num(60)},
    });
    expectArrays({
        {"=SUM(LEN(I1:I3))", 1, 1, {num(14)}},
        {"=MAX(ABS(J5:J6))", 1, 1, {num(3)}},
        {"=SIN(H1:H3)", 3, 1, {num(-0.756802495307928), num(0.989358246623382), num(0.650287840157117)}},
        {"=LEN(I1:I6)", 6, 1, {num(5), num(4), num(5), num(4), num(5), num(3)}},
        {"=SUM(IF(H1:H6>5;H1:H6;0))", 1, 1, {num(81)}},
        {"=IF(H1:H6>10;\"big\";\"small\")",
         6,
         1,
         {text("small"), text("small"), text("big"), text("big"), text("small"), text("big")}},
        {"=SUM(IFERROR(1/H1:H6;0))", 1, 1, {num(0.527976190476191)}},
        {"=IFNA(MATCH(I1:I4;{\"apple\";\"plum\"};0);0)", 4, 1, {num(1), num(0), num(1), num(2)}},
        {"=CHOOSE({1;2;1};\"a\";\"b\")", 1, 3, {text("a"), text("b"), text("a")}},
        {"=COUNTIF(I1:I6;I1:I3)", 3, 1, {num(3), num(1), num(3)}},
        {"=LEFT(I1:I3;2)&RIGHT(I1:I3;1)", 3, 1, {text("ape"), text("per"), text("ape")}},
        {"=SUM(--ISTEXT(J1:J6))", 1, 1, {num(1)}},
        {"=MAX(IF(I1:I6=\"apple\";K1:K6))", 1, 1, {num(50)}},
        {"=AVERAGE(IF(H1:H6>5;H1:H6))", 1, 1, {num(20.25)}},
        {"=IF(H1:H3>5;H1:H3;K1:K3)", 3, 1, {num(10), num(8), num(15)}},
        {"=IF({TRUE;FALSE};H1:H2;{1|2})", 2, 2, {num(4), num(1), num(8), num(2)}},
        {"=IF(ISBLANK(H4:H6);\"-\";H4:H6)", 3, 1, {num(16), text("-"), num(42)}},
        {"=VLOOKUP(H1:H2;H1:K6;4;FALSE)", 2, 1, {num(10), num(20)}},
        {"=SUM(IF(ISERROR(1/J1:J6);0;1))", 1, 1, {num(4)}},
        {"=LOOKUP(2;1/(H1:H6>10);K1:K6)", 1, 1, {num(60)}},
        {"=N(K2:K3)",
         1,
         1,
         {num(20)}},  // in array formulas the common program takes a range's first cell here
        {"=T(I2:I3)",
         1,
         1,
         {text("pear")}},  // in array formulas the common program takes a range's first cell here
        {"=TYPE(H1:H2)", 1, 1, {num(64)}},  // the common program's TYPE of an array is 64
        {"=ROW(H2:H4)", 3, 1, {num(2), num(3), num(4)}},
        {"=COLUMN(H1:J1)", 1, 3, {num(8), num(9), num(10)}},
        {"=SUM(ROW(H1:H4)*H1:H4)", 1, 1, {num(129)}},
        {"=ISTEXT(I1:I2)",
         3,
         1,
         {boolean(true), boolean(true),
          boolean(false)}},  // the common program computes the function for each cell of the range: beyond
                             // the argument it sees #N/A
        {"=IFERROR(1/H4:H5;-1)",
         3,
         1,
         {num(0.0625), num(-1), num(-1)}},  // the common program computes the function for each cell of the
                                            // range: beyond the argument it sees #N/A
        {"=EDATE(H1:H2;1)",
         2,
         1,
         {error(ErrorCode::Value),
          error(ErrorCode::Value)}},  // the common program's functions that came as an add-in take no range
                                      // where they want one value
        {"=EDATE(H1:H2+0;1)", 2, 1, {num(35), num(39)}},
        {"=ISODD(K1:K2)",
         2,
         1,
         {error(ErrorCode::Value),
          error(ErrorCode::Value)}},  // the common program's functions that came as an add-in take no range
                                      // where they want one value
    });
}

// Functions of matrices, and FREQUENCY: they give arrays.
TEST_F(FunctionFamiliesTest, MatrixFunctions) {
    expectTable({
        {"=MMULT({1;2};{3;4})", error(ErrorCode::Value)},
        {"=MMULT(2;3)", num(6)},
        {"=MDETERM({4;7|2;6})", num(10)},
        {"=MDETERM({1;3;8;5|1;3;6;1|1;1;1;0|7;3;10;2})", num(88)},
        {"=MDETERM({1;2|2;4})", num(0)},
        {"=MDETERM(H1:H2)", error(ErrorCode::Value)},
        {"=SUMPRODUCT(MMULT({1;2|3;4};{1|1}))", num(10)},
    });
    expectArrays({
        {"=MMULT({1;2|3;4};{5;6|7;8})", 2, 2, {num(19), num(22), num(43), num(50)}},
        {"=MMULT(H1:H2;{1;2;3})", 2, 3, {num(4), num(8), num(12), num(8), num(16), num(24)}},
        {"=MMULT({1;\"a\"};{1|2})", 1, 1, {error(ErrorCode::Value)}},
        {"=TRANSPOSE(H1:H3)", 1, 3, {num(4), num(8), num(15)}},
        {"=TRANSPOSE({1;2|3;4})", 2, 2, {num(1), num(3), num(2), num(4)}},
        {"=TRANSPOSE(H4:H6)", 1, 3, {num(16), num(0), num(42)}},
        {"=MINVERSE({4;7|2;6})", 2, 2, {num(0.6), num(-0.7), num(-0.2), num(0.4)}},
        {"=MINVERSE({1;2|2;4})",
         2,
         2,
         {error(ErrorCode::Num), error(ErrorCode::Num), error(ErrorCode::Num),
          error(ErrorCode::Num)}},  // the common program's MINVERSE of a singular matrix is #NUM!
        {"=MINVERSE({1;2;3})", 1, 1, {error(ErrorCode::Value)}},
        {"=FREQUENCY(K1:K6;{25;45})", 3, 1, {num(2), num(2), num(2)}},
        {"=FREQUENCY(H1:H6;{45;10})", 3, 1, {num(3), num(2), num(0)}},
        {"=FREQUENCY(J1:J6;0)",
         2,
         1,
         {num(1), num(2)}},  // the suite's Booleans are numbers; the common program leaves TRUE out
        {"=SUM(TRANSPOSE(K1:K3)*{1;2;3})", 1, 1, {num(140)}},
    });
}

// Numbers equal in their 15 significant digits compare equal; texts of dates, times and
// parenthesised negatives are numbers where a number is needed.
TEST_F(FunctionFamiliesTest, ValuesAsTheCommonProgramsCompareAndConvertThem) {
    expectTable({
        {"=0.1+0.2=0.3", boolean(true)},
        {"=SUM(0.1;0.1;0.1;0.1;0.1;0.1;0.1;0.1;0.1;0.1)=1", boolean(true)},
        {"=0.1+0.2-0.3=0", boolean(true)},
        {"=(0.1+0.7)*10=8", boolean(true)},
        {"=1+1E-15=1", boolean(true)},
        {"=1+1E-13=1", boolean(false)},
        {"=1/3*3=1", boolean(true)},
        {"=0.3<0.1+0.2", boolean(false)},
        {"=VALUE(\"2024-01-15\")", num(45306)},
        {"=YEAR(\"2024-03-15\")", num(2024)},
        {"=VALUE(\"(5)\")", num(-5)},
        {"=VALUE(\"12:00\")", num(0.5)},
        {"=VALUE(\"1/15/2024\")", num(45306)},
        {"=VALUE(\"15.01.2024\")", num(45306)},  // the engine also reads its display locale's dates (ru-RU)
        {"=VALUE(\"15-Jan-2024\")", num(45306)},
        {"=VALUE(\"January 15, 2024\")", num(45306)},
        {"=VALUE(\"2024-01-15 06:00\")", num(45306.25)},
        {"=VALUE(\"6:00 PM\")", num(0.75)},
        {"=VALUE(\"25:30\")", num(1.0625)},
        {"=\"2024-01-15\"+1", num(45307)},
        {"=VALUE(\"2024-02-30\")", error(ErrorCode::Value)},
        {"=VALUE(\"(1,5)\")", num(-1.5)},  // the engine also reads its display locale's decimal comma (ru-RU)
        {"=VALUE(\"(-5)\")", error(ErrorCode::Value)},
        {"=MONTH(\"15-Jan-2024\")", num(1)},
    });
}

TEST_F(FunctionFamiliesTest, NewerFunctionsCarryTheFilePrefixInFilesOnly) {
    const ParseResult typed = parse("=arabic(\"X\")+ROMAN(2)");
    ASSERT_TRUE(typed.ok());
    EXPECT_EQ(render(*typed.formula, {}, Dialect::Ooxml), QString("_xlfn.ARABIC(\"X\")+ROMAN(2)"));
    const ParseResult stored = parse("_xlfn.ARABIC(\"X\")+_xlfn._xlws.ARABIC(\"V\")", {}, Dialect::Ooxml);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(render(*stored.formula), QString("=ARABIC(\"X\")+ARABIC(\"V\")"));
}

}  // namespace
