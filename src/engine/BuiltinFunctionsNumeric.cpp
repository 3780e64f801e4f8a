/*
 * Computes the spreadsheet functions for trigonometry, rounding to multiples, divisibility,
 * combinatorics, Roman numerals, number bases, bit operations and Bessel values. A formula's call
 * reaches one of the functions in the table at the end, which takes its arguments from the call,
 * checks them and stores a result or an error back in the same call. Arguments come off from the
 * last to the first, so the reading order is part of the logic, and the number or text in front is
 * read last. Related functions share one template whose parameter picks the direction, parity,
 * base or operation. No state outlives a call; the failed flag inside the call carries an error
 * from a take to the later test.
 */
#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"
#include "engine/Evaluator.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <stdexcept>

namespace tabulon::engine::builtin {

// Trigonometry, rounding to multiples, whole-number arithmetic, Roman numerals and number bases.
namespace {

// Marks a point outside a function's domain. The paths that can return it hand their result to
// arithmetic::number, not to setNumber; keep that pairing when adding a function.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The maths function is a template argument, so each table row gets a plain function pointer of
// its own. F runs only once the argument has been taken without an error.
template <double (*F)(double)>
void unary(FunctionCall& call) {
    const double x = call.takeNumber();
    if (!call.failed()) call.setValue(arithmetic::number(F(x)));
}

// The argument at `index` (written order) as a number, or `fallback` when it was left out or not given.
double optionalNumber(FunctionCall& call, int index, double fallback) {
    // remaining() shrinks as arguments are taken, so optional ones must be read from the highest
    // index down. CEILING.MATH(7) has one left: index 2 and then index 1 both give their fallback,
    // and the 7 stays for the next take.
    if (call.remaining() <= index) return fallback;
    const Operand& o = call.arguments()[static_cast<std::size_t>(index)];
    if (o.isMissing()) {
        // An argument left out between separators still holds its place. Without the skip the next
        // take would meet it instead of the argument before it.
        call.skip();
        return fallback;
    }
    return call.takeNumber();
}

// The bound is 2^27 and is itself refused, on both sides of zero. The cosine, the tangent and
// their reciprocals below use the same bound, so a change belongs in all of them.
double sine(double x) {
    return std::abs(x) >= 134217728 ? kNaN : std::sin(x);
}
double cosine(double x) {
    return std::abs(x) >= 134217728 ? kNaN : std::cos(x);
}
double tangent(double x) {
    return std::abs(x) >= 134217728 ? kNaN : std::tan(x);
}
// No domain test is needed here or in arcCosine: the library itself gives NaN outside -1 to 1.
double arcSine(double x) {
    return std::asin(x);
}
double arcCosine(double x) {
    return std::acos(x);
}
double arcTangent(double x) {
    return std::atan(x);
}
double sineH(double x) {
    return std::sinh(x);
}
double cosineH(double x) {
    return std::cosh(x);
}
double tangentH(double x) {
    return std::tanh(x);
}
double arcSineH(double x) {
    return std::asinh(x);
}
double arcCosineH(double x) {
    return x < 1 ? kNaN : std::acosh(x);
}
// The ends -1 and 1 are refused too, where the library would answer with an infinity.
double arcTangentH(double x) {
    return std::abs(x) >= 1 ? kNaN : std::atanh(x);
}
// Zero is tested because the tangent there is 0 and the division would give an infinity. The
// secant needs no such test, as the cosine of 0 is 1.
double cotangent(double x) {
    return x == 0 || std::abs(x) >= 134217728 ? kNaN : 1 / std::tan(x);
}
double cosecant(double x) {
    return x == 0 || std::abs(x) >= 134217728 ? kNaN : 1 / std::sin(x);
}
double secant(double x) {
    return std::abs(x) >= 134217728 ? kNaN : 1 / std::cos(x);
}
double cotangentH(double x) {
    return x == 0 ? kNaN : 1 / std::tanh(x);
}
double cosecantH(double x) {
    return x == 0 ? kNaN : 1 / std::sinh(x);
}
double secantH(double x) {
    return 1 / std::cosh(x);
}
// Written as a difference, so that the result runs without a jump from π down to 0: -1 gives 3π/4,
// where the arctangent of 1/x would give -π/4, and 0 needs no special case.
double arcCotangent(double x) {
    return std::numbers::pi / 2 - std::atan(x);
}
// The logarithm needs a positive ratio, which holds only outside -1 to 1; at 1 the divisor would
// be 0. For 2 it is half the logarithm of 3, about 0.549.
double arcCotangentH(double x) {
    return std::abs(x) <= 1 ? kNaN : 0.5 * std::log((x + 1) / (x - 1));
}
double radians(double x) {
    return x * std::numbers::pi / 180;
}
double degrees(double x) {
    return x * 180 / std::numbers::pi;
}
double sqrtPi(double x) {
    return x < 0 ? kNaN : std::sqrt(x * std::numbers::pi);
}

void atan2Function(FunctionCall& call) {
    // The formula is written x first, then y, so y comes off first.
    const double y = call.takeNumber();
    const double x = call.takeNumber();
    // The library answers 0 for the origin, so the case has to be caught here to become #DIV/0!.
    if (call.failed() || !call.check(x != 0 || y != 0, ErrorCode::Div0)) return;
    call.setNumber(std::atan2(y, x));
}

// The whole number of times the significance goes into x, with a quotient within the last digits
// of a whole number taken as that number (0.3/0.1 is 2.9999999999999996).
double wholeQuotient(double x, double significance, bool up) {
    const double q = x / significance;
    const double whole = std::round(q);
    // The tolerance grows with the quotient. For 0.3/0.1 the gap to 3 is about 4e-16 against an
    // allowance of 1.5e-14, so 3 is returned where rounding down would give 2. From quotients of
    // about 1e14 on, the allowance reaches a half and the nearest whole number is taken in either
    // direction.
    if (std::abs(q - whole) <= std::abs(q) * 5e-15) return whole;
    return up ? std::ceil(q) : std::floor(q);
}

// The multiple of |significance| reached by rounding up (towards +∞) or down; `awayFromZero` turns
// the direction for negative numbers.
double toMultiple(double x, double significance, bool up, bool awayFromZero) {
    significance = std::abs(significance);
    // Leaving here for a zero significance also keeps the division in wholeQuotient from a zero
    // divisor.
    if (significance == 0 || x == 0) return 0;
    // For -5.5 and 2 the quotient is -2.75. Rounding up gives -2 and so -4; with awayFromZero the
    // direction flips to down, giving -3 and so -6. Positive numbers ignore the flag.
    const bool towardsPlus = x < 0 && awayFromZero ? !up : up;
    return wholeQuotient(x, significance, towardsPlus) * significance;
}

// Up selects the ceiling or the floor. The two optional arguments are read before x, the mode
// first, because optionalNumber relies on that order.
template <bool Up>
void mathMultiple(FunctionCall& call) {
    const double mode = optionalNumber(call, 2, 0);
    const double significance = optionalNumber(call, 1, 1);
    const double x = call.takeNumber();
    if (call.failed()) return;
    // CEILING.MATH rounds negative numbers towards zero unless told otherwise, FLOOR.MATH away
    // from it: both are the plain direction with `mode` turning it for negatives.
    call.setValue(arithmetic::number(toMultiple(x, significance, Up, mode != 0)));
}

// Here negatives keep the plain direction: with significance 1, -4.3 goes up to -4 and down to -5.
// The sign of the significance has no effect, as toMultiple drops it.
template <bool Up>
void preciseMultiple(FunctionCall& call) {
    const double significance = optionalNumber(call, 1, 1);
    const double x = call.takeNumber();
    if (!call.failed()) call.setValue(arithmetic::number(toMultiple(x, significance, Up, false)));
}

void mround(FunctionCall& call) {
    // The multiple is the second argument written, so it is taken before the number.
    const double m = call.takeNumber();
    const double x = call.takeNumber();
    if (call.failed()) return;
    // Zeros leave first, because the sign test below would count a 0 as negative and refuse it
    // beside a positive partner.
    if (m == 0 || x == 0) return call.setNumber(0);
    if (!call.check((x > 0) == (m > 0), ErrorCode::Num)) return;
    // Both signs agree by now, so the quotient is positive and going one above its floor means
    // away from zero; multiplying by m restores the sign.
    const double q = x / m;
    // Halves round away from zero, counting a quotient within the last digits of a half as one.
    const double fraction = q - std::floor(q);
    // 6.05/0.1 comes out as 60.49999999999999, which plain rounding would take to 60. Its fraction
    // lies within the tolerance of a half, so n becomes 61 and the result 6.1.
    const double n = std::abs(fraction - 0.5) <= 5e-15 * std::abs(q) ? std::floor(q) + 1 : std::round(q);
    call.setValue(arithmetic::number(n * m));
}

template <bool Even>
void evenOdd(FunctionCall& call) {
    const double x = call.takeNumber();
    if (call.failed()) return;
    // Works on the magnitude, so rounding goes away from zero on both sides. The small slack keeps
    // rounding noise from costing a whole step: 2.0000000000000004 still gives 2, and EVEN does
    // not jump to 4.
    double n = std::ceil(std::abs(x) - 1e-14 * std::abs(x));
    // One step mends a wrong parity: EVEN of 3 gives 4, and ODD of 1.5 goes to 2 and then 3. EVEN
    // leaves 0 alone, while ODD turns it into 1.
    if (Even ? std::fmod(n, 2) != 0 : std::fmod(n, 2) == 0 || n == 0) n += 1;
    call.setValue(arithmetic::number(x < 0 ? -n : n));
}

void quotient(FunctionCall& call) {
    const double d = call.takeNumber();
    const double n = call.takeNumber();
    if (call.failed() || !call.check(d != 0, ErrorCode::Div0)) return;
    // The fraction is cut towards zero, so -7 by 2 gives -3, not -4.
    call.setValue(arithmetic::number(std::trunc(n / d)));
}

template <bool Even>
void isEvenOdd(FunctionCall& call) {
    const double x = call.takeNumber();
    // The fraction is dropped before the test, so -2.9 counts as 2 and is even.
    if (!call.failed()) call.setBoolean((std::fmod(std::trunc(std::abs(x)), 2) == 0) == Even);
}

void sumSquares(FunctionCall& call) {
    double total = 0;
    call.forEachNumber([&](double n) { total += n * n; });
    call.setValue(arithmetic::number(total));
}

// GCD and LCM: whole non-negative numbers of all arguments (ranges included).
template <bool Greatest>
void divisors(FunctionCall& call) {
    // The start values leave the first number unchanged: gcd(0, n) is n, and the least common
    // multiple of 1 and n is n.
    double result = Greatest ? 0 : 1;
    bool bad = false;
    call.forEachNumber([&](double x) {
        const double n = std::trunc(x);
        // The upper bound is 2^53, below which a double holds whole numbers exactly. The callback
        // returns nothing, so a refused number is remembered in bad and turned into #NUM! after
        // the walk.
        if (n < 0 || n >= 9007199254740992.0) {
            bad = true;
            return;
        }
        const auto a = static_cast<long long>(result), b = static_cast<long long>(n);
        // For the least common multiple the common divisor is taken out before multiplying: 4 and
        // 6 share 2, so 2 times 6 is 12. Once a 0 turns up, the result stays 0.
        if (Greatest)
            result = static_cast<double>(std::gcd(a, b));
        else
            result = a == 0 || b == 0 ? 0 : static_cast<double>(a / std::gcd(a, b)) * static_cast<double>(b);
    });
    if (!call.check(!bad, ErrorCode::Num)) return;
    call.setValue(arithmetic::number(result));
}

// Below 2 the loop does not run, so 0 and 1 both give 1.
double factorial(double n) {
    double f = 1;
    for (double i = 2; i <= n; ++i) f *= i;
    return f;
}

void fact(FunctionCall& call) {
    const double n = std::trunc(call.takeNumber());
    // 170 is the last number whose factorial fits a double, so the result is finite and can go to
    // setNumber directly.
    if (call.failed() || !call.check(n >= 0 && n <= 170, ErrorCode::Num)) return;
    call.setNumber(factorial(n));
}

void factDouble(FunctionCall& call) {
    const double n = std::trunc(call.takeNumber());
    // The loop takes every second factor, 7 giving 7·5·3 = 105, and does not run for -1, 0 or 1,
    // which give 1. 300 is the last argument with a finite result.
    if (call.failed() || !call.check(n >= -1 && n <= 300, ErrorCode::Num)) return;
    double f = 1;
    for (double i = n; i > 1; i -= 2) f *= i;
    call.setValue(arithmetic::number(f));
}

// Expects 0 ≤ k ≤ n, which the callers must ensure.
double binomial(double n, double k) {
    // Choosing k or leaving out k is the same count, so the shorter loop is used. After step i the
    // value is itself a binomial coefficient, which is why multiplying comes before dividing: for
    // 5 and 3, k becomes 2 and c goes 4, then 4·5/2 = 10.
    k = std::min(k, n - k);
    double c = 1;
    // Once past the largest number the loop has nothing more to tell (and k may be huge).
    for (double i = 1; i <= k && std::isfinite(c); ++i) c = c * (n - k + i) / i;
    return std::round(c);
}

// The numbers of the arguments and of the cells and elements of ranges and arrays, for the functions
// of the analysis pack: anything but a number (a Boolean, a text) is #VALUE!, an error itself.
bool analysisNumbers(FunctionCall& call, std::span<const Operand> args, std::vector<double>& out) {
    // Carries the outcome out of the callback. take writes to it only on a failure, so a good
    // number met afterwards does not clear it.
    bool ok = true;
    auto take = [&](int, int, const Value& v) {
        if (v.isError()) return ok = call.check(false, v.error());
        if (!v.isNumber()) return ok = call.check(false, ErrorCode::Value);
        out.push_back(v.number());
        return true;
    };
    for (const Operand& o : args) {
        // A left-out argument counts as the number 0 and is not dropped.
        if (o.isMissing()) {
            out.push_back(0);
            continue;
        }
        if (o.isReference() || o.isArray()) {
            call.forEachValue(o, take);
        } else {
            // A value written directly in the formula is treated more leniently than a cell: the
            // text "3" is converted to 3 here, while the same text inside a range or array is
            // refused by take. A direct Boolean is not converted and is refused as well.
            Value v = o.value;
            bool number = true;
            if (v.isText()) v = Value(convert::toNumber(v, number));
            if (number)
                take(0, 0, v);
            else
                ok = call.check(false, ErrorCode::Value);
        }
        if (!ok) return false;
    }
    return true;
}

// MULTINOMIAL: the factorial of the sum over the product of the factorials, as a product of
// binomial coefficients (exact while it fits).
void multinomial(FunctionCall& call) {
    std::vector<double> values;
    if (!analysisNumbers(call, call.arguments(), values)) return;
    double sum = 0, result = 1;
    for (const double x : values) {
        const double n = std::trunc(x);
        if (!call.check(n >= 0, ErrorCode::Num)) return;
        // The sum must already include n when binomial is called. For 2, 3 and 4 the factors are
        // C(2,2) = 1, C(5,3) = 10 and C(9,4) = 126, giving 1260. It also guarantees that n is at
        // most the sum.
        sum += n;
        result *= binomial(sum, n);
    }
    call.setValue(arithmetic::number(result));
}

// SERIESSUM(x; n; m; coefficients): the power series sum of a[i] x^(n + i m).
void seriesSum(FunctionCall& call) {
    const auto a = numbers<3>(call, {0, 0, 0}, 0, false);
    std::vector<double> coefficients;
    if (!a || !analysisNumbers(call, call.arguments().subspan(3), coefficients)) return;
    const auto [x, n, m] = *a;
    double total = 0;
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        // With x = 2, n = 1, m = 2 and coefficients 3 and 4 the powers are 1 and 3, so the total
        // is 3·2 + 4·8 = 38.
        const double power = n + double(i) * m;
        // A negative power of 0 would divide by zero and is refused as well. The test comes before
        // the coefficient is used, so a coefficient of 0 does not excuse the term.
        if (!call.check(x != 0 || power > 0, ErrorCode::Num)) return;  // 0^0 has no value here
        total += coefficients[i] * std::pow(x, power);
    }
    call.setValue(arithmetic::number(total));
}

void combin(FunctionCall& call) {
    const double k = std::trunc(call.takeNumber());
    const double n = std::trunc(call.takeNumber());
    // k ≤ n is what binomial expects of its caller.
    if (call.failed() || !call.check(n >= 0 && k >= 0 && k <= n, ErrorCode::Num)) return;
    call.setValue(arithmetic::number(binomial(n, k)));
}

void combinA(FunctionCall& call) {
    const double k = std::trunc(call.takeNumber());
    const double n = std::trunc(call.takeNumber());
    if (call.failed() || !call.check(n >= 0 && k >= 0 && (n > 0 || k == 0), ErrorCode::Num)) return;
    // Choosing k of n with repetition equals choosing k of n + k - 1 without: 3 and 2 give C(4,2)
    // = 6. k = 0 is answered apart, since n = 0 would otherwise pass -1 to binomial.
    call.setValue(arithmetic::number(k == 0 ? 1 : binomial(n + k - 1, k)));
}

void permut(FunctionCall& call) {
    const double k = std::trunc(call.takeNumber());
    const double n = std::trunc(call.takeNumber());
    if (call.failed() || !call.check(n >= 0 && k >= 0 && k <= n, ErrorCode::Num)) return;
    double p = 1;
    // The product of the k largest factors, 5·4 = 20 for 5 and 2. It stops once the product is
    // infinite, as k may be huge.
    for (double i = 0; i < k && std::isfinite(p); ++i) p *= n - i;
    call.setValue(arithmetic::number(p));
}

void permutationA(FunctionCall& call) {
    const double k = std::trunc(call.takeNumber());
    const double n = std::trunc(call.takeNumber());
    if (call.failed() || !call.check(n >= 0 && k >= 0, ErrorCode::Num)) return;
    // Both arguments 0 give 1, as the library defines that power.
    call.setValue(arithmetic::number(std::pow(n, k)));
}

// ROMAN(number; form): form 0 is the classic notation (499 CDXCIX); forms 1 to 4 allow ever longer
// subtractive steps (form 4: 499 ID).
void roman(FunctionCall& call) {
    Value formValue = call.remaining() > 1 ? call.takeValue() : Value(0.0);
    // The error is recorded without returning, so the number is still taken before failed() is
    // asked.
    if (formValue.isError()) call.checkArgument(false, formValue.error());
    double form = 0;
    // TRUE means the classic form 0 and FALSE the shortest form 4; an empty form also stays at 0.
    if (formValue.isBoolean())
        form = formValue.boolean() ? 0 : 4;
    else if (!formValue.isEmpty()) {
        bool ok = true;
        form = std::trunc(convert::toNumber(formValue, ok));
        call.checkArgument(ok, ErrorCode::Value);
    }
    const double x = std::trunc(call.takeNumber());
    // Below 4000 the thousands digit is at most 3, so the first round of the loop never looks for
    // a letter before the M. A 0 yields an empty text.
    if (call.failed() || !call.check(x >= 0 && x < 4000 && form >= 0 && form <= 4, ErrorCode::Value)) return;
    static const char kLetters[] = "MDCLXVI";
    static const int kValues[] = {1000, 500, 100, 50, 10, 5, 1};
    constexpr int kLast = 6;
    int value = static_cast<int>(x);
    const int steps = static_cast<int>(form);
    QString out;
    // Every second letter is a power of ten. The letter before it is worth five times as much and
    // the one before that ten times, hence i - 1 and i - 2 below.
    for (int i = 0; i <= kLast; i += 2) {
        const int digit = value / kValues[i];
        if (digit % 5 == 4) {
            // A subtractive pair: the letter subtracted, then the one it is taken from; higher
            // forms subtract smaller letters as long as what is left still fits.
            const int from = digit == 4 ? i - 1 : i - 2;
            int sub = i;
            for (int s = 0; s < steps && sub < kLast; ++s) {
                if (kValues[from] - kValues[sub + 1] <= value)
                    ++sub;
                else
                    break;
            }
            out += QLatin1Char(kLetters[sub]);
            out += QLatin1Char(kLetters[from]);
            // Takes off what the pair is worth. As the chosen difference fits in value, the
            // remainder is never negative, and the lower rounds write what is left.
            value += kValues[sub] - kValues[from];
        } else {
            // Digits 5 to 8 start with the five-letter and then repeat the unit, so 7 in the last
            // place gives VII.
            if (digit > 4) out += QLatin1Char(kLetters[i - 1]);
            out += QString(digit % 5, QLatin1Char(kLetters[i]));
            value %= kValues[i];
        }
    }
    call.setText(out);
}

void arabic(FunctionCall& call) {
    const QString text = call.takeText().trimmed();
    if (call.failed()) return;
    if (!call.check(text.size() <= 255, ErrorCode::Value)) return;
    QStringView digits = text;
    const bool negative = digits.startsWith(u'-');
    // Only one leading minus is removed; a further one reaches the switch and gives #VALUE!.
    if (negative) digits = digits.mid(1);
    double total = 0;
    int highest = 0;
    for (qsizetype i = digits.size(); i-- > 0;) {
        int v = 0;
        switch (digits[i].toUpper().unicode()) {
            case u'I':
                v = 1;
                break;
            case u'V':
                v = 5;
                break;
            case u'X':
                v = 10;
                break;
            case u'L':
                v = 50;
                break;
            case u'C':
                v = 100;
                break;
            case u'D':
                v = 500;
                break;
            case u'M':
                v = 1000;
                break;
            default:
                return call.setError(ErrorCode::Value);
        }
        // Reading from the right, a letter smaller than the largest seen so far is subtracted: XC
        // is 100 - 10 = 90. The spelling is not checked further, so IIX is accepted as 8.
        if (v < highest)
            total -= v;
        else {
            total += v;
            highest = v;
        }
    }
    call.setNumber(negative ? -total : total);
}

// Expects a whole n of 0 or more and a radix up to 36. The lowest digit comes first and is put in
// front of the later ones last, and the body runs once even for 0, which gives "0".
QString digitsInBase(double n, int radix) {
    QString out;
    do {
        const int d = static_cast<int>(std::fmod(n, radix));
        out.prepend(QChar(d < 10 ? u'0' + d : u'A' + d - 10));
        n = std::floor(n / radix);
    } while (n > 0);
    return out;
}

// BASE(number; radix; min length)
void base(FunctionCall& call) {
    const double length = optionalNumber(call, 2, 0);
    const double radix = std::trunc(call.takeNumber());
    const double n = std::trunc(call.takeNumber());
    if (call.failed() || !call.check(n >= 0 && n < 9007199254740992.0 && radix >= 2 && radix <= 36 &&
                                         length >= 0 && length <= 255,
                                     ErrorCode::Num))
        return;
    QString out = digitsInBase(n, static_cast<int>(radix));
    // The length is a minimum: a longer text is not cut. A fraction in it is dropped only here, so
    // 8.9 pads to 8 digits.
    if (out.size() < length) out.prepend(QString(static_cast<qsizetype>(length) - out.size(), u'0'));
    call.setText(out);
}

// The value of digits in a radix, or -1 for a character that is no digit of it.
double parseDigits(QStringView digits, int radix) {
    double n = 0;
    for (const QChar c : digits) {
        const char16_t u = c.toUpper().unicode();
        // 99 lies above the radixes the callers allow, so a character that is neither digit nor
        // letter fails the same test as a digit too large for the base.
        const int d = u >= u'0' && u <= u'9' ? u - u'0' : u >= u'A' && u <= u'Z' ? u - u'A' + 10 : 99;
        if (d >= radix) return -1;
        n = n * radix + d;
    }
    return n;
}

void decimal(FunctionCall& call) {
    const double radix = std::trunc(call.takeNumber());
    QString text = call.takeText().trimmed();
    if (call.failed() || !call.check(radix >= 2 && radix <= 36, ErrorCode::Num)) return;
    // The prefix and the suffix are accepted only for their own radix. A trailing b must stay for
    // other bases, since in base 16 it is the digit 11.
    if (radix == 16 && text.startsWith(u"0x", Qt::CaseInsensitive)) text = text.mid(2);
    if (radix == 2 && text.endsWith(u'b', Qt::CaseInsensitive)) text.chop(1);
    const double n = parseDigits(text, static_cast<int>(radix));
    // -1 from parseDigits marks a wrong character. The length is measured after the prefix or
    // suffix has gone.
    if (call.check(n >= 0 && text.size() <= 255, ErrorCode::Num)) call.setNumber(n);
}

// The DEC2BIN family: ten-digit two's complement texts of bases 2, 8 and 16.
struct Radix {
    int radix;
    double limit;  // the two's complement range is -limit/2 .. limit/2 - 1
};
// Each limit is the radix to the tenth power, the number of different ten-digit texts.
constexpr Radix kBin{2, 1024.0};
constexpr Radix kOct{8, 1073741824.0};
constexpr Radix kHex{16, 1099511627776.0};

// A ten-digit text of the source base as a number; NaN when it is not one.
double fromRadixText(const Value& v, const Radix& from, bool& ok) {
    // Success is reported through ok. A refusal returns 0, which is also a proper value, so the
    // caller must test ok before using the number.
    ok = true;
    // A number is read by its written digits: 101 in a binary function means 5.
    const QString text = v.isNumber() ? convert::numberToText(v.number()) : convert::toText(v);
    if (text.size() > 10) return ok = false, 0;
    const double n = parseDigits(text, from.radix);
    if (n < 0) return ok = false, 0;
    // Only ten-digit texts can be negative: ten binary ones are 1023, at least 512, and become
    // 1023 - 1024 = -1, while nine ones stay 511.
    return text.size() == 10 && n >= from.limit / 2 ? n - from.limit : n;
}

// A null From means the source is an ordinary number, a null To that the result is one; one body
// thus serves both directions and the conversions between two bases.
template <const Radix* From, const Radix* To>
void convertRadix(FunctionCall& call) {
    const bool hasPlaces = call.remaining() > 1 && !call.arguments()[1].isMissing();
    const double places = hasPlaces ? std::trunc(call.takeNumber()) : 0;
    // A places argument that was read is already gone, leaving one argument. This skip therefore
    // applies only to one left out after the separator, which still stands before the value.
    if (call.remaining() > 1) call.skip();
    const Value v = call.takeValue();
    if (v.isError()) return call.setError(v.error());
    if (call.failed()) return;
    double n = 0;
    if (From == nullptr) {
        bool ok = true;
        n = std::trunc(convert::toNumber(v, ok));
        if (!call.check(ok, ErrorCode::Value)) return;
    } else {
        bool ok = true;
        n = fromRadixText(v, *From, ok);
        if (!call.check(ok, ErrorCode::Num)) return;
    }
    if (To == nullptr) return call.setNumber(n);
    if (!call.check(n >= -To->limit / 2 && n < To->limit / 2, ErrorCode::Num)) return;
    // Adding the limit gives the two's complement: -1 becomes 1023, ten ones in binary. The sum is
    // at least half the limit, so it always has ten digits and the places are not consulted.
    if (n < 0) return call.setText(digitsInBase(n + To->limit, To->radix));
    QString out = digitsInBase(n, To->radix);
    if (hasPlaces) {
        // Too few places are refused and not met by cutting digits: 9 in binary with 6 places is
        // 001001, with 3 places #NUM!.
        if (!call.check(places >= out.size() && places <= 10, ErrorCode::Num)) return;
        out.prepend(QString(static_cast<qsizetype>(places) - out.size(), u'0'));
    }
    call.setText(out);
}

template <int Op>
void bitwise(FunctionCall& call) {
    const double b = call.takeNumber();
    const double a = call.takeNumber();
    if (call.failed()) return;
    constexpr double kLimit = 281474976710656.0;  // 2^48
    if (Op >= 3) {
        // BITLSHIFT (3) and BITRSHIFT (4): b places, the other way when negative.
        if (!call.check(a >= 0 && a < kLimit && a == std::trunc(a) && std::abs(b) <= 53, ErrorCode::Num))
            return;
        const double shift = Op == 3 ? b : -b;
        // A right shift is a left shift by the negated count. 13 shifted right by 2 is 13/4 =
        // 3.25, floored to 3; shifted left by 2 it is 52.
        const double r = shift >= 0 ? a * std::pow(2.0, shift) : std::floor(a / std::pow(2.0, -shift));
        if (call.check(r < kLimit, ErrorCode::Num)) call.setNumber(r);
        return;
    }
    // The checks come before the casts, because converting a negative double to an unsigned
    // integer is undefined. Below 2^48 whole numbers convert exactly both ways.
    if (!call.check(a >= 0 && b >= 0 && a < kLimit && b < kLimit && a == std::trunc(a) && b == std::trunc(b),
                    ErrorCode::Num))
        return;
    const auto x = static_cast<std::uint64_t>(a), y = static_cast<std::uint64_t>(b);
    call.setNumber(static_cast<double>(Op == 0 ? (x & y) : Op == 1 ? (x | y) : (x ^ y)));
}

void delta(FunctionCall& call) {
    // The second number defaults to 0, so a call with a single 0 gives 1.
    const double b = optionalNumber(call, 1, 0);
    const double a = call.takeNumber();
    if (!call.failed()) call.setNumber(a == b ? 1 : 0);
}

void geStep(FunctionCall& call) {
    const double step = optionalNumber(call, 1, 0);
    const double x = call.takeNumber();
    // Reaching the step exactly counts as 1.
    if (!call.failed()) call.setNumber(x >= step ? 1 : 0);
}

// BESSELJ, BESSELY, BESSELI, BESSELK(x; n): the Bessel functions of whole order n.
template <int Kind>
void bessel(FunctionCall& call) {
    const double n = std::trunc(call.takeNumber());
    const double x = call.takeNumber();
    if (call.failed() || !call.check(n >= 0 && n < 1e4, ErrorCode::Num)) return;
    double r = kNaN;
    // The library's special functions throw where their methods give up (very large arguments).
    try {
        switch (Kind) {
            case 0:
                // J of a negative argument: J_n(-x) = (-1)^n J_n(x).
                r = std::cyl_bessel_j(n, std::abs(x)) * (x < 0 && std::fmod(n, 2) != 0 ? -1 : 1);
                break;
            case 1:
                // For 0 or a negative x this kind and the last one keep the NaN that r started
                // with.
                if (x > 0) r = std::cyl_neumann(n, x);
                break;
            case 2:
                // The same parity rule as for J: odd orders change sign with x. The library is
                // given only the magnitude.
                r = std::cyl_bessel_i(n, std::abs(x)) * (x < 0 && std::fmod(n, 2) != 0 ? -1 : 1);
                break;
            default:
                if (x > 0) r = std::cyl_bessel_k(n, x);
                break;
        }
    } catch (const std::exception&) {
        r = kNaN;
    }
    call.setValue(arithmetic::number(r));
}

constexpr ArgumentCount kOne = ArgumentCount::exactly(1);
constexpr ArgumentCount kAny{1, ArgumentCount::kMaxArguments};
// The counts are preconditions of the functions: those that take two arguments without asking
// remaining() must be listed with exactly two, while those with optional ones test for them. Rows
// sharing a template differ only in its parameters, so an edit to one body changes several
// spreadsheet functions.
constexpr Entry kNumeric[] = {
    {"SIN", kOne, unary<sine>},
    {"COS", kOne, unary<cosine>},
    {"TAN", kOne, unary<tangent>},
    {"ASIN", kOne, unary<arcSine>},
    {"ACOS", kOne, unary<arcCosine>},
    {"ATAN", kOne, unary<arcTangent>},
    {"ATAN2", ArgumentCount::exactly(2), atan2Function},
    {"SINH", kOne, unary<sineH>},
    {"COSH", kOne, unary<cosineH>},
    {"TANH", kOne, unary<tangentH>},
    {"ASINH", kOne, unary<arcSineH>},
    {"ACOSH", kOne, unary<arcCosineH>},
    {"ATANH", kOne, unary<arcTangentH>},
    {"COT", kOne, unary<cotangent>, false, true},
    {"CSC", kOne, unary<cosecant>, false, true},
    {"SEC", kOne, unary<secant>, false, true},
    {"COTH", kOne, unary<cotangentH>, false, true},
    {"CSCH", kOne, unary<cosecantH>, false, true},
    {"SECH", kOne, unary<secantH>, false, true},
    {"ACOT", kOne, unary<arcCotangent>, false, true},
    {"ACOTH", kOne, unary<arcCotangentH>, false, true},
    {"RADIANS", kOne, unary<radians>},
    {"DEGREES", kOne, unary<degrees>},
    {"SQRTPI", kOne, unary<sqrtPi>},
    {"CEILING.MATH", ArgumentCount::between(1, 3), mathMultiple<true>, false, true},
    {"FLOOR.MATH", ArgumentCount::between(1, 3), mathMultiple<false>, false, true},
    {"CEILING.PRECISE", ArgumentCount::between(1, 2), preciseMultiple<true>, false, true},
    {"FLOOR.PRECISE", ArgumentCount::between(1, 2), preciseMultiple<false>, false, true},
    {"ISO.CEILING", ArgumentCount::between(1, 2), preciseMultiple<true>},
    {"MROUND", ArgumentCount::exactly(2), mround},
    {"EVEN", kOne, evenOdd<true>},
    {"ODD", kOne, evenOdd<false>},
    {"QUOTIENT", ArgumentCount::exactly(2), quotient},
    {"ISEVEN", kOne, isEvenOdd<true>},
    {"ISODD", kOne, isEvenOdd<false>},
    {"SUMSQ", kAny, sumSquares},
    {"GCD", kAny, divisors<true>},
    {"LCM", kAny, divisors<false>},
    {"FACT", kOne, fact},
    {"FACTDOUBLE", kOne, factDouble},
    {"COMBIN", ArgumentCount::exactly(2), combin},
    {"MULTINOMIAL", kAny, multinomial},
    {"SERIESSUM", ArgumentCount::exactly(4), seriesSum},
    {"COMBINA", ArgumentCount::exactly(2), combinA, false, true},
    {"PERMUT", ArgumentCount::exactly(2), permut},
    {"PERMUTATIONA", ArgumentCount::exactly(2), permutationA, false, true},
    {"ROMAN", ArgumentCount::between(1, 2), roman},
    {"ARABIC", kOne, arabic, false, true},
    {"BASE", ArgumentCount::between(2, 3), base, false, true},
    {"DECIMAL", ArgumentCount::exactly(2), decimal, false, true},
    {"DEC2BIN", ArgumentCount::between(1, 2), convertRadix<nullptr, &kBin>},
    {"DEC2OCT", ArgumentCount::between(1, 2), convertRadix<nullptr, &kOct>},
    {"DEC2HEX", ArgumentCount::between(1, 2), convertRadix<nullptr, &kHex>},
    {"BIN2DEC", kOne, convertRadix<&kBin, nullptr>},
    {"BIN2OCT", ArgumentCount::between(1, 2), convertRadix<&kBin, &kOct>},
    {"BIN2HEX", ArgumentCount::between(1, 2), convertRadix<&kBin, &kHex>},
    {"OCT2DEC", kOne, convertRadix<&kOct, nullptr>},
    {"OCT2BIN", ArgumentCount::between(1, 2), convertRadix<&kOct, &kBin>},
    {"OCT2HEX", ArgumentCount::between(1, 2), convertRadix<&kOct, &kHex>},
    {"HEX2DEC", kOne, convertRadix<&kHex, nullptr>},
    {"HEX2BIN", ArgumentCount::between(1, 2), convertRadix<&kHex, &kBin>},
    {"HEX2OCT", ArgumentCount::between(1, 2), convertRadix<&kHex, &kOct>},
    {"BITAND", ArgumentCount::exactly(2), bitwise<0>, false, true},
    {"BITOR", ArgumentCount::exactly(2), bitwise<1>, false, true},
    {"BITXOR", ArgumentCount::exactly(2), bitwise<2>, false, true},
    {"BITLSHIFT", ArgumentCount::exactly(2), bitwise<3>, false, true},
    {"BITRSHIFT", ArgumentCount::exactly(2), bitwise<4>, false, true},
    {"DELTA", ArgumentCount::between(1, 2), delta},
    {"BESSELJ", ArgumentCount::exactly(2), bessel<0>},
    {"BESSELY", ArgumentCount::exactly(2), bessel<1>},
    {"BESSELI", ArgumentCount::exactly(2), bessel<2>},
    {"BESSELK", ArgumentCount::exactly(2), bessel<3>},
    {"GESTEP", ArgumentCount::between(1, 2), geStep},
};

}  // namespace

// The one way in from outside: the functions above have internal linkage and are reached through
// the table handed over here.
void registerNumeric(FunctionRegistry& registry) {
    registerTable(registry, 500, kNumeric);
}

}  // namespace tabulon::engine::builtin
