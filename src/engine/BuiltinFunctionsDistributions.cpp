/*
 * Evaluates spreadsheet functions for probability distributions and hypothesis tests. Most table
 * entries run through the distribution template, which reads the arguments as numbers, pads them
 * to six slots with NaN and calls a pure rule; result then writes the value or turns a refusal
 * into #NUM!. The rules check their domain first and rest on a few kernels: erfc for the normal
 * family, gammaP and gammaQ for gamma, chi-square and Poisson, betaI for t, F, beta and binomial.
 * Inverses without a direct formula bisect the matching cumulative function. The hypothesis tests
 * read cell ranges themselves, then turn their statistic into a chance with the same kernels.
 */
#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"
#include "engine/Evaluator.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace tabulon::engine::builtin {

// Probability distributions: densities, cumulative probabilities and their inverses, with the
// special functions they rest on (error function, incomplete gamma and beta functions).
namespace {

// Marks an argument that was not given. Rules detect it with std::isnan; note that NaN compares
// unequal to 0, so a bare "cumulative != 0" takes the cumulative branch for it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// --- special functions ------------------------------------------------------------------------

double normalCdf(double z) {
    // erfc keeps the digits of the lower tail: at z = -10 this gives about 7.6e-24, where 0.5 * (1
    // + erf(z / sqrt2)) would round to 0.
    return 0.5 * std::erfc(-z / std::numbers::sqrt2);
}
double normalPdf(double z) {
    return std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi);
}

// The inverse of the standard normal distribution (Wichura's algorithm AS 241, 16 digits).
double normalInverse(double p) {
    // The caller must ensure 0 < p < 1, as the tail branches take a logarithm of p or 1 - p. q is
    // the signed distance from the median.
    const double q = p - 0.5;
    if (std::abs(q) <= 0.425) {
        // The central branch covers p from 0.075 to 0.925. 0.180625 is 0.425 squared, so r falls
        // from 0.180625 at the median to 0 at the edge of the branch. The factor q gives the sign,
        // and exactly 0 for p = 0.5.
        const double r = 0.180625 - q * q;
        return q *
               (((((((2509.0809287301226727 * r + 33430.575583588128105) * r + 67265.770927008700853) * r +
                    45921.953931549871457) *
                       r +
                   13731.693765509461125) *
                      r +
                  1971.5909503065514427) *
                     r +
                 133.14166789178437745) *
                    r +
                3.387132872796366608) /
               (((((((5226.495278852545925 * r + 28729.085735721942674) * r + 39307.89580009271061) * r +
                    21213.794301586595867) *
                       r +
                   5394.1960214247511077) *
                      r +
                  687.1870074920579083) *
                     r +
                 42.313330701600911252) *
                    r +
                1.0);
    }
    // Both tails are worked as one, from the smaller of p and 1 - p. For p = 0.975 the tail is
    // 0.025, -log gives 3.689 and the root 1.921, so the first fraction below is taken with r =
    // 0.321 and yields about 1.96.
    double r = q < 0 ? p : 1 - p;
    r = std::sqrt(-std::log(r));
    double x;
    // The split at 5 corresponds to a tail chance of exp(-25), about 1.4e-11. Each fraction is
    // fitted to its own shifted r, so the shift and the coefficients belong together.
    if (r <= 5) {
        r -= 1.6;
        x = (((((((7.7454501427834140764e-4 * r + 0.0227238449892691845833) * r + 0.24178072517745061177) *
                     r +
                 1.27045825245236838258) *
                    r +
                3.64784832476320460504) *
                   r +
               5.7694972214606914055) *
                  r +
              4.6303378461565452959) *
                 r +
             1.42343711074968357734) /
            (((((((1.05075007164441684324e-9 * r + 5.475938084995344946e-4) * r + 0.0151986665636164571966) *
                     r +
                 0.14810397642748007459) *
                    r +
                0.68976733498510000455) *
                   r +
               1.6763848301838038494) *
                  r +
              2.05319162663775882187) *
                 r +
             1.0);
    } else {
        r -= 5;
        x = (((((((2.01033439929228813265e-7 * r + 2.71155556874348757815e-5) * r +
                  0.0012426609473880784386) *
                     r +
                 0.026532189526576123093) *
                    r +
                0.29656057182850489123) *
                   r +
               1.7848265399172913358) *
                  r +
              5.4637849111641143699) *
                 r +
             6.6579046435011037772) /
            (((((((2.04426310338993978564e-15 * r + 1.4215117583164458887e-7) * r +
                  1.8463183175100546818e-5) *
                     r +
                 7.868691311456132591e-4) *
                    r +
                0.0148753612908506148525) *
                   r +
               0.13692988092273580531) *
                  r +
              0.59983220655588793769) *
                 r +
             1.0);
    }
    // The fractions give a magnitude only; the lower half takes its sign back here.
    return q < 0 ? -x : x;
}

// The regularized incomplete gamma functions P(a, x) (lower) and Q(a, x) = 1 - P(a, x) (upper),
// each from the expansion that converges there, so that a tail near 0 keeps its digits.
double gammaSeriesP(double a, double x, double logPrefix) {
    // Sums 1/a + x/(a(a+1)) + ... and scales by the prefix, which is passed as a logarithm so that
    // large a or x do not overflow on the way. For a = 1, x = 1 the sum is 1 + 1/2 + 1/6 + ... = e
    // - 1, and times exp(-1) this is 0.632.
    double term = 1 / a, sum = term;
    for (int n = 1; n < 1000; ++n) {
        // Callers come here with x < a + 1, so the ratio x / (a + n) is below 1 from the first
        // step and the terms shrink.
        term *= x / (a + n);
        sum += term;
        if (std::abs(term) < std::abs(sum) * 1e-17) break;
    }
    return sum * std::exp(logPrefix);
}
double gammaFractionQ(double a, double x, double logPrefix) {
    // Continued fraction (modified Lentz).
    double b = x + 1 - a, c = 1 / 1e-300, d = 1 / b, h = d;
    // For a = 1 the first an is 0, so delta is 1 and the loop ends at once with h = 1/x; the
    // prefix is x * exp(-x), which leaves Q = exp(-x).
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        // A denominator that hits 0 is replaced by a tiny number, so the inversion below and the
        // division in the next round stay finite.
        if (std::abs(d) < 1e-300) d = 1e-300;
        c = b + an / c;
        if (std::abs(c) < 1e-300) c = 1e-300;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::abs(delta - 1) < 1e-16) break;
    }
    return std::exp(logPrefix) * h;
}
// P rises from 0 to 1 with x. Zero and negative x are answered before log(x) is taken. Below a + 1
// the series is used, above it the complement of the fraction, because each expansion converges
// fast only on its own side.
double gammaP(double a, double x) {
    if (x <= 0) return 0;
    const double logPrefix = a * std::log(x) - x - std::lgamma(a);
    return x < a + 1 ? gammaSeriesP(a, x, logPrefix) : 1 - gammaFractionQ(a, x, logPrefix);
}
// The mirror of gammaP with the same switch point, so the two add up to 1. Upper-tail callers
// should use this and not 1 - gammaP: for large x the fraction gives the small tail directly,
// while the subtraction would cancel its digits.
double gammaQ(double a, double x) {
    if (x <= 0) return 1;
    const double logPrefix = a * std::log(x) - x - std::lgamma(a);
    return x < a + 1 ? 1 - gammaSeriesP(a, x, logPrefix) : gammaFractionQ(a, x, logPrefix);
}

// Continued fraction for betaI by the modified Lentz method. It is only the fraction: betaI
// supplies the power factor and the division by a, and picks the side on which it converges
// quickly.
double betaContinuedFraction(double a, double b, double x) {
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    if (std::abs(d) < 1e-300) d = 1e-300;
    d = 1 / d;
    double h = d;
    for (int m = 1; m < 1000; ++m) {
        const double m2 = 2 * m;
        // Each round applies two coefficients, the even one here and the odd one below, and h is
        // multiplied after both. Convergence is judged on the second factor.
        double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + aa * d;
        if (std::abs(d) < 1e-300) d = 1e-300;
        c = 1 + aa / c;
        if (std::abs(c) < 1e-300) c = 1e-300;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + aa * d;
        if (std::abs(d) < 1e-300) d = 1e-300;
        c = 1 + aa / c;
        if (std::abs(c) < 1e-300) c = 1e-300;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::abs(delta - 1) < 1e-16) break;
    }
    return h;
}

// The regularized incomplete beta function I_x(a, b).
double betaI(double a, double b, double x) {
    // The ends are answered here because log(x) or log1p(-x) would be infinite there.
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // x^a * (1-x)^b / B(a, b), built from logarithms because the gamma function overflows a double
    // for arguments a little above 171. The factor is unchanged when a, b and x, 1 - x trade
    // places, so both returns below can use it.
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    // Past this point the symmetry I_x(a, b) = 1 - I_(1-x)(b, a) moves the work to the side where
    // the fraction converges fast. For a = 2, b = 3 the switch is at 3/7, about 0.43.
    if (x < (a + 1) / (a + b + 2)) return front * betaContinuedFraction(a, b, x) / a;
    return 1 - front * betaContinuedFraction(b, a, 1 - x) / b;
}

double logBeta(double a, double b) {
    return std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b);
}

// The beta function sees only t * t, so it gives the tail beyond |t|, and the sign of t then picks
// the side. For df = 1, t = 1 the argument is 0.5, the tail 0.25 and the result 0.75; t = 0 gives
// 0.5.
double tCdf(double t, double df) {
    const double tail = 0.5 * betaI(df / 2, 0.5, df / (df + t * t));
    return t > 0 ? 1 - tail : tail;
}
double tPdf(double t, double df) {
    return std::exp(std::lgamma((df + 1) / 2) - std::lgamma(df / 2) - 0.5 * std::log(df * std::numbers::pi) -
                    (df + 1) / 2 * std::log1p(t * t / df));
}
// Maps x from 0..infinity to d1*x / (d1*x + d2) in 0..1, where the beta function gives the
// cumulative chance.
double fCdf(double x, double d1, double d2) {
    return x <= 0 ? 0 : betaI(d1 / 2, d2 / 2, d1 * x / (d1 * x + d2));
}
double fPdf(double x, double d1, double d2) {
    if (x <= 0) return 0;
    return std::exp(0.5 * (d1 * std::log(d1 * x) + d2 * std::log(d2) - (d1 + d2) * std::log(d1 * x + d2)) -
                    std::log(x) - logBeta(d1 / 2, d2 / 2));
}
double gammaPdf(double x, double a, double b) {
    if (x < 0) return 0;
    if (x == 0) return a == 1 ? 1 / b : 0;
    return std::exp((a - 1) * std::log(x) - x / b - a * std::log(b) - std::lgamma(a));
}

// The x where an increasing function reaches p, between lo and hi (hi grows until it is passed).
template <class F>
std::optional<double> invert(F cdf, double p, double lo, double hi) {
    // First widen until cdf(hi) reaches p. lo follows the old hi, so the pair keeps the answer
    // between them: from 0 and 1 with an answer of 5, the pairs are 1..2, 2..4, 4..8. If hi runs
    // to infinity there is no answer, and callers hand on the empty value as #NUM!.
    for (int i = 0; i < 2000 && cdf(hi) < p; ++i) {
        lo = hi;
        hi *= 2;
        if (!std::isfinite(hi)) return std::nullopt;
    }
    // Then halve the interval. When the midpoint equals an end, no double lies between the two and
    // more rounds would change nothing, so the loop usually stops well before 400.
    for (int i = 0; i < 400; ++i) {
        const double mid = (lo + hi) / 2;
        if (mid == lo || mid == hi) break;
        (cdf(mid) < p ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// --- argument handling -------------------------------------------------------------------------

void result(FunctionCall& call, std::optional<double> v) {
    // The one gate for distribution results: an empty value, an infinity and a NaN all become
    // #NUM!, so rules may let an overflow or an undefined expression run through to here.
    if (call.check(v.has_value() && std::isfinite(*v), ErrorCode::Num)) call.setNumber(*v);
}

// Each distribution function as (numbers) -> value or nothing for #NUM!.
using Rule = std::optional<double> (*)(const std::array<double, 6>&);

// Adapts a rule to the call signature of the function table. N is the number of arguments read and
// must not exceed 6. Slots from N on, and the fallbacks for arguments left out, are NaN, which is
// how one rule serves both a newer function and an older one with fewer arguments.
template <Rule R, std::size_t N>
void distribution(FunctionCall& call) {
    std::array<double, 6> defaults{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    std::array<double, N> fallbacks{};
    for (std::size_t i = 0; i < N; ++i) fallbacks[i] = kNaN;
    const auto a = numbers<N>(call, fallbacks);
    if (!a) return;
    for (std::size_t i = 0; i < N; ++i) defaults[i] = (*a)[i];
    result(call, R(defaults));
}

// Both ends are excluded because the normal quantile is infinite there. NaN fails the comparisons
// too.
bool probability(double p) {
    return p > 0 && p < 1;
}

// Conditions of the form !(sd > 0) refuse NaN as well as 0 and negatives, which sd <= 0 would not.
// The density is divided by sd because z is measured in units of sd. For x = 42, mean = 40, sd =
// 1.5, z is 1.333 and the cumulative chance 0.909.
std::optional<double> normDist(const std::array<double, 6>& a) {
    const auto [x, mean, sd, cumulative, e, f] = a;
    if (!(sd > 0)) return std::nullopt;
    const double z = (x - mean) / sd;
    return cumulative != 0 ? normalCdf(z) : normalPdf(z) / sd;
}
std::optional<double> normInv(const std::array<double, 6>& a) {
    const auto [p, mean, sd, d, e, f] = a;
    if (!probability(p) || !(sd > 0)) return std::nullopt;
    return mean + sd * normalInverse(p);
}
std::optional<double> normSDist(const std::array<double, 6>& a) {
    return a[1] != 0 || std::isnan(a[1]) ? normalCdf(a[0]) : normalPdf(a[0]);
}
std::optional<double> normSInv(const std::array<double, 6>& a) {
    if (!probability(a[0])) return std::nullopt;
    return normalInverse(a[0]);
}
// The normal distribution of log(x), hence x > 0. The density has the extra factor 1/x from that
// change of variable. LOGNORMDIST has no flag and gets the cumulative value.
std::optional<double> logNormDist(const std::array<double, 6>& a) {
    const auto [x, mean, sd, cumulative, e, f] = a;
    if (!(x > 0) || !(sd > 0)) return std::nullopt;
    const double z = (std::log(x) - mean) / sd;
    return cumulative != 0 || std::isnan(cumulative) ? normalCdf(z) : normalPdf(z) / (sd * x);
}
std::optional<double> logNormInv(const std::array<double, 6>& a) {
    const auto [p, mean, sd, d, e, f] = a;
    if (!probability(p) || !(sd > 0)) return std::nullopt;
    return std::exp(mean + sd * normalInverse(p));
}
std::optional<double> exponDist(const std::array<double, 6>& a) {
    const auto [x, lambda, cumulative, d, e, f] = a;
    if (x < 0 || !(lambda > 0)) return std::nullopt;
    // expm1 keeps small results: for lambda * x = 1e-20 it gives 1e-20, where 1 - exp(-1e-20)
    // would be 0.
    return cumulative != 0 ? -std::expm1(-lambda * x) : lambda * std::exp(-lambda * x);
}
std::optional<double> poissonDist(const std::array<double, 6>& a) {
    const double x = std::trunc(a[0]), mean = a[1], cumulative = a[2];
    if (x < 0 || mean < 0) return std::nullopt;
    if (cumulative == 0) return std::exp(x * std::log(mean) - mean - std::lgamma(x + 1));
    // The sum of the Poisson chances from 0 to x equals Q(x + 1, mean), so no loop is needed. For
    // x = 1, mean = 1 this is Q(2, 1) = 2/e, about 0.736.
    return gammaQ(x + 1, mean);
}
// p of 0 and 1 are settled first, because the formula below would multiply 0 by an infinite
// logarithm and give NaN. Logarithms of the factorials keep large n from overflowing. Expects
// whole k with 0 <= k <= n.
double binomialPmf(double k, double n, double p) {
    if (p == 0) return k == 0 ? 1 : 0;
    if (p == 1) return k == n ? 1 : 0;
    return std::exp(std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1) + k * std::log(p) +
                    (n - k) * std::log1p(-p));
}
std::optional<double> binomDist(const std::array<double, 6>& a) {
    const double k = std::trunc(a[0]), n = std::trunc(a[1]), p = a[2], cumulative = a[3];
    if (k < 0 || k > n || p < 0 || p > 1) return std::nullopt;
    if (cumulative == 0) return binomialPmf(k, n, p);
    // With k = n the second beta parameter below would be 0, which betaI cannot take.
    if (k == n) return 1.0;
    // The chance of more than k successes is I_p(k + 1, n - k). For k = 1, n = 2, p = 0.5 that is
    // 0.25, so the result is 0.75.
    return 1 - betaI(k + 1, n - k, p);
}
std::optional<double> binomDistRange(const std::array<double, 6>& a) {
    const double n = std::trunc(a[0]), p = a[1], s = std::trunc(a[2]);
    // Without an upper bound the range is the single count s.
    const double s2 = std::isnan(a[3]) ? s : std::trunc(a[3]);
    if (n < 0 || p < 0 || p > 1 || s < 0 || s > n || s2 < s || s2 > n) return std::nullopt;
    double total = 0;
    for (double k = s; k <= s2; ++k) total += binomialPmf(k, n, p);
    return total;
}
// Finds the smallest k whose cumulative chance reaches alpha by adding up from 0, so the time
// grows with the answer. For n = 2, p = 0.5, alpha = 0.75 the totals are 0.25 and 0.75, and the
// result is 1.
std::optional<double> binomInv(const std::array<double, 6>& a) {
    const double n = std::trunc(a[0]), p = a[1], alpha = a[2];
    if (n < 0 || p < 0 || p > 1 || alpha <= 0 || alpha >= 1) return std::nullopt;
    double total = 0;
    for (double k = 0; k <= n; ++k) {
        total += binomialPmf(k, n, p);
        // The small relative slack accepts a total that rounding has left just short of alpha;
        // otherwise the result would be one too high.
        if (total >= alpha * (1 - 1e-15)) return k;
    }
    return n;
}
// The chance of f failures before success number s. Here a missing flag means the density, unlike
// in normSDist, because NEGBINOMDIST has no flag and returns the single chance. The cumulative
// form with s = 1, f = 0 is I_p(1, 1) = p.
std::optional<double> negBinomDist(const std::array<double, 6>& a) {
    const double f = std::trunc(a[0]), s = std::trunc(a[1]), p = a[2], cumulative = a[3];
    if (f < 0 || s < 1 || p < 0 || p > 1) return std::nullopt;
    if (cumulative != 0 && !std::isnan(cumulative)) return betaI(s, f + 1, p);
    return std::exp(std::lgamma(f + s) - std::lgamma(f + 1) - std::lgamma(s) + s * std::log(p) +
                    f * std::log1p(-p));
}
// beta is a scale, not a rate: x is divided by it before gammaP.
std::optional<double> gammaDist(const std::array<double, 6>& a) {
    const auto [x, alpha, beta, cumulative, e, f] = a;
    if (x < 0 || !(alpha > 0) || !(beta > 0)) return std::nullopt;
    return cumulative != 0 ? gammaP(alpha, x / beta) : gammaPdf(x, alpha, beta);
}
std::optional<double> gammaInv(const std::array<double, 6>& a) {
    const auto [p, alpha, beta, d, e, f] = a;
    if (p < 0 || p >= 1 || !(alpha > 0) || !(beta > 0)) return std::nullopt;
    // Bisection would only halve towards 0 and end on a tiny positive number, so the exact answer
    // is given here.
    if (p == 0) return 0.0;
    // alpha * beta is the mean of the distribution, so a search that starts there seldom needs
    // many doublings.
    return invert([alpha = alpha, beta = beta](double x) { return gammaP(alpha, x / beta); }, p, 0,
                  std::max(1.0, alpha * beta));
}
std::optional<double> gammaLn(const std::array<double, 6>& a) {
    if (!(a[0] > 0)) return std::nullopt;
    return std::lgamma(a[0]);
}
std::optional<double> gammaFunction(const std::array<double, 6>& a) {
    const double x = a[0];
    // The gamma function has poles at 0 and at the negative whole numbers. Overflow for large x
    // needs no test here, since result refuses an infinity.
    if (x == 0 || (x < 0 && x == std::floor(x))) return std::nullopt;
    return std::tgamma(x);
}
// The distribution on lo..hi, which default to 0 and 1. x is rescaled to t in 0..1, and the
// density is divided by the width so that its area stays 1.
std::optional<double> betaDist(const std::array<double, 6>& a) {
    const double x = a[0], alpha = a[1], beta = a[2], cumulative = a[3];
    const double lo = std::isnan(a[4]) ? 0 : a[4], hi = std::isnan(a[5]) ? 1 : a[5];
    if (!(alpha > 0) || !(beta > 0) || x < lo || x > hi || lo >= hi) return std::nullopt;
    const double t = (x - lo) / (hi - lo);
    if (cumulative != 0) return betaI(alpha, beta, t);
    return std::exp((alpha - 1) * std::log(t) + (beta - 1) * std::log1p(-t) - logBeta(alpha, beta)) /
           (hi - lo);
}
// BETADIST has no flag, so its bounds sit one slot earlier. This inserts a cumulative flag of 1
// and shifts them to where betaDist expects them.
std::optional<double> betaDistLegacy(const std::array<double, 6>& a) {
    return betaDist({a[0], a[1], a[2], 1, a[3], a[4]});
}
std::optional<double> betaInv(const std::array<double, 6>& a) {
    const double p = a[0], alpha = a[1], beta = a[2];
    const double lo = std::isnan(a[3]) ? 0 : a[3], hi = std::isnan(a[4]) ? 1 : a[4];
    if (p <= 0 || p >= 1 || !(alpha > 0) || !(beta > 0) || lo >= hi) return std::nullopt;
    // The standard beta variable lies in 0..1, so there is no upper bound to search for and plain
    // bisection is enough; the result is then stretched to lo..hi.
    double l = 0, h = 1;
    for (int i = 0; i < 200; ++i) {
        const double mid = (l + h) / 2;
        (betaI(alpha, beta, mid) < p ? l : h) = mid;
    }
    return lo + (l + h) / 2 * (hi - lo);
}
// With one argument the integral runs from 0 to it, with two from the first to the second.
// ERF.PRECISE reads one number and so takes the first form.
std::optional<double> erfFunction(const std::array<double, 6>& a) {
    return std::isnan(a[1]) ? std::erf(a[0]) : std::erf(a[1]) - std::erf(a[0]);
}
std::optional<double> erfcFunction(const std::array<double, 6>& a) {
    return std::erfc(a[0]);
}
std::optional<double> fisher(const std::array<double, 6>& a) {
    // At -1 and 1 the inverse hyperbolic tangent is infinite, so both are refused along with NaN.
    if (!(std::abs(a[0]) < 1)) return std::nullopt;
    return std::atanh(a[0]);
}
std::optional<double> fisherInv(const std::array<double, 6>& a) {
    return std::tanh(a[0]);
}
// Half the width of the confidence interval. alpha is split over both sides: 0.05 leads to the
// quantile at 0.975, 1.96, and with sd = 2.5, n = 50 the result is about 0.693.
std::optional<double> confidenceNorm(const std::array<double, 6>& a) {
    const double alpha = a[0], sd = a[1], n = std::trunc(a[2]);
    if (!probability(alpha) || !(sd > 0) || n < 1) return std::nullopt;
    return normalInverse(1 - alpha / 2) * sd / std::sqrt(n);
}
// The t whose two tails together hold p. The function searched is the chance of lying between -t
// and t, which is 0 at t = 0 and increases, as invert requires. For df = 1, p = 0.5 the answer is
// 1.
double tInverseTwoTailed(double p, double df) {
    return *invert([&](double t) { return 1 - 2 * (1 - tCdf(t, df)); }, 1 - p, 0, 1);
}
std::optional<double> confidenceT(const std::array<double, 6>& a) {
    const double alpha = a[0], sd = a[1], n = std::trunc(a[2]);
    // At least two values are needed, since the degrees of freedom are n - 1.
    if (!probability(alpha) || !(sd > 0) || n < 2) return std::nullopt;
    return tInverseTwoTailed(alpha, n - 1) * sd / std::sqrt(n);
}
std::optional<double> standardize(const std::array<double, 6>& a) {
    if (!(a[2] > 0)) return std::nullopt;
    return (a[0] - a[1]) / a[2];
}
std::optional<double> phi(const std::array<double, 6>& a) {
    return normalPdf(a[0]);
}
std::optional<double> gauss(const std::array<double, 6>& a) {
    return normalCdf(a[0]) - 0.5;
}
std::optional<double> weibullDist(const std::array<double, 6>& a) {
    const auto [x, alpha, beta, cumulative, e, f] = a;
    if (x < 0 || !(alpha > 0) || !(beta > 0)) return std::nullopt;
    const double t = std::pow(x / beta, alpha);
    return cumulative != 0 ? -std::expm1(-t) : alpha / beta * std::pow(x / beta, alpha - 1) * std::exp(-t);
}
std::optional<double> tDist(const std::array<double, 6>& a) {
    const double x = a[0], df = std::trunc(a[1]), cumulative = a[2];
    if (df < 1) return std::nullopt;
    return cumulative != 0 ? tCdf(x, df) : tPdf(x, df);
}
std::optional<double> tDist2T(const std::array<double, 6>& a) {
    const double x = a[0], df = std::trunc(a[1]);
    if (x < 0 || df < 1) return std::nullopt;
    return 2 * (1 - tCdf(x, df));
}
std::optional<double> tDistRT(const std::array<double, 6>& a) {
    const double df = std::trunc(a[1]);
    if (df < 1) return std::nullopt;
    return 1 - tCdf(a[0], df);
}
// Multiplying the one-sided tail by tails works because the distribution is symmetric and x is not
// negative; only 1 and 2 are accepted.
std::optional<double> tDistLegacy(const std::array<double, 6>& a) {
    const double x = a[0], df = std::trunc(a[1]), tails = std::trunc(a[2]);
    if (x < 0 || df < 1 || (tails != 1 && tails != 2)) return std::nullopt;
    return tails * (1 - tCdf(x, df));
}
std::optional<double> tInv(const std::array<double, 6>& a) {
    const double p = a[0], df = std::trunc(a[1]);
    if (!probability(p) || df < 1) return std::nullopt;
    if (p == 0.5) return 0.0;
    // Folds p into the smaller tail and doubles it for the two-tailed search, then restores the
    // sign: p = 0.1 searches with 0.2 and returns -t, p = 0.975 searches with 0.05 and returns t.
    const double t = tInverseTwoTailed(2 * std::min(p, 1 - p), df);
    return p < 0.5 ? -t : t;
}
std::optional<double> tInv2T(const std::array<double, 6>& a) {
    const double p = a[0], df = std::trunc(a[1]);
    if (!(p > 0 && p <= 1) || df < 1) return std::nullopt;
    return tInverseTwoTailed(p, df);
}
// Chi-square is the gamma distribution with shape df / 2 and scale 2, which is why x is halved for
// gammaP while gammaPdf gets the scale as its last argument.
std::optional<double> chisqDist(const std::array<double, 6>& a) {
    const double x = a[0], df = std::trunc(a[1]), cumulative = a[2];
    if (x < 0 || df < 1) return std::nullopt;
    return cumulative != 0 ? gammaP(df / 2, x / 2) : gammaPdf(x, df / 2, 2);
}
std::optional<double> chisqDistRT(const std::array<double, 6>& a) {
    const double x = a[0], df = std::trunc(a[1]);
    if (x < 0 || df < 1) return std::nullopt;
    return gammaQ(df / 2, x / 2);
}
std::optional<double> chisqInv(const std::array<double, 6>& a) {
    const double p = a[0], df = std::trunc(a[1]);
    if (p < 0 || p >= 1 || df < 1) return std::nullopt;
    // The mean of the distribution is df, which makes it a good first upper bound.
    return invert([&](double x) { return gammaP(df / 2, x / 2); }, p, 0, std::max(1.0, df));
}
std::optional<double> chisqInvRT(const std::array<double, 6>& a) {
    const double p = a[0], df = std::trunc(a[1]);
    if (p <= 0 || p > 1 || df < 1) return std::nullopt;
    // The right-tail chance p is turned into the left-tail chance 1 - p, because invert needs an
    // increasing function.
    return invert([&](double x) { return gammaP(df / 2, x / 2); }, 1 - p, 0, std::max(1.0, df));
}
std::optional<double> fDist(const std::array<double, 6>& a) {
    const double x = a[0], d1 = std::trunc(a[1]), d2 = std::trunc(a[2]), cumulative = a[3];
    if (x < 0 || d1 < 1 || d2 < 1) return std::nullopt;
    return cumulative != 0 ? fCdf(x, d1, d2) : fPdf(x, d1, d2);
}
std::optional<double> fDistRT(const std::array<double, 6>& a) {
    const double x = a[0], d1 = std::trunc(a[1]), d2 = std::trunc(a[2]);
    if (x < 0 || d1 < 1 || d2 < 1) return std::nullopt;
    return 1 - fCdf(x, d1, d2);
}
std::optional<double> fInv(const std::array<double, 6>& a) {
    const double p = a[0], d1 = std::trunc(a[1]), d2 = std::trunc(a[2]);
    if (p < 0 || p >= 1 || d1 < 1 || d2 < 1) return std::nullopt;
    return invert([&](double x) { return fCdf(x, d1, d2); }, p, 0, 1);
}
std::optional<double> fInvRT(const std::array<double, 6>& a) {
    const double p = a[0], d1 = std::trunc(a[1]), d2 = std::trunc(a[2]);
    if (p <= 0 || p > 1 || d1 < 1 || d2 < 1) return std::nullopt;
    return invert([&](double x) { return fCdf(x, d1, d2); }, 1 - p, 0, 1);
}
// Logarithm of the binomial coefficient, so that ratios of very large coefficients can be formed
// by adding and subtracting.
double logChoose(double n, double k) {
    return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1);
}
std::optional<double> hypgeomDist(const std::array<double, 6>& a) {
    const double s = std::trunc(a[0]), n = std::trunc(a[1]), m = std::trunc(a[2]), total = std::trunc(a[3]);
    const double cumulative = a[4];
    // Besides the plain upper limits, s has a lower one: a sample larger than the number of
    // failures must contain successes. With total = 10, m = 7, n = 5 there are 3 failures, so s
    // must be at least 2.
    if (s < 0 || s > n || s > m || n > total || m > total || n < 0 || s < n - total + m) return std::nullopt;
    auto pmf = [&](double k) {
        return std::exp(logChoose(m, k) + logChoose(total - m, n - k) - logChoose(total, n));
    };
    // HYPGEOMDIST reads four numbers, so its flag is NaN and it gets the chance of exactly s.
    if (cumulative == 0 || std::isnan(cumulative)) return pmf(s);
    double sum = 0;
    // Starts at the smallest possible count, since below it the coefficients are not defined.
    for (double k = std::max(0.0, n - total + m); k <= s; ++k) sum += pmf(k);
    return sum;
}

// --- tests of hypotheses ------------------------------------------------------------------------

// The numbers of a range or array argument; false with the error recorded when it holds one.
bool sampleOf(FunctionCall& call, const Operand& o, std::vector<double>& out) {
    bool ok = true;
    // Values that are neither errors nor numbers are skipped. The walk's outcome is carried in ok,
    // and on failure out may already hold part of the sample, so callers must leave at once.
    auto take = [&](int, int, const Value& v) {
        if (v.isError()) return ok = call.check(false, v.error());
        if (v.isNumber()) out.push_back(v.number());
        return true;
    };
    call.forEachValue(o, take);
    return ok;
}

// An empty sample gives 0 / 0, so callers make sure beforehand that there are values.
double meanOf(const std::vector<double>& x) {
    double s = 0;
    for (double v : x) s += v;
    return s / static_cast<double>(x.size());
}

// The chance of a t statistic at least this far from 0, on one side or both.
double tTail(double t, double df, double tails) {
    return tails * (1 - tCdf(std::abs(t), df));
}

// T.TEST(first; second; tails; type): paired (1), two samples of one variance (2) or of two (3).
void tTest(FunctionCall& call) {
    // Reads the two numbers that follow the two samples; the samples are taken from the raw
    // operands below.
    const auto a = numbers<2>(call, {kNaN, kNaN}, 2);
    if (!a) return;
    const std::span<const Operand> args = call.arguments();
    const double tails = std::trunc((*a)[0]), type = std::trunc((*a)[1]);
    if (!call.check((tails == 1 || tails == 2) && type >= 1 && type <= 3, ErrorCode::Num)) return;
    if (type == 1) {
        const Operand &x = args[0], &y = args[1];
        // Pairs are matched by position, so both ranges must have the same shape. This is also why
        // the cells are read one by one and not through sampleOf, which would lose the positions.
        if (!call.check(x.rows() == y.rows() && x.columns() == y.columns(), ErrorCode::NA)) return;
        std::vector<double> d;
        for (int r = 0; r < x.rows(); ++r)
            for (int c = 0; c < x.columns(); ++c) {
                const Value u = call.elementOf(x, r, c), v = call.elementOf(y, r, c);
                for (const Value* w : {&u, &v})
                    if (w->isError()) return call.setError(w->error());
                // A pair counts only when both sides are numbers; dropping just one side would
                // shift all later pairs.
                if (u.isNumber() && v.isNumber()) d.push_back(u.number() - v.number());
            }
        const auto var = variance(d, 1);
        // Differences that are all equal have variance 0, and the statistic would divide by it.
        if (!call.check(var && *var > 0, ErrorCode::Div0)) return;
        const double n = static_cast<double>(d.size());
        // The paired test is a one-sample test on the differences. For differences with mean 2 and
        // variance 1 over n = 3, t is 2 / sqrt(1/3) = 3.46 with 2 degrees of freedom.
        return result(call, tTail(meanOf(d) / std::sqrt(*var / n), n - 1, tails));
    }
    std::vector<double> x, y;
    if (!sampleOf(call, args[0], x) || !sampleOf(call, args[1], y)) return;
    const auto vx = variance(x, 1), vy = variance(y, 1);
    if (!call.check(vx && vy, ErrorCode::Div0)) return;
    const double nx = static_cast<double>(x.size()), ny = static_cast<double>(y.size());
    const double difference = meanOf(x) - meanOf(y);
    if (type == 2) {
        // Each variance is weighted by its degrees of freedom: sizes 3 and 5 with variances 1 and
        // 4 give (2 * 1 + 4 * 4) / 6 = 3.
        const double pooled = ((nx - 1) * *vx + (ny - 1) * *vy) / (nx + ny - 2);
        if (!call.check(pooled > 0, ErrorCode::Div0)) return;
        return result(call, tTail(difference / std::sqrt(pooled * (1 / nx + 1 / ny)), nx + ny - 2, tails));
    }
    // Welch's test: the degrees of freedom of the two variances, not a whole number.
    const double sx = *vx / nx, sy = *vy / ny;
    // Two constant samples would make both the statistic and the degrees of freedom divide by 0.
    if (!call.check(sx + sy > 0, ErrorCode::Div0)) return;
    // With equal variances and sizes this comes to 2 * (n - 1), for example 8 for two samples of
    // 5; unequal ones give less than nx + ny - 2.
    const double df = (sx + sy) * (sx + sy) / (sx * sx / (nx - 1) + sy * sy / (ny - 1));
    result(call, tTail(difference / std::sqrt(sx + sy), df, tails));
}

// Z.TEST(sample; x; sigma): the one-sided chance of a mean this far above x; sigma defaults to the
// sample's deviation.
void zTest(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    const auto a = numbers<2>(call, {kNaN, kNaN}, 1);
    if (!a) return;
    std::vector<double> x;
    if (!sampleOf(call, args[0], x)) return;
    if (!call.check(!x.empty(), ErrorCode::NA)) return;
    double sigma = (*a)[1];
    // An omitted or empty third argument is recognised from the operands, and sigma is then
    // estimated from the sample. A sigma that was given is left to the positive check below.
    if (args.size() < 3 || args[2].isMissing()) {
        const auto var = variance(x, 1);
        if (!call.check(var.has_value(), ErrorCode::Div0)) return;
        sigma = std::sqrt(*var);
    }
    if (!call.check(sigma > 0, ErrorCode::Num)) return;
    const double n = static_cast<double>(x.size());
    // The distance is measured in standard errors of the mean: a mean of 5 against x = 4 with
    // sigma = 2, n = 16 gives z = 2 and a chance of about 0.023.
    result(call, 1 - normalCdf((meanOf(x) - (*a)[0]) / (sigma / std::sqrt(n))));
}

// CHISQ.TEST(observed; expected): the chance of a deviation this large, with (rows - 1) *
// (columns - 1) degrees of freedom (one row or column: its count - 1).
void chisqTest(FunctionCall& call) {
    const Operand &observed = call.arguments()[0], &expected = call.arguments()[1];
    const int rows = observed.rows(), columns = observed.columns();
    // The shapes must match, and a single cell would leave 0 degrees of freedom. The product is
    // taken in double so that large ranges cannot overflow int.
    if (!call.check(rows == expected.rows() && columns == expected.columns() && rows * double(columns) > 1,
                    ErrorCode::NA))
        return;
    double chi = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const Value o = call.elementOf(observed, r, c), e = call.elementOf(expected, r, c);
            for (const Value* w : {&o, &e})
                if (w->isError()) return call.setError(w->error());
            if (!o.isNumber() || !e.isNumber()) continue;
            if (!call.check(e.number() != 0, ErrorCode::Div0)) return;
            chi += (o.number() - e.number()) * (o.number() - e.number()) / e.number();
        }
    // A 2 by 3 table gives 1 * 2 = 2 degrees of freedom, a single row of 4 gives 3.
    const double df = rows > 1 && columns > 1 ? double(rows - 1) * (columns - 1) : double(rows) * columns - 1;
    // Negative expected values can push the sum below 0, where it is no chi-square statistic.
    if (!call.check(chi >= 0, ErrorCode::Num)) return;
    result(call, gammaQ(df / 2, chi / 2));
}

// F.TEST(first; second): the two-sided chance that two samples' variances differ this much.
void fTest(FunctionCall& call) {
    std::vector<double> x, y;
    if (!sampleOf(call, call.arguments()[0], x) || !sampleOf(call, call.arguments()[1], y)) return;
    const auto vx = variance(x, 1), vy = variance(y, 1);
    // Both variances must be positive: one is the divisor, and a ratio of 0 would say nothing of
    // the spread.
    if (!call.check(vx && vy && *vx > 0 && *vy > 0, ErrorCode::Div0)) return;
    const double p = fCdf(*vx / *vy, static_cast<double>(x.size()) - 1, static_cast<double>(y.size()) - 1);
    // Doubling the smaller tail makes the test two-sided and gives the same chance when the
    // samples are swapped.
    result(call, 2 * std::min(p, 1 - p));
}

constexpr ArgumentCount kOne = ArgumentCount::exactly(1);
constexpr ArgumentCount kTwo = ArgumentCount::exactly(2);
constexpr ArgumentCount kThree = ArgumentCount::exactly(3);
constexpr ArgumentCount kFour = ArgumentCount::exactly(4);
// Several names share one rule. The second template argument equals the largest argument count of
// the row, so keep the two in step: a lower number would leave given arguments unread. Where an
// older name lacks the cumulative flag, as LOGNORMDIST with 3 against LOGNORM.DIST with 4, the
// rule sees NaN and picks the default form.
constexpr Entry kDistributions[] = {
    {"NORM.DIST", kFour, distribution<normDist, 4>, false, true},
    {"NORMDIST", kFour, distribution<normDist, 4>},
    {"NORM.INV", kThree, distribution<normInv, 3>, false, true},
    {"NORMINV", kThree, distribution<normInv, 3>},
    {"NORM.S.DIST", kTwo, distribution<normSDist, 2>, false, true},
    {"NORMSDIST", kOne, distribution<normSDist, 1>},
    {"NORM.S.INV", kOne, distribution<normSInv, 1>, false, true},
    {"NORMSINV", kOne, distribution<normSInv, 1>},
    {"LOGNORM.DIST", kFour, distribution<logNormDist, 4>, false, true},
    {"LOGNORMDIST", kThree, distribution<logNormDist, 3>},
    {"LOGNORM.INV", kThree, distribution<logNormInv, 3>, false, true},
    {"LOGINV", kThree, distribution<logNormInv, 3>},
    {"EXPON.DIST", kThree, distribution<exponDist, 3>, false, true},
    {"EXPONDIST", kThree, distribution<exponDist, 3>},
    {"POISSON.DIST", kThree, distribution<poissonDist, 3>, false, true},
    {"POISSON", kThree, distribution<poissonDist, 3>},
    {"BINOM.DIST", kFour, distribution<binomDist, 4>, false, true},
    {"BINOMDIST", kFour, distribution<binomDist, 4>},
    {"BINOM.DIST.RANGE", ArgumentCount::between(3, 4), distribution<binomDistRange, 4>, false, true},
    {"BINOM.INV", kThree, distribution<binomInv, 3>, false, true},
    {"CRITBINOM", kThree, distribution<binomInv, 3>},
    {"NEGBINOM.DIST", kFour, distribution<negBinomDist, 4>, false, true},
    {"NEGBINOMDIST", kThree, distribution<negBinomDist, 3>},
    {"GAMMA.DIST", kFour, distribution<gammaDist, 4>, false, true},
    {"GAMMADIST", kFour, distribution<gammaDist, 4>},
    {"GAMMA.INV", kThree, distribution<gammaInv, 3>, false, true},
    {"GAMMAINV", kThree, distribution<gammaInv, 3>},
    {"GAMMALN", kOne, distribution<gammaLn, 1>},
    {"GAMMALN.PRECISE", kOne, distribution<gammaLn, 1>, false, true},
    {"GAMMA", kOne, distribution<gammaFunction, 1>, false, true},
    {"BETA.DIST", ArgumentCount::between(4, 6), distribution<betaDist, 6>, false, true},
    {"BETADIST", ArgumentCount::between(3, 5), distribution<betaDistLegacy, 5>},
    {"BETA.INV", ArgumentCount::between(3, 5), distribution<betaInv, 5>, false, true},
    {"BETAINV", ArgumentCount::between(3, 5), distribution<betaInv, 5>},
    {"ERF", ArgumentCount::between(1, 2), distribution<erfFunction, 2>},
    {"ERF.PRECISE", kOne, distribution<erfFunction, 1>, false, true},
    {"ERFC", kOne, distribution<erfcFunction, 1>},
    {"ERFC.PRECISE", kOne, distribution<erfcFunction, 1>, false, true},
    {"FISHER", kOne, distribution<fisher, 1>},
    {"FISHERINV", kOne, distribution<fisherInv, 1>},
    {"CONFIDENCE.NORM", kThree, distribution<confidenceNorm, 3>, false, true},
    {"CONFIDENCE", kThree, distribution<confidenceNorm, 3>},
    {"CONFIDENCE.T", kThree, distribution<confidenceT, 3>, false, true},
    {"STANDARDIZE", kThree, distribution<standardize, 3>},
    {"PHI", kOne, distribution<phi, 1>, false, true},
    {"GAUSS", kOne, distribution<gauss, 1>, false, true},
    {"WEIBULL.DIST", kFour, distribution<weibullDist, 4>, false, true},
    {"WEIBULL", kFour, distribution<weibullDist, 4>},
    {"T.DIST", kThree, distribution<tDist, 3>, false, true},
    {"T.DIST.2T", kTwo, distribution<tDist2T, 2>, false, true},
    {"T.DIST.RT", kTwo, distribution<tDistRT, 2>, false, true},
    {"TDIST", kThree, distribution<tDistLegacy, 3>},
    {"T.INV", kTwo, distribution<tInv, 2>, false, true},
    {"T.INV.2T", kTwo, distribution<tInv2T, 2>, false, true},
    {"TINV", kTwo, distribution<tInv2T, 2>},
    {"CHISQ.DIST", kThree, distribution<chisqDist, 3>, false, true},
    {"CHISQ.DIST.RT", kTwo, distribution<chisqDistRT, 2>, false, true},
    {"CHIDIST", kTwo, distribution<chisqDistRT, 2>},
    {"CHISQ.INV", kTwo, distribution<chisqInv, 2>, false, true},
    {"CHISQ.INV.RT", kTwo, distribution<chisqInvRT, 2>, false, true},
    {"CHIINV", kTwo, distribution<chisqInvRT, 2>},
    {"F.DIST", kFour, distribution<fDist, 4>, false, true},
    {"F.DIST.RT", kThree, distribution<fDistRT, 3>, false, true},
    {"FDIST", kThree, distribution<fDistRT, 3>},
    {"F.INV", kThree, distribution<fInv, 3>, false, true},
    {"F.INV.RT", kThree, distribution<fInvRT, 3>, false, true},
    {"FINV", kThree, distribution<fInvRT, 3>},
    {"HYPGEOM.DIST", ArgumentCount::exactly(5), distribution<hypgeomDist, 5>, false, true},
    {"HYPGEOMDIST", kFour, distribution<hypgeomDist, 4>},
    {"T.TEST", kFour, tTest, false, true},
    {"TTEST", kFour, tTest},
    {"Z.TEST", ArgumentCount::between(2, 3), zTest, false, true},
    {"ZTEST", ArgumentCount::between(2, 3), zTest},
    {"CHISQ.TEST", kTwo, chisqTest, false, true},
    {"CHITEST", kTwo, chisqTest},
    {"F.TEST", kTwo, fTest, false, true},
    {"FTEST", kTwo, fTest},
};

}  // namespace

void registerDistributions(FunctionRegistry& registry) {
    registerTable(registry, 1200, kDistributions);
}

}  // namespace tabulon::engine::builtin
