#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"

#include <algorithm>
#include <cmath>

namespace tabulon::engine::builtin {

namespace {

// Text lengths and positions count UTF-16 units, as the texts are stored.

void concatenate(FunctionCall& call) {
    QString out;
    for (const Operand& a : call.arguments()) {
        const Value v = call.valueOf(a);
        if (v.isError()) return call.setError(v.error());
        out += convert::toText(v);
        if (!call.check(out.size() <= kMaxTextLength, ErrorCode::Value)) return;
    }
    call.setText(out);
}

// The optional count of LEFT and RIGHT (1 when left out), refused when negative.
int takeCount(FunctionCall& call) {
    const double n = call.argumentCount() > 1 ? call.takeNumber() : 1;
    call.checkArgument(n >= 0, ErrorCode::Value);
    return static_cast<int>(std::min<double>(n, kMaxTextLength));
}

void left(FunctionCall& call) {
    const int n = takeCount(call);
    const QString t = call.takeText();
    if (!call.failed()) call.setText(t.left(n));
}

void right(FunctionCall& call) {
    const int n = takeCount(call);
    const QString t = call.takeText();
    if (!call.failed()) call.setText(t.right(n));
}

void mid(FunctionCall& call) {
    const double n = call.takeNumber();
    const double start = call.takeNumber();
    const QString t = call.takeText();
    if (call.failed() || !call.check(start >= 1 && n >= 0, ErrorCode::Value)) return;
    if (start > t.size()) return call.setText(QString());
    call.setText(t.mid(static_cast<qsizetype>(start) - 1,
                       static_cast<qsizetype>(std::min<double>(n, kMaxTextLength))));
}

void len(FunctionCall& call) {
    const QString t = call.takeText();
    if (!call.failed()) call.setNumber(static_cast<double>(t.size()));
}

void trim(FunctionCall& call) {
    const QString t = call.takeText();
    if (call.failed()) return;
    // Blanks at the ends go, runs of blanks inside become one.
    QString out;
    out.reserve(t.size());
    for (QChar c : t) {
        if (c == u' ' && (out.isEmpty() || out.back() == u' ')) continue;
        out += c;
    }
    if (out.endsWith(u' ')) out.chop(1);
    call.setText(out);
}

// Letter by letter, so that a text keeps its length: "ß" stays, where a full case mapping would
// make it "SS".
template <char32_t (*Map)(char32_t)>
void changeCase(FunctionCall& call) {
    const QString t = call.takeText();
    if (call.failed()) return;
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        char32_t c = t[i].unicode();
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(t[i], t[i + 1]), ++i;
        out += QChar::fromUcs4(Map(c));
    }
    call.setText(out);
}
char32_t toUpper(char32_t c) {
    return QChar::toUpper(c);
}
char32_t toLower(char32_t c) {
    return QChar::toLower(c);
}

void substitute(FunctionCall& call) {
    const double instance = call.argumentCount() > 3 ? std::trunc(call.takeNumber()) : 0;
    const QString replacement = call.takeText();
    const QString old = call.takeText();
    QString t = call.takeText();
    if (call.failed() || !call.check(call.argumentCount() < 4 || instance >= 1, ErrorCode::Value)) return;
    if (old.isEmpty()) return call.setText(t);
    // Occurrences do not overlap, as when all are replaced: "aaaa" holds "aa" twice. The length of
    // the result is known before it is built, so an oversized one is refused without being made.
    const auto fits = [&](qsizetype replaced) {
        return call.check(
            t.size() + double(replaced) * double(replacement.size() - old.size()) <= double(kMaxTextLength),
            ErrorCode::Value);
    };
    if (call.argumentCount() < 4) {
        qsizetype count = 0;
        for (qsizetype at = t.indexOf(old); at >= 0; at = t.indexOf(old, at + old.size())) ++count;
        if (!fits(count)) return;
        call.setText(t.replace(old, replacement));
        return;
    }
    qsizetype at = -old.size();
    for (double i = 0; i < instance; ++i) {
        at = t.indexOf(old, at + old.size());
        if (at < 0) return call.setText(t);
    }
    if (fits(1)) call.setText(t.replace(at, old.size(), replacement));
}

void rept(FunctionCall& call) {
    const double n = call.takeNumber();
    const QString t = call.takeText();
    if (call.failed() ||
        !call.check(n >= 0 && t.size() * std::floor(n) <= double(kMaxTextLength), ErrorCode::Value))
        return;
    call.setText(t.repeated(static_cast<qsizetype>(n)));
}

void value(FunctionCall& call) {
    const Value v = call.takeValue();
    if (v.isError()) return call.setError(v.error());
    double n = 0;
    if (v.isNumber() || v.isEmpty()) return call.setNumber(v.number());
    if (call.check(v.isText() && convert::readNumber(v.text(), n), ErrorCode::Value)) call.setNumber(n);
}

// The first place at or after `from` where a wildcard pattern matches the start of the rest of
// the text, or -1. Split at its first "*": once the part before it matches somewhere and the rest
// fails after it, the rest fails after every later place too, so each place is tried at most once.
qsizetype searchWildcard(QStringView what, QStringView within, qsizetype from) {
    qsizetype star = 0;
    while (star < what.size() && what[star] != u'*') star += what[star] == u'~' ? 2 : 1;
    const QStringView head = what.left(star), rest = what.mid(std::min(star, what.size()));
    qsizetype used = 0;  // the text units the head takes: one per pattern unit, escapes aside
    for (qsizetype k = 0; k < head.size(); ++k, ++used)
        if (head[k] == u'~' && k + 1 < head.size() && (head[k + 1] == u'*' || head[k + 1] == u'?')) ++k;
    for (qsizetype i = from; i <= within.size(); ++i) {
        const QStringView tail = within.mid(i);
        if (!wildcardMatch(head, tail, true)) continue;
        return rest.isEmpty() || wildcardMatch(rest, tail.mid(std::min(used, tail.size())), true) ? i : -1;
    }
    return -1;
}

// FIND (case-sensitive, literal) and SEARCH (any case, with wildcards): the 1-based position of
// the first match at or after the start.
template <bool Search>
void find(FunctionCall& call) {
    const double start = call.argumentCount() > 2 ? std::trunc(call.takeNumber()) : 1;
    const QString within = call.takeText();
    const QString what = call.takeText();
    // An empty text is found where the search starts, which must lie inside the text.
    if (call.failed() ||
        !call.check(start >= 1 && start <= std::max<qsizetype>(within.size(), 1), ErrorCode::Value))
        return;
    const qsizetype from = static_cast<qsizetype>(start) - 1;
    qsizetype at = -1;
    if (!Search) {
        at = within.indexOf(what, from, Qt::CaseSensitive);
    } else if (!hasWildcards(what)) {
        at = within.indexOf(what, from, Qt::CaseInsensitive);
    } else {
        at = searchWildcard(what, within, from);
    }
    if (call.check(at >= 0, ErrorCode::Value)) call.setNumber(static_cast<double>(at + 1));
}

void exact(FunctionCall& call) {
    const QString b = call.takeText();
    const QString a = call.takeText();
    if (!call.failed()) call.setBoolean(a == b);
}

constexpr Entry kText[] = {
    {"CONCATENATE", ArgumentCount{1, ArgumentCount::kMaxArguments}, concatenate},
    {"LEFT", ArgumentCount::between(1, 2), left},
    {"RIGHT", ArgumentCount::between(1, 2), right},
    {"MID", ArgumentCount::exactly(3), mid},
    {"LEN", ArgumentCount::exactly(1), len},
    {"TRIM", ArgumentCount::exactly(1), trim},
    {"UPPER", ArgumentCount::exactly(1), changeCase<toUpper>},
    {"LOWER", ArgumentCount::exactly(1), changeCase<toLower>},
    {"SUBSTITUTE", ArgumentCount::between(3, 4), substitute},
    {"REPT", ArgumentCount::exactly(2), rept},
    {"VALUE", ArgumentCount::exactly(1), value},
    {"FIND", ArgumentCount::between(2, 3), find<false>},
    {"SEARCH", ArgumentCount::between(2, 3), find<true>},
    {"EXACT", ArgumentCount::exactly(2), exact},
    // Texts count characters, not bytes: the byte functions are those of a single-byte code page.
    {"LENB", ArgumentCount::exactly(1), len},
    {"LEFTB", ArgumentCount::between(1, 2), left},
    {"RIGHTB", ArgumentCount::between(1, 2), right},
    {"MIDB", ArgumentCount::exactly(3), mid},
    {"FINDB", ArgumentCount::between(2, 3), find<false>},
    {"SEARCHB", ArgumentCount::between(2, 3), find<true>},
};

}  // namespace

void registerText(FunctionRegistry& registry) {
    registerTable(registry, 100, kText);
}

}  // namespace tabulon::engine::builtin
