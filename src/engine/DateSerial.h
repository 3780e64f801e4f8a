#pragma once

#include <QDate>
#include <QDateTime>

#include <cstdint>
#include <optional>

namespace tabulon::engine {

// Dates are serial day numbers with the time of day as the fraction. In the 1900 system day 1 is
// 1900-01-01 and day 60 is the 1900-02-29 that never was, kept because stored books count with it;
// in the 1904 system day 0 is 1904-01-01.
enum class DateSystem : std::uint8_t { Date1900, Date1904 };

// A calendar day as a serial names it; day 0 of the 1900 system is "1900-01-00" and day 60 is
// 1900-02-29, so these parts are not always a valid QDate.
struct CivilDate {
    int year = 0;
    int month = 0;      // 1..12
    int day = 0;        // 0..31
    int dayOfWeek = 0;  // 1 Sunday .. 7 Saturday
};

struct DateTimeParts {
    CivilDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The last day that a serial may name: 9999-12-31.
std::int64_t lastSerialDay(DateSystem system);

// The serial of year-month-day. Months and days outside their range carry over (month 13 is January
// of the next year, day 0 the last day of the month before), so the 1900 system gives 1900-02-29 the
// day 60. Nothing when the day falls before day 0 or after 9999-12-31.
std::optional<double> serialFromDate(int year, int month, int day, DateSystem system);
std::optional<double> serialFromDate(const QDate& date, DateSystem system);
// The serial of the date and time as they read, whatever their time zone.
std::optional<double> serialFromDateTime(const QDateTime& dateTime, DateSystem system);

// The calendar day of a whole serial day; nothing outside day 0 .. lastSerialDay.
std::optional<CivilDate> civilFromSerialDay(std::int64_t day, DateSystem system);
// Date and time of a serial, rounded to the millisecond; nothing for a negative or too large serial.
std::optional<DateTimeParts> partsFromSerial(double serial, DateSystem system);
// The same as Qt values; invalid for a day that has no calendar date (1900-01-00, 1900-02-29).
QDate dateFromSerial(double serial, DateSystem system);
QDateTime dateTimeFromSerial(double serial, DateSystem system);

}  // namespace tabulon::engine
