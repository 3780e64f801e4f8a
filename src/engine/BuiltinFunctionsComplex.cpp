/*
 * Evaluates the complex-number worksheet functions on top of std::complex. An argument is read by
 * parseComplex into a value and the suffix letter it was written with, the function template
 * computes on the value, and complexText writes the result back as text with that letter. Errors
 * are stored on the call, and a helper's empty optional tells the template to return at once. The
 * table at the end ties function names to template instances.
 */
#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"

#include <QRegularExpression>

#include <cmath>
#include <complex>
#include <optional>

namespace tabulon::engine::builtin {

// Complex numbers written as texts "3+4i" (or with "j"), as the engineering functions of the common
// programs take and give them.
namespace {

using Complex = std::complex<double>;

struct Parsed {
    Complex value;
    QChar suffix = u'i';
};

// Booleans and error values give nullopt, as does unreadable text; a number or a blank is real and
// keeps the default suffix i.
std::optional<Parsed> parseComplex(const Value& v) {
    if (v.isNumber()) return Parsed{Complex(v.number(), 0)};
    if (v.isEmpty()) return Parsed{Complex(0, 0)};
    if (!v.isText()) return std::nullopt;
    const QString t = v.text();
    // Groups: 1 the leading number with its sign, 2 the sign before the imaginary part, 3 its
    // digits, 4 the suffix. "3+4i" fills all four, "-4i" only 1 and 4.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)?(?:([+-])?((?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)?([ij]))?$)"));
    const auto m = re.match(t);
    // Each part of the pattern is optional, so it matches an empty text too, which must be refused
    // separately.
    if (t.isEmpty() || !m.hasMatch()) return std::nullopt;
    Parsed p;
    double re1 = 0, im = 0;
    const bool hasImaginary = m.hasCaptured(4);
    if (m.hasCaptured(1)) re1 = m.captured(1).toDouble();
    if (hasImaginary) {
        // A suffix without digits counts as 1, so "3-i" gets 1 here and -1 from the next step.
        im = m.hasCaptured(3) ? m.captured(3).toDouble() : 1;
        if (m.captured(2) == u"-") im = -im;
        // "5i" alone: the number before the suffix is the imaginary part.
        if (!m.hasCaptured(2) && !m.hasCaptured(3) && m.hasCaptured(1)) {
            im = re1;
            re1 = 0;
        } else if (!m.hasCaptured(2) && m.hasCaptured(1) && m.hasCaptured(3)) {
            // Two numbers with no sign between them: "1.2.3i" would split into 1.2 and .3.
            return std::nullopt;
        }
        p.suffix = m.captured(4)[0];
    }
    p.value = Complex(re1, im);
    return p;
}

QString partText(double x) {
    // Fifteen significant digits, as the common programs write the parts.
    return convert::numberToText(std::abs(x) < 1e-300 ? 0 : x);
}

// Leaves out a zero part and the digit of a unit imaginary part: (3, 4) gives "3+4i", (0, -1)
// gives "-i", (2, 0) gives "2" without a suffix.
QString complexText(Complex c, QChar suffix) {
    const double re = c.real(), im = c.imag();
    if (im == 0) return partText(re);
    QString imaginary = std::abs(im) == 1 ? QString() : partText(std::abs(im));
    QString out = re == 0 ? QString() : partText(re);
    if (im < 0)
        out += u'-';
    else if (re != 0)
        out += u'+';
    return out + imaginary + suffix;
}

// Sets an error on the call whenever it returns nullopt, so callers just return. Booleans give
// #VALUE!, text that is no complex number #NUM!.
std::optional<Parsed> takeComplex(FunctionCall& call, const Operand& o) {
    const Value v = call.valueOf(o);
    if (v.isError()) return call.setError(v.error()), std::nullopt;
    if (v.isBoolean()) return call.setError(ErrorCode::Value), std::nullopt;
    const auto p = parseComplex(v);
    if (!call.check(p.has_value(), ErrorCode::Num)) return std::nullopt;
    return p;
}

void complex(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    QString suffix = QStringLiteral("i");
    if (args.size() > 2 && !args[2].isMissing()) {
        suffix = convert::toText(call.valueOf(args[2]));
        if (suffix.isEmpty()) suffix = QStringLiteral("i");
    }
    bool ok1 = true, ok2 = true;
    const Value a = call.valueOf(args[0]), b = call.valueOf(args[1]);
    if (a.isError()) return call.setError(a.error());
    if (b.isError()) return call.setError(b.error());
    const double re = convert::toNumber(a, ok1), im = convert::toNumber(b, ok2);
    // Only lower-case i and j pass; the test also ensures that suffix[0] below exists.
    if (!call.check(ok1 && ok2, ErrorCode::Value) ||
        !call.check(suffix == u"i" || suffix == u"j", ErrorCode::Value))
        return;
    call.setText(complexText(Complex(re, im), suffix[0]));
}

enum class Part { Real, Imaginary, Abs, Argument };
template <Part P>
void part(FunctionCall& call) {
    const auto p = takeComplex(call, call.arguments()[0]);
    if (!p) return;
    switch (P) {
        case Part::Real:
            return call.setNumber(p->value.real());
        case Part::Imaginary:
            return call.setNumber(p->value.imag());
        case Part::Abs:
            return call.setNumber(std::abs(p->value));
        case Part::Argument:
            // Zero has no direction, yet std::arg would return 0 for it, hence the explicit
            // #DIV/0!.
            if (call.check(p->value != Complex(0, 0), ErrorCode::Div0)) call.setNumber(std::arg(p->value));
            return;
    }
}

using ComplexFn = Complex (*)(Complex);
// These wrappers give each operation the ComplexFn signature, so that it can be a template
// argument of unary.
Complex conjugate(Complex c) {
    return std::conj(c);
}
Complex squareRoot(Complex c) {
    return std::sqrt(c);
}
Complex exponential(Complex c) {
    return std::exp(c);
}
Complex logarithm(Complex c) {
    return std::log(c);
}
// Changes the base by dividing by the real ln 10, so both parts shrink alike.
Complex log10(Complex c) {
    return std::log(c) / std::log(10.0);
}
Complex log2(Complex c) {
    return std::log(c) / std::log(2.0);
}
Complex sine(Complex c) {
    return std::sin(c);
}
Complex cosine(Complex c) {
    return std::cos(c);
}
Complex tangent(Complex c) {
    return std::tan(c);
}
Complex sineH(Complex c) {
    return std::sinh(c);
}
Complex cosineH(Complex c) {
    return std::cosh(c);
}
Complex secant(Complex c) {
    return 1.0 / std::cos(c);
}
Complex secantH(Complex c) {
    return 1.0 / std::cosh(c);
}
Complex cosecant(Complex c) {
    return 1.0 / std::sin(c);
}
Complex cosecantH(Complex c) {
    return 1.0 / std::sinh(c);
}
Complex cotangent(Complex c) {
    return 1.0 / std::tan(c);
}

// NotAtZero refuses a zero argument before F runs, for functions with no value there, such as the
// logarithms and 1/sin.
template <ComplexFn F, bool NotAtZero = false>
void unary(FunctionCall& call) {
    const auto p = takeComplex(call, call.arguments()[0]);
    if (!p) return;
    if (NotAtZero && !call.check(p->value != Complex(0, 0), ErrorCode::Num)) return;
    const Complex r = F(p->value);
    // Overflow ends here: the exponential of 1000 exceeds the range of double and becomes #NUM!.
    if (!call.check(std::isfinite(r.real()) && std::isfinite(r.imag()), ErrorCode::Num)) return;
    call.setText(complexText(r, p->suffix));
}

// IMSUM and IMPRODUCT: of all arguments, ranges cell by cell.
template <bool Product>
void fold(FunctionCall& call) {
    // Starts from the neutral element, so over blank cells alone IMPRODUCT gives 1 and IMSUM 0.
    Complex total = Product ? Complex(1, 0) : Complex(0, 0);
    QChar suffix = u'i';
    bool ok = true;
    for (const Operand& o : call.arguments()) {
        auto add = [&](int, int, const Value& v) {
            // ok carries the failure out of the callback, so that the loop over the arguments ends
            // too.
            if (v.isError()) return ok = call.check(false, v.error());
            // parseComplex would read a blank cell as 0, and a single one would turn the whole
            // product into 0.
            if (o.isReference() && v.isEmpty()) return true;
            const auto p = parseComplex(v);
            if (!p) return ok = call.check(false, ErrorCode::Num);
            // The last value with an imaginary part decides the suffix. Real numbers must not, as
            // they carry the default i: "2j" and 5 add up to "5+2j".
            if (p->value.imag() != 0) suffix = p->suffix;
            total = Product ? total * p->value : total + p->value;
            return true;
        };
        call.forEachValue(o, add);
        if (!ok) return;
    }
    call.setText(complexText(total, suffix));
}

// Op 0 subtracts, 1 divides and 2 raises to a real power. The result takes the first argument's
// suffix: "5+3j" minus "2i" is "5+j".
template <int Op>
void binary(FunctionCall& call) {
    const auto a = takeComplex(call, call.arguments()[0]);
    if (!a) return;
    if (Op == 2) {  // IMPOWER
        bool ok = true;
        const Value pv = call.valueOf(call.arguments()[1]);
        const double n = convert::toNumber(pv, ok);
        if (!call.check(ok && !pv.isError(), ErrorCode::Value)) return;
        // A zero base needs a positive exponent; 0^0 and 0^-1 are #NUM!.
        if (!call.check(a->value != Complex(0, 0) || n > 0, ErrorCode::Num)) return;
        return call.setText(complexText(std::pow(a->value, n), a->suffix));
    }
    const auto b = takeComplex(call, call.arguments()[1]);
    if (!b) return;
    if (Op == 0) return call.setText(complexText(a->value - b->value, a->suffix));
    if (!call.check(b->value != Complex(0, 0), ErrorCode::Num)) return;
    call.setText(complexText(a->value / b->value, a->suffix));
}

constexpr ArgumentCount kOne = ArgumentCount::exactly(1);
constexpr ArgumentCount kAny{1, ArgumentCount::kMaxArguments};
constexpr Entry kComplex[] = {
    {"COMPLEX", ArgumentCount::between(2, 3), complex},
    {"IMREAL", kOne, part<Part::Real>},
    {"IMAGINARY", kOne, part<Part::Imaginary>},
    {"IMABS", kOne, part<Part::Abs>},
    {"IMARGUMENT", kOne, part<Part::Argument>},
    {"IMCONJUGATE", kOne, unary<conjugate>},
    {"IMSQRT", kOne, unary<squareRoot>},
    {"IMEXP", kOne, unary<exponential>},
    {"IMLN", kOne, unary<logarithm, true>},
    {"IMLOG10", kOne, unary<log10, true>},
    {"IMLOG2", kOne, unary<log2, true>},
    {"IMSIN", kOne, unary<sine>},
    {"IMCOS", kOne, unary<cosine>},
    {"IMTAN", kOne, unary<tangent>, false, true},
    {"IMSINH", kOne, unary<sineH>, false, true},
    {"IMCOSH", kOne, unary<cosineH>, false, true},
    {"IMSEC", kOne, unary<secant>, false, true},
    {"IMSECH", kOne, unary<secantH>, false, true},
    {"IMCSC", kOne, unary<cosecant, true>, false, true},
    {"IMCSCH", kOne, unary<cosecantH, true>, false, true},
    {"IMCOT", kOne, unary<cotangent, true>, false, true},
    {"IMSUM", kAny, fold<false>},
    {"IMPRODUCT", kAny, fold<true>},
    {"IMSUB", ArgumentCount::exactly(2), binary<0>},
    {"IMDIV", ArgumentCount::exactly(2), binary<1>},
    {"IMPOWER", ArgumentCount::exactly(2), binary<2>},
};

}  // namespace

void registerComplex(FunctionRegistry& registry) {
    registerTable(registry, 1100, kComplex);
}

}  // namespace tabulon::engine::builtin
