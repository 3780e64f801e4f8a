/*
 * Computes the spreadsheet's financial functions and passes them to a registry through one table
 * of names, argument counts and handlers. A handler reads its numbers into an array, stops if that
 * or a range check fails, and otherwise sets a single result on the call. Several loan handlers
 * share three formulas: payment feeds interestPayment, which takes the outstanding balance from
 * futureValue, with money received and money paid carrying opposite signs. Cash-flow handlers
 * first gather their flows into vectors, and where a rate has no closed form they search for it
 * with solve. No state is kept between calls.
 */
#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"
#include "engine/Evaluator.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace tabulon::engine::builtin {

// Annuities (present and future value, payment, periods, rate), cash-flow returns and
// depreciation, as the common programs compute them.
namespace {

// Fills the default slots of arguments that have to be given. These slots agree with the minimum
// counts in kFinance, so making an argument optional means changing both.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Solves the balance equation for the closing amount, so money put in as negative comes out
// positive: rate 0.1, nper 2, pmt 0 and pv -100 give growth 1.21 and the result 121. `type`
// multiplies the rate here, so callers pass exactly 0 or 1.
double futureValue(double rate, double nper, double pmt, double pv, double type) {
    if (rate == 0) return -(pv + pmt * nper);
    const double growth = std::pow(1 + rate, nper);
    return -(pv * growth + pmt * (1 + rate * type) * (growth - 1) / rate);
}

// The same balance equation solved for the payment. nper must not be 0, which would make either
// divisor 0; the callers see to that. At rate 0, a pv of 1200 over 12 periods gives -100.
double payment(double rate, double nper, double pv, double fv, double type) {
    if (rate == 0) return -(pv + fv) / nper;
    const double growth = std::pow(1 + rate, nper);
    return -(rate * (fv + pv * growth)) / ((1 + rate * type) * (growth - 1));
}

// Applies the rate to the balance still owed before the period. With rate 0.1, nper 2 and pv 1000
// the payment is -576.19: period 1 costs -100, then period 2 starts from -(1100 - 576.19) =
// -523.81 and costs -52.38.
double interestPayment(double rate, double per, double nper, double pv, double fv, double type) {
    const double pmt = payment(rate, nper, pv, fv, type);
    double interest = 0;
    // A first payment at the start of the schedule comes before any interest has accrued. Later
    // payments in advance cover the interest of the period before them: futureValue runs per - 2
    // periods, and subtracting pmt accounts for the payment that opened that earlier period.
    if (per == 1)
        interest = type != 0 ? 0 : -pv;
    else if (type != 0)
        interest = futureValue(rate, per - 2, pmt, pv, 1) - pmt;
    else
        interest = futureValue(rate, per - 1, pmt, pv, 0);
    return interest * rate;
}

void pv(FunctionCall& call) {
    const auto a = numbers<5>(call, {kNone, kNone, kNone, 0, 0});
    if (!a) return;
    const auto [rate, nper, pmt, fv, type] = *a;
    if (rate == 0) return call.setValue(arithmetic::number(-(fv + pmt * nper)));
    const double growth = std::pow(1 + rate, nper);
    call.setValue(arithmetic::number(-(fv + pmt * (1 + rate * (type != 0)) * (growth - 1) / rate) / growth));
}

void fv(FunctionCall& call) {
    const auto a = numbers<5>(call, {kNone, kNone, kNone, 0, 0});
    if (!a) return;
    const auto [rate, nper, pmt, pv, type] = *a;
    call.setValue(arithmetic::number(futureValue(rate, nper, pmt, pv, type != 0)));
}

void pmt(FunctionCall& call) {
    const auto a = numbers<5>(call, {kNone, kNone, kNone, 0, 0});
    if (!a) return;
    const auto [rate, nper, pv, fv, type] = *a;
    if (!call.check(nper != 0, ErrorCode::Num)) return;
    call.setValue(arithmetic::number(payment(rate, nper, pv, fv, type != 0)));
}

void nper(FunctionCall& call) {
    const auto a = numbers<5>(call, {kNone, kNone, kNone, 0, 0});
    if (!a) return;
    const auto [rate, pmt, pv, fv, type] = *a;
    if (rate == 0) {
        if (call.check(pmt != 0, ErrorCode::Num)) call.setValue(arithmetic::number(-(pv + fv) / pmt));
        return;
    }
    const double t = type != 0;
    // Solving the balance equation for growth gives numerator / denominator, and logarithms turn
    // that into periods. Rate 0.1, pmt 0, pv -100 and fv 121 give -12.1 / -10 = 1.21, so 2
    // periods. The check keeps both logarithms defined.
    const double numerator = pmt * (1 + rate * t) - fv * rate, denominator = pmt * (1 + rate * t) + pv * rate;
    if (!call.check(denominator != 0 && numerator / denominator > 0 && rate > -1, ErrorCode::Num)) return;
    call.setValue(arithmetic::number(std::log(numerator / denominator) / std::log(1 + rate)));
}

template <bool Interest>
void periodPayment(FunctionCall& call) {
    const auto a = numbers<6>(call, {kNone, kNone, kNone, kNone, 0, 0});
    if (!a) return;
    const auto [rate, per, nper, pv, fv, type] = *a;
    // These bounds also keep nper at 1 or more, which payment needs as a divisor.
    if (!call.check(per >= 1 && per <= nper, ErrorCode::Num)) return;
    const double interest = interestPayment(rate, per, nper, pv, fv, type != 0);
    call.setValue(
        arithmetic::number(Interest ? interest : payment(rate, nper, pv, fv, type != 0) - interest));
}

// CUMIPMT and CUMPRINC: the interest (principal) paid from one period to another, both included.
template <bool Interest>
void cumulative(FunctionCall& call) {
    const auto a = numbers<6>(call, {kNone, kNone, kNone, kNone, kNone, kNone});
    if (!a) return;
    const auto [rate, nperRaw, pv, startRaw, endRaw, type] = *a;
    const double nper = std::trunc(nperRaw), start = std::trunc(startRaw), end = std::trunc(endRaw);
    if (!call.check(rate > 0 && nper > 0 && pv > 0 && start >= 1 && end >= start && end <= nper &&
                        (type == 0 || type == 1),
                    ErrorCode::Num))
        return;
    double total = 0;
    // Principal is this level payment less the period's interest. A loan of 1000 over 2 periods at
    // 0.1 sums to -152.38 of interest and -1000 of principal.
    const double p = payment(rate, nper, pv, 0, type);
    for (double per = start; per <= end; ++per) {
        const double interest = interestPayment(rate, per, nper, pv, 0, type);
        total += Interest ? interest : p - interest;
    }
    call.setValue(arithmetic::number(total));
}

// Solves f(x) = 0 from a guess by Newton's method with a numeric derivative.
template <class F>
std::optional<double> solve(F f, double guess) {
    double x = guess;
    for (int i = 0; i < 100; ++i) {
        const double y = f(x);
        // Gives up once x leaves the region where f is defined, as when a step passes below -1 and
        // std::pow gets a negative base with a fractional exponent.
        if (!std::isfinite(y)) return std::nullopt;
        if (y == 0) return x;
        // The step grows with x so that x + h still differs from x when x is large; the floor
        // keeps h, a divisor, above 0 at x = 0.
        const double h = std::max(1e-9, std::abs(x) * 1e-7);
        const double slope = (f(x + h) - f(x - h)) / (2 * h);
        if (slope == 0 || !std::isfinite(slope)) return std::nullopt;
        const double next = x - y / slope;
        if (std::abs(next - x) <= 1e-15 * std::max(std::abs(next), 1e-10)) return next;
        x = next;
    }
    // Steps that no longer shrink below the last digits still found the root.
    return std::abs(f(x)) < 1e-7 ? std::optional(x) : std::nullopt;
}

void rate(FunctionCall& call) {
    const auto a = numbers<6>(call, {kNone, kNone, kNone, 0, 0, 0.1});
    if (!a) return;
    const auto [nper, pmt, pv, fv, type, guess] = *a;
    const double t = type != 0;
    auto f = [&, nper = nper, pmt = pmt, pv = pv, fv = fv](double r) {
        // The formula below would be 0 / 0 here; as r nears 0 its annuity term tends to pmt *
        // nper.
        if (r == 0) return pv + pmt * nper + fv;
        const double growth = std::pow(1 + r, nper);
        return pv * growth + pmt * (1 + r * t) * (growth - 1) / r + fv;
    };
    const auto r = solve(f, guess);
    if (call.check(r.has_value(), ErrorCode::Num)) call.setNumber(*r);
}

// The numbers of a range argument in order (row by row), for cash flows.
bool flows(FunctionCall& call, const Operand& o, std::vector<double>& out) {
    // A direct value is converted or fails, while range cells that hold no number are skipped
    // without leaving a gap, so later flows move up a place. Results are appended to `out`, which
    // lets npv join several arguments into one series.
    if (!o.isReference()) {
        if (o.value.isError()) return call.check(false, o.value.error());
        bool ok = true;
        const double n = convert::toNumber(o.value, ok);
        if (!call.check(ok, ErrorCode::Value)) return false;
        out.push_back(n);
        return true;
    }
    bool ok = true;
    // Asking for one row at a time fixes the row order whatever way a larger area would be walked.
    // An error cell clears `ok`, which ends this loop as well.
    for (int row = o.area.top; row <= o.area.bottom && ok; ++row) {
        auto take = [&](int, int, const Value& v) {
            if (v.isError()) return ok = call.check(false, v.error());
            if (v.isNumber()) out.push_back(v.number());
            return true;
        };
        call.context().forEachValue(o.sheet, Area{row, o.area.left, row, o.area.right}, take);
    }
    return ok;
}

// firstPower is the exponent of the first value: npv passes 1 and so discounts even the first
// flow, irr passes 0. At rate 0.1 with firstPower 1, 110 and 121 come to 100 + 100 = 200.
double presentValue(double rate, const std::vector<double>& values, double firstPower) {
    double total = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        total += values[i] / std::pow(1 + rate, firstPower + double(i));
    return total;
}

void npv(FunctionCall& call) {
    const auto rate = numbers<1>(call, {kNone});
    if (!rate) return;
    std::vector<double> values;
    for (const Operand& o : call.arguments().subspan(1))
        if (!flows(call, o, values)) return;
    // At -1 the base of each power would be 0. Testing after the flows are read lets an error
    // among them be reported first.
    if (call.check((*rate)[0] != -1, ErrorCode::Div0))
        call.setValue(arithmetic::number(presentValue((*rate)[0], values, 1)));
}

void irr(FunctionCall& call) {
    std::vector<double> values;
    if (!flows(call, call.arguments()[0], values)) return;
    const auto guess = numbers<1>(call, {0.1}, 1);
    if (!guess) return;
    // Flows that change sign more than once can have several such rates; the guess decides which
    // one the search reaches.
    const auto r = solve([&](double x) { return presentValue(x, values, 0); }, (*guess)[0]);
    if (call.check(r.has_value(), ErrorCode::Num)) call.setNumber(*r);
}

// XNPV(rate; values; dates) and XIRR(values; dates; guess): flows at dates, a year being 365 days.
bool datedFlows(FunctionCall& call, const Operand& v, const Operand& d, std::vector<double>& values,
                std::vector<double>& dates) {
    if (!flows(call, v, values) || !flows(call, d, dates)) return false;
    // Equal, nonzero counts make dates[0] and the pairing by index in datedValue valid. Later
    // dates may come in any order, as long as none lies before the first.
    if (!call.check(values.size() == dates.size() && !values.empty(), ErrorCode::Num)) return false;
    for (double day : dates)
        if (!call.check(day >= dates[0], ErrorCode::Num)) return false;
    return true;
}

// The floor drops the time of day. The first flow has exponent 0 and counts in full; -100 on one
// day and 110 exactly 365 days later come to 0 at rate 0.1.
double datedValue(double rate, const std::vector<double>& values, const std::vector<double>& dates) {
    double total = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        total += values[i] / std::pow(1 + rate, (std::floor(dates[i]) - std::floor(dates[0])) / 365);
    return total;
}

void xnpv(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    const auto rate = numbers<1>(call, {kNone});
    if (!rate) return;
    std::vector<double> values, dates;
    if (!datedFlows(call, args[1], args[2], values, dates)) return;
    call.setValue(arithmetic::number(datedValue((*rate)[0], values, dates)));
}

void xirr(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    std::vector<double> values, dates;
    if (!datedFlows(call, args[0], args[1], values, dates)) return;
    const auto guess = numbers<1>(call, {0.1}, 2);
    if (!guess) return;
    const auto r = solve([&](double x) { return datedValue(x, values, dates); }, (*guess)[0]);
    if (call.check(r.has_value(), ErrorCode::Num)) call.setNumber(*r);
}

// Compounds the inflows to the last flow at the reinvestment rate, discounts the outflows to the
// first at the finance rate, and returns the steady growth between the two over n - 1 periods.
// With both rates 0, the flows -100, 0 and 121 give the square root of 1.21 less 1, or 0.1.
void mirr(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    std::vector<double> values;
    if (!flows(call, args[0], values)) return;
    const auto a = numbers<2>(call, {kNone, kNone}, 1);
    if (!a) return;
    const double financeRate = (*a)[0], reinvestRate = (*a)[1];
    const double n = static_cast<double>(values.size());
    double positive = 0, negative = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] > 0)
            positive += values[i] * std::pow(1 + reinvestRate, n - 1 - double(i));
        else
            negative += values[i] / std::pow(1 + financeRate, double(i));
    }
    if (!call.check(positive != 0 && negative != 0 && n > 1, ErrorCode::Div0)) return;
    call.setValue(arithmetic::number(std::pow(-positive / negative, 1 / (n - 1)) - 1));
}

void sln(FunctionCall& call) {
    const auto a = numbers<3>(call, {kNone, kNone, kNone});
    if (!a) return;
    const auto [cost, salvage, life] = *a;
    if (call.check(life != 0, ErrorCode::Div0)) call.setValue(arithmetic::number((cost - salvage) / life));
}

// Period `per` gets life - per + 1 shares out of life * (life + 1) / 2. Cost 100, salvage 10 and
// life 3 split 90 into 45, 30 and 15.
void syd(FunctionCall& call) {
    const auto a = numbers<4>(call, {kNone, kNone, kNone, kNone});
    if (!a) return;
    const auto [cost, salvage, life, per] = *a;
    if (!call.check(life > 0 && per > 0 && per <= life, ErrorCode::Num)) return;
    call.setValue(arithmetic::number((cost - salvage) * (life - per + 1) * 2 / (life * (life + 1))));
}

// The declining-balance depreciation of a period (a part period: as far into the decline): the book
// value falls by `factor / life` of itself a period until it reaches the salvage.
double decliningBalance(double cost, double salvage, double life, double period, double factor) {
    const double rate = std::min(factor / life, 1.0);
    // The share of cost left before the period. A rate of 1 is handled apart because log1p(-1) is
    // minus infinity, which times 0 in period 1 would give NaN.
    const double kept = rate < 1 ? std::exp(std::log1p(-rate) * (period - 1)) : period > 1 ? 0 : 1;
    const double book = std::max(cost * kept, std::min(salvage, cost));
    // The period that reaches the salvage is cut short: cost 1000, salvage 100, life 5 and factor
    // 2 give 400, 240, 144, 86.4 and then 29.6 instead of 51.84.
    return std::max(std::min(book * rate, book - salvage), 0.0);
}

void ddb(FunctionCall& call) {
    const auto a = numbers<5>(call, {kNone, kNone, kNone, kNone, 2});
    if (!a) return;
    const auto [cost, salvage, life, period, factor] = *a;
    if (!call.check(cost >= 0 && salvage >= 0 && life > 0 && period > 0 && period <= life && factor > 0,
                    ErrorCode::Num))
        return;
    call.setValue(arithmetic::number(decliningBalance(cost, salvage, life, period, factor)));
}

// VDB(cost; salvage; life; start; end; factor; no switch): the depreciation from one time to
// another, counted in periods, by declining balance at `factor`, switching to straight line over
// the rest of the life once that gives more unless told not to. As in the common program, the
// periods are laid from the start's part of a period: a part period first (from 0 to that part),
// then whole ones up to the end of the life, the last counted up to `end` pro rata.
void vdb(FunctionCall& call) {
    const auto a = numbers<7>(call, {kNone, kNone, kNone, kNone, kNone, 2, 0});
    if (!a) return;
    const auto [cost, salvage, life, start, end, factor, noSwitch] = *a;
    // The periods are walked one by one: a schedule of more than a million is refused, not run.
    if (!call.check(cost >= 0 && salvage >= 0 && salvage <= cost && life > 0 && start >= 0 && start <= end &&
                        end <= life && factor > 0 && end <= 1e6,
                    ErrorCode::Num))
        return;
    // A start of 1.5 lays the periods 0 to 0.5, 0.5 to 1.5, 1.5 to 2.5 and so on, so that one of
    // them begins exactly at start.
    const double shift = start - std::floor(start);
    double book = cost, line = 0, total = 0;
    bool straight = false;
    for (double from = 0, to = 0; from < end; from = to) {
        to = std::min(from == 0 && shift > 0 ? shift : from + 1, life);  // the last one ends with the life
        // After the switch `line` keeps its amount. Cost 1000, salvage 0, life 5 and factor 2 give
        // 400, 240 and 144; at 3 the book is 216, and 216 / 2 = 108 beats 86.4, so the last two
        // periods take 108 each.
        if (!straight) {
            const double declining = std::min(book * factor / life, std::max(book - salvage, 0.0));
            line = std::max(book - salvage, 0.0) / (life - from);
            straight = noSwitch == 0 && line > declining;
            if (!straight) line = declining;  // this period's, by declining balance
        }
        const double amount = std::min(line * (to - from), std::max(book - salvage, 0.0));
        // Periods before start have to run because they lower the book value, but only the overlap
        // with start to end enters the total.
        if (to > start) total += amount * (std::min(to, end) - std::max(from, start)) / (to - from);
        book -= amount;
        if (!straight) line = 0;
    }
    call.setValue(arithmetic::number(total));
}

void db(FunctionCall& call) {
    const auto a = numbers<5>(call, {kNone, kNone, kNone, kNone, 12});
    if (!a) return;
    const auto [cost, salvage, life, period, month] = *a;
    if (!call.check(cost >= 0 && salvage >= 0 && life > 0 && period > 0 && month >= 1 && month <= 12 &&
                        period <= life + (month < 12 ? 1 : 0),
                    ErrorCode::Num))
        return;
    if (cost == 0) return call.setNumber(0);
    // The rate is rounded to three decimals before use, which shifts each later figure: cost 1000,
    // salvage 100 and life 2 give 0.684, hence 684 and then 216.144 for full years.
    const double r = std::round((1 - std::pow(salvage / cost, 1 / life)) * 1000) / 1000;
    double total = cost * r * month / 12;
    double depreciation = total;
    // Each period needs the total of those before it. With month 6 the same asset gives 342,
    // 450.072 and, in the extra third period, the remaining half year's 71.111.
    for (double p = 2; p <= std::trunc(period); ++p) {
        depreciation =
            p == std::trunc(life) + 1 ? (cost - total) * r * (12 - month) / 12 : (cost - total) * r;
        total += depreciation;
    }
    call.setValue(arithmetic::number(depreciation));
}

// Compounds the split rate: 0.1 over 2 periods gives 1.05 squared less 1, or 0.1025. nominal
// reverses this.
void effect(FunctionCall& call) {
    const auto a = numbers<2>(call, {kNone, kNone});
    if (!a) return;
    const double nominal = (*a)[0], periods = std::trunc((*a)[1]);
    if (call.check(nominal > 0 && periods >= 1, ErrorCode::Num))
        call.setValue(arithmetic::number(std::pow(1 + nominal / periods, periods) - 1));
}

void nominal(FunctionCall& call) {
    const auto a = numbers<2>(call, {kNone, kNone});
    if (!a) return;
    const double rate = (*a)[0], periods = std::trunc((*a)[1]);
    if (call.check(rate > 0 && periods >= 1, ErrorCode::Num))
        call.setValue(arithmetic::number(periods * (std::pow(1 + rate, 1 / periods) - 1)));
}

// Interest when the principal is repaid in equal parts, unlike the level payment behind
// interestPayment. pv 1200, rate 0.01 and nper 12 give -12 at per 0 and -9 at per 3.
void ispmt(FunctionCall& call) {
    const auto a = numbers<4>(call, {kNone, kNone, kNone, kNone});
    if (!a) return;
    const auto [rate, per, nper, pv] = *a;
    if (call.check(nper != 0, ErrorCode::Div0))
        call.setValue(arithmetic::number(pv * rate * (per / nper - 1)));
}

void pduration(FunctionCall& call) {
    const auto a = numbers<3>(call, {kNone, kNone, kNone});
    if (!a) return;
    const auto [rate, pv, fv] = *a;
    if (call.check(rate > 0 && pv > 0 && fv > 0, ErrorCode::Num))
        call.setValue(arithmetic::number((std::log(fv) - std::log(pv)) / std::log(1 + rate)));
}

void rri(FunctionCall& call) {
    const auto a = numbers<3>(call, {kNone, kNone, kNone});
    if (!a) return;
    const auto [n, pv, fv] = *a;
    if (call.check(n > 0 && pv != 0, ErrorCode::Num))
        call.setValue(arithmetic::number(std::pow(fv / pv, 1 / n) - 1));
}

// Each rate applies to what the one before left: 100 with 0.1 and 0.2 becomes 110, then 132.
void fvSchedule(FunctionCall& call) {
    const auto principal = numbers<1>(call, {kNone});
    if (!principal) return;
    double value = (*principal)[0];
    std::vector<double> rates;
    if (!flows(call, call.arguments()[1], rates)) return;
    for (double r : rates) value *= 1 + r;
    call.setValue(arithmetic::number(value));
}

// ACCRINT(issue; first interest; settlement; rate; par; frequency; basis; from issue) and
// ACCRINTM(issue; settlement; rate; par; basis): interest accrued on a security.
void accrint(FunctionCall& call) {
    const auto a = numbers<8>(call, {kNone, kNone, kNone, kNone, kNone, kNone, 0, 1});
    if (!a) return;
    const auto [issue, first, settlement, rate, par, frequency, basis, fromIssue] = *a;
    const double f = std::trunc(frequency);
    if (!call.check(rate > 0 && par > 0 && (f == 1 || f == 2 || f == 4) && issue < settlement,
                    ErrorCode::Num))
        return;
    // Accrual starts at the first interest date only if settlement lies past it and fromIssue is
    // 0.
    const double from = fromIssue != 0 || settlement <= first ? issue : first;
    const auto periods =
        couponPeriods(from, settlement, first, static_cast<int>(f), static_cast<int>(std::trunc(basis)));
    if (call.check(periods.has_value(), ErrorCode::Num))
        call.setValue(arithmetic::number(par * rate / f * *periods));
}

void accrintm(FunctionCall& call) {
    const auto a = numbers<5>(call, {kNone, kNone, kNone, kNone, 0});
    if (!a) return;
    const auto [issue, settlement, rate, par, basis] = *a;
    if (!call.check(rate > 0 && par > 0 && issue < settlement, ErrorCode::Num)) return;
    const auto fraction = yearFraction(issue, settlement, static_cast<int>(std::trunc(basis)));
    if (call.check(fraction.has_value(), ErrorCode::Num))
        call.setValue(arithmetic::number(par * rate * *fraction));
}

// DOLLARDE and DOLLARFR(price; fraction): a price whose digits after the point count parts of
// `fraction` (1.02 with 16: one and 2/16) as a decimal number, and back.
template <bool Decimal>
void fractionalPrice(FunctionCall& call) {
    const auto a = numbers<2>(call, {kNone, kNone}, 0, false);
    if (!a) return;
    const double price = (*a)[0], fraction = std::trunc((*a)[1]);
    if (!call.check(fraction >= 0, ErrorCode::Num) || !call.check(fraction >= 1, ErrorCode::Div0)) return;
    // scale leaves room for the digits of the parts: 16 gives 100, 8 gives 10. So 1.02 becomes 1 +
    // 0.02 * 100 / 16 = 1.125, and the other direction returns 1.02. Both pieces keep the price's
    // sign, so negative prices mirror positive ones.
    const double whole = std::trunc(price), scale = std::pow(10.0, std::ceil(std::log10(fraction)));
    const double part = price - whole;
    call.setValue(arithmetic::number(whole + (Decimal ? part * scale / fraction : part * fraction / scale)));
}

// Handlers such as irr, xnpv and fvSchedule index arguments() without a length check and rely on
// these minimum counts.
constexpr Entry kFinance[] = {
    {"ACCRINT", ArgumentCount::between(6, 8), accrint},
    {"ACCRINTM", ArgumentCount::between(4, 5), accrintm},
    {"PV", ArgumentCount::between(3, 5), pv},
    {"FV", ArgumentCount::between(3, 5), fv},
    {"PMT", ArgumentCount::between(3, 5), pmt},
    {"NPER", ArgumentCount::between(3, 5), nper},
    {"IPMT", ArgumentCount::between(4, 6), periodPayment<true>},
    {"PPMT", ArgumentCount::between(4, 6), periodPayment<false>},
    {"CUMIPMT", ArgumentCount::exactly(6), cumulative<true>},
    {"CUMPRINC", ArgumentCount::exactly(6), cumulative<false>},
    {"RATE", ArgumentCount::between(3, 6), rate},
    {"NPV", ArgumentCount{2, ArgumentCount::kMaxArguments}, npv},
    {"IRR", ArgumentCount::between(1, 2), irr},
    {"XNPV", ArgumentCount::exactly(3), xnpv},
    {"XIRR", ArgumentCount::between(2, 3), xirr},
    {"MIRR", ArgumentCount::exactly(3), mirr},
    {"SLN", ArgumentCount::exactly(3), sln},
    {"SYD", ArgumentCount::exactly(4), syd},
    {"DDB", ArgumentCount::between(4, 5), ddb},
    {"VDB", ArgumentCount::between(5, 7), vdb},
    {"DB", ArgumentCount::between(4, 5), db},
    {"EFFECT", ArgumentCount::exactly(2), effect},
    {"NOMINAL", ArgumentCount::exactly(2), nominal},
    {"ISPMT", ArgumentCount::exactly(4), ispmt},
    {"PDURATION", ArgumentCount::exactly(3), pduration, false, true},
    {"RRI", ArgumentCount::exactly(3), rri, false, true},
    {"FVSCHEDULE", ArgumentCount::exactly(2), fvSchedule},
    {"DOLLARDE", ArgumentCount::exactly(2), fractionalPrice<true>},
    {"DOLLARFR", ArgumentCount::exactly(2), fractionalPrice<false>},
};

}  // namespace

void registerFinance(FunctionRegistry& registry) {
    registerTable(registry, 1000, kFinance);
}

}  // namespace tabulon::engine::builtin
