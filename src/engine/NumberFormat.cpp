#include "engine/NumberFormat.h"

#include <QHash>
#include <QMutex>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace tabulon::engine {

namespace {

// A non-negative number as the common spreadsheet programs see it: its 15 significant decimal
// digits, value = 0.d1d2d3... × 10^exponent. Rounding works on these digits, so 1.005 rounds up
// as its decimal form says, although the binary double is slightly below it.
struct DecimalDigits {
    std::array<char, 20> digits{};
    int count = 0;  // significant digits without trailing zeros; 0 means the number is zero
    int exponent = 0;

    void trimZeros() {
        while (count > 0 && digits[count - 1] == '0') --count;
    }
    // The digit at a position counted from the first significant one; '0' outside them.
    char at(int index) const { return index >= 0 && index < count ? digits[index] : '0'; }
    std::string integerDigits() const {
        std::string out;
        for (int i = 0; i < exponent; ++i) out += at(i);
        return out;
    }
    std::string fractionDigits(int places) const {
        std::string out;
        for (int i = 0; i < places; ++i) out += at(exponent + i);
        return out;
    }
};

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
    std::from_chars(p + (p[1] == '+' ? 2 : 1), result.ptr, exponent);
    out.exponent = exponent + 1;
    out.trimZeros();
    return out;
}

// Keeps `keep` significant digits, rounding half away from zero.
void roundToDigits(DecimalDigits& d, int keep) {
    if (keep >= d.count) return;
    if (keep < 0) {
        d.count = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') --i;
        if (i < 0) {
            d.digits[0] = '1';
            d.count = 1;
            ++d.exponent;
        } else {
            ++d.digits[i];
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
    void clear() { chars_.clear(); }
    QString toString() const { return QString(chars_.constData(), chars_.size()); }

private:
    QVarLengthArray<QChar, 48> chars_;
};

// A FormattedText while it is being built.
struct Output {
    CharBuffer text;
    int fillPosition = -1;
    QChar fillChar;

    FormattedText finish(int colour) const { return {text.toString(), colour, fillPosition, fillChar}; }
};

// General shows a number in at most `width` characters: fixed while the digits fit, with as many
// decimals as fit, and in scientific form for large and very small numbers.
void appendGeneral(CharBuffer& out, double magnitude, int width, QChar decimalSeparator) {
    DecimalDigits d = decimal15(magnitude);
    if (d.count == 0) {
        out += u'0';
        return;
    }
    const bool fixed = d.exponent > -4 && d.exponent <= width;
    if (fixed) {
        const int integerWidth = std::max(d.exponent, 1);
        const int decimals = std::max(width - integerWidth - 1, 0);
        DecimalDigits r = d;
        roundToDigits(r, r.exponent + decimals);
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
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int exponent = d.exponent - 1;
        const QString exponentText = (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
                                     QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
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

// The fraction closest to x whose denominator does not exceed maxDenominator.
void approximate(double x, long long maxDenominator, long long& numerator, long long& denominator) {
    long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double rest = x;
    for (int step = 0; step < 64; ++step) {
        const double whole = std::floor(rest);
        // Past this the terms would overflow; the approximation found so far is as close as shown.
        if (whole > 1e15 || (p1 > 0 && whole > 1e18 / static_cast<double>(p1))) break;
        const auto a = static_cast<long long>(whole);
        const long long q2 = q0 + a * q1;
        if (q2 > maxDenominator) {
            const long long k = (maxDenominator - q0) / q1;
            const long long ps = p0 + k * p1, qs = q0 + k * q1;
            if (std::abs(x - static_cast<double>(ps) / qs) < std::abs(x - static_cast<double>(p1) / q1))
                p1 = ps, q1 = qs;
            break;
        }
        const long long p2 = p0 + a * p1;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        const double fraction = rest - whole;
        if (fraction < 1e-12) break;
        rest = 1 / fraction;
    }
    if (q1 == 0) {  // too large for a fraction: a whole number over 1
        numerator = static_cast<long long>(std::min(std::round(x), 1e18));
        denominator = 1;
        return;
    }
    numerator = p1;
    denominator = q1;
}

// Digits fill a run of placeholders from the right, and digits beyond the run go to its first
// place. A "0" place without a digit shows 0, a "?" place a space, a "#" place nothing. With a group
// separator, groups of three digits are separated.
void placeRightAligned(CharBuffer& text, const std::string& digits, int index, int places, QChar placeholder,
                       QChar groupSeparator = QChar()) {
    const int length = static_cast<int>(digits.size());
    const int pos = length - places + index;
    const auto digit = [&](char d, int fromRight) {
        text += QLatin1Char(d);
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
    if (index < significant || (placeholder == u'0' && index < static_cast<int>(digits.size())))
        text += QLatin1Char(digits[index]);
    else if (placeholder == u'?')
        text += u' ';
}

enum class Tok : std::uint8_t {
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
    Tok kind;
    QChar ch;       // a placeholder's character, a fill character, the case of E or A/P
    int width = 0;  // letters of a date part; digits of a fixed denominator; "+" of an exponent
    QString text;
};

enum class Comparison : std::uint8_t { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

bool compare(double value, Comparison op, double operand) {
    switch (op) {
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

const QString kHashes = QStringLiteral("########");

}  // namespace

struct NumberFormat::Section {
    enum class Kind : std::uint8_t { Number, Exponent, Fraction, General, Date, Text };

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

    bool matches(double value) const { return compare(value, comparison, operand); }
    // [<0] and [<=0] mirror the default section for negatives, which shows them without a minus.
    bool isForNegatives() const {
        return hasCondition && operand == 0 &&
               (comparison == Comparison::Less || comparison == Comparison::LessEqual);
    }

    FormattedText renderNumber(double value, bool minus, const FormatLocale& locale, DateSystem system) const;
    FormattedText renderText(const QString& text) const;

private:
    struct DateContext {
        CivilDate date;
        int hour, minute, second;
        long long subSecond;
        long long totalSeconds;
    };

    bool appendNumber(Output& out, double value, bool minus, const FormatLocale& locale,
                      DateSystem system) const;
    void appendDigits(Output& out, const DecimalDigits& digits, int exponent,
                      const FormatLocale& locale) const;
    void appendFraction(Output& out, double magnitude, const FormatLocale& locale) const;
    bool appendDate(Output& out, double serial, const FormatLocale& locale, DateSystem system) const;
    void appendDateTokens(Output& out, const DateContext& context, const FormatLocale& locale,
                          DateSystem system) const;
    static bool appendPlain(Output& out, const Token& token);
};

namespace {

// ---------------------------------------------------------------------------------------------
// Parsing: the code is first cut into raw tokens, then each section gives its raw tokens a meaning.

enum class Raw : std::uint8_t {
    Literal,
    Placeholder,
    Point,
    Comma,
    Percent,
    Exponent,
    Slash,
    At,
    General,
    Fill,
    AmPm,
    DateLetter,
    Elapsed,
    Colour,
    Condition,
    SectionBreak,
};

struct RawToken {
    Raw kind;
    QChar ch;
    int width = 0;
    QString text;  // the literal text, or the characters of the code the token came from
    Comparison comparison = Comparison::Equal;
    double operand = 0;
};

struct NamedColour {
    const char* name;
    int paletteIndex;
};
constexpr std::array<NamedColour, 8> kColours = {{{"black", 0},
                                                  {"white", 1},
                                                  {"red", 2},
                                                  {"green", 3},
                                                  {"blue", 4},
                                                  {"yellow", 5},
                                                  {"magenta", 6},
                                                  {"cyan", 7}}};
constexpr int kPaletteColours = 56;

class Lexer {
public:
    explicit Lexer(const QString& code) : code_(code) {}

    bool run(std::vector<RawToken>& out, QString& error) {
        while (pos_ < code_.size()) {
            if (!next(out, error)) return false;
        }
        return true;
    }

private:
    bool next(std::vector<RawToken>& out, QString& error) {
        const QChar c = code_[pos_];
        const auto simple = [&](Raw kind) {
            out.push_back({kind, c, 1, QString(c)});
            ++pos_;
            return true;
        };
        switch (c.unicode()) {
            case u'"': {
                const qsizetype close = code_.indexOf(u'"', pos_ + 1);
                if (close < 0) return fail(error, QStringLiteral("нет закрывающей кавычки"));
                literal(out, code_.mid(pos_ + 1, close - pos_ - 1));
                pos_ = close + 1;
                return true;
            }
            case u'\\':
            case u'_':
            case u'*':
                if (pos_ + 1 >= code_.size())
                    return fail(error, QStringLiteral("после «%1» нет символа").arg(c));
                if (c == u'*')
                    out.push_back({Raw::Fill, code_[pos_ + 1], 1, code_.mid(pos_, 2)});
                else
                    literal(out, c == u'_' ? QStringLiteral(" ") : QString(code_[pos_ + 1]));
                pos_ += 2;
                return true;
            case u'[':
                return bracket(out, error);
            case u';':
                return simple(Raw::SectionBreak);
            case u'0':
            case u'#':
            case u'?':
                return simple(Raw::Placeholder);
            case u'.':
                return simple(Raw::Point);
            case u',':
                return simple(Raw::Comma);
            case u'%':
                return simple(Raw::Percent);
            case u'/':
                return simple(Raw::Slash);
            case u'@':
                return simple(Raw::At);
            default:
                break;
        }
        if ((c == u'E' || c == u'e') && pos_ + 1 < code_.size() &&
            (code_[pos_ + 1] == u'+' || code_[pos_ + 1] == u'-')) {
            out.push_back({Raw::Exponent, c, code_[pos_ + 1] == u'+' ? 1 : 0, code_.mid(pos_, 2)});
            pos_ += 2;
            return true;
        }
        if (startsWith(u"General")) return word(out, Raw::General, 7, 0);
        if (startsWith(u"AM/PM")) return word(out, Raw::AmPm, 5, 2);
        if (startsWith(u"A/P")) return word(out, Raw::AmPm, 3, 1);
        const QChar lower = c.toLower();
        if (QStringView(u"ymdhs").contains(lower)) {
            qsizetype end = pos_;
            while (end < code_.size() && code_[end].toLower() == lower) ++end;
            out.push_back(
                {Raw::DateLetter, lower, static_cast<int>(end - pos_), code_.mid(pos_, end - pos_)});
            pos_ = end;
            return true;
        }
        literal(out, QString(c));
        ++pos_;
        return true;
    }

    bool bracket(std::vector<RawToken>& out, QString& error) {
        const qsizetype close = code_.indexOf(u']', pos_ + 1);
        if (close < 0) return fail(error, QStringLiteral("нет закрывающей скобки «]»"));
        const QString content = code_.mid(pos_ + 1, close - pos_ - 1);
        const QString source = code_.mid(pos_, close - pos_ + 1);
        pos_ = close + 1;
        if (content.isEmpty()) return fail(error, QStringLiteral("пустые скобки «[]»"));
        const QChar first = content[0];
        if (first == u'<' || first == u'>' || first == u'=') return condition(out, content, error);
        if (first == u'$') {
            // A currency and locale tag "[$₽-419]": the symbol shows, the locale is the reader's own.
            literal(out, content.mid(1).section(u'-', 0, 0));
            return true;
        }
        const QChar lower = first.toLower();
        if (QStringView(u"hms").contains(lower) &&
            std::all_of(content.begin(), content.end(), [&](QChar ch) { return ch.toLower() == lower; })) {
            out.push_back({Raw::Elapsed, lower, static_cast<int>(content.size()), source});
            return true;
        }
        for (const auto& colour : kColours) {
            if (content.compare(QLatin1String(colour.name), Qt::CaseInsensitive) == 0) {
                out.push_back({Raw::Colour, first, colour.paletteIndex, source});
                return true;
            }
        }
        if (content.startsWith(QLatin1String("color"), Qt::CaseInsensitive)) {
            bool ok = false;
            const int number = content.mid(5).toInt(&ok);
            if (ok && number >= 1 && number <= kPaletteColours) {
                out.push_back({Raw::Colour, first, number - 1, source});
                return true;
            }
        }
        return fail(error, QStringLiteral("неизвестный элемент «%1»").arg(source));
    }

    bool condition(std::vector<RawToken>& out, const QString& content, QString& error) {
        struct Operator {
            const char16_t* text;
            Comparison comparison;
        };
        // Two-character operators first, so that "<=" is not read as "<".
        static constexpr std::array<Operator, 6> kOperators = {{{u"<=", Comparison::LessEqual},
                                                                {u">=", Comparison::GreaterEqual},
                                                                {u"<>", Comparison::NotEqual},
                                                                {u"<", Comparison::Less},
                                                                {u">", Comparison::Greater},
                                                                {u"=", Comparison::Equal}}};
        for (const auto& op : kOperators) {
            const QStringView text(op.text);
            if (!content.startsWith(text)) continue;
            bool ok = false;
            const double operand = content.mid(text.size()).trimmed().replace(u',', u'.').toDouble(&ok);
            if (!ok) break;
            RawToken token{Raw::Condition, QChar(), 0, content};
            token.comparison = op.comparison;
            token.operand = operand;
            out.push_back(token);
            return true;
        }
        return fail(error, QStringLiteral("неверное условие «[%1]»").arg(content));
    }

    bool startsWith(QStringView word) const {
        return QStringView(code_).mid(pos_).startsWith(word, Qt::CaseInsensitive);
    }

    bool word(std::vector<RawToken>& out, Raw kind, int length, int width) {
        out.push_back({kind, code_[pos_], width, code_.mid(pos_, length)});
        pos_ += length;
        return true;
    }

    static void literal(std::vector<RawToken>& out, const QString& text) {
        if (text.isEmpty()) return;
        if (!out.empty() && out.back().kind == Raw::Literal)
            out.back().text += text;
        else
            out.push_back({Raw::Literal, QChar(), 0, text});
    }

    static bool fail(QString& error, const QString& reason) {
        error = reason;
        return false;
    }

    const QString& code_;
    qsizetype pos_ = 0;
};

using RawRange = std::vector<RawToken>;
using Section = NumberFormat::Section;

void addLiteral(std::vector<Token>& tokens, const QString& text) {
    if (text.isEmpty()) return;
    if (!tokens.empty() && tokens.back().kind == Tok::Literal)
        tokens.back().text += text;
    else
        tokens.push_back({Tok::Literal, QChar(), 0, text});
}

// Raw tokens that mean the same in every kind of section; false for the others.
bool addCommon(Section& section, const RawToken& raw) {
    switch (raw.kind) {
        case Raw::Literal:
            addLiteral(section.tokens, raw.text);
            return true;
        case Raw::Fill:
            section.tokens.push_back({Tok::Fill, raw.ch, 0, {}});
            return true;
        default:
            return false;
    }
}

void buildFixedOrExponent(Section& section, const RawRange& raw) {
    enum class Part { Integer, Fraction, Exponent } part = Part::Integer;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const RawToken& r = raw[i];
        if (addCommon(section, r)) continue;
        switch (r.kind) {
            case Raw::Placeholder:
                if (part == Part::Integer) {
                    if (section.intDigits == 0 && r.ch == u'#') section.engineering = true;
                    ++section.intDigits;
                    section.tokens.push_back({Tok::IntDigit, r.ch, 0, {}});
                } else if (part == Part::Fraction) {
                    ++section.fracDigits;
                    section.tokens.push_back({Tok::FracDigit, r.ch, 0, {}});
                } else {
                    if (r.ch == u'0') ++section.exponentZeros;
                    section.tokens.push_back({Tok::ExponentDigit, r.ch, 0, {}});
                }
                break;
            case Raw::Point:
                if (part != Part::Integer) {
                    addLiteral(section.tokens, r.text);
                    break;
                }
                // ".00" still shows the integer part of 12.5.
                if (section.intDigits == 0) {
                    section.tokens.push_back({Tok::IntDigit, u'#', 0, {}});
                    section.intDigits = 1;
                }
                section.tokens.push_back({Tok::DecimalPoint, r.ch, 0, {}});
                part = Part::Fraction;
                break;
            case Raw::Comma: {
                std::size_t end = i;
                while (end < raw.size() && raw[end].kind == Raw::Comma) ++end;
                const bool afterDigit = i > 0 && raw[i - 1].kind == Raw::Placeholder;
                const bool beforeDigit = end < raw.size() && raw[end].kind == Raw::Placeholder;
                if (afterDigit && beforeDigit) {
                    section.grouping = section.grouping || part == Part::Integer;
                } else if (afterDigit) {
                    section.scale -= 3 * static_cast<int>(end - i);
                } else {
                    for (std::size_t k = i; k < end; ++k) addLiteral(section.tokens, raw[k].text);
                }
                i = end - 1;
                break;
            }
            case Raw::Percent:
                section.scale += 2;
                addLiteral(section.tokens, r.text);
                break;
            case Raw::Exponent:
                if (part == Part::Exponent) {
                    addLiteral(section.tokens, r.text);
                    break;
                }
                section.kind = Section::Kind::Exponent;
                section.tokens.push_back({Tok::ExponentMark, r.ch, r.width, {}});
                part = Part::Exponent;
                break;
            default:
                addLiteral(section.tokens, r.text);
                break;
        }
    }
    section.engineering = section.engineering && section.intDigits > 1;
}

// The slash of a fraction "# ?/?" or "?/8": a placeholder before it and a placeholder or a digit after.
std::size_t fractionSlash(const RawRange& raw) {
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        if (raw[i].kind != Raw::Slash || raw[i - 1].kind != Raw::Placeholder) continue;
        const RawToken& after = raw[i + 1];
        if (after.kind == Raw::Placeholder || (after.kind == Raw::Literal && after.text[0].isDigit()))
            return i;
    }
    return raw.size();
}

void buildFraction(Section& section, const RawRange& raw, std::size_t slash) {
    section.kind = Section::Kind::Fraction;
    std::size_t numeratorStart = slash - 1;
    while (numeratorStart > 0 && raw[numeratorStart - 1].kind == Raw::Placeholder) --numeratorStart;
    for (std::size_t i = 0; i < slash; ++i) {
        const RawToken& r = raw[i];
        if (addCommon(section, r)) continue;
        if (r.kind == Raw::Placeholder) {
            const bool integer = i < numeratorStart;
            section.intDigits += integer ? 1 : 0;
            section.tokens.push_back({integer ? Tok::IntDigit : Tok::NumeratorDigit, r.ch, 0, {}});
        } else if (r.kind == Raw::Percent) {
            section.scale += 2;
            addLiteral(section.tokens, r.text);
        } else {
            addLiteral(section.tokens, r.text);
        }
    }
    section.tokens.push_back({Tok::Literal, QChar(), 0, QStringLiteral("/")});
    std::size_t i = slash + 1;
    if (raw[i].kind == Raw::Literal) {
        qsizetype digits = 0;
        while (digits < raw[i].text.size() && raw[i].text[digits].isDigit()) ++digits;
        const QString fixed = raw[i].text.left(digits);
        section.tokens.push_back({Tok::FixedDenominator, QChar(), fixed.toInt(), fixed});
        section.maxDenominator = std::max(fixed.toInt(), 1);
        addLiteral(section.tokens, raw[i].text.mid(digits));
        ++i;
    } else {
        int places = 0;
        for (; i < raw.size() && raw[i].kind == Raw::Placeholder; ++i, ++places)
            section.tokens.push_back({Tok::DenominatorDigit, raw[i].ch, 0, {}});
        section.maxDenominator = static_cast<long long>(std::pow(10, std::min(places, 9))) - 1;
    }
    for (; i < raw.size(); ++i)
        if (!addCommon(section, raw[i])) addLiteral(section.tokens, raw[i].text);
}

bool isHourToken(Tok kind) {
    return kind == Tok::Hour || kind == Tok::ElapsedHours;
}
bool isSecondToken(Tok kind) {
    return kind == Tok::Second || kind == Tok::ElapsedSeconds;
}

void buildDate(Section& section, const RawRange& raw) {
    section.kind = Section::Kind::Date;
    auto& tokens = section.tokens;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const RawToken& r = raw[i];
        if (addCommon(section, r)) continue;
        const int n = r.width;
        switch (r.kind) {
            case Raw::DateLetter:
                switch (r.ch.unicode()) {
                    case u'y':
                        tokens.push_back({Tok::Year, r.ch, n <= 2 ? 2 : 4, {}});
                        break;
                    case u'm':
                        tokens.push_back({n <= 2 ? Tok::Month : Tok::MonthName,
                                          r.ch,
                                          n == 5   ? 5
                                          : n == 3 ? 3
                                          : n <= 2 ? n
                                                   : 4,
                                          {}});
                        break;
                    case u'd':
                        tokens.push_back({n <= 2 ? Tok::Day : Tok::DayName, r.ch, std::min(n, 4), {}});
                        section.genitiveMonths = section.genitiveMonths || n <= 2;
                        break;
                    case u'h':
                        tokens.push_back({Tok::Hour, r.ch, std::min(n, 2), {}});
                        break;
                    default:
                        tokens.push_back({Tok::Second, r.ch, std::min(n, 2), {}});
                        break;
                }
                break;
            case Raw::AmPm:
                section.twelveHour = true;
                tokens.push_back({Tok::AmPm, r.ch, n, {}});
                break;
            case Raw::Elapsed: {
                const Tok kind = r.ch == u'h'   ? Tok::ElapsedHours
                                 : r.ch == u'm' ? Tok::ElapsedMinutes
                                                : Tok::ElapsedSeconds;
                tokens.push_back({kind, r.ch, n, {}});
                break;
            }
            case Raw::Point: {
                std::size_t end = i + 1;
                while (end < raw.size() && raw[end].kind == Raw::Placeholder && raw[end].ch == u'0') ++end;
                if (!tokens.empty() && tokens.back().kind == Tok::Second && end > i + 1) {
                    const int places = std::min(static_cast<int>(end - i - 1), 3);
                    tokens.push_back({Tok::SubSecond, r.ch, places, {}});
                    section.subSecondDigits = std::max(section.subSecondDigits, places);
                    i = end - 1;
                } else {
                    addLiteral(tokens, r.text);
                }
                break;
            }
            default:
                addLiteral(tokens, r.text);
                break;
        }
    }
    // "m" and "mm" are minutes right after hours or right before seconds, months otherwise.
    const auto neighbour = [&](std::size_t from, int step) -> const Token* {
        for (auto i = static_cast<std::ptrdiff_t>(from) + step;
             i >= 0 && i < static_cast<std::ptrdiff_t>(tokens.size()); i += step)
            if (tokens[i].kind != Tok::Literal && tokens[i].kind != Tok::Fill) return &tokens[i];
        return nullptr;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Tok::Month) continue;
        const Token* before = neighbour(i, -1);
        const Token* after = neighbour(i, 1);
        if ((before && isHourToken(before->kind)) || (after && isSecondToken(after->kind)))
            tokens[i].kind = Tok::Minute;
    }
}

void buildPlain(Section& section, const RawRange& raw, Section::Kind kind) {
    section.kind = kind;
    for (const RawToken& r : raw) {
        if (addCommon(section, r)) continue;
        if (kind == Section::Kind::Text && r.kind == Raw::At)
            section.tokens.push_back({Tok::TextValue, QChar(), 0, {}});
        else if (kind == Section::Kind::General && r.kind == Raw::General)
            section.tokens.push_back({Tok::General, QChar(), 0, {}});
        else
            addLiteral(section.tokens, r.text);
    }
}

Section buildSection(const RawRange& all) {
    Section section;
    RawRange raw;
    bool date = false, text = false, general = false;
    for (const RawToken& r : all) {
        if (r.kind == Raw::Colour) {
            section.colour = r.width;
            continue;
        }
        if (r.kind == Raw::Condition) {
            section.hasCondition = true;
            section.comparison = r.comparison;
            section.operand = r.operand;
            continue;
        }
        date = date || r.kind == Raw::DateLetter || r.kind == Raw::AmPm || r.kind == Raw::Elapsed;
        text = text || r.kind == Raw::At;
        general = general || r.kind == Raw::General;
        raw.push_back(r);
    }
    if (date)
        buildDate(section, raw);
    else if (text)
        buildPlain(section, raw, Section::Kind::Text);
    else if (general)
        buildPlain(section, raw, Section::Kind::General);
    else if (const std::size_t slash = fractionSlash(raw); slash < raw.size())
        buildFraction(section, raw, slash);
    else
        buildFixedOrExponent(section, raw);
    return section;
}

constexpr int kMaxSections = 4;
// General shows at most this many characters, as a cell of the common spreadsheet programs does.
constexpr int kGeneralWidth = 11;
constexpr qsizetype kCacheLimit = 512;

QString pad(long long value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

NumberFormat::NumberFormat(QString code) : code_(std::move(code)) {}
NumberFormat::~NumberFormat() = default;

const QString& NumberFormat::shortDateCode() {
    static const QString code = QStringLiteral("mm-dd-yy");
    return code;
}

const QString& NumberFormat::shortDateTimeCode() {
    static const QString code = QStringLiteral("m/d/yy h:mm");
    return code;
}

std::shared_ptr<const NumberFormat> NumberFormat::compile(const QString& code, QString* error) {
    std::shared_ptr<NumberFormat> format(new NumberFormat(code));
    // The built-in short dates follow the locale; their codes only name them.
    const bool localeDate = code == shortDateCode() || code == shortDateTimeCode();
    const QString parsed = code == shortDateCode()       ? QString()
                           : code == shortDateTimeCode() ? QStringLiteral(" h:mm")
                           : code.isEmpty()              ? QStringLiteral("General")
                                                         : code;
    std::vector<RawToken> raw;
    QString reason;
    if (!Lexer(parsed).run(raw, reason)) {
        if (error) *error = QStringLiteral("Неверный формат числа «%1»: %2.").arg(code, reason);
        return nullptr;
    }
    RawRange section;
    for (std::size_t i = 0; i <= raw.size(); ++i) {
        if (i < raw.size() && raw[i].kind != Raw::SectionBreak) {
            section.push_back(raw[i]);
            continue;
        }
        if (format->sections_.size() == kMaxSections) {
            if (error)
                *error = QStringLiteral("Неверный формат числа «%1»: больше четырёх разделов.").arg(code);
            return nullptr;
        }
        format->sections_.push_back(buildSection(section));
        section.clear();
    }
    if (localeDate) {
        Section& first = format->sections_.front();
        first.kind = Section::Kind::Date;
        first.tokens.insert(first.tokens.begin(), Token{Tok::LocaleShortDate, QChar(), 0, {}});
    }
    return format;
}

namespace {
const std::shared_ptr<const NumberFormat>& generalFormat() {
    static const std::shared_ptr<const NumberFormat> format =
        NumberFormat::compile(QStringLiteral("General"));
    return format;
}
}  // namespace

const NumberFormat& NumberFormat::general() {
    return *generalFormat();
}

std::shared_ptr<const NumberFormat> NumberFormat::cached(const QString& code) {
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const NumberFormat>> cache;
    QMutexLocker lock(&mutex);
    if (const auto found = cache.constFind(code); found != cache.constEnd()) return *found;
    auto format = compile(code);
    if (!format) format = generalFormat();
    // Codes come from a book's styles, so a handful are in use; a full cache means codes churn.
    if (cache.size() >= kCacheLimit) cache.clear();
    cache.insert(code, format);
    return format;
}

bool NumberFormat::isDateTime() const {
    return sections_.front().kind == Section::Kind::Date;
}

bool NumberFormat::isText() const {
    return sections_.front().kind == Section::Kind::Text;
}

const NumberFormat::Section* NumberFormat::sectionForNumber(double value, bool& showMinus) const {
    const std::size_t count = std::min<std::size_t>(sections_.size(), 3);
    const Section& first = sections_[0];
    const Section* second = count > 1 ? &sections_[1] : nullptr;
    showMinus = true;
    if (!first.hasCondition && !(second && second->hasCondition)) {
        if (count == 1) return &first;
        showMinus = false;
        if (value < 0) return second;
        return count == 3 && value == 0 ? &sections_[2] : &first;
    }
    // With conditions a section shows the value with its sign, except a section for negatives: one
    // with [<0] or [<=0], or a second section without a condition of its own.
    if (first.hasCondition ? first.matches(value) : value >= 0) {
        showMinus = !first.isForNegatives();
        return &first;
    }
    if (!second) return nullptr;
    if (second->hasCondition ? second->matches(value) : (count == 2 || value < 0)) {
        showMinus = second->hasCondition && !second->isForNegatives();
        return second;
    }
    return count == 3 ? &sections_[2] : nullptr;
}

FormattedText NumberFormat::render(const Value& value, const FormatLocale& locale, DateSystem system) const {
    switch (value.type()) {
        case Value::Type::Empty:
            return {};
        case Value::Type::Boolean:
            return {value.boolean() ? locale.trueText : locale.falseText};
        case Value::Type::Error:
            return {errorText(value.error())};
        case Value::Type::Text: {
            const Section* textSection = sections_.size() == kMaxSections ? &sections_.back() : nullptr;
            for (const Section& s : sections_)
                if (!textSection && s.kind == Section::Kind::Text) textSection = &s;
            return textSection ? textSection->renderText(value.text()) : FormattedText{value.text()};
        }
        case Value::Type::Number:
            break;
    }
    const double number = value.number();
    if (!std::isfinite(number)) return {errorText(ErrorCode::Num)};
    bool showMinus = false;
    const Section* section = sectionForNumber(number, showMinus);
    if (!section) return {kHashes};
    return section->renderNumber(number, showMinus && number < 0, locale, system);
}

// ---------------------------------------------------------------------------------------------
// Rendering.

bool NumberFormat::Section::appendPlain(Output& out, const Token& token) {
    if (token.kind == Tok::Literal) {
        out.text += token.text;
        return true;
    }
    if (token.kind != Tok::Fill) return false;
    if (out.fillPosition < 0) {
        out.fillPosition = static_cast<int>(out.text.size());
        out.fillChar = token.ch;
    }
    return true;
}

FormattedText NumberFormat::Section::renderText(const QString& text) const {
    Output out;
    for (const Token& token : tokens) {
        if (!appendPlain(out, token) && token.kind == Tok::TextValue) out.text += text;
    }
    return out.finish(colour);
}

FormattedText NumberFormat::Section::renderNumber(double value, bool minus, const FormatLocale& locale,
                                                  DateSystem system) const {
    Output out;
    if (!appendNumber(out, value, minus, locale, system)) return {kHashes, colour};
    return out.finish(colour);
}

bool NumberFormat::Section::appendNumber(Output& out, double value, bool minus, const FormatLocale& locale,
                                         DateSystem system) const {
    const double magnitude = std::abs(value);
    if (kind == Kind::Date) return appendDate(out, value, locale, system);
    // A number under the text format shows as General.
    if (kind == Kind::Text) minus = value < 0;
    if (minus) out.text += u'-';
    const int generalWidth = minus ? kGeneralWidth - 1 : kGeneralWidth;
    switch (kind) {
        case Kind::Text:
            appendGeneral(out.text, magnitude, generalWidth, locale.decimalSeparator);
            return true;
        case Kind::General:
            for (const Token& token : tokens)
                if (!appendPlain(out, token) && token.kind == Tok::General)
                    appendGeneral(out.text, magnitude, generalWidth, locale.decimalSeparator);
            return true;
        case Kind::Fraction:
            appendFraction(out, magnitude, locale);
            return true;
        default:
            break;
    }
    DecimalDigits digits = decimal15(magnitude);
    if (digits.count > 0) digits.exponent += scale;
    int exponent = 0;
    if (kind == Kind::Exponent && digits.count > 0) {
        // Rounding may carry into a new leading digit (9.99 to 10.0); then the exponent moves once more.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int leading = digits.exponent - 1;
            const int places = std::max(intDigits, 1);
            exponent = engineering
                           ? static_cast<int>(std::floor(leading / static_cast<double>(places))) * places
                           : leading - (places - 1);
            DecimalDigits rounded = digits;
            roundToDigits(rounded, leading - exponent + 1 + fracDigits);
            const bool carried = rounded.exponent != digits.exponent;
            digits = rounded;
            if (!carried) break;
        }
        digits.exponent -= exponent;
    } else {
        roundToDigits(digits, digits.exponent + fracDigits);
    }
    appendDigits(out, digits, exponent, locale);
    return true;
}

void NumberFormat::Section::appendDigits(Output& out, const DecimalDigits& digits, int exponent,
                                         const FormatLocale& locale) const {
    const std::string integer = digits.integerDigits();
    const std::string fraction = digits.fractionDigits(fracDigits);
    const int significantDecimals = static_cast<int>(fraction.find_last_not_of('0')) + 1;
    const QChar groupSeparator = grouping ? locale.groupSeparator : QChar();
    int intIndex = 0, fracIndex = 0;
    bool exponentShown = false;
    CharBuffer& text = out.text;
    for (const Token& token : tokens) {
        if (appendPlain(out, token)) continue;
        switch (token.kind) {
            case Tok::IntDigit:
                placeRightAligned(text, integer, intIndex++, intDigits, token.ch, groupSeparator);
                break;
            case Tok::DecimalPoint:
                text += locale.decimalSeparator;
                break;
            case Tok::FracDigit:
                placeLeftAligned(text, fraction, fracIndex++, significantDecimals, token.ch);
                break;
            case Tok::ExponentMark:
                text += token.ch;
                if (exponent < 0)
                    text += u'-';
                else if (token.width > 0)
                    text += u'+';
                break;
            case Tok::ExponentDigit:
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
    double whole = intDigits > 0 ? std::floor(scaled) : 0;
    const double rest = scaled - whole;
    long long numerator = 0, denominator = 1;
    const bool fixedDenominator = std::any_of(tokens.begin(), tokens.end(),
                                              [](const Token& t) { return t.kind == Tok::FixedDenominator; });
    if (fixedDenominator) {
        denominator = maxDenominator;
        numerator = std::llround(rest * static_cast<double>(denominator));
    } else if (rest > 0 && maxDenominator > 0) {
        approximate(rest, maxDenominator, numerator, denominator);
    }
    if (intDigits > 0 && numerator == denominator) whole += 1, numerator = 0;
    // A whole number leaves the fraction's place blank, so that columns of fractions line up.
    const bool blank = intDigits > 0 && numerator == 0;
    std::string integer = decimal15(whole).integerDigits();
    if (integer.empty() && numerator == 0) integer.push_back('0');
    const std::string numeratorDigits = std::to_string(numerator);
    const std::string denominatorDigits = std::to_string(denominator);
    const int numeratorPlaces = static_cast<int>(std::count_if(
        tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == Tok::NumeratorDigit; }));

    CharBuffer& text = out.text;
    int intIndex = 0, numeratorIndex = 0, denominatorIndex = 0;
    qsizetype blankFrom = -1;
    for (const Token& token : tokens) {
        switch (token.kind) {
            case Tok::IntDigit:
                placeRightAligned(text, integer, intIndex++, intDigits, token.ch);
                break;
            case Tok::NumeratorDigit:
                if (blankFrom < 0) blankFrom = text.size();
                placeRightAligned(text, numeratorDigits, numeratorIndex++, numeratorPlaces, token.ch);
                break;
            case Tok::DenominatorDigit:
                placeLeftAligned(text, denominatorDigits, denominatorIndex++,
                                 static_cast<int>(denominatorDigits.size()), token.ch);
                break;
            case Tok::FixedDenominator:
                text += token.text;
                break;
            case Tok::DecimalPoint:
                text += locale.decimalSeparator;
                break;
            default:
                appendPlain(out, token);
                break;
        }
        if (blank && blankFrom >= 0 &&
            (token.kind == Tok::DenominatorDigit || token.kind == Tok::FixedDenominator))
            for (qsizetype k = blankFrom; k < text.size(); ++k) text[k] = u' ';
    }
}

bool NumberFormat::Section::appendDate(Output& out, double serial, const FormatLocale& locale,
                                       DateSystem system) const {
    if (serial < 0 || serial >= static_cast<double>(lastSerialDay(system) + 1)) return false;
    // Rounding to the finest shown fraction of a second first lets 10:59:59.7 show as 11:00:00.
    long long unitsPerSecond = 1;
    for (int i = 0; i < subSecondDigits; ++i) unitsPerSecond *= 10;
    const long long unitsPerDay = 86400 * unitsPerSecond;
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

void NumberFormat::Section::appendDateTokens(Output& out, const DateContext& c, const FormatLocale& locale,
                                             DateSystem system) const {
    CharBuffer& text = out.text;
    for (const Token& token : tokens) {
        if (appendPlain(out, token)) continue;
        const int w = token.width;
        switch (token.kind) {
            case Tok::Year:
                text += w == 2 ? pad(c.date.year % 100, 2) : pad(c.date.year, 4);
                break;
            case Tok::Month:
                text += pad(c.date.month, w);
                break;
            case Tok::MonthName: {
                const auto& names = w == 3                     ? locale.monthShortNames
                                    : genitiveMonths && w == 4 ? locale.monthGenitiveNames
                                                               : locale.monthNames;
                const QString& name = names[c.date.month - 1];
                text += w == 5 ? name.left(1) : name;
                break;
            }
            case Tok::Minute:
                text += pad(c.minute, w);
                break;
            case Tok::Day:
                text += pad(c.date.day, w);
                break;
            case Tok::DayName:
                text += (w == 3 ? locale.dayShortNames : locale.dayNames)[c.date.dayOfWeek - 1];
                break;
            case Tok::Hour:
                text += pad(twelveHour ? (c.hour + 11) % 12 + 1 : c.hour, w);
                break;
            case Tok::Second:
                text += pad(c.second, w);
                break;
            case Tok::SubSecond:
                text += locale.decimalSeparator;
                text += pad(c.subSecond, subSecondDigits).left(w);
                break;
            case Tok::AmPm:
                if (w == 2)
                    text += c.hour < 12 ? locale.amText : locale.pmText;
                else
                    text += token.ch.isLower() ? QChar(c.hour < 12 ? u'a' : u'p')
                                               : QChar(c.hour < 12 ? u'A' : u'P');
                break;
            case Tok::ElapsedHours:
                text += pad(c.totalSeconds / 3600, w);
                break;
            case Tok::ElapsedMinutes:
                text += pad(c.totalSeconds / 60, w);
                break;
            case Tok::ElapsedSeconds:
                text += pad(c.totalSeconds, w);
                break;
            case Tok::LocaleShortDate: {
                const auto shortDate = NumberFormat::cached(locale.shortDate);
                const Section& dateSection = shortDate->sections_.front();
                // A locale whose short date is itself a built-in short date code would never end.
                const bool nested =
                    !dateSection.tokens.empty() && dateSection.tokens.front().kind == Tok::LocaleShortDate;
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
