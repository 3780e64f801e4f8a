#include "engine/BuiltinFunctions.h"

#include <QDate>

#include <cmath>

namespace tabulon::engine::builtin {

namespace {

// Serial day numbers as the common spreadsheet programs count them: 1 is 1900-01-01, and 60 is
// the 29 February 1900 those programs keep for compatibility, so later dates count from
// 1899-12-30.
const QDate kEpoch(1899, 12, 30);

double serialOf(const QDate& date) {
    const qint64 days = kEpoch.daysTo(date);
    return static_cast<double>(days < 61 ? days - 1 : days);
}

// The date of a serial number, with the day of the month that serial 60 stands for.
struct DateParts {
    int year, month, day;
};
bool partsOf(double serial, DateParts& parts) {
    if (serial < 0 || serial > 2958465) return false;
    const qint64 days = static_cast<qint64>(std::floor(serial));
    if (days == 0) return parts = {1900, 1, 0}, true;
    if (days == 60) return parts = {1900, 2, 29}, true;
    const QDate d = kEpoch.addDays(days < 60 ? days + 1 : days);
    parts = {d.year(), d.month(), d.day()};
    return true;
}

void date(FunctionCall& call) {
    const double day = std::trunc(call.takeNumber());
    const double month = std::trunc(call.takeNumber());
    double year = std::trunc(call.takeNumber());
    if (call.failed()) return;
    if (year >= 0 && year < 1900) year += 1900;
    if (!call.check(year >= 1900 && year <= 9999 && std::abs(month) < 120000 && std::abs(day) < 3e6,
                    ErrorCode::Num))
        return;
    // Months and days beyond their range carry over, as in DATE(2024;14;1) = 2025-02-01.
    const QDate first = QDate(static_cast<int>(year), 1, 1).addMonths(static_cast<int>(month) - 1);
    const double serial = serialOf(first) + day - 1;
    if (call.check(serial >= 0 && serial <= 2958465, ErrorCode::Num)) call.setNumber(serial);
}

template <int DateParts::*Part>
void part(FunctionCall& call) {
    const double serial = call.takeNumber();
    DateParts parts{};
    if (!call.failed() && call.check(partsOf(serial, parts), ErrorCode::Num)) call.setNumber(parts.*Part);
}

void today(FunctionCall& call) {
    call.setNumber(serialOf(QDate::currentDate()));
}

constexpr Entry kDate[] = {
    {"DATE", ArgumentCount::exactly(3), date},
    {"YEAR", ArgumentCount::exactly(1), part<&DateParts::year>},
    {"MONTH", ArgumentCount::exactly(1), part<&DateParts::month>},
    {"DAY", ArgumentCount::exactly(1), part<&DateParts::day>},
    {"TODAY", ArgumentCount::none(), today, true},
};

}  // namespace

void registerDate(FunctionRegistry& registry) {
    registerTable(registry, 400, kDate);
}

}  // namespace tabulon::engine::builtin
