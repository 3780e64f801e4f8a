/*
 * Converts between text and values: column letters, flags, numbers, dates, coded messages and
 * Base64. Most functions stand alone and depend only on their arguments. The message functions
 * share one text form, a comma list of CODE=text entries, which addMessage writes and the other
 * two read. The stream versions of the Base64 functions wrap the in-memory ones and add the
 * handling of position and errors.
 */
#include "foundation/SSUtils.h"

#include "engine/NumberFormat.h"
#include "foundation/SSErrors.h"

#include <QBuffer>
#include <QDate>
#include <QFileDevice>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tabulon {

bool IsVisibleSheet(const QString& caption) {
    return !caption.startsWith(u'$');
}

QString SSBoolToStr(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool SSStrToBool(const QString& text) {
    // Anything but empty text and exactly "0" counts as true, "00" and "false" included.
    return !text.isEmpty() && text != u"0";
}

QString getNameByIndex(int columnNumber) {
    QString letters;
    // The letters have no zero digit, hence the n - 1 in both places. 28 gives 27 % 26 = 1, "B",
    // then 27 / 26 = 1, "A": "AB". 26 gives "Z" and stops. Zero or a negative number gives empty
    // text.
    for (int n = columnNumber; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

int getIndexByName(const QString& letters) {
    std::int64_t number = 0;
    for (QChar c : letters) {
        // The inverse of getNameByIndex: "AB" gives 1, then 1 * 26 + 2 = 28. Upper-case Latin
        // letters are expected and not checked for; empty text gives 0.
        number = number * 26 + (static_cast<int>(c.unicode()) - u'A' + 1);
        // Testing after each letter keeps the number within int range, so the next multiplication
        // cannot overflow 64 bits.
        if (std::abs(number) > std::numeric_limits<int>::max())
            throw EConversionError(QStringLiteral("Слишком длинное имя столбца: %1").arg(letters));
    }
    return static_cast<int>(number);
}

const engine::FormatLocale& FormatSettingsWithPoint() {
    static const engine::FormatLocale withPoint = [] {
        engine::FormatLocale locale = engine::FormatLocale::display();
        locale.decimalSeparator = u'.';
        return locale;
    }();
    return withPoint;
}

namespace {

constexpr int kSignificantDigits = 18;
constexpr int kMaxDecimals = 18;

QString withoutTrailingZeros(QString fixed) {
    // Without this test a whole number would lose digits, "100" becoming "1".
    if (!fixed.contains(u'.')) return fixed;
    while (fixed.endsWith(u'0')) fixed.chop(1);
    if (fixed.endsWith(u'.')) fixed.chop(1);
    return fixed;
}

// 18 significant digits of the exact binary value, rounded once; fixed notation below 1e18.
QString doubleAsText(double value) {
    if (value == 0) return QStringLiteral("0");
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    std::array<char, 64> buffer;
    auto written = [&buffer](std::to_chars_result result) {
        return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    };
    // This first pass finds the decimal exponent as it stands after rounding to 18 digits, which a
    // logarithm could miss near a power of ten. For 1234.5 it is 3, so 17 - 3 = 14 decimals are
    // written and the zeros are then cut: "1234.5".
    const QString scientific = written(std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                     std::chars_format::scientific, kSignificantDigits - 1));
    const qsizetype e = scientific.indexOf(u'e');
    const int exponent = scientific.mid(e + 1).toInt();
    if (exponent >= kSignificantDigits)
        return withoutTrailingZeros(scientific.left(e)) + u'E' + QString::number(exponent);
    // Below 0.1 the decimals run out before the significant digits do.
    const int decimals = std::min(kMaxDecimals, kSignificantDigits - 1 - exponent);
    const QString fixed = withoutTrailingZeros(written(std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals)));
    // A tiny negative value such as -1e-19 rounds to nothing at 18 decimals and would leave a bare
    // "-0".
    return fixed == u"-0" ? QStringLiteral("0") : fixed;
}

QString currencyAsText(std::int64_t tenThousandths, QChar decimalSeparator) {
    const bool negative = tenThousandths < 0;
    // Unsigned, so that the smallest amount negates without overflow.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    // 10005 gives "1" and the fraction 5, padded to "0005" so that the result is 1.0005 and not
    // 1.5.
    QString text = QString::number(magnitude / 10000);
    if (const std::uint64_t fraction = magnitude % 10000) {
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0')) digits.chop(1);
        text += decimalSeparator + digits;
    }
    return negative ? u'-' + text : text;
}

}  // namespace

// Writes the fewest digits that read back as the same double, so 0.1 stays "0.1", where
// doubleAsText shows the binary value's further digits.
QString ShortestNumberText(double value) {
    if (value == 0) return QStringLiteral("0");
    const double magnitude = std::abs(value);
    const bool plain = magnitude >= 1e-18 && magnitude < 1e18;
    std::array<char, 128> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data()).toUpper();
}

// The locale matters for Currency only; a Double is written with a point in any case. Empty, Null
// and Error give empty text.
QString getVarDoubleAsString(const TVariant& value, const engine::FormatLocale& locale) {
    switch (value.type()) {
        case TVariant::Type::Double:
            return doubleAsText(value.toDouble());
        case TVariant::Type::Integer:
            return QString::number(value.toInteger());
        case TVariant::Type::Currency:
            return currencyAsText(value.currencyTenThousandths(), locale.decimalSeparator);
        case TVariant::Type::Text:
            return value.text();
        case TVariant::Type::Boolean:
            return value.toBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case TVariant::Type::Empty:
        case TVariant::Type::Null:
        case TVariant::Type::Error:
            break;
    }
    return {};
}

QString DecodeDateValue(const QString& text, const engine::FormatLocale& locale) {
    if (!text.contains(u'-')) return text;
    const TStringList parts = TStringList::FromCommaText(QString(text).replace(u'-', u','));
    if (parts.Count() != 3) return text;
    std::array<int, 3> numbers;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int number = parts.Strings(i).toInt(&ok);
        // Each part is taken as an unsigned 16-bit number.
        numbers[i] = ok ? static_cast<std::uint16_t>(number) : 0;
        // A part that is no number, or that the cast turned into 0, means the text is not taken
        // for a date and is returned unchanged.
        if (numbers[i] == 0) return text;
    }
    const QDate date(numbers[0], numbers[1], numbers[2]);
    // Three non-zero numbers are read as year, month, day and must form a date: "2020-02-30"
    // raises the error instead of being returned.
    if (!date.isValid()) throw EConversionError(QStringLiteral("Недопустимая дата: %1").arg(text));
    // The book's dates run from 1900 to 9999.
    const auto serial =
        date.year() < 1900 ? std::nullopt : engine::serialFromDate(date, engine::DateSystem::Date1900);
    if (!serial)
        throw EConversionError(
            QStringLiteral("Дата %1 вне допустимого диапазона (1900–9999 годы)").arg(text));
    return engine::NumberFormat::cached(engine::NumberFormat::shortDateCode())
        ->format(engine::Value(*serial), locale);
}

void addMessage(QString& messages, int code, const QString& text) {
    TStringList list = TStringList::FromCommaText(messages);
    list.Add(QString::number(code) + u'=' + text);
    messages = list.CommaText();
}

// The entries keep their "code=" prefix, and the code must match as a whole: 1 does not find
// "12=...".
QString getMessages(const QString& messages, int code) {
    const TStringList list = TStringList::FromCommaText(messages);
    const QString name = QString::number(code);
    TStringList found;
    for (qsizetype i = 0; i < list.Count(); ++i)
        if (list.Names(i) == name) found.Add(list.Strings(i));
    return found.CommaText();
}

bool hasMessages(const QString& messages, int code) {
    return !getMessages(messages, code).isEmpty();
}

namespace {

constexpr int kBase64LineLength = 76;

// The value of each alphabet character, -1 for every other ASCII character.
constexpr std::array<std::int8_t, 128> kBase64Digits = [] {
    std::array<std::int8_t, 128> digits{};
    // Zero is the value of "A", so it cannot stand for an unused character.
    digits.fill(-1);
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        digits[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return digits;
}();

int base64Digit(QChar c) {
    return c.unicode() < kBase64Digits.size() ? kBase64Digits[c.unicode()] : -1;
}

}  // namespace

QString EncodeBase64(const QByteArray& data) {
    const QByteArray encoded = data.toBase64();
    QString text;
    text.reserve(encoded.size() + encoded.size() / kBase64LineLength * 2);
    for (qsizetype at = 0; at < encoded.size(); at += kBase64LineLength) {
        const QByteArray line = encoded.mid(at, kBase64LineLength);
        text += QLatin1String(line);
        // The break follows every full line, even the last: 57 bytes give 76 characters and a
        // break, 58 bytes end without one.
        if (line.size() == kBase64LineLength) text += QStringLiteral("\r\n");
    }
    return text;
}

QByteArray DecodeBase64(const QString& text) {
    QByteArray bytes(text.size() * 3 / 4 + 1, Qt::Uninitialized);
    char* out = bytes.data();
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (QChar c : text) {
        const int digit = base64Digit(c);
        // Line breaks, padding and other foreign characters are skipped, so no input makes the
        // decoding fail.
        if (digit < 0) continue;
        // Only the lowest bitCount bits still count; older ones drop off the top. "TW" gives 19 *
        // 64 + 22 = 1238, and 1238 >> 4 = 77 is the first byte, with 4 bits carried over.
        bits = (bits << 6) | static_cast<std::uint32_t>(digit);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            *out++ = static_cast<char>((bits >> bitCount) & 0xFF);
        }
    }
    // Fewer than 8 leftover bits are dropped: "TQ==" gives one byte.
    bytes.truncate(out - bytes.data());
    return bytes;
}

QString EncodeBase64(QIODevice* stream) {
    if (!stream) return {};
    if (!stream->isReadable()) throw ESSError(QStringLiteral("Поток недоступен для чтения"));
    // The whole stream is encoded, whatever its position, which is then put back.
    const qint64 position = stream->pos();
    if (!stream->seek(0)) throw ESSError(QStringLiteral("Поток не позволяет перейти к началу"));
    const QByteArray data = stream->readAll();
    stream->seek(position);
    return EncodeBase64(data);
}

void DecodeBase64(const QString& text, QIODevice* stream) {
    if (!stream) return;
    if (!stream->isWritable()) throw ESSError(QStringLiteral("Поток недоступен для записи"));
    const QByteArray data = DecodeBase64(text);
    if (auto* buffer = qobject_cast<QBuffer*>(stream)) {
        // Replacing the array also discards any longer old content.
        buffer->buffer() = data;
    } else {
        // Whatever the stream held beyond the decoded bytes would otherwise trail them.
        auto* file = qobject_cast<QFileDevice*>(stream);
        if (!stream->seek(0) || stream->write(data) != data.size() || (file && !file->resize(data.size())))
            throw ESSError(QStringLiteral("Не удалось записать данные в поток"));
    }
    // Leaves the stream at its start, ready for reading.
    stream->seek(0);
}

}  // namespace tabulon
