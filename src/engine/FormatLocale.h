#pragma once

#include <QChar>
#include <QString>

#include <array>

namespace tabulon::engine {

// How formatted numbers, dates and logical values read: the display locale is what users see in
// cells, the point locale is for texts that machines read back.
struct FormatLocale {
    QChar decimalSeparator;
    QChar groupSeparator;
    // The short date as a format code; the built-in short date formats show dates this way.
    QString shortDate;
    std::array<QString, 12> monthNames;          // as a month stands alone: "mmmm"
    std::array<QString, 12> monthGenitiveNames;  // "mmmm" in a format that also shows the day
    std::array<QString, 12> monthShortNames;     // "mmm"
    std::array<QString, 7> dayNames;             // "dddd", Sunday first
    std::array<QString, 7> dayShortNames;        // "ddd", Sunday first
    QString amText;
    QString pmText;
    QString trueText;
    QString falseText;

    // Russian: "," decimal, a non-breaking space between digit groups, dd.MM.yyyy.
    static const FormatLocale& display();
    // "." decimal, "," between groups, ISO dates, English names.
    static const FormatLocale& point();
};

}  // namespace tabulon::engine
