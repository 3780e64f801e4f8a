/*
 * Builds two fixed sets of separators, names and words, one Russian and one English, and hands
 * them out by reference. Each builder fills a whole FormatLocale and runs once, on the first call
 * of its accessor; later calls return the same object.
 */
#include "engine/FormatLocale.h"

namespace tabulon::engine {

namespace {

FormatLocale makeDisplay() {
    FormatLocale locale;
    locale.decimalSeparator = u',';
    locale.groupSeparator = QChar(0x00A0);
    locale.shortDate = QStringLiteral("dd.MM.yyyy");
    // January comes first, because rendering looks names up by month number minus one.
    locale.monthNames = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                         "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    locale.monthGenitiveNames = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                 "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    locale.monthShortNames = {"янв", "фев", "мар", "апр", "май", "июн",
                              "июл", "авг", "сен", "окт", "ноя", "дек"};
    // Rendering uses dayOfWeek - 1 as the index, so Sunday has to stay first here and in the short
    // names.
    locale.dayNames = {"воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"};
    locale.dayShortNames = {"вс", "пн", "вт", "ср", "чт", "пт", "сб"};
    locale.amText = QStringLiteral("AM");
    locale.pmText = QStringLiteral("PM");
    locale.trueText = QStringLiteral("ИСТИНА");
    locale.falseText = QStringLiteral("ЛОЖЬ");
    return locale;
}

FormatLocale makePoint() {
    FormatLocale locale;
    locale.decimalSeparator = u'.';
    locale.groupSeparator = u',';
    locale.shortDate = QStringLiteral("yyyy-MM-dd");
    locale.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
    // English has a single form, but the array must still be filled, as formats with a day number
    // read from it.
    locale.monthGenitiveNames = locale.monthNames;
    locale.monthShortNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    locale.dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    locale.dayShortNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    locale.amText = QStringLiteral("AM");
    locale.pmText = QStringLiteral("PM");
    locale.trueText = QStringLiteral("TRUE");
    locale.falseText = QStringLiteral("FALSE");
    return locale;
}

}  // namespace

const FormatLocale& FormatLocale::display() {
    // A local static is initialised once even when several threads call at the same time.
    static const FormatLocale locale = makeDisplay();
    return locale;
}

const FormatLocale& FormatLocale::point() {
    static const FormatLocale locale = makePoint();
    return locale;
}

}  // namespace tabulon::engine
