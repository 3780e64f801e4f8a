#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"
#include "engine/Evaluator.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tabulon::engine::builtin {

namespace {

enum class Rounding { HalfUp, Up, Down };

// The double nearest to the 15 significant digits a number shows.
double snap(double x) {
    char buffer[40];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
    double y = x;
    std::from_chars(buffer, r.ptr, y);
    return y;
}

// Rounds the decimal value the number stands for: 766.425 is stored as 766.42499999999995, yet
// means 766.425 and rounds to 766.43. The number is read as its 15 significant decimal digits and
// rounded on those digits.
double roundDecimal(double x, int digits, Rounding mode) {
    if (!std::isfinite(x) || x == 0) return x;
    char buffer[40];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, std::abs(x), std::chars_format::scientific, 14);
    // d.dddddddddddddde±X: 15 digits D and the exponent E; the value is 0.D × 10^(E+1).
    std::string mantissa;
    const char* p = buffer;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') mantissa += *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
    const int keep = exponent + 1 + digits;  // digits kept before the rounding point
    if (keep >= 15) return snap(x);
    long long kept = 0;
    for (int i = 0; i < std::max(keep, 0); ++i) kept = kept * 10 + (mantissa[i] - '0');
    const std::string_view rest = std::string_view(mantissa).substr(std::max(keep, 0));
    bool bump = false;
    if (mode == Rounding::HalfUp)
        bump = keep >= 0 && rest[0] >= '5';
    else if (mode == Rounding::Up)
        bump = rest.find_first_not_of('0') != std::string_view::npos;
    if (keep < 0 && mode != Rounding::Up) return 0;
    if (bump) ++kept;
    // kept × 10^-digits, built as decimal text so that the result is the double nearest to it.
    const std::string text = std::to_string(kept) + "e" + std::to_string(-digits);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return x < 0 ? -result : result;
}

void sum(FunctionCall& call) {
    double total = 0, largest = 0;
    call.forEachNumber([&](double n) {
        total += n;
        largest = std::max(largest, std::abs(n));
    });
    if (arithmetic::isNoise(total, largest)) total = 0;
    call.setValue(arithmetic::number(total));
}

void product(FunctionCall& call) {
    double total = 1;
    bool any = false;
    call.forEachNumber([&](double n) {
        total *= n;
        any = true;
    });
    call.setValue(arithmetic::number(any ? total : 0));
}

void minMax(FunctionCall& call, bool wantMax) {
    double best = 0;
    bool any = false;
    call.forEachNumber([&](double n) {
        if (!any || (wantMax ? n > best : n < best)) best = n;
        any = true;
    });
    call.setNumber(best);
}
void min(FunctionCall& call) {
    minMax(call, false);
}
void max(FunctionCall& call) {
    minMax(call, true);
}

void average(FunctionCall& call) {
    double total = 0;
    int count = 0;
    call.forEachNumber([&](double n) {
        total += n;
        ++count;
    });
    if (call.check(count > 0, ErrorCode::Div0)) call.setValue(arithmetic::number(total / count));
}

// SUMPRODUCT: the sum of the products of the arguments' cells at the same place. Only places
// where the first argument has a number can add anything, so the scan follows its used cells; an
// error anywhere in any argument is the result.
void sumProduct(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    const int rows = args[0].rows(), columns = args[0].columns();
    for (const Operand& a : args) {
        if (!call.check(a.rows() == rows && a.columns() == columns, ErrorCode::Value)) return;
        auto findError = [&](int, int, const Value& v) { return call.check(!v.isError(), v.error()); };
        call.forEachValue(a, findError);
        if (call.failed()) return;
    }
    double total = 0;
    // Places are counted from the top left of each argument.
    auto addTerm = [&](int r, int c, const Value& first) {
        if (!first.isNumber()) return true;
        double term = first.number();
        for (const Operand& a : args.subspan(1)) {
            const Value v = call.elementOf(a, r, c);
            term *= v.isNumber() ? v.number() : 0;
        }
        total += term;
        return true;
    };
    if (args[0].isReference()) {
        const Area& shape = args[0].area;
        auto fromCell = [&](int row, int col, const Value& v) {
            return addTerm(row - shape.top, col - shape.left, v);
        };
        call.forEachValue(args[0], fromCell);
    } else if (args[0].isArray()) {
        call.forEachValue(args[0], addTerm);
    } else {
        addTerm(0, 0, call.elementOf(args[0], 0, 0));
    }
    call.setValue(arithmetic::number(total));
}

// Functions of one number: the argument is taken and the result set unless the taking failed.
template <double (*F)(double)>
void unary(FunctionCall& call) {
    const double x = call.takeNumber();
    if (!call.failed()) call.setValue(arithmetic::number(F(x)));
}
double absolute(double x) {
    return std::abs(x);
}
double integer(double x) {
    return std::floor(snap(x));  // 8.7-0.7 is 7.999999999999999 and shows as 8
}
double signOf(double x) {
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}
double squareRoot(double x) {
    return x < 0 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(x);
}
double exponential(double x) {
    return std::exp(x);
}
double naturalLog(double x) {
    return x <= 0 ? std::numeric_limits<double>::quiet_NaN() : std::log(x);
}
double log10(double x) {
    return x <= 0 ? std::numeric_limits<double>::quiet_NaN() : std::log10(x);
}

void pi(FunctionCall& call) {
    call.setNumber(3.14159265358979323846);
}

void log(FunctionCall& call) {
    const double base = call.argumentCount() > 1 ? call.takeNumber() : 10;
    const double x = call.takeNumber();
    if (call.failed() || !call.check(x > 0 && base > 0, ErrorCode::Num)) return;
    if (call.check(base != 1, ErrorCode::Div0))

        call.setValue(arithmetic::number(base == 10 ? std::log10(x) : std::log(x) / std::log(base)));
}

void power(FunctionCall& call) {
    const double y = call.takeNumber();
    const double x = call.takeNumber();
    if (!call.failed()) call.setValue(arithmetic::binary(OpCode::Power, Value(x), Value(y)));
}

void mod(FunctionCall& call) {
    const double d = call.takeNumber();
    const double n = call.takeNumber();
    if (call.failed() || !call.check(d != 0, ErrorCode::Div0)) return;
    double m = n - d * std::floor(n / d);
    // The remainder carries the binary rounding of a fractional number as much as that of the
    // divisor (MOD(0.7;0.1) is 0, not 0.09999999999999987); whole numbers carry none.
    const double magnitude = std::max(n == std::trunc(n) ? 0 : std::abs(n), std::abs(d));
    if (arithmetic::isNoise(m, magnitude) || arithmetic::isNoise(m - d, magnitude)) m = 0;
    call.setValue(arithmetic::number(m));
}

template <Rounding Mode>
void round(FunctionCall& call) {
    const bool hasDigits = Mode == Rounding::HalfUp || call.argumentCount() > 1;
    const double digits = hasDigits ? call.takeNumber() : 0;
    const double x = call.takeNumber();
    if (!call.failed())
        call.setNumber(
            roundDecimal(x, static_cast<int>(std::clamp(std::trunc(digits), -400.0, 400.0)), Mode));
}

// CEILING and FLOOR: the multiple of the significance above or below the number.
template <bool Up>
void multiple(FunctionCall& call) {
    const double significance = call.takeNumber();
    const double x = call.takeNumber();
    if (call.failed()) return;
    if (x == 0 || significance == 0) {
        if (Up || x == 0)
            call.setNumber(0);
        else
            call.setError(ErrorCode::Div0);
        return;
    }
    if (!call.check(!(x > 0 && significance < 0), ErrorCode::Num)) return;
    // A quotient within the last digits of a whole number is that number (0.3/0.1 is
    // 2.9999999999999996); rounding the quotient itself to 15 digits would move the multiples
    // of a large number.
    const double q = x / significance;
    const double whole = std::round(q);
    const double n = std::abs(q - whole) <= std::abs(q) * 5e-15 ? whole : Up ? std::ceil(q) : std::floor(q);
    call.setValue(arithmetic::number(snap(n * significance)));
}

void count(FunctionCall& call) {
    double n = 0;
    for (const Operand& a : call.arguments()) {
        if (a.isReference() || a.isArray()) {
            auto visit = [&n](int, int, const Value& v) {
                if (v.isNumber()) ++n;
                return true;
            };
            call.forEachValue(a, visit);
        } else {
            bool ok = true;
            convert::toNumber(a.value, ok);
            if (a.isMissing() || (ok && !a.value.isEmpty())) ++n;  // a left-out argument is 0
        }
    }
    call.setNumber(n);
}

void countA(FunctionCall& call) {
    double n = 0;
    for (const Operand& a : call.arguments()) {
        if (a.isReference() || a.isArray()) {
            auto visit = [&n](int, int, const Value& v) {
                if (!v.isEmpty()) ++n;
                return true;
            };
            call.forEachValue(a, visit);
        } else {
            ++n;  // left-out arguments too
        }
    }
    call.setNumber(n);
}

void countBlank(FunctionCall& call) {
    int sheet = 0;
    Area area;
    if (!call.takeReference(sheet, area)) return;
    double filled = 0;
    auto visit = [&filled](int, int, const Value& v) {
        if (!v.isEmpty() && !(v.isText() && v.text().isEmpty())) ++filled;
        return true;
    };
    call.context().forEachValue(sheet, area, visit);
    call.setNumber(double(area.rowCount()) * area.columnCount() - filled);
}

// COUNTIF and SUMIF: the cells of the range that meet the criterion, counted or their partners
// in the sum range added up. Blank cells may meet a criterion ("<>x"); they are accounted for
// without visiting every blank position.
void conditional(FunctionCall& call, bool summing) {
    Operand sumRange;
    if (summing && call.argumentCount() > 2) sumRange = call.takeOperand();
    const Value criterionValue = call.takeValue();
    if (criterionValue.isError()) return call.setError(criterionValue.error());
    const Criterion criterion(criterionValue);
    int sheet = 0;
    Area range;
    if (!call.takeReference(sheet, range)) return;
    if (summing && sumRange.kind == Operand::Kind::Value && call.argumentCount() > 2)
        return call.setError(sumRange.value.isError() ? sumRange.value.error() : ErrorCode::Value);
    const int sumSheet = sumRange.isReference() ? sumRange.sheet : sheet;
    const int rowShift = sumRange.isReference() ? sumRange.area.top - range.top : 0;
    const int colShift = sumRange.isReference() ? sumRange.area.left - range.left : 0;
    if (criterion.isPlainEquality()) {
        // Many formulas usually ask the same range for different values: one scan serves them.
        const rangeindex::EqualityTotals& totals = rangeindex::equalityTotals(
            call, sheet, range, summing && sumRange.isReference() ? sumSheet : -1, rowShift, colShift);
        const auto it = totals.find(criterion.equalityKey());
        if (it == totals.end()) return call.setNumber(0);
        if (!summing) return call.setNumber(it->second.count);
        if (it->second.error != ErrorCode::None) return call.setError(it->second.error);
        return call.setValue(
            arithmetic::number(arithmetic::isNoise(it->second.sum, it->second.largest) ? 0 : it->second.sum));
    }
    const bool blanksMatch = criterion.matches(Value());
    double total = 0, largest = 0, used = 0;
    ErrorCode error = ErrorCode::None;
    auto add = [&](const Value& v) {
        if (v.isError() && error == ErrorCode::None) error = v.error();
        if (v.isNumber()) {
            total += v.number();
            largest = std::max(largest, std::abs(v.number()));
        }
    };
    auto addAt = [&](int row, int col) { add(call.cellValue(sumSheet, row + rowShift, col + colShift)); };
    auto visit = [&](int row, int col, const Value& v) {
        ++used;
        if (criterion.matches(v)) {
            if (!summing)
                ++total;
            else if (sumRange.isReference())
                addAt(row, col);
            else
                add(v);
        }
        return true;
    };
    call.context().forEachValue(sheet, range, visit);
    if (blanksMatch && !summing) total += double(range.rowCount()) * range.columnCount() - used;
    if (blanksMatch && summing) {
        // Partners of blank range cells: walk the used cells of the sum range instead.
        const Area partners{range.top + rowShift, range.left + colShift, range.bottom + rowShift,
                            range.right + colShift};
        auto visitPartner = [&](int row, int col, const Value&) {
            if (call.cellValue(sheet, row - rowShift, col - colShift).isEmpty())
                addAt(row - rowShift, col - colShift);
            return true;
        };
        if (isValidPos(partners.bottom, partners.right))
            call.context().forEachValue(sumSheet, partners, visitPartner);
    }
    if (error != ErrorCode::None) return call.setError(error);
    if (arithmetic::isNoise(total, largest)) total = 0;
    call.setValue(arithmetic::number(total));
}
void countIf(FunctionCall& call) {
    conditional(call, false);
}
void sumIf(FunctionCall& call) {
    conditional(call, true);
}

constexpr ArgumentCount kAny{1, ArgumentCount::kMaxArguments};
constexpr Entry kMath[] = {
    {"SUM", kAny, sum},
    {"SUMPRODUCT", kAny, sumProduct, false, false, kAllArrayArguments},
    {"PRODUCT", kAny, product},
    {"ABS", ArgumentCount::exactly(1), unary<absolute>},
    {"ROUND", ArgumentCount::exactly(2), round<Rounding::HalfUp>},
    {"ROUNDUP", ArgumentCount::exactly(2), round<Rounding::Up>},
    {"ROUNDDOWN", ArgumentCount::exactly(2), round<Rounding::Down>},
    {"INT", ArgumentCount::exactly(1), unary<integer>},
    {"TRUNC", ArgumentCount::between(1, 2), round<Rounding::Down>},
    {"MOD", ArgumentCount::exactly(2), mod},
    {"POWER", ArgumentCount::exactly(2), power},
    {"SQRT", ArgumentCount::exactly(1), unary<squareRoot>},
    {"EXP", ArgumentCount::exactly(1), unary<exponential>},
    {"LN", ArgumentCount::exactly(1), unary<naturalLog>},
    {"LOG", ArgumentCount::between(1, 2), log},
    {"LOG10", ArgumentCount::exactly(1), unary<log10>},
    {"SIGN", ArgumentCount::exactly(1), unary<signOf>},
    {"PI", ArgumentCount::none(), pi},
    {"CEILING", ArgumentCount::exactly(2), multiple<true>},
    {"FLOOR", ArgumentCount::exactly(2), multiple<false>},
    {"MIN", kAny, min},
    {"MAX", kAny, max},
    {"AVERAGE", kAny, average},
    {"COUNT", kAny, count},
    {"COUNTA", kAny, countA},
    {"COUNTBLANK", ArgumentCount::exactly(1), countBlank},
    {"COUNTIF", ArgumentCount::exactly(2), countIf},
    {"SUMIF", ArgumentCount::between(2, 3), sumIf},
};

}  // namespace

void registerMath(FunctionRegistry& registry) {
    registerTable(registry, 1, kMath);
}

}  // namespace tabulon::engine::builtin
