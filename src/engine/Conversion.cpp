#include "engine/Conversion.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tabulon::engine::convert {

bool textToNumber(const QString& text, double& out) {
    const QString t = text.trimmed();
    std::string s;
    s.reserve(t.size());
    bool percent = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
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
    std::size_t start = 0;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        start = 1;
    }
    if (start >= s.size() || s[start] == '-' || s[start] == '+') return false;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;
    if (negative) value = -value;
    out = percent ? value / 100 : value;
    return true;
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
            ok = textToNumber(v.text(), n);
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

int compare(const Value& a, const Value& b) {
    if (a.isEmpty() && b.isEmpty()) return 0;
    if (a.isEmpty()) return -compare(b, a);
    if (b.isEmpty()) {
        if (a.isText()) return a.text().isEmpty() ? 0 : 1;
        return sign(a.number());
    }
    const int ra = typeRank(a.type()), rb = typeRank(b.type());
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 1) return sign(a.text().compare(b.text(), Qt::CaseInsensitive));
    return sign(a.number() - b.number());
}

}  // namespace tabulon::engine::convert
