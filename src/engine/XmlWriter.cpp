/*
 * Formats values as UTF-8 XML and reverses the hexadecimal escapes in text that has been read.
 * String values pass through escape(), which walks the UTF-16 units once and appends bytes to the
 * shared buffer_; numbers and cell names are formatted in small stack buffers and go in through
 * raw() as they are. The value writers return the writer itself, so chained calls appear in the
 * output in call order. looksEscaped() serves both directions: escape() uses it to protect literal
 * text that resembles an escape, decodeEscapedText() to find what to convert back.
 */
#include "engine/XmlWriter.h"

#include "engine/XlsxAddress.h"

#include <charconv>
#include <cstdio>

namespace tabulon::engine {

namespace {

// Accepts both cases, although escape() itself writes upper-case digits, so lower-case escapes are
// recognised too.
bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// "_x" + four hex digits + "_" at a position: text that a reader would take for an escape.
bool looksEscaped(const QString& s, qsizetype i) {
    // An escape takes seven characters, so i + 6 must still be a valid index: in "_x000D_" (size
    // 7) only i = 0 gets past this test.
    if (i + 6 >= s.size() || s[i] != u'_' || s[i + 1] != u'x' || s[i + 6] != u'_') return false;
    for (int k = 2; k < 6; ++k)
        if (!isHex(s[i + k])) return false;
    return true;
}

}  // namespace

// The name goes out unescaped, so the caller must pass a valid XML name; only the value is
// escaped.
XmlWriter& XmlWriter::attribute(std::string_view name, const QString& value) {
    raw(" ").raw(name).raw("=\"");
    escape(value, true);
    return raw("\"");
}

// Goes through QString so that UTF-8 values get the same escaping as the overload above.
XmlWriter& XmlWriter::attribute(std::string_view name, std::string_view value) {
    return attribute(name, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

XmlWriter& XmlWriter::attribute(std::string_view name, long long value) {
    raw(" ").raw(name).raw("=\"");
    integer(value);
    return raw("\"");
}

XmlWriter& XmlWriter::attributeNumber(std::string_view name, double value) {
    raw(" ").raw(name).raw("=\"");
    number(value);
    return raw("\"");
}

// The longest value, -9223372036854775808, has 20 characters and fits. to_chars writes no
// terminator, so the length comes from r.ptr.
XmlWriter& XmlWriter::integer(long long value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return raw(std::string_view(buf, r.ptr - buf));
}

XmlWriter& XmlWriter::number(double value) {
    if (value == 0) return raw("0");  // also for -0
    char buf[32];
    // to_chars ignores the locale, so the decimal separator is a point on every system.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return raw(std::string_view(buf, r.ptr - buf));
}

XmlWriter& XmlWriter::cellName(int row, int col) {
    char buf[16];
    return raw(std::string_view(buf, formatCellName(row, col, buf)));
}

// A single cell is written as one name without a colon; otherwise the top left and bottom right
// corners are joined by one.
XmlWriter& XmlWriter::areaName(int top, int left, int bottom, int right) {
    cellName(top, left);
    if (top == bottom && left == right) return *this;
    return raw(":").cellName(bottom, right);
}

void XmlWriter::escape(const QString& text, bool attribute) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            switch (c) {
                case u'&':
                    raw("&amp;");
                    continue;
                case u'<':
                    raw("&lt;");
                    continue;
                case u'>':
                    raw("&gt;");
                    continue;
                case u'"':
                    raw("&quot;");
                    continue;
                // A raw carriage return would be turned into a line feed by an XML parser, so it
                // is written as a character reference.
                case u'\r':
                    raw("&#13;");
                    continue;
                // Parsers turn raw line feeds and tabs in attribute values into spaces, so there
                // they become references; element text keeps them as they are.
                case u'\n':
                    if (attribute)
                        raw("&#10;");
                    else
                        buffer_.push_back('\n');
                    continue;
                case u'\t':
                    if (attribute)
                        raw("&#9;");
                    else
                        buffer_.push_back('\t');
                    continue;
                // Literal "_x0041_" becomes "_x005F_x0041_": the first underscore is itself
                // escaped, so decoding gives the original text and not "A".
                case u'_':
                    if (looksEscaped(text, i))
                        raw("_x005F_");
                    else
                        buffer_.push_back('_');
                    continue;
                default:
                    break;
            }
            if (c < 0x20) {
                // Seven characters and the terminator fill the buffer exactly; character 1 gives
                // "_x0001_".
                char buf[8];
                std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(c));
                raw(buf);
            } else {
                buffer_.push_back(static_cast<char>(c));
            }
            continue;
        }
        std::uint32_t cp = c;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // A surrogate pair is joined into one code point: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600, written below as F0 9F 98 80. The extra step of i skips the second
            // half.
            cp = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            // An unpaired surrogate, U+FFFE or U+FFFF has no place in XML, so its UTF-16 unit is
            // written as an escape.
            char buf[8];
            std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(c));
            raw(buf);
            continue;
        }
        if (cp < 0x800) {
            buffer_.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            buffer_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            buffer_.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            buffer_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            buffer_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            buffer_.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            buffer_.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            buffer_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            buffer_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

QString decodeEscapedText(QString text) {
    qsizetype i = text.indexOf(u"_x");
    if (i < 0) return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (; i >= 0; i = text.indexOf(u"_x", i)) {
        if (!looksEscaped(text, i)) {
            // Not an escape: the search resumes one character on, while from stays put so that the
            // passed text is copied with the next piece.
            ++i;
            continue;
        }
        out.append(QStringView(text).mid(from, i - from));
        out.append(QChar(static_cast<char16_t>(QStringView(text).mid(i + 2, 4).toUInt(nullptr, 16))));
        // Continues behind the whole escape, so a decoded character never becomes part of another
        // match: "_x005F_x0041_" yields "_" and then the plain rest "x0041_".
        i += 7;
        from = i;
    }
    out.append(QStringView(text).mid(from));
    return out;
}

}  // namespace tabulon::engine
