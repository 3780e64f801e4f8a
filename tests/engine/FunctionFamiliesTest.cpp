#include "FormulaTestBook.h"

#include <cmath>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

// One table per family of functions. The values are LibreOffice's, recorded by
// scripts/crosscheck/record.py (families.py holds the formulas); where it and the common program
// disagree, the common program's value stands, with the reason.

namespace {

class FunctionFamiliesTest : public FormulaTestBook {
protected:
    void expectTable(std::initializer_list<std::pair<const char*, Value>> cases) {
        for (const auto& [formula, expected] : cases) {
            const Value got = eval(QString::fromUtf8(formula));
            // The suite keeps 15 significant digits of a number.
            if (expected.isNumber() && got.isNumber())
                EXPECT_LE(std::abs(got.number() - expected.number()), 1e-14 * std::abs(expected.number()))
                    << formula << ": " << got.number();
            else
                EXPECT_EQ(got, expected) << formula;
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
        {"=ACOSH(0.5)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
        {"=ATANH(1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
        {"=COT(1)", num(0.642092615934331)},
        {"=CSC(0)", error(ErrorCode::Num)},
        {"=SEC(1)", num(1.85081571768093)},
        {"=COTH(2)", num(1.03731472072755)},
        {"=CSCH(1)", num(0.850918128239322)},
        {"=SECH(1)", num(0.648054273663886)},
        {"=ACOT(2)", num(0.463647609000806)},
        {"=ACOTH(0.5)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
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
        {"=MROUND(5;-2)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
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
        {"=GCD(5;-1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
        {"=LCM(4;6;10)", num(60)},
        {"=LCM(0;3)", num(0)},
        {"=FACT(5)", num(120)},
        {"=FACT(-1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
        {"=FACT(3.9)", num(6)},
        {"=FACTDOUBLE(7)", num(105)},
        {"=COMBIN(10;3)", num(120)},
        {"=COMBIN(3;4)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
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
        {"=BASE(-1;2)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
        {"=DECIMAL(\"FF\";16)", num(255)},
        {"=DECIMAL(\"zz\";36)", num(1295)},
        {"=DECIMAL(\"12\";2)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
        {"=DEC2BIN(9)", text("1001")},
        {"=DEC2BIN(-1)", text("1111111111")},
        {"=DEC2BIN(9;8)", text("00001001")},
        {"=DEC2BIN(9;2)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
        {"=DEC2BIN(512)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
        {"=DEC2OCT(-100)", text("7777777634")},
        {"=DEC2HEX(255;4)", text("00FF")},
        {"=DEC2HEX(-1)", text("FFFFFFFFFF")},
        {"=BIN2DEC(\"1111111111\")", num(-1)},
        {"=BIN2DEC(\"102\")", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
        {"=BIN2OCT(\"1001\";3)", text("011")},
        {"=BIN2HEX(\"11111011\")", text("FB")},
        {"=OCT2DEC(\"7777777777\")", num(-1)},
        {"=OCT2BIN(\"17\")", text("1111")},
        {"=OCT2HEX(\"100\")", text("40")},
        {"=HEX2DEC(\"FFFFFFFFFF\")", num(-1)},
        {"=HEX2BIN(\"1FF\")", text("111111111")},
        {"=HEX2OCT(\"FF\";5)", text("00377")},
        {"=HEX2DEC(\"G\")", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
        {"=BITAND(13;25)", num(9)},
        {"=BITOR(13;25)", num(29)},
        {"=BITXOR(13;25)", num(20)},
        {"=BITLSHIFT(4;2)", num(16)},
        {"=BITRSHIFT(13;2)", num(3)},
        {"=BITLSHIFT(4;-1)", num(2)},
        {"=BITAND(-1;1)", error(ErrorCode::Num)},  // the suite writes #VALUE! for its illegal argument; the common program gives #NUM!
        {"=DELTA(5;5)", num(1)},
        {"=DELTA(1)", num(0)},
        {"=GESTEP(-1)", num(0)},
        {"=GESTEP(5;5)", num(1)},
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
