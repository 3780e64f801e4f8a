#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"

#include <QRegularExpression>

#include <cmath>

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

void regexTest(FunctionCall& call) {
    const bool caseInsensitive = call.argumentCount() > 2 ? call.takeNumber() != 0 : false;
    const QString pattern = call.takeText();
    const QString text = call.takeText();
    if (call.failed()) return;
    const QRegularExpression re(pattern, caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                         : QRegularExpression::NoPatternOption);
    if (!call.check(re.isValid(), ErrorCode::Value)) return;
    call.setBoolean(re.match(text).hasMatch());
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
};

}  // namespace

void registerCharacters(FunctionRegistry& registry) {
    registerTable(registry, 800, kCharacters);
}

}  // namespace tabulon::engine::builtin
