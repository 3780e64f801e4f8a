#include "engine/BuiltinFunctions.h"
#include "engine/DateSerial.h"
#include "engine/NumberFormat.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace tabulon::engine::builtin {

namespace {

constexpr DateSystem kSystem = DateSystem::Date1900;

void date(FunctionCall& call) {
    const double day = std::trunc(call.takeNumber());
    const double month = std::trunc(call.takeNumber());
    double year = std::trunc(call.takeNumber());
    if (call.failed()) return;
    // Two-digit and other years below 1900 count from 1900, as in the common programs.
    if (year >= 0 && year < 1900) year += 1900;
    if (!call.check(year >= 1900 && year <= 9999 && std::abs(month) < 120000 && std::abs(day) < 3e6,
                    ErrorCode::Num))
        return;
    const auto serial =
        serialFromDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), kSystem);
    if (call.check(serial.has_value(), ErrorCode::Num)) call.setNumber(*serial);
}

template <int CivilDate::*Part>
void part(FunctionCall& call) {
    const double serial = call.takeNumber();
    if (call.failed()) return;
    const auto civil = serial >= 0 && serial < 3e6
                           ? civilFromSerialDay(static_cast<std::int64_t>(serial), kSystem)
                           : std::nullopt;
    if (call.check(civil.has_value(), ErrorCode::Num)) call.setNumber((*civil).*Part);
}

void today(FunctionCall& call) {
    call.setNumber(serialFromDate(QDate::currentDate(), kSystem).value_or(0));
}

// TEXT(value; format): the value as the format code shows it in the display locale. Codes are
// written as stored in books ("." decimal point, "," between digit groups).
void text(FunctionCall& call) {
    const QString code = call.takeText();
    const Value v = call.takeValue();
    if (v.isError()) call.checkArgument(false, v.error());
    if (call.failed()) return;
    const auto format = NumberFormat::find(code);  // a column of TEXT shares one compiled code
    if (call.check(format != nullptr, ErrorCode::Value))
        call.setText(format->format(v, FormatLocale::display(), kSystem));
}

// FIXED(number; decimals; no groups) and DOLLAR(number; decimals): the number rounded to the
// decimals (left of the point when negative) as the display locale writes it, with groups of
// digits, and for DOLLAR with the display locale's currency.
template <bool Currency>
void fixedText(FunctionCall& call) {
    const bool noGroups = !Currency && call.argumentCount() > 2 ? call.takeBoolean() : false;
    const double decimals = call.argumentCount() > 1 ? std::trunc(call.takeNumber()) : 2;
    const double x = call.takeNumber();
    if (call.failed() || !call.check(decimals <= 127, ErrorCode::Value)) return;
    const int places = static_cast<int>(std::clamp(decimals, -15.0, 127.0));
    const double scale = std::pow(10.0, -std::min(places, 0));
    const double rounded = places < 0 ? std::round(x / scale) * scale : x;
    QString code = noGroups ? QStringLiteral("0") : QStringLiteral("#,##0");
    if (places > 0) code += u'.' + QString(places, u'0');
    if (Currency) code = QStringLiteral("%1\\ \"₽\";-%1\\ \"₽\"").arg(code);
    const auto format = NumberFormat::find(code);
    if (call.check(format != nullptr, ErrorCode::Value))
        call.setText(format->format(Value(rounded), FormatLocale::display(), kSystem));
}

constexpr Entry kDate[] = {
    {"DATE", ArgumentCount::exactly(3), date},
    {"YEAR", ArgumentCount::exactly(1), part<&CivilDate::year>},
    {"MONTH", ArgumentCount::exactly(1), part<&CivilDate::month>},
    {"DAY", ArgumentCount::exactly(1), part<&CivilDate::day>},
    {"TODAY", ArgumentCount::none(), today, true},
    {"TEXT", ArgumentCount::exactly(2), text},
    {"FIXED", ArgumentCount::between(1, 3), fixedText<false>},
    {"DOLLAR", ArgumentCount::between(1, 2), fixedText<true>},
};

}  // namespace

void registerDate(FunctionRegistry& registry) {
    registerTable(registry, 400, kDate);
}

}  // namespace tabulon::engine::builtin
