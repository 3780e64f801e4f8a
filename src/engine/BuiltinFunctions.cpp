/*
 * Feeds the built-in function families into the registry and supplies the matching rules that
 * criteria share. Registration runs family by family, each handing a table to registerTable, which
 * turns its rows into numbered definitions. A Criterion is parsed once, in its constructor, into
 * an operator plus a number, Boolean or case-folded text; matches then tests one value at a time
 * without changing it. Text criteria with wildcards, or with an implied prefix match, go through
 * wildcardMatch, while a plain equality can instead be looked up by its equalityKey.
 */
#include "engine/BuiltinFunctions.h"

#include "engine/Conversion.h"

#include <QSet>

#include <algorithm>

namespace tabulon::engine {

void registerBuiltinFunctions(FunctionRegistry& registry) {
    builtin::registerMath(registry);
    builtin::registerText(registry);
    builtin::registerLogic(registry);
    builtin::registerLookup(registry);
    builtin::registerDate(registry);
    builtin::registerNumeric(registry);
    builtin::registerConvert(registry);
    builtin::registerTime(registry);
    builtin::registerReference(registry);
    builtin::registerCharacters(registry);
    builtin::registerInformation(registry);
    builtin::registerStatistics(registry);
    builtin::registerFinance(registry);
    builtin::registerComplex(registry);
    builtin::registerDistributions(registry);
    builtin::registerDatabase(registry);
    builtin::registerSecurities(registry);
    builtin::registerRegression(registry);
    builtin::registerMatrix(registry);
}

namespace builtin {

namespace {
// See FunctionDefinition::refusesRanges.
bool refusesRanges(const QString& name) {
    // Looked up by exact, case-sensitive name, so an entry must be spelled as in the family's
    // table. Built on the first call and kept.
    static const QSet<QString> names{
        "ACCRINT",     "ACCRINTM", "BESSELI",   "BESSELJ",     "BESSELK",     "BESSELY",      "BIN2DEC",
        "BIN2HEX",     "BIN2OCT",  "COMPLEX",   "CONVERT",     "COUPDAYBS",   "COUPDAYS",     "COUPDAYSNC",
        "COUPNCD",     "COUPNUM",  "COUPPCD",   "CUMIPMT",     "CUMPRINC",    "DEC2BIN",      "DEC2HEX",
        "DEC2OCT",     "DELTA",    "DISC",      "DOLLARDE",    "DOLLARFR",    "DURATION",     "EDATE",
        "EFFECT",      "EOMONTH",  "ERF",       "ERF.PRECISE", "ERFC",        "ERFC.PRECISE", "FACTDOUBLE",
        "GESTEP",      "HEX2BIN",  "HEX2DEC",   "HEX2OCT",     "IMABS",       "IMAGINARY",    "IMARGUMENT",
        "IMCONJUGATE", "IMCOS",    "IMCOSH",    "IMCOT",       "IMCSC",       "IMCSCH",       "IMDIV",
        "IMEXP",       "IMLN",     "IMLOG10",   "IMLOG2",      "IMPOWER",     "IMREAL",       "IMSEC",
        "IMSECH",      "IMSIN",    "IMSINH",    "IMSQRT",      "IMSUB",       "IMTAN",        "INTRATE",
        "ISEVEN",      "ISODD",    "MDURATION", "MROUND",      "NETWORKDAYS", "NOMINAL",      "OCT2BIN",
        "OCT2DEC",     "OCT2HEX",  "PRICE",     "PRICEDISC",   "PRICEMAT",    "QUOTIENT",     "RANDBETWEEN",
        "RECEIVED",    "SQRTPI",   "TBILLEQ",   "TBILLPRICE",  "TBILLYIELD",  "WEEKNUM",      "WORKDAY",
        "XIRR",        "XNPV",     "YEARFRAC",  "YIELD",       "YIELDDISC",   "YIELDMAT",
    };
    return names.contains(name);
}
}  // namespace

// A row's position decides its token: with firstToken 800 the first row gets 800 and the twentieth
// 819. Inserting or removing a row in the middle renumbers those after it, so new rows belong at
// the end.
void registerTable(FunctionRegistry& registry, std::uint16_t firstToken, std::span<const Entry> entries) {
    std::uint16_t token = firstToken;
    for (const Entry& e : entries) {
        const QString name = QString::fromLatin1(e.name);
        registry.registerFunction({token++, name, e.handler, e.arguments, e.isVolatile, e.filePrefix,
                                   e.arrayArguments, refusesRanges(name)});
    }
}

// "~" counts too, because a text such as "a~*" has to reach wildcardMatch for its escape to be
// undone.
bool hasWildcards(const QString& pattern) {
    return pattern.contains(u'*') || pattern.contains(u'?') || pattern.contains(u'~');
}

bool wildcardMatch(QStringView p, QStringView t, bool prefix) {
    auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    // Two pointers with one backtrack point, the last "*": no allocation, and a pattern that ends
    // in "*" (or a prefix match) stops as soon as the pattern is used up.
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    for (;;) {
        // A later star replaces the earlier backtrack point: the part before it already matched as
        // early as possible, so retrying that could not leave more text for the rest.
        if (pi < p.size() && p[pi] == u'*') {
            starP = ++pi;
            starT = ti;
            continue;
        }
        if (pi == p.size() && (prefix || starP == p.size())) return true;
        if (ti == t.size()) break;
        if (pi < p.size()) {
            // A "~" before anything but "*" or "?" is an ordinary character and must match itself.
            const bool escaped =
                p[pi] == u'~' && pi + 1 < p.size() && (p[pi + 1] == u'*' || p[pi + 1] == u'?');
            const QChar pc = escaped ? p[pi + 1] : p[pi];
            if ((!escaped && pc == u'?') || same(pc, t[ti])) {
                pi += escaped ? 2 : 1;
                ++ti;
                continue;
            }
        }
        // On a mismatch the last star takes in one more character and matching resumes behind it.
        // "a*bc" on "abxbc" first fails at "x", then retries from there and succeeds at the second
        // "b".
        if (starP < 0) return false;
        pi = starP;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == u'*') ++pi;
    return pi == p.size();
}

Criterion::Criterion(const Value& criterion, Context context) {
    if (criterion.isNumber() || criterion.isBoolean()) {
        numeric_ = criterion.isNumber();
        boolean_ = criterion.isBoolean();
        number_ = criterion.number();
        return;
    }
    QString t = convert::toText(criterion);
    // Two-character operators come first; otherwise "<=5" would be taken as "<" followed by the
    // text "=5".
    static const struct {
        const char* prefix;
        Op op;
    } kPrefixes[] = {{">=", Op::GreaterEqual}, {"<=", Op::LessEqual}, {"<>", Op::NotEqual},
                     {"<", Op::Less},          {">", Op::Greater},    {"=", Op::Equal}};
    for (const auto& p : kPrefixes)
        if (t.startsWith(QLatin1String(p.prefix))) {
            op_ = p.op;
            written_ = true;
            t = t.mid(static_cast<qsizetype>(qstrlen(p.prefix)));
            break;
        }
    if (t.compare(u"TRUE", Qt::CaseInsensitive) == 0 || t.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
        boolean_ = true;
        number_ = t.size() == 4 ? 1 : 0;
        return;
    }
    const bool range = context == Context::CriteriaRange;
    numeric_ = range ? convert::readNumber(t, number_) : convert::textToNumber(t, number_);
    // Folded once here, so that matches need fold only the cell's side. Under the ordering
    // operators "*" and "?" remain ordinary characters.
    text_ = t.toCaseFolded();
    wildcards_ = !numeric_ && (op_ == Op::Equal || op_ == Op::NotEqual) && hasWildcards(text_);
    prefix_ = range && !written_;
}

// Empty text is excluded because matches accepts blank cells for it, and ValueKey has no kind for
// a blank.
bool Criterion::isPlainEquality() const {
    return op_ == Op::Equal && !wildcards_ && !prefix_ && (numeric_ || boolean_ || !text_.isEmpty());
}

ValueKey Criterion::equalityKey() const {
    if (numeric_) return ValueKey::of(Value(number_));
    if (boolean_) return ValueKey::of(Value::boolean(number_ != 0));
    return {ValueKey::Kind::Text, 0, text_};
}

// Order 2 fails every operator except "<>": "<>5" therefore accepts Booleans and blanks, while
// ">5" rejects them.
bool Criterion::matches(const Value& v) const {
    int order = 0;  // v compared with the criterion; 2 when they cannot be compared
    if (numeric_) {
        double n = 0;
        // Text that reads as a number takes part only in equality tests: the text "5" meets "=5"
        // but not ">4".
        if (v.isNumber())
            n = v.number();
        else if (!(v.isText() && (op_ == Op::Equal || op_ == Op::NotEqual) &&
                   convert::textToNumber(v.text(), n)))
            order = 2;
        if (order == 0) order = n < number_ ? -1 : n > number_ ? 1 : 0;
    } else if (boolean_) {
        order = v.isBoolean() ? (v.number() < number_ ? -1 : v.number() > number_ ? 1 : 0) : 2;
    } else if (text_.isEmpty() && (op_ == Op::Equal || op_ == Op::NotEqual)) {
        // "" alone matches blank cells and empty texts; "=" alone only blank cells, "<>" alone
        // everything else.
        order = v.isEmpty() || (!written_ && v.isText() && v.text().isEmpty()) ? 0 : 2;
    } else if (v.isText()) {
        if (wildcards_ || prefix_)
            order = wildcardMatch(text_, v.text(), prefix_) ? 0 : 2;
        else {
            // Compares character codes after folding, not by locale: "<b" accepts "Apple" because
            // "apple" sorts before "b".
            const int c = v.text().toCaseFolded().compare(text_);
            order = c < 0 ? -1 : c > 0 ? 1 : 0;
        }
    } else {
        order = 2;
    }
    switch (op_) {
        case Op::Equal:
            return order == 0;
        case Op::NotEqual:
            return order != 0;
        case Op::Less:
            return order == -1;
        case Op::LessEqual:
            return order == -1 || order == 0;
        case Op::Greater:
            return order == 1;
        case Op::GreaterEqual:
            return order == 1 || order == 0;
    }
    return false;
}

}  // namespace builtin

}  // namespace tabulon::engine
