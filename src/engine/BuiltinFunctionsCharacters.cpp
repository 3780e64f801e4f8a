#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"
#include "engine/Evaluator.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tabulon::engine::builtin {

// Characters and their codes, joining, replacing, cutting texts at delimiters and patterns.
namespace {

// The characters 0x80..0x9F of the Windows western code page, which CHAR and CODE use as the
// common programs do; the other codes up to 255 are Latin-1.
constexpr char16_t kWindows1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                       0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

void charFunction(FunctionCall& call) {
    const double n = std::trunc(call.takeNumber());
    if (call.failed() || !call.check(n >= 1 && n <= 255, ErrorCode::Value)) return;
    const int code = static_cast<int>(n);
    call.setText(QString(QChar(code >= 0x80 && code < 0xA0 ? kWindows1252[code - 0x80] : char16_t(code))));
}

void code(FunctionCall& call) {
    const QString t = call.takeText();
    if (call.failed() || !call.check(!t.isEmpty(), ErrorCode::Value)) return;
    const char16_t c = t[0].unicode();
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return call.setNumber(c);
    for (int i = 0; i < 32; ++i)
        if (kWindows1252[i] == c) return call.setNumber(0x80 + i);
    call.setNumber('?');
}

void uniChar(FunctionCall& call) {
    const double n = std::trunc(call.takeNumber());
    if (call.failed() ||
        !call.check(n >= 1 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF), ErrorCode::Value))
        return;
    const char32_t c = static_cast<char32_t>(n);
    call.setText(QString::fromUcs4(&c, 1));
}

void uniCode(FunctionCall& call) {
    const QString t = call.takeText();
    if (call.failed() || !call.check(!t.isEmpty(), ErrorCode::Value)) return;
    const auto ucs4 = t.left(2).toUcs4();
    call.setNumber(ucs4.isEmpty() ? t[0].unicode() : ucs4[0]);
}

void clean(FunctionCall& call) {
    QString t = call.takeText();
    if (call.failed()) return;
    t.removeIf([](QChar c) { return c.unicode() < 32; });
    call.setText(t);
}

void proper(FunctionCall& call) {
    QString t = call.takeText();
    if (call.failed()) return;
    bool inWord = false;
    for (QChar& c : t) {
        c = inWord ? c.toLower() : c.toUpper();
        inWord = c.isLetter();
    }
    call.setText(t);
}

void replace(FunctionCall& call) {
    const QString inserted = call.takeText();
    const double count = std::trunc(call.takeNumber());
    const double start = std::trunc(call.takeNumber());
    const QString t = call.takeText();
    if (call.failed() || !call.check(start >= 1 && count >= 0, ErrorCode::Value)) return;
    const qsizetype from = std::min<qsizetype>(static_cast<qsizetype>(std::min(start, 1e9)) - 1, t.size());
    const qsizetype n = static_cast<qsizetype>(std::min(count, 1e9));
    QString out = t.left(from) + inserted + t.mid(std::min<qsizetype>(from + n, t.size()));
    if (call.check(out.size() <= kMaxTextLength, ErrorCode::Value)) call.setText(out);
}

// The values of all arguments in written order, ranges cell by cell row by row, as texts;
// an error among them is the result.
bool joinedTexts(FunctionCall& call, std::span<const Operand> args, bool skipEmpty,
                 std::vector<QString>& out) {
    for (const Operand& a : args) {
        if (a.isReference()) {
            // Row by row: the order in which the common programs join a range.
            for (int row = a.area.top; row <= a.area.bottom; ++row) {
                std::vector<std::pair<int, QString>> line;
                bool ok = true;
                auto take = [&](int, int col, const Value& v) {
                    if (v.isError()) return ok = call.check(false, v.error());
                    line.emplace_back(col, convert::toText(v));
                    return true;
                };
                call.context().forEachValue(a.sheet, Area{row, a.area.left, row, a.area.right}, take);
                if (!ok) return false;
                int next = a.area.left;
                for (auto& [col, text] : line) {
                    if (!skipEmpty)
                        for (; next < col; ++next) out.emplace_back();
                    next = col + 1;
                    if (!skipEmpty || !text.isEmpty()) out.push_back(std::move(text));
                }
                if (!skipEmpty)
                    for (; next <= a.area.right; ++next) out.emplace_back();
                if (out.size() > static_cast<std::size_t>(kMaxTextLength))
                    return call.check(false, ErrorCode::Value);
            }
            continue;
        }
        const Value v = a.isMissing() ? Value() : a.value;
        if (v.isError()) return call.check(false, v.error());
        QString text = convert::toText(v);
        if (!skipEmpty || !text.isEmpty()) out.push_back(std::move(text));
    }
    return true;
}

void concat(FunctionCall& call) {
    std::vector<QString> parts;
    if (!joinedTexts(call, call.arguments(), true, parts)) return;
    QString out;
    for (const QString& p : parts) {
        out += p;
        if (!call.check(out.size() <= kMaxTextLength, ErrorCode::Value)) return;
    }
    call.setText(out);
}

void textJoin(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    std::vector<QString> delimiters;
    if (!joinedTexts(call, args.first(1), false, delimiters)) return;
    const Value skip = call.valueOf(args[1]);
    bool ok = true;
    const bool skipEmpty = convert::toBoolean(skip, ok);
    if (!call.check(ok && !skip.isError(), skip.isError() ? skip.error() : ErrorCode::Value)) return;
    std::vector<QString> parts;
    if (!joinedTexts(call, args.subspan(2), skipEmpty, parts)) return;
    QString out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && !delimiters.empty()) out += delimiters[(i - 1) % delimiters.size()];
        out += parts[i];
        if (!call.check(out.size() <= kMaxTextLength, ErrorCode::Value)) return;
    }
    call.setText(out);
}

// TEXTBEFORE and TEXTAFTER(text; delimiter; instance; match mode; match end; if not found).
template <bool Before>
void textAround(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    auto number = [&](std::size_t i, double fallback) {
        if (i >= args.size() || args[i].isMissing()) return fallback;
        const Value v = call.valueOf(args[i]);
        bool ok = true;
        const double n = convert::toNumber(v, ok);
        call.check(ok && !v.isError(), v.isError() ? v.error() : ErrorCode::Value);
        return std::trunc(n);
    };
    const Value textValue = call.valueOf(args[0]), delimiterValue = call.valueOf(args[1]);
    if (textValue.isError()) return call.setError(textValue.error());
    if (delimiterValue.isError()) return call.setError(delimiterValue.error());
    const QString text = convert::toText(textValue), delimiter = convert::toText(delimiterValue);
    const double instance = number(2, 1), matchMode = number(3, 0), matchEnd = number(4, 0);
    if (call.failed() ||
        !call.check(instance != 0 && std::abs(instance) <= text.size() + 1, ErrorCode::Value))
        return;
    const Qt::CaseSensitivity cs = matchMode == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto notFound = [&] {
        if (args.size() > 5 && !args[5].isMissing()) return call.setValue(call.valueOf(args[5]));
        call.setError(ErrorCode::NA);
    };
    if (delimiter.isEmpty()) return call.setText(Before == (instance > 0) ? QString() : text);
    // The places of the delimiter from the start (or from the end for a negative instance).
    qsizetype at = -1;
    qsizetype length = delimiter.size();
    if (instance > 0) {
        qsizetype from = 0;
        for (int k = 0; k < instance; ++k) {
            at = text.indexOf(delimiter, from, cs);
            if (at < 0) break;
            from = at + delimiter.size();
        }
        if (at < 0 && matchEnd != 0) at = text.size(), length = 0;
    } else {
        qsizetype from = text.size();
        for (int k = 0; k < -instance; ++k) {
            at = from <= 0 ? -1 : text.lastIndexOf(delimiter, from - 1, cs);
            if (at < 0) break;
            from = at;
        }
        if (at < 0 && matchEnd != 0) at = 0, length = 0;
    }
    if (at < 0) return notFound();
    call.setText(Before ? text.left(at) : text.mid(at + length));
}

// --- regular expressions ----------------------------------------------------------------------

// A formula's pattern, compiled so that matching stays bounded whatever the pattern: one match may
// backtrack only so far (PCRE2's own step limit, lowered in the pattern; a match that reaches it
// counts as none), and the functions that match again and again stop after a while with #VALUE!.
// Patterns come with the files a user opens.
constexpr int kMatchSteps = 1000000;
constexpr qint64 kMatchingMilliseconds = 500;

std::optional<QRegularExpression> expression(FunctionCall& call, const QString& pattern,
                                             double caseInsensitive) {
    caseInsensitive = std::trunc(caseInsensitive);
    if (!call.check(caseInsensitive == 0 || caseInsensitive == 1, ErrorCode::Value)) return std::nullopt;
    QRegularExpression re(QStringLiteral("(*LIMIT_MATCH=%1)").arg(kMatchSteps) + pattern,
                          caseInsensitive != 0 ? QRegularExpression::CaseInsensitiveOption
                                               : QRegularExpression::NoPatternOption);
    if (!call.check(re.isValid(), ErrorCode::Value)) return std::nullopt;
    return re;
}

// Every match of a pattern in order; false with #VALUE! recorded when matching took too long.
template <class Visit>
bool forEachMatch(FunctionCall& call, const QRegularExpression& re, const QString& text, Visit visit) {
    QElapsedTimer clock;
    clock.start();
    for (QRegularExpressionMatchIterator it = re.globalMatch(text); it.hasNext();) {
        if (!call.check(clock.elapsed() < kMatchingMilliseconds, ErrorCode::Value)) return false;
        if (!visit(it.next())) break;
    }
    return true;
}

// REGEXTEST(text; pattern; case insensitive).
void regexTest(FunctionCall& call) {
    const auto t = texts<2>(call);
    const auto mode = t ? numbers<1>(call, {0}, 2) : std::nullopt;
    if (!mode) return;
    if (const auto re = expression(call, (*t)[1], (*mode)[0])) call.setBoolean(re->match((*t)[0]).hasMatch());
}

// REGEXEXTRACT(text; pattern; what; case insensitive): the first match (what 0), every match (1)
// or the groups of the first match (2); a cell shows the first of them.
void regexExtract(FunctionCall& call) {
    const auto t = texts<2>(call);
    const auto a = t ? numbers<2>(call, {0, 0}, 2) : std::nullopt;
    if (!a) return;
    const double what = std::trunc((*a)[0]);
    if (!call.check(what == 0 || what == 1 || what == 2, ErrorCode::Value)) return;
    const auto re = expression(call, (*t)[1], (*a)[1]);
    if (!re) return;
    const QRegularExpressionMatch m = re->match((*t)[0]);
    if (!call.check(m.hasMatch(), ErrorCode::NA)) return;
    if (what == 2 && !call.check(re->captureCount() > 0, ErrorCode::Value)) return;
    call.setText(m.captured(what == 2 ? 1 : 0));
}

// The replacement of a match: $n and ${n} are its groups, ${name} a named one, $$ a dollar sign.
QString substitution(const QString& replacement, const QRegularExpressionMatch& m) {
    QString out;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c != u'$' || i + 1 == replacement.size()) {
            out += c;
            continue;
        }
        const QChar next = replacement[i + 1];
        if (next == u'$') {
            out += u'$';
            ++i;
        } else if (next.isDigit()) {
            qsizetype end = i + 1;
            while (end < replacement.size() && end < i + 3 && replacement[end].isDigit()) ++end;
            out += m.captured(replacement.mid(i + 1, end - i - 1).toInt());
            i = end - 1;
        } else if (const qsizetype close = replacement.indexOf(u'}', i + 2); next == u'{' && close > 0) {
            const QString name = replacement.mid(i + 2, close - i - 2);
            bool number = false;
            const int group = name.toInt(&number);
            out += number ? m.captured(group) : m.captured(name);
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

// REGEXREPLACE(text; pattern; replacement; occurrence; case insensitive): every match replaced
// (occurrence 0), or only the n-th (from the end when negative).
void regexReplace(FunctionCall& call) {
    const auto t = texts<3>(call);
    const auto a = t ? numbers<2>(call, {0, 0}, 3) : std::nullopt;
    if (!a) return;
    const auto& [text, pattern, replacement] = *t;
    const double occurrence = std::trunc((*a)[0]);
    const auto re = expression(call, pattern, (*a)[1]);
    if (!re) return;
    std::vector<QRegularExpressionMatch> matches;
    if (!forEachMatch(call, *re, text, [&](const QRegularExpressionMatch& m) {
            matches.push_back(m);
            return true;
        }))
        return;
    const double count = static_cast<double>(matches.size());
    const double chosen = occurrence > 0 ? occurrence - 1 : count + occurrence;  // from 0
    QString out;
    qsizetype from = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (occurrence != 0 && double(i) != chosen) continue;
        const QRegularExpressionMatch& m = matches[i];
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += substitution(replacement, m);
        from = m.capturedEnd();
        if (!call.check(out.size() <= kMaxTextLength, ErrorCode::Value)) return;
    }
    out += QStringView(text).mid(from);
    if (call.check(out.size() <= kMaxTextLength, ErrorCode::Value)) call.setText(out);
}

// --- splitting -----------------------------------------------------------------------------------

// The delimiters an argument gives: a text, or the texts of a range or array (empty ones dropped);
// false with the error recorded when one is an error.
bool delimitersOf(FunctionCall& call, const Operand& o, std::vector<QString>& out) {
    if (o.isMissing()) return true;
    bool ok = true;
    auto take = [&](int, int, const Value& v) {
        if (v.isError()) return ok = call.check(false, v.error());
        if (const QString t = convert::toText(v); !t.isEmpty()) out.push_back(t);
        return true;
    };
    call.forEachValue(o, take);
    return ok;
}

// The pieces of a text between delimiters (the earliest found, the longest there); empty pieces
// dropped when asked.
std::vector<QString> split(const QString& text, const std::vector<QString>& delimiters,
                           Qt::CaseSensitivity cs, bool dropEmpty) {
    std::vector<QString> pieces;
    qsizetype from = 0;
    for (;;) {
        qsizetype at = -1, length = 0;
        for (const QString& d : delimiters) {
            const qsizetype found = text.indexOf(d, from, cs);
            if (found >= 0 && (at < 0 || found < at || (found == at && d.size() > length)))
                at = found, length = d.size();
        }
        const QString piece = text.mid(from, at < 0 ? -1 : at - from);
        if (!dropEmpty || !piece.isEmpty()) pieces.push_back(piece);
        if (at < 0) return pieces;
        from = at + length;
    }
}

// TEXTSPLIT(text; column delimiters; row delimiters; ignore empty; match mode; pad with): the text
// cut into rows and those into columns, short rows padded (with #N/A unless told).
void textSplit(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    const auto t = texts<1>(call);
    std::vector<QString> columns, rows;
    if (!t || !delimitersOf(call, args[1], columns) ||
        (args.size() > 2 && !delimitersOf(call, args[2], rows)))
        return;
    const auto options = numbers<2>(call, {0, 0}, 3);
    if (!options || !call.check(!columns.empty() || !rows.empty(), ErrorCode::Value)) return;
    const bool dropEmpty = (*options)[0] != 0;
    const Qt::CaseSensitivity cs = (*options)[1] != 0 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    Value pad = Value::error(ErrorCode::NA);
    if (args.size() > 5 && !args[5].isMissing()) pad = call.valueOf(args[5]);
    std::vector<std::vector<QString>> table;
    std::size_t width = 1;
    for (const QString& line :
         rows.empty() ? std::vector<QString>{(*t)[0]} : split((*t)[0], rows, cs, dropEmpty)) {
        table.push_back(columns.empty() ? std::vector<QString>{line} : split(line, columns, cs, dropEmpty));
        width = std::max(width, table.back().size());
    }
    if (!call.check(!table.empty(), ErrorCode::Value)) return;
    auto out = std::make_shared<ValueMatrix>(static_cast<int>(table.size()), static_cast<int>(width));
    for (std::size_t r = 0; r < table.size(); ++r)
        for (std::size_t c = 0; c < width; ++c)
            out->at(int(r), int(c)) = c < table[r].size() ? Value(table[r][c]) : pad;
    call.setArray(std::move(out));
}

// --- numbers and values as texts ---------------------------------------------------------------

// NUMBERVALUE(text; decimal separator; group separator): a number written with the given
// separators (the first character of each, "." and "," when left out): blanks anywhere, group
// separators before the decimal one, a sign or brackets for a negative, an exponent, and % signs
// after the number or inside the brackets each dividing by 100.
void numberValue(FunctionCall& call) {
    const auto t = texts<3>(call);
    if (!t) return;
    const QString& text = (*t)[0];
    const std::span<const Operand> args = call.arguments();
    auto separator = [&](std::size_t i, QChar fallback) {
        return i >= args.size() || args[i].isMissing() ? fallback : (*t)[i].isEmpty() ? QChar() : (*t)[i][0];
    };
    const QChar decimal = separator(1, u'.');
    // A group separator left out that is the decimal one given is none.
    const bool noGroup = (args.size() <= 2 || args[2].isMissing()) && decimal == u',';
    const QChar group = noGroup ? QChar() : separator(2, u',');
    if (!call.check(!decimal.isNull() && (noGroup || !group.isNull()) && decimal != group, ErrorCode::Value))
        return;
    QString digits;
    bool pointSeen = false;
    for (const QChar c : text) {
        if (c.isSpace()) continue;
        if (c == decimal) {
            if (!call.check(!pointSeen, ErrorCode::Value)) return;
            pointSeen = true;
            digits += u'.';
        } else if (c == group) {
            if (!call.check(!pointSeen, ErrorCode::Value)) return;
        } else {
            digits += c;
        }
    }
    double scale = 1;
    bool negative = false;
    for (bool more = true; more;) {
        more = false;
        while (digits.endsWith(u'%')) {
            digits.chop(1);
            scale /= 100;
        }
        if (!negative && digits.size() >= 2 && digits.front() == u'(' && digits.back() == u')') {
            negative = more = true;
            digits = digits.mid(1, digits.size() - 2);
        }
    }
    // Brackets make a negative of a number without a sign of its own.
    if (!call.check(!negative || (!digits.startsWith(u'-') && !digits.startsWith(u'+')), ErrorCode::Value))
        return;
    if (digits.isEmpty()) return call.setNumber(0);
    // Digits, a point, a sign first and an exponent, as numbers are written in a formula.
    static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!call.check(plain.match(digits).hasMatch(), ErrorCode::Value)) return;
    const double n = digits.toDouble() * scale;
    call.setValue(arithmetic::number(negative ? -n : n));
}

// A value as VALUETOTEXT and ARRAYTOTEXT write it: concise (texts as they are) or strict (texts in
// quotes, inner quotes doubled, so that the text reads back as the value).
QString valueText(const Value& v, bool strict) {
    if (!strict || !v.isText()) return convert::toText(v);
    QString quoted = v.text();
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

std::optional<bool> strictFormat(FunctionCall& call, std::size_t at) {
    const auto f = numbers<1>(call, {0}, at);
    const double format = f ? std::trunc((*f)[0]) : -1;
    if (!f || !call.check(format == 0 || format == 1, ErrorCode::Value)) return std::nullopt;
    return format == 1;
}

// VALUETOTEXT(value; format): a strict text's quotes may take it past the longest text.
void valueToText(FunctionCall& call) {
    const Value v = call.valueOf(call.arguments()[0]);
    const auto strict = strictFormat(call, 1);
    if (!strict) return;
    QString text = valueText(v, *strict);
    if (call.check(text.size() <= kMaxTextLength, ErrorCode::Value)) call.setText(std::move(text));
}

// ARRAYTOTEXT(values; format): concise "1, a, 2", or strict "{1,"a";2,3}" with ";" between rows.
void arrayToText(FunctionCall& call) {
    const Operand& values = call.arguments()[0];
    const auto strict = strictFormat(call, 1);
    if (!strict) return;
    QString out = *strict ? QStringLiteral("{") : QString();
    for (int r = 0; r < values.rows(); ++r)
        for (int c = 0; c < values.columns(); ++c) {
            if (r > 0 || c > 0)
                out += !*strict ? QStringLiteral(", ") : c == 0 ? QStringLiteral(";") : QStringLiteral(",");
            out += valueText(call.elementOf(values, r, c), *strict);
            if (!call.check(out.size() <= kMaxTextLength, ErrorCode::Value)) return;
        }
    if (*strict) out += u'}';
    if (call.check(out.size() <= kMaxTextLength, ErrorCode::Value)) call.setText(out);
}

// ASC: the full-width forms of Latin letters, digits, signs and the blank as their usual ones.
void asc(FunctionCall& call) {
    const auto t = texts<1>(call);
    if (!t) return;
    QString out = (*t)[0];
    for (QChar& c : out) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(static_cast<char16_t>(c.unicode() - 0xFF01 + 0x21));
        else if (c.unicode() == 0x3000)
            c = QChar(u' ');
    }
    call.setText(out);
}

constexpr ArgumentCount kOne = ArgumentCount::exactly(1);
constexpr Entry kCharacters[] = {
    {"CHAR", kOne, charFunction},
    {"CODE", kOne, code},
    {"UNICHAR", kOne, uniChar, false, true},
    {"UNICODE", kOne, uniCode, false, true},
    {"CLEAN", kOne, clean},
    {"PROPER", kOne, proper},
    {"REPLACE", ArgumentCount::exactly(4), replace},
    {"CONCAT", ArgumentCount{1, ArgumentCount::kMaxArguments}, concat, false, true},
    {"TEXTJOIN", ArgumentCount{3, ArgumentCount::kMaxArguments}, textJoin, false, true},
    {"TEXTBEFORE", ArgumentCount::between(2, 6), textAround<true>, false, true},
    {"TEXTAFTER", ArgumentCount::between(2, 6), textAround<false>, false, true},
    {"REGEXTEST", ArgumentCount::between(2, 3), regexTest, false, true},
    {"REGEXEXTRACT", ArgumentCount::between(2, 4), regexExtract, false, true},
    {"REGEXREPLACE", ArgumentCount::between(3, 5), regexReplace, false, true},
    {"NUMBERVALUE", ArgumentCount::between(1, 3), numberValue, false, true},
    {"VALUETOTEXT", ArgumentCount::between(1, 2), valueToText, false, true},
    {"ARRAYTOTEXT", ArgumentCount::between(1, 2), arrayToText, false, true},
    {"ASC", kOne, asc},
    {"TEXTSPLIT", ArgumentCount::between(2, 6), textSplit, false, true},
    {"REPLACEB", ArgumentCount::exactly(4), replace},
};

}  // namespace

void registerCharacters(FunctionRegistry& registry) {
    registerTable(registry, 800, kCharacters);
}

}  // namespace tabulon::engine::builtin
