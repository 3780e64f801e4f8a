/*
 * Renders a value through one parsed section, walking its tokens in order and appending to one
 * Output. Numbers go from appendNumber by kind: General, fraction, date, or a decimal route that
 * takes 15 digits, applies the scale, rounds and lets appendDigits place the result. Dates are
 * split once into a context that appendDateTokens reads, and a date out of range yields the
 * "########" text in place of any output. Literal and fill tokens are handled alike in all kinds
 * by appendPlain.
 */
#include "engine/FormatSection.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tabulon::engine {

namespace {

// A non-negative number as the common spreadsheet programs see it: its 15 significant decimal
// digits, value = 0.d1d2d3... × 10^exponent. Rounding works on these digits, so 1.005 rounds up
// as its decimal form says, although the binary double is slightly below it.
struct DecimalDigits {
    // Holds characters, not values. Fifteen are written by decimal15, and rounding never makes the
    // number longer.
    std::array<char, 20> digits{};
    int count = 0;  // significant digits without trailing zeros; 0 means the number is zero
    // The number of digits before the decimal point, negative when zeros follow it: 12.5 is "125"
    // with exponent 2, and 0.05 is "5" with exponent -1.
    int exponent = 0;

    void trimZeros() {
        while (count > 0 && digits[count - 1] == '0') --count;
    }
    // The digit at a position counted from the first significant one; '0' outside them.
    char at(int index) const { return index >= 0 && index < count ? digits[index] : '0'; }
    // Empty, not "0", for numbers below 1; callers decide whether a zero shows. Positions past the
    // stored digits give zeros, so 100, stored as "1" with exponent 3, comes back whole.
    std::string integerDigits() const {
        std::string out;
        for (int i = 0; i < exponent; ++i) out += at(i);
        return out;
    }
    // Zeros after the point come from negative positions: 0.05 with two places reads positions -1
    // and 0 and gives "05".
    std::string fractionDigits(int places) const {
        std::string out;
        for (int i = 0; i < places; ++i) out += at(exponent + i);
        return out;
    }
};

// Needs a finite value that is not negative, since a sign would be stored as a digit. 12.5 is
// printed as 1.25000000000000e+01; the digits lose their trailing zeros, and the exponent 1
// becomes 2 because the point here stands before the first digit.
DecimalDigits decimal15(double magnitude) {
    DecimalDigits out;
    if (magnitude == 0) return out;
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    const char* p = buffer;
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p != '.') out.digits[out.count++] = *p;
    int exponent = 0;
    // from_chars does not accept a leading "+", so it is skipped, while a "-" is left for it to
    // read.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), result.ptr, exponent);
    out.exponent = exponent + 1;
    out.trimZeros();
    return out;
}

// Keeps `keep` significant digits, rounding half away from zero.
void roundToDigits(DecimalDigits& d, int keep) {
    if (keep >= d.count) return;
    // Even the first digit lies more than one place below the last one kept, so nothing can round
    // up: 0.0004 to two decimals is zero.
    if (keep < 0) {
        d.count = 0;
        return;
    }
    // 1.005 to two decimals keeps three digits of "1005"; the next one is 5, so the result is
    // 1.01. With `keep` at 0 the same test turns 0.005 into 0.01.
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') --i;
        if (i < 0) {
            // Every kept digit was a 9, or none was kept, so the number becomes a single 1 one
            // place higher: 9.99 to one decimal becomes "1" with exponent 2, which is 10.
            d.digits[0] = '1';
            d.count = 1;
            ++d.exponent;
        } else {
            ++d.digits[i];
            // The nines behind the raised digit have turned into zeros and are cut off: 1.996 to
            // two decimals is left with the single digit 2.
            d.count = i + 1;
        }
    }
    d.trimZeros();
}

// The characters of a result gather here and become a QString once, which keeps formatting a
// million numbers cheap.
class CharBuffer {
public:
    void operator+=(QChar c) { chars_.append(c); }
    void operator+=(const QString& s) { chars_.append(s.constData(), s.size()); }
    qsizetype size() const { return chars_.size(); }
    QChar& operator[](qsizetype i) { return chars_[i]; }
    QString toString() const { return QString(chars_.constData(), chars_.size()); }

private:
    // Results of up to 48 characters stay in the object itself, without a heap allocation before
    // toString().
    QVarLengthArray<QChar, 48> chars_;
};

// General shows a number in at most `width` characters: fixed while the digits fit, with as many
// decimals as fit, and in scientific form for large and very small numbers.
void appendGeneral(CharBuffer& out, double magnitude, int width, QChar decimalSeparator) {
    DecimalDigits d = decimal15(magnitude);
    if (d.count == 0) {
        out += u'0';
        return;
    }
    // 0.0001 has exponent -3 and is still shown in fixed form, while 0.00001 has -4 and goes to
    // the scientific one.
    const bool fixed = d.exponent > -4 && d.exponent <= width;
    if (fixed) {
        const int integerWidth = std::max(d.exponent, 1);
        // One character is set aside for the separator. At width 11, 3.14159265358979 gets nine
        // decimals and shows as 3.141592654.
        const int decimals = std::max(width - integerWidth - 1, 0);
        DecimalDigits r = d;
        roundToDigits(r, r.exponent + decimals);
        // Rounding can add an integer digit: 999.6 at width 3 becomes 1000, which no longer fits,
        // so the scientific form takes over from the unrounded digits.
        if (r.exponent <= width) {
            const std::string integer = r.integerDigits();
            if (integer.empty()) out += u'0';
            for (char c : integer) out += QLatin1Char(c);
            const int shown = std::max(r.count - r.exponent, 0);
            if (shown > 0) {
                out += decimalSeparator;
                for (char c : r.fractionDigits(shown)) out += QLatin1Char(c);
            }
            return;
        }
    }
    // The second attempt is for rounding that raises the exponent, which may also make its text
    // longer. It starts from the rounded digits, so the exponent is worked out anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int exponent = d.exponent - 1;
        const QString exponentText = (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
                                     QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
        // The 2 stands for the leading digit and the separator. At width 11 an "E+11" leaves five
        // decimals, so 123456789012 shows as 1.23457E+11.
        const int decimals = std::max(width - static_cast<int>(exponentText.size()) - 2, 0);
        DecimalDigits r = d;
        roundToDigits(r, 1 + decimals);
        if (r.exponent != d.exponent && attempt == 0) {
            d = r;
            continue;
        }
        out += QLatin1Char(r.at(0));
        if (r.count > 1) {
            out += decimalSeparator;
            for (int i = 1; i < r.count; ++i) out += QLatin1Char(r.at(i));
        }
        out += exponentText;
        return;
    }
}

// The fraction closest to x whose denominator does not exceed maxDenominator. The numerator is a
// whole double: numbers far beyond the range of integers still show as a whole number over 1.
void approximate(double x, long long maxDenominator, double& numerator, long long& denominator) {
    // Expands x as a continued fraction: p1/q1 is the current approximation and p0/q0 the one
    // before it. x must not be negative and maxDenominator must be at least 1, because q1 is 0 on
    // the first step and the branch that divides by it must not be reached then.
    long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double rest = x;
    for (int step = 0; step < 64; ++step) {
        const double whole = std::floor(rest);
        // Past this the terms would overflow; the approximation found so far is as close as shown.
        if (whole > 1e15 || (p1 > 0 && whole > 1e18 / static_cast<double>(p1))) break;
        // The full next term would pass the limit, so the largest part of it that fits is tried
        // and kept only if it is closer. For pi with a limit of 99, 22/7 is followed by 333/106,
        // which is too large; k = 14 gives 311/99, and that wins.
        if (q0 + whole * static_cast<double>(q1) > static_cast<double>(maxDenominator)) {
            const long long k = (maxDenominator - q0) / q1;
            const long long ps = p0 + k * p1, qs = q0 + k * q1;
            if (std::abs(x - static_cast<double>(ps) / qs) < std::abs(x - static_cast<double>(p1) / q1))
                p1 = ps, q1 = qs;
            break;
        }
        const auto a = static_cast<long long>(whole);
        const long long p2 = p0 + a * p1, q2 = q0 + a * q1;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        const double fraction = rest - whole;
        // x is matched as closely as a double can tell. Going on would divide by rounding noise
        // and produce meaningless terms.
        if (fraction < 1e-12) break;
        rest = 1 / fraction;
    }
    if (q1 == 0) {  // too large for a fraction: a whole number over 1
        numerator = std::round(x);
        denominator = 1;
        return;
    }
    numerator = static_cast<double>(p1);
    denominator = q1;
}

// Digits fill a run of placeholders from the right, and digits beyond the run go to its first
// place. A "0" place without a digit shows 0, a "?" place a space, a "#" place nothing. With a group
// separator, groups of three digits are separated.
void placeRightAligned(CharBuffer& text, const std::string& digits, int index, int places, QChar placeholder,
                       QChar groupSeparator = QChar()) {
    const int length = static_cast<int>(digits.size());
    // The digit that belongs to this place; a negative value means that the number is too short to
    // reach it. With "1234" and three places, the first place gets position 1 and prints the "1"
    // before it as well.
    const int pos = length - places + index;
    const auto digit = [&](char d, int fromRight) {
        text += QLatin1Char(d);
        // The separator follows a digit that has a multiple of three places to its right. Filled
        // zeros count too, so 5 under "0,000" still gets its separator, while an empty "#" or "?"
        // place adds none.
        if (!groupSeparator.isNull() && fromRight > 0 && fromRight % 3 == 0) text += groupSeparator;
    };
    if (index == 0)
        for (int k = 0; k < pos; ++k) digit(digits[k], length - 1 - k);
    if (pos >= 0)
        digit(digits[pos], length - 1 - pos);
    else if (placeholder == u'0')
        digit('0', length - 1 - pos);
    else if (placeholder == u'?')
        text += u' ';
}

// Decimals and denominators fill places from the left; past the significant digits a "0" place
// still shows its digit, a "?" place a space, a "#" place nothing.
void placeLeftAligned(CharBuffer& text, const std::string& digits, int index, int significant,
                      QChar placeholder) {
    // 1.5 with two decimal places has the digits "50", of which one is significant, so "0.0#"
    // stops after the 5 and "0.00" shows both. The size check stops "0" places beyond the end of a
    // denominator.
    if (index < significant || (placeholder == u'0' && index < static_cast<int>(digits.size())))
        text += QLatin1Char(digits[index]);
    else if (placeholder == u'?')
        text += u' ';
}

// `width` is a minimum: 5 becomes "05" at width 2, and longer numbers are not cut.
QString pad(long long value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

}  // namespace

// A FormattedText while it is being built.
struct NumberFormat::Section::Output {
    CharBuffer text;
    // An index into `text`, in characters, or -1 when the section has no fill.
    int fillPosition = -1;
    QChar fillChar;

    FormattedText finish(int colour) const { return {text.toString(), colour, fillPosition, fillChar}; }
};

// One moment, already rounded and split, so that all tokens of a date agree. subSecond counts in
// the finest unit the section shows, and totalSeconds runs from serial 0 for the elapsed forms.
struct NumberFormat::Section::DateContext {
    CivilDate date;
    int hour, minute, second;
    long long subSecond;
    long long totalSeconds;
};

bool NumberFormat::Section::matches(double value) const {
    switch (comparison) {
        case Comparison::Less:
            return value < operand;
        case Comparison::LessEqual:
            return value <= operand;
        case Comparison::Greater:
            return value > operand;
        case Comparison::GreaterEqual:
            return value >= operand;
        case Comparison::Equal:
            return value == operand;
        case Comparison::NotEqual:
            return value != operand;
    }
    return false;
}

FormattedText NumberFormat::Section::unshowable(int colour) {
    return {QStringLiteral("########"), colour};
}

// Returns true when the token needs nothing from the value, which leaves the callers with the
// value's own places only.
bool NumberFormat::Section::appendPlain(Output& out, const Token& token) {
    if (token.kind == TokenKind::Literal) {
        out.text += token.text;
        return true;
    }
    if (token.kind != TokenKind::Fill) return false;
    // Only the first fill of a section takes effect; later ones are accepted and ignored.
    if (out.fillPosition < 0) {
        out.fillPosition = static_cast<int>(out.text.size());
        out.fillChar = token.ch;
    }
    return true;
}

// Text has no digits to offer, so number and date places print nothing and only "@" places show
// the text.
FormattedText NumberFormat::Section::renderText(const QString& text) const {
    Output out;
    for (const Token& token : tokens) {
        if (!appendPlain(out, token) && token.kind == TokenKind::TextValue) out.text += text;
    }
    return out.finish(colour);
}

// The caller decides through `minus` whether a sign is shown. If the value cannot be shown, what
// was built so far is dropped with its fill.
FormattedText NumberFormat::Section::renderNumber(double value, bool minus, const FormatLocale& locale,
                                                  DateSystem system, int generalWidth) const {
    Output out;
    if (!appendNumber(out, value, minus, locale, system, generalWidth)) return unshowable(colour);
    return out.finish(colour);
}

bool NumberFormat::Section::appendNumber(Output& out, double value, bool minus, const FormatLocale& locale,
                                         DateSystem system, int width) const {
    const double magnitude = std::abs(value);
    // Dates leave before the sign is handled, because appendDate needs the signed value to turn
    // negative ones down.
    if (kind == Kind::Date) return appendDate(out, value, locale, system);
    // A number under the text format shows as General.
    if (kind == Kind::Text) minus = value < 0;
    // The sign goes in front of the whole section, before any leading literal.
    if (minus) out.text += u'-';
    // The sign uses up one of the characters General may fill, but at least one is left for the
    // number.
    const int generalWidth = minus ? std::max(width - 1, 1) : width;
    switch (kind) {
        case Kind::Text:
            appendGeneral(out.text, magnitude, generalWidth, locale.decimalSeparator);
            return true;
        case Kind::General:
            for (const Token& token : tokens)
                if (!appendPlain(out, token) && token.kind == TokenKind::General)
                    appendGeneral(out.text, magnitude, generalWidth, locale.decimalSeparator);
            return true;
        case Kind::Fraction:
            appendFraction(out, magnitude, locale);
            return true;
        default:
            break;
    }
    DecimalDigits digits = decimal15(magnitude);
    // Scaling only moves the decimal point: 0.25 is "25" with exponent 0, and a scale of 2 makes
    // it 25. Zero is left alone, as a raised exponent would give it integer digits of its own.
    if (digits.count > 0) digits.exponent += scale;
    int exponent = 0;
    if (kind == Kind::Exponent && digits.count > 0) {
        // Rounding may carry into a new leading digit (9.99 to 10.0); then the exponent moves once
        // more.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int leading = digits.exponent - 1;
            const int places = std::max(intDigits, 1);
            // With stepping, floor rounds down for small numbers as well: under "##0.0E+0", 12345
            // gets exponent 3 and shows as 12.3E+3, while 0.012 gets -3 and shows as 12.0E-3.
            // Otherwise the exponent leaves exactly `places` digits before the point.
            exponent = engineering
                           ? static_cast<int>(std::floor(leading / static_cast<double>(places))) * places
                           : leading - (places - 1);
            DecimalDigits rounded = digits;
            roundToDigits(rounded, leading - exponent + 1 + fracDigits);
            const bool carried = rounded.exponent != digits.exponent;
            digits = rounded;
            if (!carried) break;
        }
        // Shifts the point so that the integer and fraction digits below are those of the
        // mantissa.
        digits.exponent -= exponent;
    } else {
        // The integer digits plus the decimals shown; for numbers below 1 the exponent is zero or
        // negative and lowers the count.
        roundToDigits(digits, digits.exponent + fracDigits);
    }
    appendDigits(out, digits.integerDigits(), digits.fractionDigits(fracDigits), exponent, locale);
    return true;
}

void NumberFormat::Section::appendDigits(Output& out, const std::string& integer, const std::string& fraction,
                                         int exponent, const FormatLocale& locale) const {
    // When all decimals are zeros, or there are none, the search finds nothing and its result
    // becomes -1, so the count is 0.
    const int significantDecimals = static_cast<int>(fraction.find_last_not_of('0')) + 1;
    // A null character tells placeRightAligned to leave out the separators.
    const QChar groupSeparator = grouping ? locale.groupSeparator : QChar();
    int intIndex = 0, fracIndex = 0;
    bool exponentShown = false;
    CharBuffer& text = out.text;
    for (const Token& token : tokens) {
        if (appendPlain(out, token)) continue;
        switch (token.kind) {
            case TokenKind::IntDigit:
                // The index runs on across literals, so that 5551234 under "000-0000" shows as
                // 555-1234.
                placeRightAligned(text, integer, intIndex++, intDigits, token.ch, groupSeparator);
                break;
            case TokenKind::DecimalPoint:
                text += locale.decimalSeparator;
                break;
            case TokenKind::FracDigit:
                placeLeftAligned(text, fraction, fracIndex++, significantDecimals, token.ch);
                break;
            case TokenKind::ExponentMark:
                text += token.ch;
                if (exponent < 0)
                    text += u'-';
                else if (token.width > 0)
                    text += u'+';
                break;
            case TokenKind::ExponentDigit:
                // The first exponent place prints the whole exponent, padded to the "0" places;
                // the other places print nothing.
                if (!exponentShown) text += pad(std::abs(exponent), std::max(exponentZeros, 1));
                exponentShown = true;
                break;
            default:
                break;
        }
    }
}

void NumberFormat::Section::appendFraction(Output& out, double magnitude, const FormatLocale& locale) const {
    const double scaled = magnitude * std::pow(10.0, scale);
    // Without integer places the whole value stays in the fraction, which then may be larger than
    // 1.
    double whole = intDigits > 0 ? std::floor(scaled) : 0;
    const double rest = scaled - whole;
    double numerator = 0;
    long long denominator = 1;
    const bool fixedDenominator = std::any_of(
        tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == TokenKind::FixedDenominator; });
    if (fixedDenominator) {
        // A fixed denominator is not reduced: 0.5 under "# ?/8" shows 4/8.
        denominator = maxDenominator;
        numerator = std::round(rest * static_cast<double>(denominator));
    } else if (rest > 0 && maxDenominator > 0) {
        approximate(rest, maxDenominator, numerator, denominator);
    }
    // The fraction may round up to a whole: 2.99 under "# ?/?" comes closest to 1/1, so the
    // integer part becomes 3 and the fraction disappears.
    if (intDigits > 0 && numerator == static_cast<double>(denominator)) whole += 1, numerator = 0;
    // A whole number leaves the fraction's place blank, so that columns of fractions line up.
    const bool blank = intDigits > 0 && numerator == 0;
    std::string integer = decimal15(whole).integerDigits();
    // An integer part of zero is left empty when a fraction follows, but a value that is zero
    // altogether needs one digit to show.
    if (integer.empty() && numerator == 0) integer.push_back('0');
    const std::string numeratorDigits = numerator == 0 ? "0" : decimal15(numerator).integerDigits();
    const std::string denominatorDigits = std::to_string(denominator);
    const int numeratorPlaces = static_cast<int>(std::count_if(
        tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == TokenKind::NumeratorDigit; }));

    CharBuffer& text = out.text;
    int intIndex = 0, numeratorIndex = 0, denominatorIndex = 0;
    qsizetype blankFrom = -1;
    for (const Token& token : tokens) {
        switch (token.kind) {
            case TokenKind::IntDigit:
                placeRightAligned(text, integer, intIndex++, intDigits, token.ch);
                break;
            case TokenKind::NumeratorDigit:
                // Remembers where the numerator begins, for the blanking below.
                if (blankFrom < 0) blankFrom = text.size();
                placeRightAligned(text, numeratorDigits, numeratorIndex++, numeratorPlaces, token.ch);
                break;
            case TokenKind::DenominatorDigit:
                placeLeftAligned(text, denominatorDigits, denominatorIndex++,
                                 static_cast<int>(denominatorDigits.size()), token.ch);
                break;
            case TokenKind::FixedDenominator:
                text += token.text;
                break;
            case TokenKind::DecimalPoint:
                text += locale.decimalSeparator;
                break;
            default:
                appendPlain(out, token);
                break;
        }
        // The fraction is written first and then overwritten, slash included, so that the blank
        // has the width the fraction would take. 3 under "# ?/?" is built as "3 0/1" and ends as a
        // 3 with four spaces. Text after the denominator is not touched.
        if (blank && blankFrom >= 0 &&
            (token.kind == TokenKind::DenominatorDigit || token.kind == TokenKind::FixedDenominator))
            for (qsizetype k = blankFrom; k < text.size(); ++k) text[k] = u' ';
    }
}

bool NumberFormat::Section::appendDate(Output& out, double serial, const FormatLocale& locale,
                                       DateSystem system) const {
    // The upper bound is the start of the day after the last one, so any time on the last day is
    // accepted.
    if (serial < 0 || serial >= static_cast<double>(lastSerialDay(system) + 1)) return false;
    // Rounding to the finest shown fraction of a second first lets 10:59:59.7 show as 11:00:00.
    long long unitsPerSecond = 1;
    for (int i = 0; i < subSecondDigits; ++i) unitsPerSecond *= 10;
    const long long unitsPerDay = 86400 * unitsPerSecond;
    // Whole units keep the later splitting exact. Rounding may carry 23:59:59.7 into the next day,
    // which is why the date is taken from the units and not from the serial.
    const long long units = std::llround(serial * static_cast<double>(unitsPerDay));
    const auto civil = civilFromSerialDay(units / unitsPerDay, system);
    if (!civil) return false;
    const long long seconds = (units % unitsPerDay) / unitsPerSecond;
    const DateContext context{*civil,
                              static_cast<int>(seconds / 3600),
                              static_cast<int>(seconds / 60 % 60),
                              static_cast<int>(seconds % 60),
                              units % unitsPerSecond,
                              units / unitsPerSecond};
    appendDateTokens(out, context, locale, system);
    return true;
}

// Separate from appendDate so that a locale's short date can be written into the same output with
// the same context.
void NumberFormat::Section::appendDateTokens(Output& out, const DateContext& c, const FormatLocale& locale,
                                             DateSystem system) const {
    CharBuffer& text = out.text;
    for (const Token& token : tokens) {
        if (appendPlain(out, token)) continue;
        const int w = token.width;
        switch (token.kind) {
            case TokenKind::Year:
                text += w == 2 ? pad(c.date.year % 100, 2) : pad(c.date.year, 4);
                break;
            case TokenKind::Month:
                text += pad(c.date.month, w);
                break;
            case TokenKind::MonthName: {
                // Width 5 takes its first letter from the standalone names; the genitive is used
                // for full names only.
                const auto& names = w == 3                     ? locale.monthShortNames
                                    : genitiveMonths && w == 4 ? locale.monthGenitiveNames
                                                               : locale.monthNames;
                const QString& name = names[c.date.month - 1];
                text += w == 5 ? name.left(1) : name;
                break;
            }
            case TokenKind::Minute:
                text += pad(c.minute, w);
                break;
            case TokenKind::Day:
                text += pad(c.date.day, w);
                break;
            case TokenKind::DayName:
                text += (w == 3 ? locale.dayShortNames : locale.dayNames)[c.date.dayOfWeek - 1];
                break;
            case TokenKind::Hour:
                // Maps 0 to 12, 12 to 12 and 13 to 1.
                text += pad(twelveHour ? (c.hour + 11) % 12 + 1 : c.hour, w);
                break;
            case TokenKind::Second:
                text += pad(c.second, w);
                break;
            case TokenKind::SubSecond:
                text += locale.decimalSeparator;
                // Padding comes before the cut, since leading zeros matter: 70 thousandths are
                // "070", and two places show "07". Places beyond the token's width are cut, not
                // rounded.
                text += pad(c.subSecond, subSecondDigits).left(w);
                break;
            case TokenKind::AmPm:
                // The two-letter form comes from the locale, the one-letter form follows the case
                // used in the code.
                if (w == 2)
                    text += c.hour < 12 ? locale.amText : locale.pmText;
                else
                    text += token.ch.isLower() ? QChar(c.hour < 12 ? u'a' : u'p')
                                               : QChar(c.hour < 12 ? u'A' : u'P');
                break;
            case TokenKind::ElapsedHours:
                // Whole days are included, so a serial of 1.5 shows 36 hours.
                text += pad(c.totalSeconds / 3600, w);
                break;
            case TokenKind::ElapsedMinutes:
                text += pad(c.totalSeconds / 60, w);
                break;
            case TokenKind::ElapsedSeconds:
                text += pad(c.totalSeconds, w);
                break;
            case TokenKind::LocaleShortDate: {
                const auto shortDate = NumberFormat::cached(locale.shortDate);
                const Section& dateSection = shortDate->sections_.front();
                // A locale whose short date is itself a built-in short date code would never end.
                const bool nested = !dateSection.tokens.empty() &&
                                    dateSection.tokens.front().kind == TokenKind::LocaleShortDate;
                // A short date that is not a date section, or that would refer back to itself,
                // adds nothing to the output.
                if (dateSection.kind == Kind::Date && !nested)
                    dateSection.appendDateTokens(out, c, locale, system);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace tabulon::engine
