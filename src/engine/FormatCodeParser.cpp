/*
 * Turns the text of a number format code into sections ready for rendering, in two passes. A lexer
 * walks the whole code once and yields raw tokens; these are then cut at the section breaks, and
 * each run is given a kind (date, text, General, fraction, fixed or exponent) that decides which
 * builder reads it. The builder fills the section's token list together with its counters and
 * flags, and the two must agree because rendering uses both. Malformed input is reported by the
 * lexer and by the limit on sections; the builders cannot fail and show tokens they have no use
 * for as literal text.
 */
#include "engine/FormatCodeParser.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tabulon::engine {

namespace {

using Section = NumberFormat::Section;
using TokenKind = Section::TokenKind;
using Token = Section::Token;
using Comparison = Section::Comparison;

// The code is first cut into raw tokens, then each section gives its raw tokens a meaning.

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
    // The meaning depends on the kind: the run length for date letters and elapsed time, 2 for
    // "AM/PM" and 1 for "A/P", 1 for "E+" and 0 for "E-", and the zero-based palette index for a
    // colour.
    int width = 0;
    QString text;  // the literal text, or the characters of the code the token came from
    Comparison comparison = Comparison::Equal;
    double operand = 0;
};

// A colour that can be named in brackets; it shares its palette index with a numbered form, so
// "[black]" and "[color1]" both give 0.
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

// Keeps one cursor, pos_, that every handler moves past what it has read. The code is held by
// reference, so the string must outlive the lexer.
class Lexer {
public:
    explicit Lexer(const QString& code) : code_(code) {}

    // The loop ends because each successful step moves the cursor by at least one character. After
    // a failure `out` still holds the tokens read before the bad element.
    bool run(std::vector<RawToken>& out, QString& error) {
        while (pos_ < code_.size()) {
            if (!next(out, error)) return false;
        }
        return true;
    }

private:
    bool next(std::vector<RawToken>& out, QString& error) {
        const QChar c = code_[pos_];
        // Keeps the character as text too, so that a builder with no use for the token can still
        // show it.
        const auto simple = [&](Raw kind) {
            out.push_back({kind, c, 1, QString(c)});
            ++pos_;
            return true;
        };
        switch (c.unicode()) {
            case u'"': {
                // Nothing is special between quotes, not even a backslash or a semicolon. An empty
                // pair adds no token, as literal() drops empty text.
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
                // The three prefixes treat the next character differently: "*" keeps it as the
                // fill character, "\" shows it as it is, and "_" replaces it with one space, so
                // "_)" gives " ".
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
        // An "E" is an exponent mark only with a sign right after it; without one it ends up as
        // literal text below.
        if ((c == u'E' || c == u'e') && pos_ + 1 < code_.size() &&
            (code_[pos_ + 1] == u'+' || code_[pos_ + 1] == u'-')) {
            out.push_back({Raw::Exponent, c, code_[pos_ + 1] == u'+' ? 1 : 0, code_.mid(pos_, 2)});
            pos_ += 2;
            return true;
        }
        // These words are matched whole; otherwise the "M" in "AM/PM" would be read as a month.
        if (startsWith(u"General")) return word(out, Raw::General, 7, 0);
        if (startsWith(u"AM/PM")) return word(out, Raw::AmPm, 5, 2);
        if (startsWith(u"A/P")) return word(out, Raw::AmPm, 3, 1);
        const QChar lower = c.toLower();
        // A run of one letter in either case becomes one token with its length, so "dd.mm" gives a
        // "d" of 2, a point and an "m" of 2. The letter is stored in lower case, the only form
        // buildDate compares with.
        if (QStringView(u"ymdhs").contains(lower)) {
            qsizetype end = pos_;
            while (end < code_.size() && code_[end].toLower() == lower) ++end;
            out.push_back(
                {Raw::DateLetter, lower, static_cast<int>(end - pos_), code_.mid(pos_, end - pos_)});
            pos_ = end;
            return true;
        }
        // Any other character stands for itself. The digits 1 to 9 arrive here as well, which is
        // how fractionSlash finds the "8" of "?/8" in a literal.
        literal(out, QString(c));
        ++pos_;
        return true;
    }

    // Reads one "[...]" element. The tests run from the first character to the whole content, and
    // content that fits none of them is an error, not literal text.
    bool bracket(std::vector<RawToken>& out, QString& error) {
        const qsizetype close = code_.indexOf(u']', pos_ + 1);
        if (close < 0) return fail(error, QStringLiteral("нет закрывающей скобки «]»"));
        const QString content = code_.mid(pos_ + 1, close - pos_ - 1);
        const QString source = code_.mid(pos_, close - pos_ + 1);
        pos_ = close + 1;
        if (content.isEmpty()) return fail(error, QStringLiteral("пустые скобки «[]»"));
        const QChar first = content[0];
        if (first == u'<' || first == u'>' || first == u'=') return condition(out, content, error);
        // A tag with no symbol, such as "[$-419]", leaves an empty text, which literal() drops.
        if (first == u'$') {
            // A currency and locale tag "[$₽-419]": the symbol shows, the locale is the reader's own.
            literal(out, content.mid(1).section(u'-', 0, 0));
            return true;
        }
        // Elapsed time needs the same letter throughout, as in "[hh]". "[magenta]" also starts
        // with "m" but fails this test and goes on to the colours.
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
        // Numbered colours run from 1 to 56 and are stored as 0 to 55. "[color0]", "[color57]" and
        // "[color]" without a number all fall through to the error.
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

    // Splits the content into an operator and a number, accepting either "," or "." as the decimal
    // mark: "[>=1,5]" gives GreaterEqual and 1.5.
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
            // Once an operator has matched, a bad number ends the search, so that a shorter
            // operator is not tried on the same text.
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

    // `length` is how many characters to consume, while `width` is only what the token records.
    // The text keeps the spelling used in the code.
    bool word(std::vector<RawToken>& out, Raw kind, int length, int width) {
        out.push_back({kind, code_[pos_], width, code_.mid(pos_, length)});
        pos_ += length;
        return true;
    }

    // Joins neighbouring literals into one token and drops empty ones. A literal token therefore
    // has at least one character, which fractionSlash relies on when it reads text[0].
    static void literal(std::vector<RawToken>& out, const QString& text) {
        if (text.isEmpty()) return;
        if (!out.empty() && out.back().kind == Raw::Literal)
            out.back().text += text;
        else
            out.push_back({Raw::Literal, QChar(), 0, text});
    }

    // Returns false so that a caller can record the reason and leave in one statement.
    static bool fail(QString& error, const QString& reason) {
        error = reason;
        return false;
    }

    const QString& code_;
    qsizetype pos_ = 0;
};

using RawRange = std::vector<RawToken>;

// The same joining as in the lexer, needed again because builders turn other raw tokens into text
// next to existing literals.
void addLiteral(std::vector<Token>& tokens, const QString& text) {
    if (text.isEmpty()) return;
    if (!tokens.empty() && tokens.back().kind == TokenKind::Literal)
        tokens.back().text += text;
    else
        tokens.push_back({TokenKind::Literal, QChar(), 0, text});
}

// Raw tokens that mean the same in every kind of section; false for the others.
bool addCommon(Section& section, const RawToken& raw) {
    switch (raw.kind) {
        case Raw::Literal:
            addLiteral(section.tokens, raw.text);
            return true;
        case Raw::Fill:
            section.tokens.push_back({TokenKind::Fill, raw.ch, 0, {}});
            return true;
        default:
            return false;
    }
}

// Walks the tokens once, with `part` telling whether a placeholder counts as an integer, decimal
// or exponent place. The section keeps its default kind unless an exponent mark appears.
// "#,##0.00" ends with intDigits 4, fracDigits 2 and grouping on.
void buildFixedOrExponent(Section& section, const RawRange& raw) {
    enum class Part { Integer, Fraction, Exponent } part = Part::Integer;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const RawToken& r = raw[i];
        if (addCommon(section, r)) continue;
        switch (r.kind) {
            case Raw::Placeholder:
                if (part == Part::Integer) {
                    // Only the first integer place decides this. "##0.0E+0" starts with "#" and
                    // has three integer places, so its exponent moves in steps of three.
                    if (section.intDigits == 0 && r.ch == u'#') section.engineering = true;
                    ++section.intDigits;
                    section.tokens.push_back({TokenKind::IntDigit, r.ch, 0, {}});
                } else if (part == Part::Fraction) {
                    ++section.fracDigits;
                    section.tokens.push_back({TokenKind::FracDigit, r.ch, 0, {}});
                } else {
                    // Only "0" places set the least number of exponent digits: "E+00" shows an
                    // exponent of 4 as 04.
                    if (r.ch == u'0') ++section.exponentZeros;
                    section.tokens.push_back({TokenKind::ExponentDigit, r.ch, 0, {}});
                }
                break;
            case Raw::Point:
                // Only the first point, and only before the exponent, separates decimals; later
                // ones are plain text.
                if (part != Part::Integer) {
                    addLiteral(section.tokens, r.text);
                    break;
                }
                // ".00" still shows the integer part of 12.5.
                if (section.intDigits == 0) {
                    // The added place is a "#" because that prints nothing for an empty integer
                    // part: ".00" shows 0.5 with no digit before the separator. It must be counted
                    // in intDigits too, as digits are aligned by that count.
                    section.tokens.push_back({TokenKind::IntDigit, u'#', 0, {}});
                    section.intDigits = 1;
                }
                section.tokens.push_back({TokenKind::DecimalPoint, r.ch, 0, {}});
                part = Part::Fraction;
                break;
            // A whole run of commas is judged by its neighbours. Between two placeholders it asks
            // for digit groups, and after a placeholder alone it divides by a thousand per comma,
            // so "0,," sets scale to -6 and shows 12345678 as 12. Without a placeholder before it,
            // the run is text.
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
                // The loop's own increment then lands on the first token after the run.
                i = end - 1;
                break;
            }
            case Raw::Percent:
                // The scale multiplies the value by a hundred for each sign, and the sign itself
                // still shows: 0.25 under "0%" gives 25%.
                section.scale += 2;
                addLiteral(section.tokens, r.text);
                break;
            case Raw::Exponent:
                // A second exponent mark is shown as text, since the section has room for one
                // exponent only.
                if (part == Part::Exponent) {
                    addLiteral(section.tokens, r.text);
                    break;
                }
                section.kind = Section::Kind::Exponent;
                section.tokens.push_back({TokenKind::ExponentMark, r.ch, r.width, {}});
                part = Part::Exponent;
                break;
            default:
                addLiteral(section.tokens, r.text);
                break;
        }
    }
    // Stepping needs at least two integer places. The flag may also stay set in a section without
    // an exponent, where rendering does not read it.
    section.engineering = section.engineering && section.intDigits > 1;
}

// The slash of a fraction "# ?/?" or "?/8": a placeholder before it and a placeholder or a digit after.
std::size_t fractionSlash(const RawRange& raw) {
    // The bounds leave a neighbour on both sides of the slash. For "# ?/?" the tokens are "#", a
    // space, "?", "/" and "?", so the result is 3; the size of the range means that there is no
    // fraction.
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
            section.tokens.push_back(
                {integer ? TokenKind::IntDigit : TokenKind::NumeratorDigit, r.ch, 0, {}});
        } else if (r.kind == Raw::Percent) {
            section.scale += 2;
            addLiteral(section.tokens, r.text);
        } else {
            addLiteral(section.tokens, r.text);
        }
    }
    section.tokens.push_back({TokenKind::Literal, QChar(), 0, QStringLiteral("/")});
    std::size_t i = slash + 1;
    if (raw[i].kind == Raw::Literal) {
        // The zeros of a fixed denominator ("/100") come as placeholders between its digits.
        QString fixed, rest;
        // Collects digits until other text follows: "/120 kg" arrives as "12", a "0" placeholder
        // and " kg", giving "120" with " kg" left over. On leaving, `i` is at the first token not
        // yet used.
        for (; i < raw.size() && rest.isEmpty(); ++i) {
            if (raw[i].kind == Raw::Placeholder && raw[i].ch == u'0') {
                fixed += u'0';
                continue;
            }
            if (raw[i].kind != Raw::Literal) break;
            qsizetype digits = 0;
            while (digits < raw[i].text.size() && raw[i].text[digits].isDigit()) ++digits;
            fixed += raw[i].text.left(digits);
            rest = raw[i].text.mid(digits);
        }
        section.tokens.push_back({TokenKind::FixedDenominator, QChar(), fixed.toInt(), fixed});
        // The conversion gives 0 when the digits do not fit, and the lower bound keeps the
        // denominator at 1 or more.
        section.maxDenominator = std::max(fixed.toLongLong(), 1LL);
        addLiteral(section.tokens, rest);
    } else {
        int places = 0;
        for (; i < raw.size() && raw[i].kind == Raw::Placeholder; ++i, ++places)
            section.tokens.push_back({TokenKind::DenominatorDigit, raw[i].ch, 0, {}});
        // The largest number with that many digits: two places allow denominators up to 99. Beyond
        // nine places the limit stays at 999999999.
        section.maxDenominator = static_cast<long long>(std::pow(10, std::min(places, 9))) - 1;
    }
    for (; i < raw.size(); ++i)
        if (!addCommon(section, raw[i])) addLiteral(section.tokens, raw[i].text);
}

// Elapsed hours count as well, so that "mm" in "[h]:mm" becomes minutes.
bool isHourToken(TokenKind kind) {
    return kind == TokenKind::Hour || kind == TokenKind::ElapsedHours;
}
bool isSecondToken(TokenKind kind) {
    return kind == TokenKind::Second || kind == TokenKind::ElapsedSeconds;
}

// Works in two passes. The first turns every "m" or "mm" into a month, because what it means
// depends on tokens that may come later; the second looks at the neighbours and changes some of
// them to minutes.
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
                        tokens.push_back({TokenKind::Year, r.ch, n <= 2 ? 2 : 4, {}});
                        break;
                    case u'm':
                        // Up to two letters give a number, three the short name, five the first
                        // letter of the name, and four or more than five the full name.
                        tokens.push_back({n <= 2 ? TokenKind::Month : TokenKind::MonthName,
                                          r.ch,
                                          n == 5   ? 5
                                          : n == 3 ? 3
                                          : n <= 2 ? n
                                                   : 4,
                                          {}});
                        break;
                    case u'd':
                        tokens.push_back(
                            {n <= 2 ? TokenKind::Day : TokenKind::DayName, r.ch, std::min(n, 4), {}});
                        // Only a day number asks for the genitive, as in "d mmmm"; a weekday name
                        // does not. The flag holds for the whole section, whatever the order of
                        // its tokens.
                        section.genitiveMonths = section.genitiveMonths || n <= 2;
                        break;
                    case u'h':
                        tokens.push_back({TokenKind::Hour, r.ch, std::min(n, 2), {}});
                        break;
                    default:
                        tokens.push_back({TokenKind::Second, r.ch, std::min(n, 2), {}});
                        break;
                }
                break;
            case Raw::AmPm:
                // Applies to all hours of the section, including those that stand before the
                // marker.
                section.twelveHour = true;
                tokens.push_back({TokenKind::AmPm, r.ch, n, {}});
                break;
            case Raw::Elapsed: {
                const TokenKind kind = r.ch == u'h'   ? TokenKind::ElapsedHours
                                       : r.ch == u'm' ? TokenKind::ElapsedMinutes
                                                      : TokenKind::ElapsedSeconds;
                tokens.push_back({kind, r.ch, n, {}});
                break;
            }
            case Raw::Point: {
                std::size_t end = i + 1;
                while (end < raw.size() && raw[end].kind == Raw::Placeholder && raw[end].ch == u'0') ++end;
                // A point starts a fraction of a second only right after seconds and with at least
                // one "0" behind it; the points in "dd.mm.yyyy" stay text. Places are capped at
                // three, but all the zeros are consumed, so "ss.0000" shows three decimals and no
                // stray zero.
                if (!tokens.empty() && tokens.back().kind == TokenKind::Second && end > i + 1) {
                    const int places = std::min(static_cast<int>(end - i - 1), 3);
                    tokens.push_back({TokenKind::SubSecond, r.ch, places, {}});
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
        // The index is signed so that a step to the left of the first token ends the loop instead
        // of wrapping round.
        for (auto i = static_cast<std::ptrdiff_t>(from) + step;
             i >= 0 && i < static_cast<std::ptrdiff_t>(tokens.size()); i += step)
            if (tokens[i].kind != TokenKind::Literal && tokens[i].kind != TokenKind::Fill) return &tokens[i];
        return nullptr;
    };
    // In "dd.mm.yyyy hh:mm" the first "mm" stands between a day and a year and stays a month,
    // while the second follows hours and becomes minutes.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Month) continue;
        const Token* before = neighbour(i, -1);
        const Token* after = neighbour(i, 1);
        if ((before && isHourToken(before->kind)) || (after && isSecondToken(after->kind)))
            tokens[i].kind = TokenKind::Minute;
    }
}

void buildPlain(Section& section, const RawRange& raw, Section::Kind kind) {
    section.kind = kind;
    for (const RawToken& r : raw) {
        if (addCommon(section, r)) continue;
        if (kind == Section::Kind::Text && r.kind == Raw::At)
            section.tokens.push_back({TokenKind::TextValue, QChar(), 0, {}});
        else if (kind == Section::Kind::General && r.kind == Raw::General)
            section.tokens.push_back({TokenKind::General, QChar(), 0, {}});
        else
            addLiteral(section.tokens, r.text);
    }
}

// Takes the colour and the condition out first, so that they can stand anywhere in the section; if
// one is repeated, the last wins. The remaining tokens decide the kind.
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
    // The order settles mixed sections: a single date token makes everything a date, then "@" wins
    // over General. The search for a fraction comes after these.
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

constexpr std::size_t kMaxSections = 4;

}  // namespace

// `sections` is appended to and not cleared, so the caller should pass an empty list for the limit
// to count this code alone. A lexer error leaves it untouched, while a fifth section leaves the
// first four in it.
bool parseFormatCode(const QString& code, std::vector<Section>& sections, QString& error) {
    std::vector<RawToken> raw;
    if (!Lexer(code).run(raw, error)) return false;
    RawRange section;
    // The extra step at i == raw.size() closes the last section. An empty code therefore gives one
    // empty section, and "0;" gives two, the second of them empty.
    for (std::size_t i = 0; i <= raw.size(); ++i) {
        if (i < raw.size() && raw[i].kind != Raw::SectionBreak) {
            section.push_back(raw[i]);
            continue;
        }
        if (sections.size() == kMaxSections) {
            error = QStringLiteral("больше четырёх разделов");
            return false;
        }
        sections.push_back(buildSection(section));
        section.clear();
    }
    return true;
}

}  // namespace tabulon::engine
