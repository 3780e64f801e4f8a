/*
 * Implements the worksheet functions for times, month steps, weeks, working days and day counts,
 * and adds them to the registry from one table. Handlers take their arguments from last to first,
 * so an optional one is read before the required ones; networkDays and workDay index them instead.
 * A failed check leaves its error in the call and the handler returns without a result. Dates
 * travel as serial days in doubles, become civil dates where calendar rules apply and are turned
 * back for the answer. The year fraction and coupon helpers have external linkage and work without
 * a FunctionCall.
 */
#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"
#include "engine/DateSerial.h"
#include "engine/Evaluator.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>

namespace tabulon::engine::builtin {

// Times of day, month arithmetic, weeks, working days and day counts between dates.
namespace {

constexpr DateSystem kSystem = DateSystem::Date1900;

// The civil date of a serial day, or nothing (the call then holds #NUM!).
std::optional<CivilDate> civil(FunctionCall& call, double serial) {
    // The range is tested before the cast, because converting a double that does not fit the
    // integer type is undefined. A NaN fails the comparisons too and ends as #NUM!.
    const auto c = serial >= 0 && serial < 2958466
                       ? civilFromSerialDay(static_cast<std::int64_t>(serial), kSystem)
                       : std::nullopt;
    call.check(c.has_value(), ErrorCode::Num);
    return c;
}

bool isLeap(int year) {
    return QDate::isLeapYear(year);
}
int daysInMonth(int year, int month) {
    if (month == 2) return isLeap(year) ? 29 : 28;
    return QDate(year, month, 1).daysInMonth();
}

// A day of the week 0 (Sunday) .. 6 (Saturday) of a serial day: day 1 of the 1900 system was a Sunday.
int weekdayOf(double serial) {
    // Adding 6 puts serial 1 on 0: (1 + 6) mod 7 = 0, a Sunday, and serial 7 gives 13 mod 7 = 6, a
    // Saturday. The result is used as an index into the weekend arrays.
    return static_cast<int>(std::fmod(std::floor(serial) + 6, 7));
}

// Reads an optional argument, where index is its zero-based position. It has to be called while
// that argument is still the last one left, before the required ones are taken; remaining() <=
// index then means it was not given.
double optionalNumber(FunctionCall& call, int index, double fallback) {
    if (call.remaining() <= index) return fallback;
    if (call.arguments()[static_cast<std::size_t>(index)].isMissing()) {
        // An argument left blank between separators still occupies its place. Without the skip the
        // next takeNumber would read it instead of the argument before it.
        call.skip();
        return fallback;
    }
    return call.takeNumber();
}

void time(FunctionCall& call) {
    const double s = std::trunc(call.takeNumber());
    const double m = std::trunc(call.takeNumber());
    const double h = std::trunc(call.takeNumber());
    if (call.failed()) return;
    // Single parts may be negative as long as the sum is not: 1 hour and -30 minutes give 1800
    // seconds. Whole days are dropped below, so 25 hours are 90000 seconds, which leave 3600, or
    // 1/24 of a day.
    const double total = h * 3600 + m * 60 + s;
    if (!call.check(total >= 0 && h < 32768 && m < 32768 && s < 32768, ErrorCode::Num)) return;
    call.setNumber(std::fmod(total, 86400) / 86400);
}

void timeValue(FunctionCall& call) {
    const QString text = call.takeText();
    if (call.failed()) return;
    const auto serial = convert::dateTimeText(text);
    // Only the fraction is kept, so a date written along with the time has no effect on the
    // result.
    if (call.check(serial.has_value(), ErrorCode::Value)) call.setNumber(*serial - std::floor(*serial));
}

void dateValue(FunctionCall& call) {
    const QString text = call.takeText();
    if (call.failed()) return;
    const auto serial = convert::dateTimeText(text);
    // Serials below 1 are refused, so a bare time fraction is #VALUE! here. A time that follows a
    // date is cut off by the floor.
    if (call.check(serial.has_value() && *serial >= 1, ErrorCode::Value)) call.setNumber(std::floor(*serial));
}

// HOUR, MINUTE and SECOND of the time of day, rounded to the second.
template <int Part>
void timePart(FunctionCall& call) {
    const double serial = call.takeNumber();
    if (call.failed() || !call.check(serial >= 0, ErrorCode::Num)) return;
    // Rounding comes before the split into parts, so that the three functions agree and a second
    // never shows as 60. The outer fmod wraps a time that rounds up to midnight: 0.999999 is
    // 86399.91 seconds, rounds to 86400 and becomes 0:00:00.
    const double seconds = std::fmod(std::round((serial - std::floor(serial)) * 86400), 86400);
    const double parts[] = {std::floor(seconds / 3600), std::fmod(std::floor(seconds / 60), 60),
                            std::fmod(seconds, 60)};
    call.setNumber(parts[Part]);
}

// EDATE and EOMONTH: the same day (or the last one) of a month some months away.
template <bool EndOfMonth>
void monthsAway(FunctionCall& call) {
    const double months = std::trunc(call.takeNumber());
    const double start = call.takeNumber();
    if (call.failed()) return;
    const auto c = civil(call, start);
    if (!c) return;
    // Months are counted through from year 0, so that a step over a year's end needs no special
    // case. January 2023 minus one month is 24276 - 1 = 24275; the floor of 24275 / 12 is 2022 and
    // the rest, 11, is December.
    const double index = c->year * 12.0 + (c->month - 1) + months;
    const int year = static_cast<int>(std::floor(index / 12));
    const int month = static_cast<int>(index - year * 12.0) + 1;
    if (!call.check(year >= 1900 && year <= 9999, ErrorCode::Num)) return;
    // The day is cut to the length of the target month: January 31, 2023 plus one month gives
    // February 28. The lower bound of 1 covers a civil date whose day is 0.
    const int day =
        EndOfMonth ? daysInMonth(year, month) : std::min(std::max(c->day, 1), daysInMonth(year, month));
    const auto serial = serialFromDate(year, month, day, kSystem);
    if (call.check(serial.has_value() && *serial >= 0, ErrorCode::Num)) call.setNumber(*serial);
}

// The first day of the week (0 Sunday .. 6 Saturday) of a WEEKDAY or WEEKNUM type, or -1.
void weekday(FunctionCall& call) {
    const double type = std::trunc(optionalNumber(call, 1, 1));
    const double serial = call.takeNumber();
    if (call.failed() || !call.check(serial >= 0, ErrorCode::Num)) return;
    // Below, (d + 6) % 7 turns the Sunday-based day into a Monday-based one: Monday 1 becomes 0
    // and Sunday 0 becomes 6. A type that matches no branch leaves -1 and ends as #NUM!.
    const int d = weekdayOf(serial);
    int result = -1;
    if (type == 1 || type == 17)
        result = d + 1;
    else if (type == 2 || type == 11)
        result = (d + 6) % 7 + 1;
    else if (type == 3)
        result = (d + 6) % 7;
    else if (type >= 12 && type <= 16)
        result = (d - static_cast<int>(type - 10) + 7) % 7 + 1;  // 12: Tuesday is 1
    if (call.check(result >= 0, ErrorCode::Num)) call.setNumber(result);
}

// The ISO week of a serial day: the week (Monday to Sunday) of its Thursday, counted in that
// Thursday's year. Serial weekdays are used, since 1900 had a February 29 for stored books.
int isoWeek(double serial) {
    const double day = std::floor(serial);
    // Going back by the Monday-based weekday reaches Monday, and 3 more days reach Thursday. For
    // Sunday, January 1, 2023 (44927) this is 44927 - 6 + 3 = 44924, in December 2022. Counted
    // from January 1, 2022 (44562), that is 362 days, so the week is 51 + 1 = 52.
    const double thursday = day - (weekdayOf(day) + 6) % 7 + 3;
    // In the first days of 1900 the Thursday can fall before serial 1. The lower bound keeps the
    // lookup in 1900, while the week is still counted from the real Thursday.
    const auto c = civilFromSerialDay(static_cast<std::int64_t>(std::max(thursday, 1.0)), kSystem);
    const double january1 = *serialFromDate(c ? c->year : 1900, 1, 1, kSystem);
    return static_cast<int>(std::floor((thursday - january1) / 7)) + 1;
}

void weekNum(FunctionCall& call) {
    const double type = std::trunc(optionalNumber(call, 1, 1));
    const double serial = call.takeNumber();
    if (call.failed()) return;
    const auto c = civil(call, serial);
    if (!c) return;
    // Type 21 is the ISO week, which may belong to the neighbouring year, so it can't go through
    // the count from January 1 below.
    if (type == 21) return call.setNumber(isoWeek(serial));
    int first = -1;  // the weekday a week starts with
    if (type == 1 || type == 17)
        first = 0;
    else if (type == 2 || type == 11)
        first = 1;
    else if (type >= 12 && type <= 16)
        first = static_cast<int>(type) - 10;
    if (!call.check(first >= 0, ErrorCode::Num)) return;
    const double january1 = *serialFromDate(c->year, 1, 1, kSystem);
    // The offset is the number of days of January 1's week that lie before January 1. In 2024
    // January 1 is a Monday: with weeks from Sunday the offset is 1 and January 7 gets (6 + 1) / 7
    // + 1 = week 2; with weeks from Monday the offset is 0 and it stays in week 1.
    const int offset = (weekdayOf(january1) - first + 7) % 7;
    call.setNumber(std::floor((std::floor(serial) - january1 + offset) / 7) + 1);
}

void isoWeekNum(FunctionCall& call) {
    const double serial = call.takeNumber();
    if (call.failed()) return;
    if (civil(call, serial)) call.setNumber(isoWeek(serial));
}

// Which weekdays (0 Sunday .. 6 Saturday) are weekend days, from the weekend argument of the
// .INTL functions: a number (1 Saturday and Sunday .. 7; 11 Sunday only .. 17) or seven 0/1 from
// Monday on. False for anything else.
bool weekendOf(Value v, std::array<bool, 7>& weekend) {
    weekend.fill(false);
    if (v.isEmpty()) v = Value(1.0);
    if (v.isText()) {
        const QString& t = v.text();
        if (t.size() != 7) return false;
        for (int i = 0; i < 7; ++i) {
            if (t[i] != u'0' && t[i] != u'1') return false;
            // The text starts with Monday but the array with Sunday, hence the shift by one: in
            // "0000011" position 5 sets index 6 (Saturday) and position 6 sets index 0 (Sunday).
            weekend[(i + 1) % 7] = t[i] == u'1';
        }
        return true;
    }
    if (!v.isNumber()) return false;
    const int n = static_cast<int>(v.number());
    if (n >= 1 && n <= 7) {
        // 1: Saturday and Sunday, 2: Sunday and Monday, ...
        weekend[(n + 5) % 7] = weekend[(n + 6) % 7] = true;
        return true;
    }
    if (n >= 11 && n <= 17) {
        weekend[n - 11] = true;  // 11 Sunday .. 17 Saturday
        return true;
    }
    return false;
}

// The holidays argument: day numbers of a range, a value or nothing.
bool holidaysOf(FunctionCall& call, const Operand& o, std::set<double>& days) {
    bool ok = true;
    auto add = [&](int, int, const Value& v) {
        if (v.isEmpty()) return true;
        if (v.isError()) return ok = call.check(false, v.error());
        bool isNumber = true;
        const double d = convert::toNumber(v, isNumber);
        if (!isNumber || d < 0) return ok = call.check(false, ErrorCode::Value);
        days.insert(std::floor(d));
        return true;
    };
    call.forEachValue(o, add);
    return ok;
}

// The weekend and the holidays of the working-day functions: the .INTL forms take the weekend as
// their third argument, every form takes the holidays last. Answers false when the call failed.
bool calendarOf(FunctionCall& call, bool intl, std::array<bool, 7>& weekend, std::set<double>& holidays) {
    const std::span<const Operand> args = call.arguments();
    const std::size_t holidaysAt = intl ? 3 : 2;
    // The holidays are examined before the weekend, so when both are bad the call ends with the
    // holidays' error.
    if (args.size() > holidaysAt && !args[holidaysAt].isMissing() &&
        !holidaysOf(call, args[holidaysAt], holidays))
        return false;
    // The plain forms use code 1, Saturday and Sunday. weekendOf reads an empty value the same
    // way.
    const Value weekendValue = intl && args.size() > 2 ? call.valueOf(args[2]) : Value(1.0);
    if (weekendValue.isError()) {
        call.setError(weekendValue.error());
        return false;
    }
    return call.check(weekendOf(weekendValue, weekend), ErrorCode::Value);
}

// NETWORKDAYS and NETWORKDAYS.INTL: the working days from start to end, both counted.
template <bool Intl>
void networkDays(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    std::array<bool, 7> weekend{};
    std::set<double> holidays;
    if (!calendarOf(call, Intl, weekend, holidays)) return;
    bool ok1 = true, ok2 = true;
    const Value a = call.valueOf(args[0]), b = call.valueOf(args[1]);
    if (a.isError()) return call.setError(a.error());
    if (b.isError()) return call.setError(b.error());
    double start = std::floor(convert::toNumber(a, ok1)), end = std::floor(convert::toNumber(b, ok2));
    if (!call.check(ok1 && ok2, ErrorCode::Value)) return;
    // Reversed dates give the same count with a minus sign. The swap lets the counting below
    // assume start <= end.
    const double sign = start <= end ? 1 : -1;
    if (start > end) std::swap(start, end);
    int workdaysPerWeek = 0;
    for (bool w : weekend) workdaysPerWeek += !w;
    // Any seven days in a row hold the same number of working days, so only the remainder is
    // walked day by day. From Monday, January 1 to Wednesday, January 10, 2024 there are 10 days:
    // one week gives 5, the last three days 3, in total 8.
    const double weeks = std::floor((end - start + 1) / 7);
    double count = weeks * workdaysPerWeek;
    for (double d = start + weeks * 7; d <= end; ++d) count += !weekend[weekdayOf(d)];
    // A holiday on a weekend day was never counted, so it must not be taken off again.
    for (double h : holidays)
        if (h >= start && h <= end && !weekend[weekdayOf(h)]) --count;
    call.setNumber(sign * count);
}

// WORKDAY and WORKDAY.INTL: the working day that many working days away.
template <bool Intl>
void workDay(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    std::array<bool, 7> weekend{};
    std::set<double> holidays;
    // A week without a working day has no day to reach.
    if (!calendarOf(call, Intl, weekend, holidays) ||
        !call.check(std::find(weekend.begin(), weekend.end(), false) != weekend.end(), ErrorCode::Value))
        return;
    bool ok1 = true, ok2 = true;
    const Value a = call.valueOf(args[0]), b = call.valueOf(args[1]);
    if (a.isError()) return call.setError(a.error());
    if (b.isError()) return call.setError(b.error());
    double day = std::floor(convert::toNumber(a, ok1));
    // The count has to be whole, since the loop below stops only when it reaches exactly 0.
    double days = std::trunc(convert::toNumber(b, ok2));
    if (!call.check(ok1 && ok2, ErrorCode::Value) ||
        !call.check(day >= 0 && std::abs(days) < 1e7, ErrorCode::Num))
        return;
    const double step = days >= 0 ? 1 : -1;
    // The start day itself is not counted, and a count of 0 returns it even when it is a weekend
    // day or a holiday. Each working day brings the count one nearer to 0 from either side: from a
    // Friday, 1 day passes over Saturday and Sunday and ends on Monday.
    while (days != 0) {
        day += step;
        if (!weekend[weekdayOf(day)] && !holidays.contains(day)) days -= step;
    }
    if (call.check(day >= 0 && day < 2958466, ErrorCode::Num)) call.setNumber(day);
}

void dateDif(FunctionCall& call) {
    const QString unit = call.takeText().toUpper();
    const double end = std::floor(call.takeNumber());
    const double start = std::floor(call.takeNumber());
    if (call.failed() || !call.check(start <= end, ErrorCode::Num)) return;
    const auto a = civil(call, start), b = civil(call, end);
    if (!a || !b) return;
    // Complete months: the last one counts only once the start's day of the month is reached. From
    // January 15, 2023 to March 10, 2024 there are 14 calendar months, less one is 13, so "Y"
    // gives 1 and "YM" gives 1. The earlier check of start <= end keeps this from being negative.
    int months = (b->year - a->year) * 12 + (b->month - a->month);
    if (b->day < a->day) --months;
    if (unit == u"D") return call.setNumber(end - start);
    if (unit == u"M") return call.setNumber(months);
    if (unit == u"Y") return call.setNumber(std::floor(months / 12.0));
    if (unit == u"YM") return call.setNumber(months % 12);
    if (unit == u"MD") {
        // Days past the last whole month: the start day in the month before the end's.
        int y = b->year, m = b->month - 1;
        if (m == 0) m = 12, --y;
        const double from = b->day >= a->day ? *serialFromDate(b->year, b->month, a->day, kSystem)
                                             : *serialFromDate(y, m, a->day, kSystem);
        return call.setNumber(end - from);
    }
    if (unit == u"YD") {
        int y = b->year;
        if (b->month < a->month || (b->month == a->month && b->day < a->day)) --y;
        auto anniversary = serialFromDate(y, a->month, a->day, kSystem);
        return call.setNumber(end - *anniversary);
    }
    call.setError(ErrorCode::Num);
}

// The end date is the first argument, so it is taken last. The result is negative when the end
// comes before the start.
void days(FunctionCall& call) {
    const double start = call.takeNumber();
    const double end = call.takeNumber();
    if (!call.failed()) call.setNumber(std::floor(end) - std::floor(start));
}

bool isLastOfFebruary(const CivilDate& c) {
    return c.month == 2 && c.day == daysInMonth(c.year, 2);
}
bool isLastOfMonth(const CivilDate& c) {
    return c.day == daysInMonth(c.year, c.month);
}

// Counts days as if each month had 30. The dates are copies, adjusted before the subtraction. From
// January 15 to January 31 the European rule gives 15, while the other one moves the end to
// February 1 and gives 30 + 1 - 15 = 16.
double days360(CivilDate a, CivilDate b, bool european) {
    if (european) {
        a.day = std::min(a.day, 30);
        b.day = std::min(b.day, 30);
    } else {
        // The start is adjusted first because the rule for the end reads it: an end on the 31st
        // becomes 30 after a start moved to 30, but the first of the next month after an earlier
        // start. December 31 carries into the next year.
        if (isLastOfMonth(a)) a.day = 30;
        if (b.day == 31) b.day = a.day < 30 ? 31 : 30;
        if (b.day == 31) {
            b.day = 1;
            if (++b.month > 12) b.month = 1, ++b.year;
        }
    }
    return (b.year - a.year) * 360.0 + (b.month - a.month) * 30.0 + (b.day - a.day);
}

void days360Function(FunctionCall& call) {
    bool european = false;
    if (call.remaining() > 2) european = call.takeBoolean();
    const double end = std::floor(call.takeNumber());
    const double start = std::floor(call.takeNumber());
    if (call.failed()) return;
    const auto a = civil(call, start), b = civil(call, end);
    if (a && b) call.setNumber(days360(*a, *b, european));
}

}  // namespace

// The fraction doesn't depend on the order of the dates, as they are swapped when reversed. An
// unknown basis or a date out of range gives nothing.
std::optional<double> yearFraction(double start, double end, int basis) {
    start = std::floor(start);
    end = std::floor(end);
    if (basis < 0 || basis > 4 || start < 0 || end < 0) return std::nullopt;
    if (start > end) std::swap(start, end);
    const auto a = civilFromSerialDay(static_cast<std::int64_t>(start), kSystem);
    const auto b = civilFromSerialDay(static_cast<std::int64_t>(end), kSystem);
    if (!a || !b || end >= 2958466) return std::nullopt;
    const double actual = end - start;
    switch (basis) {
        // These rules differ from days360 and can't be replaced by it. From February 28, 2023 to
        // February 29, 2024 both ends become 30 and the fraction is exactly 1, whereas days360
        // leaves the end at 29 and counts 359.
        case 0: {
            CivilDate x = *a, y = *b;
            if (x.day == 31 && y.day == 31) {
                x.day = y.day = 30;
            } else if (x.day == 31) {
                x.day = 30;
            } else if (x.day == 30 && y.day == 31) {
                y.day = 30;
            } else if (isLastOfFebruary(x) && isLastOfFebruary(y)) {
                x.day = y.day = 30;
            } else if (isLastOfFebruary(x)) {
                x.day = 30;
            }
            return ((y.year - x.year) * 360.0 + (y.month - x.month) * 30.0 + (y.day - x.day)) / 360;
        }
        case 1: {
            // True when the end is no later than the start's anniversary. Such a period is divided
            // by one year's length, a longer one by an average.
            const bool withinAYear =
                a->year == b->year || (b->year == a->year + 1 &&
                                       (a->month > b->month || (a->month == b->month && a->day >= b->day)));
            if (withinAYear) {
                bool leap = false;
                if (a->year == b->year) {
                    leap = isLeap(a->year);
                } else {
                    // A February 29 inside the period makes it a leap year's length.
                    leap = (isLeap(a->year) && (a->month < 3)) ||
                           (isLeap(b->year) && (b->month > 2 || isLastOfFebruary(*b)));
                }
                return actual / (leap ? 366 : 365);
            }
            // The divisor is the average length of all calendar years touched, both ends included.
            // From January 1, 2020 to July 1, 2022 there are 912 days; three years hold 1096 days,
            // on average 365.33, which gives about 2.496.
            const double years = b->year - a->year + 1;
            const double span =
                *serialFromDate(b->year + 1, 1, 1, kSystem) - *serialFromDate(a->year, 1, 1, kSystem);
            return actual / (span / years);
        }
        case 2:
            return actual / 360;
        case 3:
            return actual / 365;
        default:
            return days360(*a, *b, true) / 360;
    }
}

// The coupon date k periods from the anchor, where k may be negative. The frequency must divide
// 12, so that a period is a whole number of months.
std::optional<double> couponDate(double anchor, int frequency, int k) {
    const auto a = civilFromSerialDay(static_cast<std::int64_t>(std::max(std::floor(anchor), 0.0)), kSystem);
    if (!a || frequency <= 0 || 12 % frequency != 0) return std::nullopt;
    const long long index = a->year * 12LL + (a->month - 1) + static_cast<long long>(k) * (12 / frequency);
    const int year = static_cast<int>(index / 12), month = static_cast<int>(index % 12) + 1;
    if (index < 0 || year < 1900 || year > 9999) return std::nullopt;
    // Each date is worked out from the anchor, never from its neighbour, so a short month doesn't
    // wear the day down. With two coupons a year, August 31, 2023 leads to February 29, 2024 and
    // then to August 31 again.
    const int day = isLastOfMonth(*a) ? daysInMonth(year, month) : std::min(a->day, daysInMonth(year, month));
    return serialFromDate(year, month, day, kSystem);
}

// Bases 0 and 4 count 30-day months, the others real days. A date that can't be converted makes
// the 30-day count 0.
double basisDays(double from, double to, int basis) {
    if (basis != 0 && basis != 4) return std::floor(to) - std::floor(from);
    const auto a = civilFromSerialDay(static_cast<std::int64_t>(from), kSystem);
    const auto b = civilFromSerialDay(static_cast<std::int64_t>(to), kSystem);
    return a && b ? days360(*a, *b, basis == 4) : 0;
}

std::optional<double> couponPeriods(double start, double end, double anchor, int frequency, int basis) {
    start = std::floor(start);
    end = std::floor(end);
    if (!couponDate(anchor, frequency, 0) || basis < 0 || basis > 4 || start > end) return std::nullopt;
    int k = 0;
    // When the anchor lies after start, k steps back to the period that holds start. If the dates
    // run out first, the loop ends and the next one finds no date and returns nothing.
    for (auto c = couponDate(anchor, frequency, k); c && *c > start; c = couponDate(anchor, frequency, --k))
        if (k < -120000) return std::nullopt;
    double total = 0;
    // Adds up the periods, with the cut ones as fractions. With an anchor on July 1, 2024, two
    // coupons a year and basis 1, April 1, 2024 to January 1, 2025 is 91 / 182 = 0.5 for the first
    // period and 1 for the second, so 1.5.
    for (;; ++k) {
        const auto from = couponDate(anchor, frequency, k), to = couponDate(anchor, frequency, k + 1);
        if (!from || !to) return std::nullopt;
        if (*from >= end) break;
        const double length = basis == 1 ? *to - *from : basis == 3 ? 365.0 / frequency : 360.0 / frequency;
        // A whole period counts one, whatever its days by the basis (30/360 gives 179 to some).
        total += *from >= start && *to <= end
                     ? 1
                     : basisDays(std::max(*from, start), std::min(*to, end), basis) / length;
    }
    return total;
}

namespace {

// YEARFRAC(start; end; basis): the fraction of a year between two dates by the day count basis:
// 0 US 30/360, 1 actual/actual, 2 actual/360, 3 actual/365, 4 European 30/360.
void yearFrac(FunctionCall& call) {
    const double basis = std::trunc(optionalNumber(call, 2, 0));
    const double end = call.takeNumber();
    const double start = call.takeNumber();
    if (call.failed()) return;
    // The clamp makes the cast to int well defined, and its limits lie outside 0 to 4, so a basis
    // out of range is still refused.
    const auto fraction = yearFraction(start, end, static_cast<int>(std::clamp(basis, -1.0, 5.0)));
    if (call.check(fraction.has_value(), ErrorCode::Num)) call.setNumber(*fraction);
}

constexpr ArgumentCount kOne = ArgumentCount::exactly(1);
// The argument counts are part of what the handlers rely on: networkDays and workDay read args[0]
// and args[1] without looking at the size.
constexpr Entry kTime[] = {
    {"TIME", ArgumentCount::exactly(3), time},
    {"TIMEVALUE", kOne, timeValue},
    {"DATEVALUE", kOne, dateValue},
    {"HOUR", kOne, timePart<0>},
    {"MINUTE", kOne, timePart<1>},
    {"SECOND", kOne, timePart<2>},
    {"EDATE", ArgumentCount::exactly(2), monthsAway<false>},
    {"EOMONTH", ArgumentCount::exactly(2), monthsAway<true>},
    {"WEEKDAY", ArgumentCount::between(1, 2), weekday},
    {"WEEKNUM", ArgumentCount::between(1, 2), weekNum},
    {"ISOWEEKNUM", kOne, isoWeekNum, false, true},
    {"NETWORKDAYS", ArgumentCount::between(2, 3), networkDays<false>},
    {"NETWORKDAYS.INTL", ArgumentCount::between(2, 4), networkDays<true>},
    {"WORKDAY", ArgumentCount::between(2, 3), workDay<false>},
    {"WORKDAY.INTL", ArgumentCount::between(2, 4), workDay<true>},
    {"DATEDIF", ArgumentCount::exactly(3), dateDif},
    {"DAYS", ArgumentCount::exactly(2), days, false, true},
    {"DAYS360", ArgumentCount::between(2, 3), days360Function},
    {"YEARFRAC", ArgumentCount::between(2, 3), yearFrac},
};

}  // namespace

void registerTime(FunctionRegistry& registry) {
    registerTable(registry, 600, kTime);
}

}  // namespace tabulon::engine::builtin
