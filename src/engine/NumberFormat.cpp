/*
 * Compiles number format codes into sections and renders cell values with them. compile parses a
 * code, and find keeps the outcome in a shared cache, from which cached serves callers that always
 * need a format. render treats each value type apart; for numbers, sectionForNumber picks the
 * section and decides whether a minus sign is still to be written.
 */
#include "engine/NumberFormat.h"

#include "engine/FormatCodeParser.h"
#include "engine/FormatSection.h"

#include <QHash>
#include <QMutex>

#include <cmath>

namespace tabulon::engine {

namespace {
// Index of the fourth section, which is for texts only; numbers choose among the first three.
constexpr std::size_t kTextSection = 3;
constexpr qsizetype kCacheLimit = 512;
}  // namespace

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
    // Only the time part of a short date code is parsed; the date itself is put in front as a
    // locale token below.
    const QString parsed = code == shortDateCode()       ? QString()
                           : code == shortDateTimeCode() ? QStringLiteral(" h:mm")
                           : code.isEmpty()              ? QStringLiteral("General")
                                                         : code;
    QString reason;
    if (!parseFormatCode(parsed, format->sections_, reason)) {
        if (error) *error = QStringLiteral("Неверный формат числа «%1»: %2.").arg(code, reason);
        return nullptr;
    }
    if (localeDate) {
        Section& first = format->sections_.front();
        first.kind = Section::Kind::Date;
        first.tokens.insert(first.tokens.begin(),
                            Section::Token{Section::TokenKind::LocaleShortDate, QChar(), 0, {}});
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

// A malformed code falls back to General, so the result is never null; find is the one that tells
// the difference.
std::shared_ptr<const NumberFormat> NumberFormat::cached(const QString& code) {
    auto format = find(code);
    return format ? format : generalFormat();
}

std::shared_ptr<const NumberFormat> NumberFormat::find(const QString& code) {
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const NumberFormat>> cache;  // null for a malformed code
    // Held during compile as well, so compile must not call find or cached: the mutex is not
    // recursive.
    QMutexLocker lock(&mutex);
    if (const auto found = cache.constFind(code); found != cache.constEnd()) return *found;
    auto format = compile(code);
    // Codes come from a book's styles, so a handful are in use; a full cache means codes churn.
    if (cache.size() >= kCacheLimit) cache.clear();
    cache.insert(code, format);
    return format;
}

// The first section alone decides, whatever kinds the later ones have.
bool NumberFormat::isDateTime() const {
    return sections_.front().kind == Section::Kind::Date;
}

bool NumberFormat::isText() const {
    return sections_.front().kind == Section::Kind::Text;
}

const NumberFormat::Section* NumberFormat::sectionForNumber(double value, bool& showMinus) const {
    const std::size_t count = std::min(sections_.size(), kTextSection);
    const Section& first = sections_[0];
    const Section* second = count > 1 ? &sections_[1] : nullptr;
    showMinus = true;
    // Without conditions the sign picks the section. With two sections -5 goes to the second
    // without an automatic minus, as that section writes its own sign; 0 goes to the third if
    // there is one, else to the first.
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
    // A lone section whose condition fails leaves nothing to show the value with, and render then
    // gives the unshowable text.
    if (!second) return nullptr;
    // An unconditional second section takes all the rest when it is the last. With three sections
    // it takes only negatives, so after a first section [>100] the value 50 goes to the third and
    // -5 to the second.
    if (second->hasCondition ? second->matches(value) : (count == 2 || value < 0)) {
        showMinus = second->hasCondition && !second->isForNegatives();
        return second;
    }
    return count == 3 ? &sections_[2] : nullptr;
}

FormattedText NumberFormat::render(const Value& value, const FormatLocale& locale, DateSystem system,
                                   int generalWidth) const {
    switch (value.type()) {
        case Value::Type::Empty:
            return {};
        case Value::Type::Boolean:
            return {value.boolean() ? locale.trueText : locale.falseText};
        case Value::Type::Error:
            return {errorText(value.error())};
        case Value::Type::Text: {
            // A fourth section wins; otherwise the first section of text kind is used, and without
            // one the text appears unchanged.
            const Section* textSection = sections_.size() == kTextSection + 1 ? &sections_.back() : nullptr;
            for (const Section& s : sections_)
                if (!textSection && s.kind == Section::Kind::Text) textSection = &s;
            return textSection ? textSection->renderText(value.text()) : FormattedText{value.text()};
        }
        case Value::Type::Number:
            break;
    }
    const double number = value.number();
    // Infinities and NaN have no digits to format, so they show as #NUM! before any section is
    // chosen.
    if (!std::isfinite(number)) return {errorText(ErrorCode::Num)};
    bool showMinus = false;
    const Section* section = sectionForNumber(number, showMinus);
    if (!section) return Section::unshowable();
    return section->renderNumber(number, showMinus && number < 0, locale, system, std::max(generalWidth, 1));
}

}  // namespace tabulon::engine
