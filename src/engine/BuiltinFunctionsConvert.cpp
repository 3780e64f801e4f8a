/*
 * Converts a number from one unit of measure to another. Each unit text is resolved to a row of a
 * constant table plus the scale of its prefix, and the two rows must be of the same kind. Most
 * kinds convert by a single ratio of factors through a base unit; temperatures go through kelvin
 * instead, because their scales start at different zero points. No state is kept between calls. A
 * new unit usually needs just a table row, but a temperature also needs a branch in both kelvin
 * functions.
 */
#include "engine/BuiltinFunctions.h"
#include "engine/Evaluator.h"

#include <cmath>
#include <optional>

namespace tabulon::engine::builtin {

// CONVERT(number; from unit; to unit): the units of measure of the common programs, by category,
// with the decimal prefixes (k, m, µ as "u", ...) on the metric ones and the binary prefixes (ki, Mi,
// ...) on bits and bytes. Unit names are case-sensitive.
namespace {

// Units convert only within one kind. Two kinds have rules of their own: Temperature bypasses the
// factors, and Information alone accepts binary prefixes.
enum class Kind : std::uint8_t {
    Mass,
    Distance,
    Time,
    Pressure,
    Force,
    Energy,
    Power,
    Magnetism,
    Temperature,
    Volume,
    Area,
    Information,
    Speed
};

struct Unit {
    const char* name;
    Kind kind;
    // Tells how many base units make up one of this unit: 1 lbm is 453.59237 g. The base is the
    // row with factor 1, or cubic metres for volumes and square metres for areas.
    double factor;  // in the category's base unit (temperatures: see toKelvin)
    // Binary prefixes need this flag as well, since resolve tests it for both prefix tables.
    bool prefixes;  // takes decimal prefixes
    int power = 1;  // 2 for areas and 3 for volumes written with a length: prefixes count that often
};

constexpr double kInch = 0.0254;
// 1/72 inch in metres, used for both "Picapt" and "Pica". Lower-case "pica" is 1/6 inch, twelve
// times as long.
constexpr double kPica = kInch / 72;
constexpr double kLightYear = 9460730472580800.0;
constexpr double kMile = 1609.344;
constexpr double kNauticalMile = 1852;

// Names must be unique with their case, since the search stops at the first match: "C" is a
// temperature and "c" an energy. Aliases are rows of their own and must repeat the same factor.
// The temperature rows hold 0 as a mere filler, so their factor must never reach a division.
const Unit kUnits[] = {
    {"g", Kind::Mass, 1, true},
    {"sg", Kind::Mass, 14593.9029372064, false},
    {"lbm", Kind::Mass, 453.59237, false},
    {"u", Kind::Mass, 1.66053906660e-24, true},
    {"ozm", Kind::Mass, 28.349523125, false},
    {"grain", Kind::Mass, 0.06479891, false},
    {"cwt", Kind::Mass, 45359.237, false},
    {"shweight", Kind::Mass, 45359.237, false},
    {"uk_cwt", Kind::Mass, 50802.34544, false},
    {"lcwt", Kind::Mass, 50802.34544, false},
    {"hweight", Kind::Mass, 50802.34544, false},
    {"stone", Kind::Mass, 6350.29318, false},
    {"ton", Kind::Mass, 907184.74, false},
    {"uk_ton", Kind::Mass, 1016046.9088, false},
    {"LTON", Kind::Mass, 1016046.9088, false},
    {"brton", Kind::Mass, 1016046.9088, false},
    {"m", Kind::Distance, 1, true},
    {"mi", Kind::Distance, kMile, false},
    {"Nmi", Kind::Distance, kNauticalMile, false},
    {"in", Kind::Distance, kInch, false},
    {"ft", Kind::Distance, 0.3048, false},
    {"yd", Kind::Distance, 0.9144, false},
    {"ang", Kind::Distance, 1e-10, true},
    {"ell", Kind::Distance, 1.143, false},
    {"ly", Kind::Distance, kLightYear, false},
    {"parsec", Kind::Distance, 30856775814671900.0, false},
    {"pc", Kind::Distance, 30856775814671900.0, false},
    {"Picapt", Kind::Distance, kPica, false},
    {"Pica", Kind::Distance, kPica, false},
    {"pica", Kind::Distance, kInch / 6, false},
    {"survey_mi", Kind::Distance, 1609.34721869444, false},
    {"yr", Kind::Time, 31557600, false},
    {"day", Kind::Time, 86400, false},
    {"d", Kind::Time, 86400, false},
    {"hr", Kind::Time, 3600, false},
    {"mn", Kind::Time, 60, false},
    {"min", Kind::Time, 60, false},
    {"sec", Kind::Time, 1, true},
    {"s", Kind::Time, 1, true},
    {"Pa", Kind::Pressure, 1, true},
    {"p", Kind::Pressure, 1, true},
    {"atm", Kind::Pressure, 101325, true},
    {"at", Kind::Pressure, 101325, true},
    {"mmHg", Kind::Pressure, 133.322368421053, true},
    {"psi", Kind::Pressure, 6894.75729316836, false},
    {"Torr", Kind::Pressure, 133.322368421053, false},
    {"N", Kind::Force, 1, true},
    {"dyn", Kind::Force, 1e-5, true},
    {"dy", Kind::Force, 1e-5, true},
    {"lbf", Kind::Force, 4.4482216152605, false},
    {"pond", Kind::Force, 9.80665e-3, true},
    {"J", Kind::Energy, 1, true},
    {"e", Kind::Energy, 1e-7, true},
    {"c", Kind::Energy, 4.184, true},
    {"cal", Kind::Energy, 4.1868, true},
    {"eV", Kind::Energy, 1.602176487e-19, true},
    {"ev", Kind::Energy, 1.602176487e-19, true},
    {"HPh", Kind::Energy, 2684519.53769617, false},
    {"hh", Kind::Energy, 2684519.53769617, false},
    {"Wh", Kind::Energy, 3600, true},
    {"wh", Kind::Energy, 3600, true},
    {"flb", Kind::Energy, 1.3558179483314, false},
    {"BTU", Kind::Energy, 1055.05585262, false},
    {"btu", Kind::Energy, 1055.05585262, false},
    {"HP", Kind::Power, 745.69987158227, false},
    {"h", Kind::Power, 745.69987158227, false},
    {"PS", Kind::Power, 735.49875, false},
    {"W", Kind::Power, 1, true},
    {"w", Kind::Power, 1, true},
    {"T", Kind::Magnetism, 1, true},
    {"ga", Kind::Magnetism, 1e-4, true},
    {"C", Kind::Temperature, 0, false},
    {"cel", Kind::Temperature, 0, false},
    {"F", Kind::Temperature, 0, false},
    {"fah", Kind::Temperature, 0, false},
    {"K", Kind::Temperature, 0, true},
    {"kel", Kind::Temperature, 0, true},
    {"Rank", Kind::Temperature, 0, false},
    {"Reau", Kind::Temperature, 0, false},
    {"tsp", Kind::Volume, 4.92892159375e-6, false},
    {"tspm", Kind::Volume, 5e-6, false},
    {"tbs", Kind::Volume, 1.478676478125e-5, false},
    {"oz", Kind::Volume, 2.95735295625e-5, false},
    {"cup", Kind::Volume, 2.365882365e-4, false},
    {"pt", Kind::Volume, 4.73176473e-4, false},
    {"us_pt", Kind::Volume, 4.73176473e-4, false},
    {"uk_pt", Kind::Volume, 5.6826125e-4, false},
    {"qt", Kind::Volume, 9.46352946e-4, false},
    {"uk_qt", Kind::Volume, 1.1365225e-3, false},
    {"gal", Kind::Volume, 3.785411784e-3, false},
    {"uk_gal", Kind::Volume, 4.54609e-3, false},
    {"l", Kind::Volume, 1e-3, true},
    {"L", Kind::Volume, 1e-3, true},
    {"lt", Kind::Volume, 1e-3, true},
    {"ang3", Kind::Volume, 1e-30, true, 3},
    {"ang^3", Kind::Volume, 1e-30, true, 3},
    {"barrel", Kind::Volume, 0.158987294928, false},
    {"bushel", Kind::Volume, 0.03523907016688, false},
    {"ft3", Kind::Volume, 0.028316846592, false},
    {"ft^3", Kind::Volume, 0.028316846592, false},
    {"in3", Kind::Volume, 1.6387064e-5, false},
    {"in^3", Kind::Volume, 1.6387064e-5, false},
    {"ly3", Kind::Volume, kLightYear* kLightYear* kLightYear, false},
    {"ly^3", Kind::Volume, kLightYear* kLightYear* kLightYear, false},
    {"m3", Kind::Volume, 1, true, 3},
    {"m^3", Kind::Volume, 1, true, 3},
    {"mi3", Kind::Volume, kMile* kMile* kMile, false},
    {"mi^3", Kind::Volume, kMile* kMile* kMile, false},
    {"yd3", Kind::Volume, 0.764554857984, false},
    {"yd^3", Kind::Volume, 0.764554857984, false},
    {"Nmi3", Kind::Volume, kNauticalMile* kNauticalMile* kNauticalMile, false},
    {"Nmi^3", Kind::Volume, kNauticalMile* kNauticalMile* kNauticalMile, false},
    {"Pica3", Kind::Volume, kPica* kPica* kPica, false},
    {"Pica^3", Kind::Volume, kPica* kPica* kPica, false},
    {"Picapt3", Kind::Volume, kPica* kPica* kPica, false},
    {"Picapt^3", Kind::Volume, kPica* kPica* kPica, false},
    {"GRT", Kind::Volume, 2.8316846592, false},
    {"regton", Kind::Volume, 2.8316846592, false},
    {"MTON", Kind::Volume, 1.13267386368, false},
    {"uk_acre", Kind::Area, 4046.8564224, false},
    {"us_acre", Kind::Area, 4046.87260987425, false},
    {"ang2", Kind::Area, 1e-20, true, 2},
    {"ang^2", Kind::Area, 1e-20, true, 2},
    {"ar", Kind::Area, 100, true},
    {"ft2", Kind::Area, 0.09290304, false},
    {"ft^2", Kind::Area, 0.09290304, false},
    {"ha", Kind::Area, 10000, false},
    {"in2", Kind::Area, 0.00064516, false},
    {"in^2", Kind::Area, 0.00064516, false},
    {"ly2", Kind::Area, kLightYear* kLightYear, false},
    {"ly^2", Kind::Area, kLightYear* kLightYear, false},
    {"m2", Kind::Area, 1, true, 2},
    {"m^2", Kind::Area, 1, true, 2},
    {"Morgen", Kind::Area, 2500, false},
    {"mi2", Kind::Area, kMile* kMile, false},
    {"mi^2", Kind::Area, kMile* kMile, false},
    {"Nmi2", Kind::Area, kNauticalMile* kNauticalMile, false},
    {"Nmi^2", Kind::Area, kNauticalMile* kNauticalMile, false},
    {"Pica2", Kind::Area, kPica* kPica, false},
    {"Pica^2", Kind::Area, kPica* kPica, false},
    {"Picapt2", Kind::Area, kPica* kPica, false},
    {"Picapt^2", Kind::Area, kPica* kPica, false},
    {"yd2", Kind::Area, 0.83612736, false},
    {"yd^2", Kind::Area, 0.83612736, false},
    {"bit", Kind::Information, 1, true},
    {"byte", Kind::Information, 8, true},
    {"admkn", Kind::Speed, 0.514773333333333, false},
    {"kn", Kind::Speed, kNauticalMile / 3600, false},
    {"m/h", Kind::Speed, 1.0 / 3600, true},
    {"m/hr", Kind::Speed, 1.0 / 3600, true},
    {"m/s", Kind::Speed, 1, true},
    {"m/sec", Kind::Speed, 1, true},
    {"mph", Kind::Speed, kMile / 3600, false},
};

struct Prefix {
    const char* name;
    double factor;
};
// "da" and "e" both stand for ten. The order counts only when a name can be split in more than one
// way, as the first split that yields a unit wins.
const Prefix kDecimal[] = {{"Y", 1e24},  {"Z", 1e21},  {"E", 1e18}, {"P", 1e15}, {"T", 1e12},  {"G", 1e9},
                           {"M", 1e6},   {"k", 1e3},   {"h", 1e2},  {"da", 1e1}, {"e", 1e1},   {"d", 1e-1},
                           {"c", 1e-2},  {"m", 1e-3},  {"u", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15},
                           {"a", 1e-18}, {"z", 1e-21}, {"y", 1e-24}};
// Powers of 1024, from 2^10 for "ki" to 2^80 for "Yi", each of which a double holds exactly.
const Prefix kBinary[] = {{"ki", 1024.0},
                          {"Mi", 1048576.0},
                          {"Gi", 1073741824.0},
                          {"Ti", 1099511627776.0},
                          {"Pi", 1125899906842624.0},
                          {"Ei", 1152921504606846976.0},
                          {"Zi", 1180591620717411303424.0},
                          {"Yi", 1208925819614629174706176.0}};

// The pointer refers to a row of the constant table, so it stays valid and nobody has to free it.
struct Resolved {
    const Unit* unit;
    double scale;  // the prefix's factor, raised to the unit's power
};

// Compares the whole name, case included, row by row; returns nullptr if there is no such unit.
const Unit* findUnit(QStringView name) {
    for (const Unit& u : kUnits)
        if (name == QLatin1StringView(u.name)) return &u;
    return nullptr;
}

std::optional<Resolved> resolve(const QString& name) {
    // A whole name goes before any prefix: "pc" is the parsec of the table, though it could also
    // be split into the prefix "p" and the unit "c".
    if (const Unit* u = findUnit(name)) return Resolved{u, 1};
    auto tryPrefixes = [&](std::span<const Prefix> prefixes, bool binary) -> std::optional<Resolved> {
        for (const Prefix& p : prefixes) {
            const QLatin1StringView prefix(p.name);
            if (!name.startsWith(prefix)) continue;
            const Unit* u = findUnit(QStringView(name).mid(prefix.size()));
            // An unsuitable rest moves on to the next prefix instead of giving up. For "dar", the
            // prefix "da" leaves "r", which is no unit, but later "d" leaves "ar" and gives a
            // scale of 0.1.
            if (!u || !u->prefixes || (binary && u->kind != Kind::Information)) continue;
            // The prefix belongs to the length, not to the area or volume: "km2" is 1000 squared,
            // so 1e6 square metres, and "mm3" is 1e-9 cubic metres.
            return Resolved{u, std::pow(p.factor, u->power)};
        }
        return std::nullopt;
    };
    // Trying the decimal prefixes first does not hide the binary ones: "Mibyte" fails with "M",
    // because "ibyte" is no unit, and is then found with "Mi".
    if (auto r = tryPrefixes(kDecimal, false)) return r;
    return tryPrefixes(kBinary, true);
}

// Expects the table's name without a prefix and a value already multiplied by the prefix scale.
// Names not listed are taken as kelvin, which serves "K" and "kel"; a new temperature row without
// a branch here would silently count as kelvin too. Example: 212 F is 180 * 5 / 9 + 273.15 =
// 373.15.
double toKelvin(QLatin1StringView unit, double x) {
    if (unit == "C" || unit == "cel") return x + 273.15;
    if (unit == "F" || unit == "fah") return (x - 32) * 5 / 9 + 273.15;
    if (unit == "Rank") return x * 5 / 9;
    if (unit == "Reau") return x * 1.25 + 273.15;
    return x;
}

// Undoes toKelvin step by step in reverse order, so the two must change together: 373.15 less
// 273.15 is 100, which gives 212 for "F" and 80 for "Reau".
double fromKelvin(QLatin1StringView unit, double k) {
    if (unit == "C" || unit == "cel") return k - 273.15;
    if (unit == "F" || unit == "fah") return (k - 273.15) * 9 / 5 + 32;
    if (unit == "Rank") return k * 9 / 5;
    if (unit == "Reau") return (k - 273.15) / 1.25;
    return k;
}

void convertUnits(FunctionCall& call) {
    // The arguments are taken from the last to the first, so these three lines must stay in this
    // order for CONVERT(number; from; to).
    const QString to = call.takeText();
    const QString from = call.takeText();
    const double x = call.takeNumber();
    if (call.failed()) return;
    const auto a = resolve(from), b = resolve(to);
    // An unknown unit and a pair of different kinds both give #N/A. The two optionals are tested
    // before they are dereferenced.
    if (!call.check(a && b && a->unit->kind == b->unit->kind, ErrorCode::NA)) return;
    // Temperatures must leave here, since their factors of 0 would make the ratio below 0 / 0.
    if (a->unit->kind == Kind::Temperature) {
        // The prefix is applied before the conversion and the target's is divided out after it: 1
        // "kK" becomes 1000 kelvin and then 726.85 "C".
        const double kelvin = toKelvin(QLatin1StringView(a->unit->name), x * a->scale);
        return call.setValue(
            arithmetic::number(fromKelvin(QLatin1StringView(b->unit->name), kelvin) / b->scale));
    }
    // From "mi" to "km" this is (1609.344 * 1) / (1 * 1000) = 1.609344.
    const double ratio = (a->unit->factor * a->scale) / (b->unit->factor * b->scale);
    call.setValue(arithmetic::number(ratio == 1 ? x : x * ratio));
}

// The count of exactly three matches the three values that convertUnits takes.
constexpr Entry kConvert[] = {
    {"CONVERT", ArgumentCount::exactly(3), convertUnits},
};

}  // namespace

void registerConvert(FunctionRegistry& registry) {
    registerTable(registry, 590, kConvert);
}

}  // namespace tabulon::engine::builtin
