#pragma once

#include "engine/DateSerial.h"
#include "engine/FormatLocale.h"
#include "engine/Value.h"

#include <QString>

#include <memory>
#include <vector>

namespace tabulon::engine {

// What a format makes of a value: the text, the colour its section asks for and the "*x" fill.
struct FormattedText {
    QString text;
    int colour = -1;        // 0-based palette index from [Red], [Color7] and the like; -1 for none
    int fillPosition = -1;  // where the fill character repeats to fill the cell; -1 for none
    QChar fillChar = {};
};

// A number format code, parsed once. A code has up to four sections separated by ";": positive,
// negative, zero and text, each with an optional [condition] and [colour]. The codes of the built-in
// short date formats ("mm-dd-yy" and "m/d/yy h:mm") show the date as the locale writes short dates.
class NumberFormat {
public:
    // The compiled code, or nothing with a message in *error when the code is malformed.
    static std::shared_ptr<const NumberFormat> compile(const QString& code, QString* error = nullptr);
    // The compiled code from a small shared cache, or nothing when the code is malformed.
    static std::shared_ptr<const NumberFormat> find(const QString& code);
    // The same, with a malformed code formatting as General.
    static std::shared_ptr<const NumberFormat> cached(const QString& code);
    static const NumberFormat& general();
    // The codes of the built-in short date and short date with time.
    static const QString& shortDateCode();
    static const QString& shortDateTimeCode();

    NumberFormat(const NumberFormat&) = delete;
    NumberFormat& operator=(const NumberFormat&) = delete;
    ~NumberFormat();

    const QString& code() const { return code_; }
    // True when numbers show as dates or times.
    bool isDateTime() const;
    // True for the text format "@", under which what is typed stays text.
    bool isText() const;

    // General shows a number in at most this many characters, as a cell of the common programs.
    static constexpr int kGeneralWidth = 11;

    // `generalWidth` lets a view that is narrower than kGeneralWidth characters show a General
    // number with fewer digits rather than not at all.
    FormattedText render(const Value& value, const FormatLocale& locale,
                         DateSystem system = DateSystem::Date1900, int generalWidth = kGeneralWidth) const;
    QString format(const Value& value, const FormatLocale& locale,
                   DateSystem system = DateSystem::Date1900) const {
        return render(value, locale, system).text;
    }

    struct Section;

private:
    explicit NumberFormat(QString code);

    const Section* sectionForNumber(double value, bool& showMinus) const;

    QString code_;
    std::vector<Section> sections_;
};

}  // namespace tabulon::engine
