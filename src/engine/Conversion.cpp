/*
 * Turns cell values and typed text into numbers, text, Booleans or an ordering. A text meant as a
 * number goes through readNumber, which tries the plain number form first, then a parenthesised
 * negative, and only then the date and time patterns, whose results are serials in the 1900
 * system. Failure is reported through a false return, an empty optional or the `ok` flag, not by
 * throwing, and the text readers write their output argument only on success. The functions keep
 * no state between calls apart from the compiled patterns.
 */
#include "engine/Conversion.h"

#include "engine/DateSerial.h"

#include <QDate>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

namespace tabulon::engine::convert {

// Rewrites the text into the plain ASCII form std::from_chars reads, then requires that the whole
// of it is consumed. "1,5" becomes "1.5" and reads as 1.5, while "1,234,5" becomes "1.234.5",
// where reading stops at the second point and the text is refused.
bool textToNumber(const QString& text, double& out) {
    const QString t = text.trimmed();
    std::string s;
    s.reserve(t.size());
    bool percent = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // The sign counts only as the last character and after something else, so "%" alone or
        // "5%%" is refused.
        if (c == u'%' && i == t.size() - 1 && i > 0) {
            percent = true;
        } else if (c == u',') {
            s += '.';
        } else if (c.unicode() < 128 &&
                   (c.isDigit() || c == u'.' || c == u'e' || c == u'E' || c == u'-' || c == u'+')) {
            s += static_cast<char>(c.unicode());
        } else {
            return false;
        }
    }
    // from_chars accepts a leading minus but no plus, so both signs are taken off here and applied
    // afterwards.
    std::size_t start = 0;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        start = 1;
    }
    // Without this a second minus would get through: in "+-5" from_chars would read the "-5" that
    // is left.
    if (start >= s.size() || s[start] == '-' || s[start] == '+') return false;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), value);
    // Covers three refusals: nothing readable, as in "e5"; a value out of range, as in "1e999";
    // and characters left over after the number.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;
    if (negative) value = -value;
    out = percent ? value / 100 : value;
    return true;
}

namespace {

// Only the first three letters decide, in either case, so "Jan" and "january" both give 1. 0 means
// no month, which the range check in dateOfText turns into a refusal.
int monthFromName(QStringView name) {
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    if (name.size() < 3) return 0;
    for (int m = 0; m < 12; ++m) {
        const QLatin1StringView month(kMonths[m]);
        if (name.left(3).compare(month, Qt::CaseInsensitive) == 0) return m + 1;
    }
    return 0;
}

// One or two digits are placed in 1930 to 2029: 29 gives 2029 and 30 gives 1930. Longer years stay
// as written.
int fullYear(int year, qsizetype digits) {
    if (digits > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

// The date part of a text: 2024-01-15, 2024/1/15, 1/15/2024 (month first, as the common programs
// in their default locale), 15.01.2024, 15-Jan-2024, 15 January 2024, January 15, 2024.
std::optional<double> dateOfText(QStringView t) {
    // The \2 demands the same separator twice, so "2024-1/15" does not match.
    static const QRegularExpression numeric(QStringLiteral(R"(^(\d{1,4})([-/.])(\d{1,2})\2(\d{1,4})$)"));
    static const QRegularExpression dayFirst(
        QStringLiteral(R"(^(\d{1,2})[- ]([A-Za-z]{3,9})\.?[- ](\d{2,4})$)"));
    static const QRegularExpression monthFirst(
        QStringLiteral(R"(^([A-Za-z]{3,9})\.? (\d{1,2}),? (\d{2,4})$)"));
    int year = 0, month = 0, day = 0;
    if (const auto m = numeric.match(t); m.hasMatch()) {
        const int a = m.capturedView(1).toInt(), b = m.capturedView(3).toInt(), c = m.capturedView(4).toInt();
        const QChar separator = m.capturedView(2)[0];
        // Three or more digits in front mean the year comes first. Otherwise the separator
        // decides: "1/2/2024" is January 2, "1.2.2024" is 1 February, and a hyphen is refused.
        if (m.capturedView(1).size() >= 3) {
            if (separator == u'.') return std::nullopt;
            year = a, month = b, day = c;
        } else if (separator == u'.') {
            day = a, month = b, year = fullYear(c, m.capturedView(4).size());
        } else if (separator == u'/') {
            month = a, day = b, year = fullYear(c, m.capturedView(4).size());
        } else {
            return std::nullopt;
        }
    } else if (const auto d = dayFirst.match(t); d.hasMatch()) {
        day = d.capturedView(1).toInt();
        month = monthFromName(d.capturedView(2));
        year = fullYear(d.capturedView(3).toInt(), d.capturedView(3).size());
    } else if (const auto f = monthFirst.match(t); f.hasMatch()) {
        month = monthFromName(f.capturedView(1));
        day = f.capturedView(2).toInt();
        year = fullYear(f.capturedView(3).toInt(), f.capturedView(3).size());
    } else {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || year < 1900 || year > 9999) return std::nullopt;
    const QDate date(year, month, day);
    // serialFromDate would carry an impossible day into the next month, 31 April becoming 1 May,
    // so such days are stopped here. 1900-02-29 passes although QDate rejects it, because the 1900
    // system has a serial for it, 60.
    if (!date.isValid() && !(year == 1900 && month == 2 && day == 29)) return std::nullopt;
    return serialFromDate(year, month, day, DateSystem::Date1900);
}

// The time part: 12:00, 9:30:15, 9:30:15.5, 2:30 PM, 7 AM; hours may pass 24 without a date.
std::optional<double> timeOfText(QStringView t, bool withDate) {
    static const QRegularExpression time(
        QStringLiteral(R"(^(\d{1,4})(?::(\d{1,2}))?(?::(\d{1,2}(?:\.\d+)?))? ?([AaPp][Mm])?$)"));
    const auto m = time.match(t);
    // A bare number such as "7" matches the pattern too; it is a time only with minutes or an
    // AM/PM mark.
    if (!m.hasMatch() || (!m.hasCaptured(2) && !m.hasCaptured(4))) return std::nullopt;
    double hour = m.capturedView(1).toInt();
    const double minute = m.hasCaptured(2) ? m.capturedView(2).toInt() : 0;
    const double second = m.hasCaptured(3) ? m.capturedView(3).toDouble() : 0;
    if (minute >= 60 || second >= 60) return std::nullopt;
    if (m.hasCaptured(4)) {
        if (hour < 1 || hour > 12) return std::nullopt;
        const bool pm = m.capturedView(4).startsWith(u'p', Qt::CaseInsensitive);
        // The remainder by 12 puts 12 AM at hour 0 and 12 PM at 12. "2:30 PM" gives hour 14 and,
        // below, 52200 / 86400, about 0.604.
        hour = std::fmod(hour, 12) + (pm ? 12 : 0);
    } else if (withDate && hour >= 24) {
        return std::nullopt;
    }
    if (hour >= 10000) return std::nullopt;
    return (hour * 3600 + minute * 60 + second) / 86400;
}

}  // namespace

// Tries the whole text as a time, then as a date, then as both. The split is sought from the right
// because dates may hold spaces themselves: "15 January 2024 2:30 PM" fails at the space before
// PM, since "15 January 2024 2:30" is no date, and succeeds at the one before it. "2024-01-15
// 12:00" gives 45306 + 0.5. The length limit bounds the number of splits tried.
std::optional<double> dateTimeText(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > 64) return std::nullopt;
    if (const auto time = timeOfText(t, false)) return time;
    if (const auto date = dateOfText(t)) return date;
    // A date and a time, with a space (or the "T" of the interchange form) between them.
    for (qsizetype i = t.size(); i-- > 1;) {
        if (t[i] != u' ' && t[i] != u'T') continue;
        const auto date = dateOfText(t.left(i).trimmed());
        const auto time = date ? timeOfText(t.mid(i + 1).trimmed(), true) : std::nullopt;
        if (date && time) return *date + *time;
    }
    return std::nullopt;
}

bool readNumber(const QString& text, double& out) {
    if (textToNumber(text, out)) return true;
    const QStringView t = QStringView(text).trimmed();
    // A minus inside is not negated again: "(-5)" skips this branch and fails as a date, while
    // "(5%)" gives -0.05.
    if (t.size() > 2 && t.startsWith(u'(') && t.endsWith(u')') && !t.contains(u'-')) {
        double inner = 0;
        if (!textToNumber(t.mid(1, t.size() - 2).toString(), inner)) return false;
        out = -inner;
        return true;
    }
    // Dates and times have digits and one of these between them.
    if (!t.contains(u':') && !t.contains(u'/') && !t.contains(u'-') && !t.contains(u'.') && !t.contains(u' '))
        return false;
    if (const auto serial = dateTimeText(t)) {
        out = *serial;
        return true;
    }
    return false;
}

double toNumber(const Value& v, bool& ok) {
    ok = true;
    switch (v.type()) {
        case Value::Type::Empty:
            return 0;
        case Value::Type::Number:
        case Value::Type::Boolean:
            return v.number();
        case Value::Type::Text: {
            double n = 0;
            // A text that does not read leaves `n` at 0, so a failed conversion returns 0 along
            // with the false `ok`.
            ok = readNumber(v.text(), n);
            return n;
        }
        case Value::Type::Error:
            break;
    }
    ok = false;
    return 0;
}

QString numberToText(double n) {
    if (n == 0) return QStringLiteral("0");  // also -0
    char buffer[40];
    // Fifteen significant digits hide binary rounding, so 0.1+0.2 shows as 0.3. Large values take
    // an exponent, which toUpper turns from "1e+20" into "1E+20".
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, n, std::chars_format::general, 15);
    return QString::fromLatin1(buffer, r.ptr - buffer).toUpper();
}

QString toText(const Value& v) {
    switch (v.type()) {
        case Value::Type::Empty:
            return QString();
        case Value::Type::Number:
            return numberToText(v.number());
        case Value::Type::Text:
            return v.text();
        case Value::Type::Boolean:
            return v.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case Value::Type::Error:
            return errorText(v.error());
    }
    return QString();
}

bool toBoolean(const Value& v, bool& ok) {
    ok = true;
    switch (v.type()) {
        case Value::Type::Empty:
            return false;
        case Value::Type::Number:
        case Value::Type::Boolean:
            return v.number() != 0;
        case Value::Type::Text:
            // The words must match whole, apart from case: neither " TRUE" with a blank nor the
            // text "1" converts.
            if (v.text().compare(u"TRUE", Qt::CaseInsensitive) == 0) return true;
            if (v.text().compare(u"FALSE", Qt::CaseInsensitive) == 0) return false;
            break;
        case Value::Type::Error:
            break;
    }
    ok = false;
    return false;
}

namespace {
int typeRank(Value::Type t) {
    switch (t) {
        case Value::Type::Text:
            return 1;
        case Value::Type::Boolean:
            return 2;
        default:
            return 0;
    }
}
int sign(double d) {
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}
}  // namespace

// Settles empty values first, then the rank of the types, and looks at the contents only within
// one rank, so 5 < "1" < FALSE.
int compare(const Value& a, const Value& b) {
    if (a.isEmpty() && b.isEmpty()) return 0;
    // Swapping the sides leaves one case to write out. It recurses once at most, as `b` is not
    // empty here.
    if (a.isEmpty()) return -compare(b, a);
    if (b.isEmpty()) {
        if (a.isText()) return a.text().isEmpty() ? 0 : 1;
        return sign(a.number());
    }
    const int ra = typeRank(a.type()), rb = typeRank(b.type());
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 1) return sign(a.text().compare(b.text(), Qt::CaseInsensitive));
    // Numbers equal in the 15 significant digits they show are equal: 0.1+0.2=0.3.
    const double x = a.number(), y = b.number();
    // The tolerance grows with the larger operand. Near 0.3 it is about 5e-16, while 0.1+0.2
    // misses 0.3 by about 6e-17.
    if (x == y || std::abs(x - y) <= std::max(std::abs(x), std::abs(y)) * 0x1p-49) return 0;
    return x < y ? -1 : 1;
}

}  // namespace tabulon::engine::convert
