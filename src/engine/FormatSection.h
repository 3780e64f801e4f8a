#pragma once

#include "engine/NumberFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabulon::engine {

// One section of a compiled format code: what the code parser makes of it and how it renders.
struct NumberFormat::Section {
    enum class Kind : std::uint8_t { Number, Exponent, Fraction, General, Date, Text };
    enum class TokenKind : std::uint8_t {
        Literal,
        IntDigit,
        FracDigit,
        DecimalPoint,
        ExponentMark,
        ExponentDigit,
        NumeratorDigit,
        DenominatorDigit,
        FixedDenominator,
        General,
        TextValue,
        Fill,
        Year,
        Month,
        MonthName,
        Minute,
        Day,
        DayName,
        Hour,
        Second,
        SubSecond,
        AmPm,
        ElapsedHours,
        ElapsedMinutes,
        ElapsedSeconds,
        LocaleShortDate,
    };
    struct Token {
        TokenKind kind;
        QChar ch;       // a placeholder's character, a fill character, the case of E or A/P
        int width = 0;  // letters of a date part; digits of a fixed denominator; "+" of an exponent
        QString text;
    };
    enum class Comparison : std::uint8_t { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

    Kind kind = Kind::Number;
    std::vector<Token> tokens;
    int colour = -1;
    bool hasCondition = false;
    Comparison comparison = Comparison::Equal;
    double operand = 0;
    // numbers
    bool grouping = false;
    int scale = 0;  // powers of ten from "%" (+2 each) and trailing commas (−3 each)
    int intDigits = 0;
    int fracDigits = 0;
    int exponentZeros = 0;
    bool engineering = false;  // "##0.0E+0": the exponent is a multiple of the integer places
    long long maxDenominator = 0;
    // dates
    int subSecondDigits = 0;
    bool twelveHour = false;
    bool genitiveMonths = false;

    bool matches(double value) const;
    // [<0] and [<=0] mirror the default section for negatives, which shows them without a minus.
    bool isForNegatives() const {
        return hasCondition && operand == 0 &&
               (comparison == Comparison::Less || comparison == Comparison::LessEqual);
    }

    FormattedText renderNumber(double value, bool minus, const FormatLocale& locale, DateSystem system,
                               int generalWidth) const;
    FormattedText renderText(const QString& text) const;
    // What a number shows when no section fits it or a date is out of range.
    static FormattedText unshowable(int colour = -1);

private:
    struct Output;
    struct DateContext;

    bool appendNumber(Output& out, double value, bool minus, const FormatLocale& locale, DateSystem system,
                      int generalWidth) const;
    void appendDigits(Output& out, const std::string& integer, const std::string& fraction, int exponent,
                      const FormatLocale& locale) const;
    void appendFraction(Output& out, double magnitude, const FormatLocale& locale) const;
    bool appendDate(Output& out, double serial, const FormatLocale& locale, DateSystem system) const;
    void appendDateTokens(Output& out, const DateContext& context, const FormatLocale& locale,
                          DateSystem system) const;
    static bool appendPlain(Output& out, const Token& token);
};

}  // namespace tabulon::engine
