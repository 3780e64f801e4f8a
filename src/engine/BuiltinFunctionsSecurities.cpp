#include "engine/BuiltinFunctions.h"
#include "engine/DateSerial.h"
#include "engine/Evaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tabulon::engine::builtin {

// Securities: coupon schedules, prices, yields and durations of bonds, discounted papers and
// Treasury bills, as the common programs compute them. Dates are whole serial days; `basis` is
// YEARFRAC's day count.
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

bool validBasis(double basis) {
    return basis >= 0 && basis <= 4;
}
bool validFrequency(double f) {
    return f == 1 || f == 2 || f == 4;
}

// The numbers of the arguments in written order; a Boolean is no number here (#VALUE!).
template <std::size_t N>
std::optional<std::array<double, N>> securityNumbers(FunctionCall& call,
                                                     const std::array<double, N>& fallbacks) {
    return numbers<N>(call, fallbacks, 0, false);
}

// Where a settlement day stands in the coupon schedule of a bond dated back from its maturity.
struct Schedule {
    double previous = 0;          // the last coupon date on or before the settlement
    double next = 0;              // the first one after it
    double coupons = 0;           // the coupons still to be paid, the one at maturity included
    double periodDays = 0;        // the days of the period holding the settlement, by the basis
    double daysSinceCoupon = 0;   // from the previous coupon to the settlement
    double daysToNextCoupon = 0;  // from the settlement to the next coupon

    // The part of the current period still to run, as prices and yields discount it: the period
    // less the days since its coupon, whatever the calendar days left (actual/360 and actual/365
    // periods have other lengths than their calendar days).
    double remainingPart() const { return 1 - daysSinceCoupon / periodDays; }
};

std::optional<Schedule> scheduleOf(double settlement, double maturity, int frequency, int basis) {
    const auto s = civilFromSerialDay(static_cast<std::int64_t>(settlement), DateSystem::Date1900);
    const auto m = civilFromSerialDay(static_cast<std::int64_t>(maturity), DateSystem::Date1900);
    if (!s || !m) return std::nullopt;
    // A first estimate from the months between the two, then the exact step.
    int k = -(((m->year - s->year) * 12 + (m->month - s->month)) / (12 / frequency));
    auto coupon = [&](int i) { return couponDate(maturity, frequency, i); };
    for (auto c = coupon(k); c && *c <= settlement; c = coupon(k)) ++k;
    for (auto c = coupon(k); c && *c > settlement; c = coupon(k)) --k;
    const auto previous = coupon(k), next = coupon(k + 1);
    if (!previous || !next) return std::nullopt;
    Schedule out{*previous, *next, static_cast<double>(-k), 0, 0, 0};
    out.periodDays = basis == 1 ? *next - *previous : basis == 3 ? 365.0 / frequency : 360.0 / frequency;
    out.daysSinceCoupon = basisDays(*previous, settlement, basis);
    // With 30/360 the days to the next coupon are what the period leaves, so that the parts add up.
    out.daysToNextCoupon =
        basis == 0 || basis == 4 ? out.periodDays - out.daysSinceCoupon : *next - settlement;
    return out;
}

// The common checks of a bond's settlement, maturity, frequency and basis, and its schedule.
std::optional<Schedule> bond(FunctionCall& call, double& settlement, double& maturity, double frequency,
                             double basis) {
    settlement = std::floor(settlement);
    maturity = std::floor(maturity);
    const double f = std::trunc(frequency), b = std::trunc(basis);
    if (!call.check(settlement < maturity && validFrequency(f) && validBasis(b), ErrorCode::Num))
        return std::nullopt;
    const auto schedule = scheduleOf(settlement, maturity, static_cast<int>(f), static_cast<int>(b));
    call.check(schedule.has_value(), ErrorCode::Num);
    return schedule;
}

// COUPDAYBS, COUPDAYS, COUPDAYSNC, COUPNCD, COUPNUM, COUPPCD(settlement; maturity; frequency; basis).
template <double Schedule::*Field>
void coupon(FunctionCall& call) {
    const auto a = securityNumbers<4>(call, {kNone, kNone, kNone, 0});
    if (!a) return;
    auto [settlement, maturity, frequency, basis] = *a;
    if (const auto s = bond(call, settlement, maturity, frequency, basis)) call.setNumber((*s).*Field);
}

// The price per 100 of face value of a bond at a yield (the clean price: without the interest
// accrued since the last coupon).
double bondPrice(const Schedule& s, double rate, double yield, double redemption, double frequency) {
    const double couponPaid = 100 * rate / frequency;
    const double accrued = couponPaid * s.daysSinceCoupon / s.periodDays;
    const double part = s.remainingPart();
    const double step = 1 + yield / frequency;
    double price = redemption / std::pow(step, s.coupons - 1 + part);
    for (double k = 1; k <= s.coupons; ++k) price += couponPaid / std::pow(step, k - 1 + part);
    return price - accrued;
}

// PRICE(settlement; maturity; rate; yield; redemption; frequency; basis).
void price(FunctionCall& call) {
    const auto a = securityNumbers<7>(call, {kNone, kNone, kNone, kNone, kNone, kNone, 0});
    if (!a) return;
    auto [settlement, maturity, rate, yield, redemption, frequency, basis] = *a;
    const auto s = bond(call, settlement, maturity, frequency, basis);
    if (!s || !call.check(rate >= 0 && yield >= 0 && redemption > 0, ErrorCode::Num)) return;
    call.setValue(arithmetic::number(bondPrice(*s, rate, yield, redemption, std::trunc(frequency))));
}

// The yield at which a price (falling as the yield grows) is `target`: bisection between yields that
// bracket it (a price above the payments' sum has a negative yield); nothing when none does.
template <class Price>
std::optional<double> yieldAt(Price price, double target, double frequency) {
    double lo = 0, hi = 1;
    if (price(lo) < target) {
        hi = 0;
        lo = -0.999 * frequency;
        if (price(lo) < target) return std::nullopt;
    }
    while (price(hi) > target)
        if ((hi *= 2) > 1e6) return std::nullopt;
    for (int i = 0; i < 200 && hi - lo > 1e-15 * std::max(1.0, std::abs(lo) + std::abs(hi)); ++i) {
        const double mid = (lo + hi) / 2;
        (price(mid) > target ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// YIELD(settlement; maturity; rate; price; redemption; frequency; basis): the yield at which the
// bond has the price; in its last period directly, else by searching.
void yield(FunctionCall& call) {
    const auto a = securityNumbers<7>(call, {kNone, kNone, kNone, kNone, kNone, kNone, 0});
    if (!a) return;
    auto [settlement, maturity, rate, pr, redemption, frequency, basis] = *a;
    const auto s = bond(call, settlement, maturity, frequency, basis);
    if (!s || !call.check(rate >= 0 && pr > 0 && redemption > 0, ErrorCode::Num)) return;
    const double f = std::trunc(frequency);
    if (s->coupons == 1) {
        const double paid = pr / 100 + s->daysSinceCoupon / s->periodDays * rate / f;
        return call.setValue(
            arithmetic::number((redemption / 100 + rate / f - paid) / paid * f / s->remainingPart()));
    }
    const auto y = yieldAt(
        [&, rate = rate, redemption = redemption](double y) { return bondPrice(*s, rate, y, redemption, f); },
        pr, f);
    if (call.check(y.has_value(), ErrorCode::Num)) call.setNumber(*y);
}

// DURATION and MDURATION(settlement; maturity; coupon; yield; frequency; basis): the weighted mean
// time to the payments in years (Macaulay), and that over 1 + yield / frequency.
template <bool Modified>
void duration(FunctionCall& call) {
    const auto a = securityNumbers<6>(call, {kNone, kNone, kNone, kNone, kNone, 0});
    if (!a) return;
    auto [settlement, maturity, rate, yield, frequency, basis] = *a;
    const auto s = bond(call, settlement, maturity, frequency, basis);
    if (!s || !call.check(rate >= 0 && yield >= 0, ErrorCode::Num)) return;
    const double f = std::trunc(frequency);
    const double couponPaid = 100 * rate / f, step = 1 + yield / f;
    const double first = s->remainingPart();  // periods to the first payment
    double weighted = 0, value = 0;
    for (double k = 0; k < s->coupons; ++k) {
        const double paid = couponPaid + (k + 1 == s->coupons ? 100 : 0);
        const double present = paid / std::pow(step, first + k);
        weighted += (first + k) * present;
        value += present;
    }
    if (!call.check(value > 0, ErrorCode::Num)) return;
    const double years = weighted / value / f;
    call.setValue(arithmetic::number(Modified ? years / step : years));
}

// The fraction of a year from one day to another by the basis, checked: the earlier first.
std::optional<double> span(FunctionCall& call, double from, double to, double basis) {
    const double b = std::trunc(basis);
    if (!call.check(std::floor(from) < std::floor(to) && validBasis(b), ErrorCode::Num)) return std::nullopt;
    const auto fraction = yearFraction(from, to, static_cast<int>(b));
    call.check(fraction.has_value() && *fraction > 0, ErrorCode::Num);
    return fraction;
}

// DISC, INTRATE, PRICEDISC, RECEIVED, YIELDDISC(settlement; maturity; x; y; basis): papers paid off
// once at maturity; x and y are price or investment and redemption or discount.
enum class Discounted { Disc, IntRate, PriceDisc, Received, YieldDisc };
template <Discounted D>
void discounted(FunctionCall& call) {
    const auto a = securityNumbers<5>(call, {kNone, kNone, kNone, kNone, 0});
    if (!a) return;
    const auto [settlement, maturity, x, y, basis] = *a;
    const auto t = span(call, settlement, maturity, basis);
    if (!t || !call.check(x > 0 && y > 0, ErrorCode::Num)) return;
    switch (D) {
        case Discounted::Disc:  // x price, y redemption
            return call.setValue(arithmetic::number((y - x) / y / *t));
        case Discounted::IntRate:  // x investment, y redemption
            return call.setValue(arithmetic::number((y - x) / x / *t));
        case Discounted::PriceDisc:  // x discount, y redemption
            return call.setValue(arithmetic::number(y * (1 - x * *t)));
        case Discounted::Received:  // x investment, y discount
            return call.setValue(arithmetic::number(x / (1 - y * *t)));
        case Discounted::YieldDisc:  // x price, y redemption
            return call.setValue(arithmetic::number((y / x - 1) / *t));
    }
}

// PRICEMAT(settlement; maturity; issue; rate; yield; basis) and YIELDMAT(…; rate; price; basis):
// papers that pay their interest at maturity.
template <bool Yield>
void atMaturity(FunctionCall& call) {
    const auto a = securityNumbers<6>(call, {kNone, kNone, kNone, kNone, kNone, 0});
    if (!a) return;
    const auto [settlement, maturity, issue, rate, x, basis] = *a;
    const auto settledToMaturity = span(call, settlement, maturity, basis);
    if (!settledToMaturity) return;
    const auto issuedToMaturity = yearFraction(issue, maturity, static_cast<int>(std::trunc(basis)));
    const auto issuedToSettled = yearFraction(issue, settlement, static_cast<int>(std::trunc(basis)));
    if (!call.check(issuedToMaturity && issuedToSettled && rate >= 0 && x >= (Yield ? 1e-300 : 0),
                    ErrorCode::Num))
        return;
    const double atEnd = 1 + *issuedToMaturity * rate;
    if (Yield)
        return call.setValue(
            arithmetic::number((atEnd / (x / 100 + *issuedToSettled * rate) - 1) / *settledToMaturity));
    call.setValue(arithmetic::number(100 * (atEnd / (1 + *settledToMaturity * x) - *issuedToSettled * rate)));
}

// TBILLPRICE, TBILLYIELD, TBILLEQ(settlement; maturity; x): Treasury bills of at most a year,
// with their days counted actual/360; x is the discount, or the price for TBILLYIELD.
enum class Bill { Price, Yield, Equivalent };
template <Bill B>
void treasuryBill(FunctionCall& call) {
    const auto a = securityNumbers<3>(call, {kNone, kNone, kNone});
    if (!a) return;
    const auto [settlement, maturity, x] = *a;
    const double days = std::floor(maturity) - std::floor(settlement);
    const auto yearLater = couponDate(settlement, 1, 1);  // the same day a year later
    if (!call.check(days > 0 && yearLater && std::floor(maturity) <= *yearLater && x > 0, ErrorCode::Num))
        return;
    switch (B) {
        case Bill::Price:
            if (call.check(x * days / 360 < 1, ErrorCode::Num))
                call.setValue(arithmetic::number(100 * (1 - x * days / 360)));
            return;
        case Bill::Yield:
            return call.setValue(arithmetic::number((100 - x) / x * 360 / days));
        case Bill::Equivalent: {
            if (days <= 182) return call.setValue(arithmetic::number(365 * x / (360 - x * days)));
            // Longer bills are compared with a bond paying half a year's coupon before maturity.
            const double price = 100 * (1 - x * days / 360);
            if (!call.check(price > 0, ErrorCode::Num)) return;
            const double t = days / std::max(365.0, days);  // a bill of a whole leap year: one year
            return call.setValue(
                arithmetic::number((-t + std::sqrt(t * t - (2 * t - 1) * (1 - 100 / price))) / (t - 0.5)));
        }
    }
}

// ODDLPRICE(settlement; maturity; last interest; rate; yield; redemption; frequency; basis) and
// ODDLYIELD(…; price; …): a bond whose last period, from its last coupon to maturity, is odd. That
// period counts in quasi-coupon periods dated on from the last coupon: a whole one as 1, a part by
// its days over the period's length.
template <bool Yield>
void oddLast(FunctionCall& call) {
    const auto a = securityNumbers<8>(call, {kNone, kNone, kNone, kNone, kNone, kNone, kNone, 0});
    if (!a) return;
    const auto [settlementDay, maturityDay, lastDay, rate, x, redemption, frequency, basisNumber] = *a;
    const double settlement = std::floor(settlementDay), maturity = std::floor(maturityDay),
                 last = std::floor(lastDay), f = std::trunc(frequency), basis = std::trunc(basisNumber);
    if (!call.check(last < settlement && settlement < maturity && rate >= 0 && (Yield ? x > 0 : x >= 0) &&
                        redemption > 0 && validFrequency(f) && validBasis(basis),
                    ErrorCode::Num))
        return;
    const int b = static_cast<int>(basis), frequencyCount = static_cast<int>(f);
    // The odd period's coupon (in regular coupons), what of it has accrued, and the periods left.
    double paid = 0, accrued = 0, remaining = 0;
    for (int i = 1;; ++i) {
        const auto start = couponDate(last, frequencyCount, i - 1), end = couponDate(last, frequencyCount, i);
        if (!call.check(start && end && i <= 4800, ErrorCode::Num)) return;
        if (*start >= maturity) break;
        const double normal = b == 1 ? *end - *start : (b == 3 ? 365.0 : 360.0) / f;
        auto part = [&](double from, double to) {
            return from <= *start && to >= *end ? 1 : basisDays(from, to, b) / normal;
        };
        const double stop = std::min(*end, maturity);
        paid += part(*start, stop);
        if (settlement > *start) accrued += part(*start, std::min(stop, settlement));
        if (settlement < stop) remaining += part(std::max(*start, settlement), stop);
    }
    const double coupon = 100 * rate / f, atMaturity = redemption + paid * coupon;
    if (Yield)
        return call.setValue(arithmetic::number((atMaturity / (x + accrued * coupon) - 1) * f / remaining));
    call.setValue(arithmetic::number(atMaturity / (remaining * x / f + 1) - accrued * coupon));
}

// A bond whose first period, from its issue to the first coupon, is odd: shorter or longer than the
// regular ones. The first coupon pays for the quasi-coupon periods (dated back from the first
// coupon) that the odd period covers, each its share of a regular coupon.
struct OddFirst {
    double settlement, maturity, issue, first, rate, redemption;
    int frequency, basis;

    // The clean price per 100 at a yield; nothing off the calendar.
    std::optional<double> price(double yield) const {
        auto quasi = [&](int k) { return couponDate(first, frequency, k); };
        auto length = [&](double from, double to) {
            return basis == 1 ? to - from : (basis == 3 ? 365.0 : 360.0) / frequency;
        };
        // The quasi-coupon periods back to the one holding the issue, and the one holding the
        // settlement: from quasi(-k) to quasi(-k + 1).
        int periods = 1, settled = 1;
        for (auto q = quasi(-periods); q && *q > issue; q = quasi(-++periods))
            if (periods > 1200) return std::nullopt;
        while (*quasi(-settled) > settlement) ++settled;
        double paid = 0, accrued = 0;
        for (int i = periods; i >= 1; --i) {
            const auto start = quasi(-i), end = quasi(-i + 1);
            if (!start || !end) return std::nullopt;
            const double from = std::max(*start, issue), normal = length(*start, *end);
            paid += *start >= issue ? 1 : basisDays(from, *end, basis) / normal;
            if (settlement > from) accrued += basisDays(from, std::min(*end, settlement), basis) / normal;
        }
        // The days to the next quasi-coupon count as the basis counts days (actual ones but for
        // 30/360), over the period's length.
        const double start = *quasi(-settled), end = *quasi(-settled + 1);
        const double toNext = basisDays(settlement, end, basis) / length(start, end);
        const double before = settled - 1 + toNext;  // periods from the settlement to the first coupon
        int later = 0;                               // the regular coupons after the first
        for (auto q = quasi(1); q && *q <= maturity; q = quasi(++later + 1))
            if (later > 4800) return std::nullopt;
        const double coupon = 100 * rate / frequency, step = 1 + yield / frequency;
        double value = redemption / std::pow(step, later + before) + coupon * paid / std::pow(step, before);
        for (int k = 1; k <= later; ++k) value += coupon / std::pow(step, k + before);
        return value - coupon * accrued;
    }
};

// ODDFPRICE(settlement; maturity; issue; first coupon; rate; yield; redemption; frequency; basis)
// and ODDFYIELD(…; rate; price; …).
template <bool Yield>
void oddFirst(FunctionCall& call) {
    const auto a = securityNumbers<9>(call, {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 0});
    if (!a) return;
    const auto& v = *a;
    const OddFirst bond{std::floor(v[0]),
                        std::floor(v[1]),
                        std::floor(v[2]),
                        std::floor(v[3]),
                        v[4],
                        v[6],
                        static_cast<int>(std::trunc(v[7])),
                        static_cast<int>(std::trunc(v[8]))};
    if (!call.check(bond.issue < bond.settlement && bond.settlement < bond.first &&
                        bond.first < bond.maturity && bond.rate >= 0 && v[5] >= 0 && bond.redemption > 0 &&
                        validFrequency(std::trunc(v[7])) && validBasis(std::trunc(v[8])),
                    ErrorCode::Num))
        return;
    if (!Yield) {
        const auto p = bond.price(v[5]);
        if (call.check(p.has_value(), ErrorCode::Num)) call.setValue(arithmetic::number(*p));
        return;
    }
    if (!call.check(bond.price(0).has_value() && v[5] > 0, ErrorCode::Num)) return;
    const auto y = yieldAt([&](double y) { return *bond.price(y); }, v[5], bond.frequency);
    if (call.check(y.has_value(), ErrorCode::Num)) call.setNumber(*y);
}

constexpr ArgumentCount kCoupon = ArgumentCount::between(3, 4);
constexpr ArgumentCount kDiscounted = ArgumentCount::between(4, 5);
constexpr Entry kSecurities[] = {
    {"COUPDAYBS", kCoupon, coupon<&Schedule::daysSinceCoupon>},
    {"COUPDAYS", kCoupon, coupon<&Schedule::periodDays>},
    {"COUPDAYSNC", kCoupon, coupon<&Schedule::daysToNextCoupon>},
    {"COUPNCD", kCoupon, coupon<&Schedule::next>},
    {"COUPNUM", kCoupon, coupon<&Schedule::coupons>},
    {"COUPPCD", kCoupon, coupon<&Schedule::previous>},
    {"PRICE", ArgumentCount::between(6, 7), price},
    {"YIELD", ArgumentCount::between(6, 7), yield},
    {"DURATION", ArgumentCount::between(5, 6), duration<false>},
    {"MDURATION", ArgumentCount::between(5, 6), duration<true>},
    {"DISC", kDiscounted, discounted<Discounted::Disc>},
    {"INTRATE", kDiscounted, discounted<Discounted::IntRate>},
    {"PRICEDISC", kDiscounted, discounted<Discounted::PriceDisc>},
    {"RECEIVED", kDiscounted, discounted<Discounted::Received>},
    {"YIELDDISC", kDiscounted, discounted<Discounted::YieldDisc>},
    {"PRICEMAT", ArgumentCount::between(5, 6), atMaturity<false>},
    {"YIELDMAT", ArgumentCount::between(5, 6), atMaturity<true>},
    {"ODDFPRICE", ArgumentCount::between(8, 9), oddFirst<false>},
    {"ODDFYIELD", ArgumentCount::between(8, 9), oddFirst<true>},
    {"ODDLPRICE", ArgumentCount::between(7, 8), oddLast<false>},
    {"ODDLYIELD", ArgumentCount::between(7, 8), oddLast<true>},
    {"TBILLPRICE", ArgumentCount::exactly(3), treasuryBill<Bill::Price>},
    {"TBILLYIELD", ArgumentCount::exactly(3), treasuryBill<Bill::Yield>},
    {"TBILLEQ", ArgumentCount::exactly(3), treasuryBill<Bill::Equivalent>},
};

}  // namespace

void registerSecurities(FunctionRegistry& registry) {
    registerTable(registry, 1400, kSecurities);
}

}  // namespace tabulon::engine::builtin
