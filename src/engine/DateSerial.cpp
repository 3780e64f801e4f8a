/*
 * Converts between calendar dates and serial day numbers by way of Qt's Julian day numbers. Both
 * directions share one epoch per date system and the same correction for the phantom day 60 of the
 * 1900 system, so a change to one must be matched in the other. Dates and times meet as
 * milliseconds, which partsFromSerial splits and the Qt variants build on. Input out of range
 * gives an empty optional or an invalid Qt value.
 */
#include "engine/DateSerial.h"

#include <cmath>

namespace tabulon::engine {

namespace {

// The day before the first serial day, as a Julian day number.
std::int64_t epochJulianDay(DateSystem system) {
    // Both dates are serial 0 of their system, so a Julian day minus this value is the serial
    // before the phantom day is counted: 1900-01-01 gives 1, 1904-01-01 gives 0.
    return system == DateSystem::Date1900 ? QDate(1899, 12, 31).toJulianDay()
                                          : QDate(1904, 1, 1).toJulianDay();
}

// In the 1900 system every day from 1900-03-01 on counts one more for the phantom 1900-02-29.
constexpr std::int64_t kPhantomDay = 60;

// Rounds down where C++ division rounds toward zero: -1 by 12 gives -1, which keeps the month left
// over within 0..11 for negative month indexes too.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

constexpr double kMillisecondsPerDay = 86400000.0;

}  // namespace

std::int64_t lastSerialDay(DateSystem system) {
    const std::int64_t days = QDate(9999, 12, 31).toJulianDay() - epochJulianDay(system);
    return system == DateSystem::Date1900 ? days + 1 : days;
}

// Normalises year and month first and adds the day last, as plain serial steps. Month 14 of 2023
// has the index 24289, which is year 2024 with 1 left over, hence February 2024.
std::optional<double> serialFromDate(int year, int month, int day, DateSystem system) {
    const std::int64_t monthIndex = static_cast<std::int64_t>(year) * 12 + (month - 1);
    const std::int64_t normalizedYear = floorDiv(monthIndex, 12);
    // 1899 is let through because a day may still carry into range: 1899-12-31 is serial 0.
    if (normalizedYear < 1899 || normalizedYear > 9999) return std::nullopt;
    const QDate firstOfMonth(static_cast<int>(normalizedYear),
                             static_cast<int>(monthIndex - normalizedYear * 12) + 1, 1);
    std::int64_t serial = firstOfMonth.toJulianDay() - epochJulianDay(system);
    // The correction belongs to the first of the month, before the day is added. February 1900
    // starts at 32, so its day 29 gives 60; March starts at 60 and is moved to 61.
    if (system == DateSystem::Date1900 && serial >= kPhantomDay) ++serial;
    serial += static_cast<std::int64_t>(day) - 1;
    if (serial < 0 || serial > lastSerialDay(system)) return std::nullopt;
    return static_cast<double>(serial);
}

std::optional<double> serialFromDate(const QDate& date, DateSystem system) {
    if (!date.isValid()) return std::nullopt;
    return serialFromDate(date.year(), date.month(), date.day(), system);
}

std::optional<double> serialFromDateTime(const QDateTime& dateTime, DateSystem system) {
    if (!dateTime.isValid()) return std::nullopt;
    const auto day = serialFromDate(dateTime.date(), system);
    if (!day) return std::nullopt;
    return *day + dateTime.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
}

std::optional<CivilDate> civilFromSerialDay(std::int64_t day, DateSystem system) {
    if (day < 0 || day > lastSerialDay(system)) return std::nullopt;
    CivilDate civil;
    // Weekdays run on from the serial itself, so the 1900 system keeps the weekdays that stored
    // books and formulas have always shown for its first two months.
    const std::int64_t weekdayBase = system == DateSystem::Date1900 ? day - 1 : day + 5;
    // Serial 1 comes out as 1, Sunday. Day 0 of the 1900 system makes the base -1, and adding 7
    // before the second remainder turns that into 6, hence Saturday.
    civil.dayOfWeek = static_cast<int>(((weekdayBase % 7) + 7) % 7) + 1;
    if (system == DateSystem::Date1900 && day == 0) {
        civil.year = 1900, civil.month = 1, civil.day = 0;
        return civil;
    }
    if (system == DateSystem::Date1900 && day == kPhantomDay) {
        civil.year = 1900, civil.month = 2, civil.day = 29;
        return civil;
    }
    // Takes back the step serialFromDate added: 61 becomes 60 days after 1899-12-31, which is
    // 1900-03-01.
    const std::int64_t calendarDay = system == DateSystem::Date1900 && day > kPhantomDay ? day - 1 : day;
    const QDate date = QDate::fromJulianDay(epochJulianDay(system) + calendarDay);
    civil.year = date.year(), civil.month = date.month(), civil.day = date.day();
    return civil;
}

std::optional<DateTimeParts> partsFromSerial(double serial, DateSystem system) {
    if (!std::isfinite(serial) || serial < 0 || serial >= static_cast<double>(lastSerialDay(system) + 1))
        return std::nullopt;
    // Rounds the whole serial before splitting it, so a time just short of midnight carries into
    // the date: 1.999999999 becomes day 2 at 00:00. On the last day that carry can leave the
    // range, which is why `civil` is checked below.
    const auto milliseconds = static_cast<std::int64_t>(std::llround(serial * kMillisecondsPerDay));
    const auto perDay = static_cast<std::int64_t>(kMillisecondsPerDay);
    const auto civil = civilFromSerialDay(milliseconds / perDay, system);
    if (!civil) return std::nullopt;
    DateTimeParts parts;
    parts.date = *civil;
    std::int64_t rest = milliseconds % perDay;
    parts.millisecond = static_cast<int>(rest % 1000), rest /= 1000;
    parts.second = static_cast<int>(rest % 60), rest /= 60;
    parts.minute = static_cast<int>(rest % 60);
    parts.hour = static_cast<int>(rest / 60);
    return parts;
}

QDate dateFromSerial(double serial, DateSystem system) {
    return dateTimeFromSerial(serial, system).date();
}

QDateTime dateTimeFromSerial(double serial, DateSystem system) {
    const auto parts = partsFromSerial(serial, system);
    if (!parts) return {};
    const QDate date(parts->date.year, parts->date.month, parts->date.day);
    if (!date.isValid()) return {};
    return QDateTime(date, QTime(parts->hour, parts->minute, parts->second, parts->millisecond));
}

}  // namespace tabulon::engine
