/*
 * Spreadsheet functions that reduce cells to one number: aggregates under conditions, statistics
 * of one sample or of paired samples, and the two functions that choose a reduction by number.
 * Most take one path: `gather` or `pairs` flattens the operands into vectors of doubles, a helper
 * computes an optional result, and the caller turns an empty one into the error code that suits
 * the function. The conditional aggregates build no such vector; they scan used cells and test the
 * same offset in every condition's range. When `conditionsOf`, `gather` or `pairs` returns false,
 * the error is already recorded on the call and the caller must simply return. The table near the
 * end ties spreadsheet names to these functions and `registerStatistics` passes it to the
 * registry.
 */
#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"
#include "engine/Evaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace tabulon::engine::builtin {

// Aggregates under conditions (COUNTIFS and its kin), SUBTOTAL and AGGREGATE, and the descriptive
// statistics of samples.
namespace {

// --- conditions over several ranges -----------------------------------------------------------

struct Condition {
    // Points into the call's own arguments and owns nothing, so a condition must not outlive the
    // call.
    const Operand* range;
    Criterion criterion;
};

// The pairs (range; criterion) from argument `first` on; false (with the error recorded) when a
// range is no reference or the ranges differ in shape from `shape`.
bool conditionsOf(FunctionCall& call, std::size_t first, Area& shape, std::vector<Condition>& out) {
    const std::span<const Operand> args = call.arguments();
    // What follows `first` must be whole pairs, at least one: SUMIFS with four arguments leaves
    // three after its values and gives #VALUE!.
    if (!call.check((args.size() - first) % 2 == 0 && args.size() > first, ErrorCode::Value)) return false;
    for (std::size_t i = first; i + 1 < args.size(); i += 2) {
        // An operand that is itself an error passes on its own code; any other value that is no
        // reference gives #VALUE!.
        if (!args[i].isReference())
            return call.check(false, args[i].value.isError() ? args[i].value.error() : ErrorCode::Value);
        const Area& a = args[i].area;
        // With no values range ahead of the pairs (`first` is 0, COUNTIFS) the first range sets
        // the shape for the others; otherwise the caller has already filled `shape` from its
        // values.
        if (out.empty() && first == 0) shape = a;
        // Only the sizes must agree, not the positions: A1:A10 goes with C5:C14, because cells are
        // matched by their offset from the top left.
        if (!call.check(a.rowCount() == shape.rowCount() && a.columnCount() == shape.columnCount(),
                        ErrorCode::Value))
            return false;
        // An empty criterion is matched as the number 0, not as a test for blanks.
        const Value criterion = call.valueOf(args[i + 1]);
        out.push_back({&args[i], Criterion(criterion.isEmpty() ? Value(0.0) : criterion)});
    }
    return true;
}

// Tests one place, given as an offset from the top left of every range: offset (3, 0) reads A4 for
// a range A1:A10 and C8 for C5:C14. The ranges may lie on different sheets. Stops at the first
// condition that fails.
bool allMet(const FunctionCall& call, const std::vector<Condition>& conditions, int dr, int dc) {
    for (const Condition& c : conditions) {
        const Value& v = call.cellValue(c.range->sheet, c.range->area.top + dr, c.range->area.left + dc);
        if (!c.criterion.matches(v)) return false;
    }
    return true;
}

// Counts without walking every cell, so that a range of whole columns costs only its used cells.
// If some criterion rejects blanks, that condition's range drives the scan; if all of them accept
// blanks, the places that fail are counted and taken from the size of the area.
void countIfs(FunctionCall& call) {
    Area shape;
    std::vector<Condition> conditions;
    if (!conditionsOf(call, 0, shape, conditions)) return;
    // Only used cells can fail a criterion that blanks meet; a criterion that blanks do not meet
    // confines the count to the used cells of its range.
    const auto driver = std::find_if(conditions.begin(), conditions.end(),
                                     [](const Condition& c) { return !c.criterion.matches(Value()); });
    double count = 0;
    if (driver != conditions.end()) {
        auto visit = [&](int row, int col, const Value&) {
            // The scan reports sheet coordinates; taking off the driver's top left gives the
            // offset that fits all the ranges. The Boolean result adds 1 or 0.
            count += allMet(call, conditions, row - driver->range->area.top, col - driver->range->area.left);
            return true;
        };
        call.context().forEachValue(driver->range->sheet, driver->range->area, visit);
        return call.setNumber(count);
    }
    // Here a place that is blank in every range meets all the conditions, so only places used in
    // at least one range need testing. Their offsets are collected over all the ranges.
    std::vector<std::uint64_t> used;
    for (const Condition& c : conditions) {
        auto note = [&](int row, int col, const Value&) {
            // The row offset goes into the upper 32 bits and the column offset into the lower 32,
            // so one integer sorts and compares as a place. The loop below unpacks it the same
            // way.
            used.push_back((static_cast<std::uint64_t>(row - c.range->area.top) << 32) |
                           static_cast<std::uint32_t>(col - c.range->area.left));
            return true;
        };
        call.context().forEachValue(c.range->sheet, c.range->area, note);
    }
    // A place used in several ranges was noted once for each. `std::unique` drops only
    // neighbouring duplicates, hence the sort first; without this step a failing place would be
    // subtracted more than once.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    double failing = 0;
    for (const std::uint64_t key : used)
        failing += !allMet(call, conditions, static_cast<int>(key >> 32), static_cast<int>(key & 0xFFFFFFFF));
    // The size is worked out in double, as the cell count of a large area can exceed an int. With
    // 100 places of which 3 fail the result is 97.
    call.setNumber(static_cast<double>(shape.rowCount()) * shape.columnCount() - failing);
}

enum class Reduce { Sum, Average, Max, Min };

// SUMIFS, AVERAGEIFS, MAXIFS, MINIFS (values first, then the pairs) and AVERAGEIF (range;
// criterion; values): only number cells of the values count, so the scan follows them.
void reduceIfs(FunctionCall& call, Reduce reduce, bool valuesFirst) {
    const std::span<const Operand> args = call.arguments();
    Area shape;
    std::vector<Condition> conditions;
    const Operand* values = nullptr;
    if (valuesFirst) {
        if (!call.check(args[0].isReference(), ErrorCode::Value)) return;
        values = &args[0];
        // The values range sets the shape that every condition range has to match.
        shape = values->area;
        if (!conditionsOf(call, 1, shape, conditions)) return;
    } else {
        // AVERAGEIF(range; criterion; values): values of the range's shape from their top left.
        if (!call.check(args[0].isReference(), ErrorCode::Value)) return;
        shape = args[0].area;
        conditions.push_back({&args[0], Criterion(call.valueOf(args[1]))});
        // Without a reference as third argument the tested range is averaged itself.
        values = args.size() > 2 && args[2].isReference() ? &args[2] : &args[0];
    }
    double total = 0, largest = 0, count = 0;
    double best = 0;
    ErrorCode error = ErrorCode::None;
    // For AVERAGEIF only the top left of the values counts and the size comes from the tested
    // range: A1:A5 with values C1 averages over C1:C5. For the other functions this is the values
    // range unchanged.
    const Area valueArea{values->area.top, values->area.left, values->area.top + shape.rowCount() - 1,
                         values->area.left + shape.columnCount() - 1};
    // The stretched area can run past the edge of the sheet, which gives #REF! before any cell is
    // read.
    if (!call.check(isValidPos(valueArea.bottom, valueArea.right), ErrorCode::Ref)) return;
    auto visit = [&](int row, int col, const Value& v) {
        // The conditions come before the look at the value, so an error in a cell that does not
        // meet them has no effect.
        if (!allMet(call, conditions, row - valueArea.top, col - valueArea.left)) return true;
        if (v.isError()) {
            // Only the first error met is kept, and it becomes the result after the scan.
            if (error == ErrorCode::None) error = v.error();
            return true;
        }
        if (!v.isNumber()) return true;
        const double x = v.number();
        // The first number seeds `best`; starting from 0 would spoil the maximum of negative
        // numbers and the minimum of positive ones. Sum and Average ignore it.
        best = count == 0 ? x : reduce == Reduce::Max ? std::max(best, x) : std::min(best, x);
        total += x;
        largest = std::max(largest, std::abs(x));
        ++count;
        return true;
    };
    call.context().forEachValue(values->sheet, valueArea, visit);
    if (error != ErrorCode::None) return call.setError(error);
    // A total that is only rounding residue beside the largest value added, as 0.1 + 0.2 - 0.3 can
    // leave, becomes exactly 0. This comes before the switch, so an average gains from it too.
    if (arithmetic::isNoise(total, largest)) total = 0;
    switch (reduce) {
        case Reduce::Sum:
            return call.setValue(arithmetic::number(total));
        case Reduce::Average:
            // With no matching number the average is #DIV/0!, while the sum, the maximum and the
            // minimum are 0.
            if (call.check(count > 0, ErrorCode::Div0)) call.setValue(arithmetic::number(total / count));
            return;
        default:
            return call.setNumber(count > 0 ? best : 0);
    }
}

// The table takes functions of a single `FunctionCall`, so these wrappers fix the reduction and
// the order of the arguments.
void sumIfs(FunctionCall& call) {
    reduceIfs(call, Reduce::Sum, true);
}
void averageIfs(FunctionCall& call) {
    reduceIfs(call, Reduce::Average, true);
}
void maxIfs(FunctionCall& call) {
    reduceIfs(call, Reduce::Max, true);
}
void minIfs(FunctionCall& call) {
    reduceIfs(call, Reduce::Min, true);
}
void averageIf(FunctionCall& call) {
    reduceIfs(call, Reduce::Average, false);
}

// --- samples ----------------------------------------------------------------------------------

// How the values of a sample are gathered: references give their number cells (and, for the
// functions ending in A, Booleans as 0/1 and texts as 0); values given directly count as numbers
// when they read as one.
struct Gathering {
    bool textsAndBooleans = false;  // the "A" functions
    bool skipErrors = false;        // AGGREGATE's options
    bool skipSubtotals = false;     // SUBTOTAL, AGGREGATE: cells that are subtotals themselves
};

// True when either function occurs anywhere in the formula, not only outermost:
// =1+SUBTOTAL(9;A1:A3) counts as a subtotal as well. No formula, or an invalid one, is none.
bool isSubtotalFormula(const Formula* f) {
    if (!f || !f->isValid()) return false;
    const FunctionRegistry& registry = FunctionRegistry::instance();
    for (const Token& t : f->tokens()) {
        if (t.op != OpCode::Function) continue;
        const FunctionDefinition* d = registry.byToken(t.function);
        if (d && (d->name == u"SUBTOTAL" || d->name == u"AGGREGATE")) return true;
    }
    return false;
}

// The numbers of the arguments; false with the error recorded when an error is met.
bool gather(FunctionCall& call, std::span<const Operand> args, const Gathering& how, std::vector<double>& out,
            double* nonEmpty = nullptr) {
    // Values are appended to `out` in the order of the arguments. After a failure it may hold part
    // of the sample and must not be used.
    for (const Operand& o : args) {
        // Ranges and arrays give their numbers (and for the "A" functions their other values).
        if (o.isReference() || o.isArray()) {
            bool ok = true;
            auto visit = [&](int row, int col, const Value& v) {
                // Nested subtotals are passed over before anything else is asked of the cell, so
                // their errors do not matter either. For 10, 20 and a cell with their subtotal 30,
                // the sum stays 30 and does not become 60. Arrays have no cells behind them and
                // skip this test.
                if (how.skipSubtotals && o.isReference() &&
                    isSubtotalFormula(call.context().cellFormula(o.sheet, row, col)))
                    return true;
                if (v.isError()) {
                    if (how.skipErrors) return true;
                    // The assignment does two jobs: returning false ends the scan, and `ok` tells
                    // the code after it that the scan was cut short.
                    return ok = call.check(false, v.error());
                }
                // Counted before the type is looked at, so texts and Booleans that never reach
                // `out` are included; function 3 of `aggregate` returns this count.
                if (nonEmpty && !v.isEmpty()) ++*nonEmpty;
                if (v.isNumber())
                    out.push_back(v.number());
                else if (how.textsAndBooleans && (v.isBoolean() || v.isText()))
                    out.push_back(v.isBoolean() ? v.number() : 0);
                return true;
            };
            call.forEachValue(o, visit);
            if (!ok) return false;
            continue;
        }
        // An argument left out between separators is a 0 in the sample: MEDIAN(1;;3) sorts 0, 1, 3
        // and gives 1.
        if (o.isMissing()) {
            out.push_back(0);
            if (nonEmpty) ++*nonEmpty;
            continue;
        }
        if (o.value.isError()) {
            if (how.skipErrors) continue;
            return call.check(false, o.value.error());
        }
        if (nonEmpty) ++*nonEmpty;
        bool ok = true;
        // A text given directly must read as a number or the call fails with #VALUE!, whereas the
        // same text in a range is ignored or, for the "A" functions, taken as 0.
        const double n = convert::toNumber(o.value, ok);
        if (!call.check(ok, ErrorCode::Value)) return false;
        out.push_back(n);
    }
    return true;
}

// Gives 0 for an empty sample; callers that divide by the size check for that first.
double sumOf(const std::vector<double>& x) {
    double s = 0;
    for (double v : x) s += v;
    return s;
}

// An empty result of `variance` (too few values for `ddof`) is passed on rather than rooted.
std::optional<double> deviation(const std::vector<double>& x, int ddof) {
    const auto v = variance(x, ddof);
    return v ? std::optional(std::sqrt(*v)) : std::nullopt;
}

// Takes a copy because it sorts. An even count averages the two middle values: 1, 2, 3, 10 gives
// (2 + 3) / 2 = 2.5.
std::optional<double> median(std::vector<double> x) {
    if (x.empty()) return std::nullopt;
    std::sort(x.begin(), x.end());
    const std::size_t n = x.size();
    return n % 2 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2;
}

std::optional<double> mode(const std::vector<double>& x) {
    std::map<double, int> counts;
    // Starting at 1 means that a value must occur at least twice; a sample without repeats has no
    // mode.
    int best = 1;
    std::optional<double> result;
    for (double v : x) {
        const int c = ++counts[v];
        // Strictly greater, so among equally frequent values the one that reaches the count first
        // wins: 3, 5, 5, 3 gives 5, as the second 3 only equals the count of 5.
        if (c > best) {
            best = c;
            result = v;
        }
    }
    return result;
}

// The k-th percentile (0..1) with linear interpolation: inclusive (PERCENTILE.INC) or exclusive.
std::optional<double> percentile(std::vector<double> x, double k, bool exclusive) {
    if (x.empty() || k < 0 || k > 1) return std::nullopt;
    std::sort(x.begin(), x.end());
    const double n = static_cast<double>(x.size());
    // The rank is an index from 0 with a fraction. For 1, 2, 3, 4 and k = 0.25 the inclusive rank
    // is 0.25 * 3 = 0.75, giving 1.75; the exclusive one is 0.25 * 5 - 1 = 0.25, giving 1.25.
    double rank = exclusive ? k * (n + 1) - 1 : k * (n - 1);
    // The exclusive form has no answer outside 1/(n + 1) to n/(n + 1); with four values that is
    // 0.2 to 0.8.
    if (exclusive && (rank < 0 || rank > n - 1)) return std::nullopt;
    rank = std::clamp(rank, 0.0, n - 1);
    const std::size_t lo = static_cast<std::size_t>(std::floor(rank));
    const double frac = rank - static_cast<double>(lo);
    // At the top rank there is no upper neighbour to interpolate with, so the last value is
    // returned without reading past the end.
    return lo + 1 < x.size() ? x[lo] + frac * (x[lo + 1] - x[lo]) : x[lo];
}

std::optional<double> kth(std::vector<double> x, double k, bool largest) {
    // A fractional k is rounded up before the range check: 1.2 asks for the second value and 0.5
    // for the first.
    k = std::ceil(k);
    if (x.empty() || k < 1 || k > static_cast<double>(x.size())) return std::nullopt;
    std::sort(x.begin(), x.end());
    const auto i = static_cast<std::size_t>(k) - 1;
    // Equal values each take a place: the second largest of 5, 5, 3 is 5.
    return largest ? x[x.size() - 1 - i] : x[i];
}

// The sum of the k-th powers of the standardised values, with the deviation of a sample (`ddof`
// 1) or of the population (0); nothing for fewer than `least` values or no spread.
std::optional<double> standardisedPowers(const std::vector<double>& x, int k, int ddof, std::size_t least) {
    const auto sd = deviation(x, ddof);
    // A deviation of 0 would be divided by below. The callers choose `least` so that their own
    // divisors, such as n - 2 or n - 3, stay above 0.
    if (x.size() < least || !sd || *sd == 0) return std::nullopt;
    const double mean = sumOf(x) / static_cast<double>(x.size());
    double s = 0;
    for (double v : x) s += std::pow((v - mean) / *sd, k);
    return s;
}

// SKEW (a sample, `ddof` 1) and SKEW.P (the population); both want three values.
std::optional<double> skewness(const std::vector<double>& x, int ddof) {
    const auto s = standardisedPowers(x, 3, ddof, 3);
    if (!s) return std::nullopt;
    const double n = static_cast<double>(x.size());
    // `ddof` also selects the formula here. For 1, 2, 6 the sample form gives about 1.46 and the
    // population form about 0.60.
    return ddof ? *s * n / ((n - 1) * (n - 2)) : *s / n;
}

// KURT: the excess kurtosis of a sample.
std::optional<double> kurtosis(const std::vector<double>& x) {
    const auto s = standardisedPowers(x, 4, 1, 4);
    if (!s) return std::nullopt;
    const double n = static_cast<double>(x.size());
    // The second term is the correction that makes the result an excess. For 1, 2, 3, 4 the first
    // term is 12.3 and the second 13.5, giving -1.2.
    return *s * n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) - 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
}

// TRIMMEAN: the mean without the same whole number of values at either end, `fraction` of them
// in all rounded down to an even count.
std::optional<double> trimmedMean(std::vector<double> x, double fraction) {
    if (x.empty() || fraction < 0 || fraction >= 1) return std::nullopt;
    std::sort(x.begin(), x.end());
    // The count to drop at each end: ten values with fraction 0.25 give 1.25, cut to 1, so eight
    // remain. As the fraction is below 1, the cut stays under half the sample and the divisor
    // below is not 0.
    const auto cut = static_cast<std::size_t>(std::floor(static_cast<double>(x.size()) * fraction / 2));
    double s = 0;
    for (std::size_t i = cut; i < x.size() - cut; ++i) s += x[i];
    return s / static_cast<double>(x.size() - 2 * cut);
}

// Lets the helpers know nothing of calls or error codes: they return nothing, and each caller
// names the error, such as #N/A for a missing mode and #NUM! for a missing median.
void setOrFail(FunctionCall& call, std::optional<double> v, ErrorCode error) {
    if (call.check(v.has_value(), error)) call.setValue(arithmetic::number(*v));
}

// `Kind` packs two choices: the last two digits pick the statistic and an added 100 makes `gather`
// take texts and Booleans. So `sample<102>` gathers as the "A" functions do and then runs case 2.
// A new statistic needs a number below 100.
template <int Kind>
void sample(FunctionCall& call) {
    std::vector<double> x;
    if (!gather(call, call.arguments(), {Kind >= 100, false, false}, x)) return;
    switch (Kind % 100) {
        case 0:
            return setOrFail(call, median(x), ErrorCode::Num);
        case 1:
            return setOrFail(call, mode(x), ErrorCode::NA);
        case 2:
            return setOrFail(call, deviation(x, 1), ErrorCode::Div0);
        case 3:
            return setOrFail(call, deviation(x, 0), ErrorCode::Div0);
        case 4:
            return setOrFail(call, variance(x, 1), ErrorCode::Div0);
        case 5:
            return setOrFail(call, variance(x, 0), ErrorCode::Div0);
        case 6: {  // AVERAGEA
            if (call.check(!x.empty(), ErrorCode::Div0))
                call.setValue(arithmetic::number(sumOf(x) / x.size()));
            return;
        }
        case 7:
            // An empty sample gives 0 here, not an error.
            return call.setNumber(x.empty() ? 0 : *std::min_element(x.begin(), x.end()));
        case 8:
            return call.setNumber(x.empty() ? 0 : *std::max_element(x.begin(), x.end()));
        case 9: {  // GEOMEAN
            // Adding logarithms keeps long samples in range where the plain product would
            // overflow. For 2 and 8 the result is exp((ln 2 + ln 8) / 2) = 4. Zero and negative
            // values have no usable logarithm and give #NUM!.
            double logs = 0;
            for (double v : x)
                if (!call.check(v > 0, ErrorCode::Num))
                    return;
                else
                    logs += std::log(v);
            if (call.check(!x.empty(), ErrorCode::Num))
                call.setValue(arithmetic::number(std::exp(logs / x.size())));
            return;
        }
        case 10: {  // HARMEAN
            // The count over the sum of the reciprocals: for 2 and 6 that is 2 / (1/2 + 1/6) = 3.
            // The check for positive values also keeps 1 / v from dividing by 0.
            double inverse = 0;
            for (double v : x)
                if (!call.check(v > 0, ErrorCode::Num))
                    return;
                else
                    inverse += 1 / v;
            if (call.check(!x.empty(), ErrorCode::Num)) call.setValue(arithmetic::number(x.size() / inverse));
            return;
        }
        case 11: {  // AVEDEV
            // The check for an empty sample must precede the mean, which divides by the size.
            if (!call.check(!x.empty(), ErrorCode::Num)) return;
            const double mean = sumOf(x) / x.size();
            double s = 0;
            for (double v : x) s += std::abs(v - mean);
            return call.setValue(arithmetic::number(s / x.size()));
        }
        case 12: {  // DEVSQ
            if (!call.check(!x.empty(), ErrorCode::Num)) return;
            const double mean = sumOf(x) / x.size();
            double s = 0;
            for (double v : x) s += (v - mean) * (v - mean);
            return call.setValue(arithmetic::number(s));
        }
        case 13:
            return setOrFail(call, kurtosis(x), ErrorCode::Div0);
        case 14:
            return setOrFail(call, skewness(x, 1), ErrorCode::Div0);
        case 15:
            return setOrFail(call, skewness(x, 0), ErrorCode::Div0);
        default:
            return;
    }
}

// LARGE, SMALL, PERCENTILE(.INC, .EXC), QUARTILE(.INC, .EXC), TRIMMEAN: a sample and a number.
template <int Kind>
void sampleAndNumber(FunctionCall& call) {
    // The number is read first, and a failure there ends the call before the sample is scanned.
    const double k = call.takeNumber();
    if (call.failed()) return;
    std::vector<double> x;
    // Only the first argument is the sample; gathering all of them would add k to the data.
    if (!gather(call, call.arguments().first(1), {}, x)) return;
    switch (Kind) {
        case 0:
            return setOrFail(call, kth(std::move(x), k, true), ErrorCode::Num);
        case 1:
            return setOrFail(call, kth(std::move(x), k, false), ErrorCode::Num);
        case 2:
            return setOrFail(call, percentile(std::move(x), k, false), ErrorCode::Num);
        case 3:
            return setOrFail(call, percentile(std::move(x), k, true), ErrorCode::Num);
        case 6:
            return setOrFail(call, trimmedMean(std::move(x), k), ErrorCode::Num);
        case 4: {
            // The quartile number is truncated and then read as a percentile in quarters: 2.9
            // becomes 2 and asks for 0.5, the median.
            const double q = std::trunc(k);
            if (!call.check(q >= 0 && q <= 4, ErrorCode::Num)) return;
            return setOrFail(call, percentile(std::move(x), q / 4, false), ErrorCode::Num);
        }
        default: {
            const double q = std::trunc(k);
            // `QUARTILE.EXC` arrives here as kind 5. It accepts only 1 to 3, since 0 and 4 would
            // ask for the ends that the exclusive percentile does not have.
            if (!call.check(q >= 1 && q <= 3, ErrorCode::Num)) return;
            return setOrFail(call, percentile(std::move(x), q / 4, true), ErrorCode::Num);
        }
    }
}

// RANK(.EQ, .AVG)(number; ref; order): the place of the number among the ref's numbers.
template <bool Average>
void rank(FunctionCall& call) {
    // The take calls hand out the arguments from the last one back, so the order comes first, then
    // the ref, then the number. Changing these lines around would read the wrong arguments.
    const bool ascending = call.argumentCount() > 2 ? call.takeNumber() != 0 : false;
    const Operand& ref = call.takeOperand();
    const double x = call.takeNumber();
    if (call.failed()) return;
    if (!call.check(ref.isReference(), ErrorCode::Value)) return;
    std::vector<double> values;
    if (!gather(call, {&ref, 1}, {}, values)) return;
    double before = 0, same = 0;
    for (double v : values) {
        // Equality is settled by `convert::compare` before the plain comparison, so a value it
        // holds equal to x counts as a tie and not as one ahead.
        if (convert::compare(Value(v), Value(x)) == 0)
            ++same;
        else if (ascending ? v < x : v > x)
            ++before;
    }
    if (!call.check(same > 0, ErrorCode::NA)) return;
    // For 7 among 9, 7, 7, 5 one value is ahead and two are equal: the plain rank is 2 and the
    // averaged one 1 + 3 / 2 = 2.5.
    call.setNumber(Average ? before + (same + 1) / 2 : before + 1);
}

// The pairs of numbers at the same places of two ranges or arrays (places where both hold numbers).
bool pairs(FunctionCall& call, std::vector<double>& xs, std::vector<double>& ys, int xAt, int yAt) {
    const std::span<const Operand> args = call.arguments();
    const Operand& a = args[static_cast<std::size_t>(xAt)];
    const Operand& b = args[static_cast<std::size_t>(yAt)];
    for (const Operand* o : {&a, &b})
        if (!o->isReference() && !o->isArray())
            return call.check(false, o->value.isError() ? o->value.error() : ErrorCode::Value);
    // Only the number of cells has to agree, so a row of six pairs with a column of six or with a
    // 2 by 3 block. The products are taken in double so that large ranges do not overflow an int.
    if (!call.check(
            a.rows() * static_cast<double>(a.columns()) == b.rows() * static_cast<double>(b.columns()),
            ErrorCode::NA))
        return false;
    const int width = a.columns(), bWidth = b.columns();
    // A reference is scanned in sheet coordinates and an array from 0, so only a reference needs
    // its top left taken off.
    const int top = a.isReference() ? a.area.top : 0, left = a.isReference() ? a.area.left : 0;
    bool ok = true;
    auto visit = [&](int row, int col, const Value& v) {
        if (v.isError()) return ok = call.check(false, v.error());
        if (!v.isNumber()) return true;
        // The place is numbered row by row through the first operand and split again by the second
        // one's width. Row 1, column 0 of a 2 by 3 block has index 3, which is row 3 of a single
        // column or row 1, column 1 of a 3 by 2 block.
        const long long index = static_cast<long long>(row - top) * width + (col - left);
        const Value w = call.elementOf(b, static_cast<int>(index / bWidth), static_cast<int>(index % bWidth));
        if (w.isError()) return ok = call.check(false, w.error());
        if (!w.isNumber()) return true;
        // Both values are added together or not at all, so `xs` and `ys` keep equal lengths and
        // the same index stays one pair.
        xs.push_back(v.number());
        ys.push_back(w.number());
        return true;
    };
    call.forEachValue(a, visit);
    return ok;
}

// SUMX2MY2, SUMX2PY2, SUMXMY2: sums over the pairs of x² − y², x² + y², (x − y)².
template <int Kind>
void pairSums(FunctionCall& call) {
    std::vector<double> xs, ys;
    if (!pairs(call, xs, ys, 0, 1)) return;
    double total = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double x = xs[i], y = ys[i];
        // For the single pair x = 3, y = 2 the three kinds give 5, 13 and 1.
        total += Kind == 0 ? x * x - y * y : Kind == 1 ? x * x + y * y : (x - y) * (x - y);
    }
    call.setValue(arithmetic::number(total));
}

// PROB(values; probabilities; lower; upper): the chance of a value from lower to upper (upper
// left out: exactly lower); the probabilities must each lie in (0, 1] and add up to 1.
void prob(FunctionCall& call) {
    // Reads from the third argument on; NaN as the fallback marks an upper bound that was left
    // out, which no ordinary bound can be mistaken for.
    const auto bounds = numbers<2>(call, {0, std::numeric_limits<double>::quiet_NaN()}, 2);
    if (!bounds) return;
    const double lower = (*bounds)[0], upper = std::isnan((*bounds)[1]) ? lower : (*bounds)[1];
    std::vector<double> xs, ps;
    if (!pairs(call, xs, ps, 0, 1)) return;
    double total = 0, chance = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // Each probability is checked and added to the total, even where its value lies outside
        // the bounds, because the whole distribution has to be valid.
        if (!call.check(ps[i] > 0 && ps[i] <= 1, ErrorCode::Num)) return;
        total += ps[i];
        if (xs[i] >= lower && xs[i] <= upper) chance += ps[i];
    }
    // The tolerance absorbs rounding in sums such as ten times 0.1. With values 1, 2, 3 and
    // probabilities 0.2, 0.3, 0.5, the bounds 2 and 3 give 0.8.
    if (call.check(std::abs(total - 1) < 1e-7, ErrorCode::Num)) call.setNumber(chance);
}

// PERCENTRANK(.INC, .EXC)(sample; x; significance): the rank of x in the sample as a fraction,
// between neighbours by linear interpolation, cut (not rounded) to `significance` digits.
template <bool Exclusive>
void percentRank(FunctionCall& call) {
    const auto a = numbers<2>(call, {std::numeric_limits<double>::quiet_NaN(), 3}, 1);
    if (!a) return;
    const double x = (*a)[0], digits = std::trunc((*a)[1]);
    std::vector<double> v;
    if (!call.check(digits >= 1, ErrorCode::Num) || !gather(call, call.arguments().first(1), {}, v)) return;
    std::sort(v.begin(), v.end());
    // Besides giving #N/A outside the sample, this guards the indexing below: x is at most the
    // last value, so `at` is a valid index, and at least the first, so `at - 1` is read only when
    // `at` is above 0.
    if (!call.check(!v.empty() && x >= v.front() && x <= v.back(), ErrorCode::NA)) return;
    const double n = static_cast<double>(v.size());
    // The rank of the value at `i`, counting the values below its first occurrence.
    auto rankOf = [&](std::size_t i) {
        const double below = static_cast<double>(std::lower_bound(v.begin(), v.end(), v[i]) - v.begin());
        // A sample of one value has the inclusive rank 1; the general formula would divide by 0.
        return Exclusive ? (below + 1) / (n + 1) : n == 1 ? 1 : below / (n - 1);
    };
    const auto at = static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), x) - v.begin());
    double r = rankOf(at);
    // When x falls between two values, the rank moves in proportion from the lower one's to the
    // upper one's. For x = 3 in 1, 2, 4, 8 it lies halfway between 1/3 and 2/3, at 0.5.
    if (v[at] != x) r = rankOf(at - 1) + (x - v[at - 1]) / (v[at] - v[at - 1]) * (r - rankOf(at - 1));
    const double scale = std::pow(10.0, digits);
    // The small factor lifts products that rounding left just under a whole number: 0.29 * 100
    // comes out slightly below 29 and would be cut to 28. A rank of 1/3 with three digits gives
    // 0.333.
    call.setValue(arithmetic::number(std::floor(r * scale * (1 + 1e-13)) / scale));
}

// `sxx`, `syy` and `sxy` are sums of squares and products of deviations from the means, not yet
// divided by a count; each function applies its own divisor.
struct Moments {
    double n = 0, meanX = 0, meanY = 0, sxx = 0, syy = 0, sxy = 0;
};
Moments momentsOf(const std::vector<double>& xs, const std::vector<double>& ys) {
    Moments m;
    m.n = static_cast<double>(xs.size());
    // No pairs leave everything at 0, which the callers' checks on `n` or `sxx` then turn into
    // #DIV/0!.
    if (xs.empty()) return m;
    m.meanX = sumOf(xs) / m.n;
    m.meanY = sumOf(ys) / m.n;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        m.sxx += (xs[i] - m.meanX) * (xs[i] - m.meanX);
        m.syy += (ys[i] - m.meanY) * (ys[i] - m.meanY);
        m.sxy += (xs[i] - m.meanX) * (ys[i] - m.meanY);
    }
    return m;
}

// CORREL, PEARSON, RSQ, SLOPE, INTERCEPT, STEYX, COVARIANCE.P, COVARIANCE.S (known ys first for
// the regression functions: SLOPE(ys; xs)).
template <int Kind>
void paired(FunctionCall& call) {
    std::vector<double> xs, ys;
    const bool regression = Kind == 2 || Kind == 3 || Kind == 4 || Kind == 5;
    // For the regression kinds the vectors change places, not the argument positions, so the first
    // argument fills `ys` and the formulas below can treat x as the known variable throughout.
    if (!pairs(call, regression ? ys : xs, regression ? xs : ys, 0, 1)) return;
    const Moments m = momentsOf(xs, ys);
    switch (Kind) {
        case 0:
        case 1:
            // A side without spread has a sum of squares of 0, which would be the divisor.
            if (call.check(m.sxx > 0 && m.syy > 0, ErrorCode::Div0))
                call.setNumber(m.sxy / std::sqrt(m.sxx * m.syy));
            return;
        case 2:
            if (call.check(m.sxx > 0 && m.syy > 0, ErrorCode::Div0))
                call.setNumber(m.sxy * m.sxy / (m.sxx * m.syy));
            return;
        case 3:
            if (call.check(m.sxx > 0, ErrorCode::Div0)) call.setNumber(m.sxy / m.sxx);
            return;
        case 4:
            // The fitted line passes through the two means. For ys 3, 5, 7 and xs 1, 2, 3 the
            // slope is 4 / 2 = 2 and the intercept 5 - 2 * 2 = 1.
            if (call.check(m.sxx > 0, ErrorCode::Div0)) call.setNumber(m.meanY - m.sxy / m.sxx * m.meanX);
            return;
        case 5:
            // The numerator below is what the line leaves unexplained of `syy`. It is divided by n
            // - 2, hence at least three pairs.
            if (call.check(m.n > 2 && m.sxx > 0, ErrorCode::Div0))
                call.setNumber(std::sqrt((m.syy - m.sxy * m.sxy / m.sxx) / (m.n - 2)));
            return;
        case 6:
            if (call.check(m.n > 0, ErrorCode::Div0)) call.setNumber(m.sxy / m.n);
            return;
        default:
            // The sample covariance divides by n - 1 and so needs two pairs, where the population
            // form above needs one.
            if (call.check(m.n > 1, ErrorCode::Div0)) call.setNumber(m.sxy / (m.n - 1));
            return;
    }
}

// FORECAST(x; known ys; known xs) and FORECAST.LINEAR.
void forecast(FunctionCall& call) {
    const Value x = call.valueOf(call.arguments()[0]);
    if (x.isError()) return call.setError(x.error());
    bool ok = true;
    const double at = convert::toNumber(x, ok);
    if (!call.check(ok, ErrorCode::Value)) return;
    std::vector<double> xs, ys;
    // The arguments after x are ys and then xs, so position 1 fills `ys` and position 2 fills
    // `xs`.
    if (!pairs(call, ys, xs, 1, 2)) return;
    const Moments m = momentsOf(xs, ys);
    // Evaluates the line from the means without a separate intercept: for ys 3, 5, 7, xs 1, 2, 3
    // and x = 4 it is 5 + 2 * (4 - 2) = 9.
    if (call.check(m.sxx > 0, ErrorCode::Div0)) call.setNumber(m.meanY + m.sxy / m.sxx * (at - m.meanX));
}

// PERCENTOF(part; whole): the sum of the part's numbers over the sum of the whole's; an error among
// them makes #NUM!, whichever it is.
void percentOf(FunctionCall& call) {
    // This pass over both operands has to come before `gather`, which would record the error's own
    // code instead of #NUM!.
    for (const Operand& o : call.arguments()) {
        bool error = false;
        auto look = [&](int, int, const Value& v) { return !(error = v.isError()); };
        call.forEachValue(o, look);
        if (error) return call.setError(ErrorCode::Num);
    }
    std::vector<double> part, whole;
    if (!gather(call, call.arguments().first(1), {}, part) ||
        !gather(call, call.arguments().subspan(1), {}, whole))
        return;
    const double total = sumOf(whole);
    if (call.check(total != 0, ErrorCode::Div0)) call.setValue(arithmetic::number(sumOf(part) / total));
}

// --- SUBTOTAL and AGGREGATE -------------------------------------------------------------------

// The function numbers of SUBTOTAL 1..11 and AGGREGATE 1..19.
std::optional<double> aggregate(int function, std::vector<double>& x, double nonEmpty,
                                std::optional<double> k, ErrorCode& error) {
    // `error` is set ahead of any return and has meaning only when nothing is returned. In this
    // first group a missing result means too few values for a mean, deviation or variance, so it
    // is #DIV/0!.
    error = ErrorCode::Div0;
    switch (function) {
        case 1:
            if (x.empty()) return std::nullopt;
            return sumOf(x) / static_cast<double>(x.size());
        case 2:
            return static_cast<double>(x.size());
        case 3:
            return nonEmpty;
        case 4:
            return x.empty() ? 0 : *std::max_element(x.begin(), x.end());
        case 5:
            return x.empty() ? 0 : *std::min_element(x.begin(), x.end());
        case 6: {
            double p = 1;
            for (double v : x) p *= v;
            // The product of no numbers is 0, not the starting value 1.
            return x.empty() ? 0 : p;
        }
        case 7:
            return deviation(x, 1);
        case 8:
            return deviation(x, 0);
        case 9:
            return sumOf(x);
        case 10:
            return variance(x, 1);
        case 11:
            return variance(x, 0);
        default:
            break;
    }
    // From here on a missing result is #NUM!, except for the mode (#N/A) and an unknown function
    // number (#VALUE!).
    error = ErrorCode::Num;
    switch (function) {
        case 12:
            return median(x);
        case 13:
            error = ErrorCode::NA;
            return mode(x);
        case 14:
            // The functions from 14 on need `k`; without it they yield nothing instead of reading
            // an empty optional.
            return k ? kth(x, *k, true) : std::nullopt;
        case 15:
            return k ? kth(x, *k, false) : std::nullopt;
        case 16:
            return k ? percentile(x, *k, false) : std::nullopt;
        case 17:
            return k && *k >= 0 && *k <= 4 ? percentile(x, std::trunc(*k) / 4, false) : std::nullopt;
        case 18:
            return k ? percentile(x, *k, true) : std::nullopt;
        case 19:
            return k && *k >= 1 && *k <= 3 ? percentile(x, std::trunc(*k) / 4, true) : std::nullopt;
        default:
            error = ErrorCode::Value;
            return std::nullopt;
    }
}

void subtotal(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    const Value f = call.valueOf(args[0]);
    if (f.isError()) return call.setError(f.error());
    bool ok = true;
    const double n = std::trunc(convert::toNumber(f, ok));
    // Numbers above 100 are mapped onto the same functions: 109 becomes 9, the sum. 100 itself is
    // not mapped and fails the range check.
    const int function = n > 100 ? static_cast<int>(n) - 100 : static_cast<int>(n);
    if (!call.check(ok && function >= 1 && function <= 11, ErrorCode::Value)) return;
    std::vector<double> x;
    double nonEmpty = 0;
    // Cells that hold subtotals are left out, so a grand total over a column with its own
    // subtotals counts each number once. Errors are not skipped and end the call.
    if (!gather(call, args.subspan(1), {false, false, true}, x, &nonEmpty)) return;
    ErrorCode error = ErrorCode::None;
    const auto r = aggregate(function, x, nonEmpty, std::nullopt, error);
    if (call.check(r.has_value(), error)) call.setValue(arithmetic::number(*r));
}

void aggregateFunction(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    // Reads one argument as a number; on failure the error is already recorded and the empty
    // result only tells the caller to stop.
    auto number = [&](std::size_t i) -> std::optional<double> {
        const Value v = call.valueOf(args[i]);
        if (v.isError()) return call.setError(v.error()), std::nullopt;
        bool ok = true;
        const double n = convert::toNumber(v, ok);
        if (!call.check(ok, ErrorCode::Value)) return std::nullopt;
        return n;
    };
    auto whole = [](std::optional<double> n) { return n ? std::optional(std::trunc(*n)) : std::nullopt; };
    const auto function = whole(number(0)), options = whole(number(1));
    if (!function || !options) return;
    // This check also keeps the casts to int below within range.
    if (!call.check(*function >= 1 && *function <= 19 && *options >= 0 && *options <= 7, ErrorCode::Value))
        return;
    const int o = static_cast<int>(*options);
    // Options 0 to 3 leave out nested subtotals, and 2, 3, 6 and 7 skip errors. So option 6 passes
    // over errors but counts cells that hold subtotals.
    const Gathering how{false, o == 2 || o == 3 || o == 6 || o == 7, o <= 3};
    std::optional<double> k;
    std::span<const Operand> data = args.subspan(2);
    // From 14 on the fourth argument is `k` and the data is the third alone, as in
    // AGGREGATE(14;6;A1:A9;2); keeping the later arguments in `data` would add k to the sample.
    // The lower functions take everything from the third argument on as data.
    if (*function >= 14) {
        // The table admits three arguments, so the fourth must be known to exist before it is
        // read.
        if (!call.check(args.size() >= 4, ErrorCode::Value)) return;
        k = number(3);
        if (!k) return;
        data = args.subspan(2, 1);
    }
    std::vector<double> x;
    double nonEmpty = 0;
    if (!gather(call, data, how, x, &nonEmpty)) return;
    ErrorCode error = ErrorCode::None;
    const auto r = aggregate(static_cast<int>(*function), x, nonEmpty, k, error);
    if (call.check(r.has_value(), error)) call.setValue(arithmetic::number(*r));
}

constexpr ArgumentCount kAny{1, ArgumentCount::kMaxArguments};
constexpr ArgumentCount kTwo = ArgumentCount::exactly(2);
// Names that mean the same share one instantiation, such as STDEV and STDEV.S with `sample<2>`.
// The template numbers must agree with the case labels in the functions above; a wrong one still
// compiles and computes another statistic.
constexpr Entry kStatistics[] = {
    {"COUNTIFS", ArgumentCount{2, ArgumentCount::kMaxArguments}, countIfs},
    {"SUMIFS", ArgumentCount{3, ArgumentCount::kMaxArguments}, sumIfs},
    {"AVERAGEIFS", ArgumentCount{3, ArgumentCount::kMaxArguments}, averageIfs},
    {"MAXIFS", ArgumentCount{3, ArgumentCount::kMaxArguments}, maxIfs, false, true},
    {"MINIFS", ArgumentCount{3, ArgumentCount::kMaxArguments}, minIfs, false, true},
    {"AVERAGEIF", ArgumentCount::between(2, 3), averageIf},
    {"SUBTOTAL", ArgumentCount{2, ArgumentCount::kMaxArguments}, subtotal},
    {"AGGREGATE", ArgumentCount{3, ArgumentCount::kMaxArguments}, aggregateFunction, false, true, 0b100},
    {"MEDIAN", kAny, sample<0>},
    {"MODE", kAny, sample<1>},
    {"MODE.SNGL", kAny, sample<1>, false, true},
    {"STDEV", kAny, sample<2>},
    {"STDEV.S", kAny, sample<2>, false, true},
    {"STDEVP", kAny, sample<3>},
    {"STDEV.P", kAny, sample<3>, false, true},
    {"VAR", kAny, sample<4>},
    {"VAR.S", kAny, sample<4>, false, true},
    {"VARP", kAny, sample<5>},
    {"VAR.P", kAny, sample<5>, false, true},
    {"STDEVA", kAny, sample<102>},
    {"STDEVPA", kAny, sample<103>},
    {"VARA", kAny, sample<104>},
    {"VARPA", kAny, sample<105>},
    {"AVERAGEA", kAny, sample<106>},
    {"MINA", kAny, sample<107>},
    {"MAXA", kAny, sample<108>},
    {"GEOMEAN", kAny, sample<9>},
    {"HARMEAN", kAny, sample<10>},
    {"AVEDEV", kAny, sample<11>},
    {"DEVSQ", kAny, sample<12>},
    {"LARGE", kTwo, sampleAndNumber<0>},
    {"SMALL", kTwo, sampleAndNumber<1>},
    {"PERCENTILE", kTwo, sampleAndNumber<2>},
    {"PERCENTILE.INC", kTwo, sampleAndNumber<2>, false, true},
    {"PERCENTILE.EXC", kTwo, sampleAndNumber<3>, false, true},
    {"QUARTILE", kTwo, sampleAndNumber<4>},
    {"QUARTILE.INC", kTwo, sampleAndNumber<4>, false, true},
    {"QUARTILE.EXC", kTwo, sampleAndNumber<5>, false, true},
    {"RANK", ArgumentCount::between(2, 3), rank<false>},
    {"RANK.EQ", ArgumentCount::between(2, 3), rank<false>, false, true},
    {"RANK.AVG", ArgumentCount::between(2, 3), rank<true>, false, true},
    {"CORREL", kTwo, paired<0>},
    {"PEARSON", kTwo, paired<1>},
    {"RSQ", kTwo, paired<2>},
    {"SLOPE", kTwo, paired<3>},
    {"INTERCEPT", kTwo, paired<4>},
    {"STEYX", kTwo, paired<5>},
    {"COVARIANCE.P", kTwo, paired<6>, false, true},
    {"COVAR", kTwo, paired<6>},
    {"COVARIANCE.S", kTwo, paired<7>, false, true},
    {"FORECAST", ArgumentCount::exactly(3), forecast},
    {"FORECAST.LINEAR", ArgumentCount::exactly(3), forecast, false, true},
    {"SUMX2MY2", kTwo, pairSums<0>},
    {"SUMX2PY2", kTwo, pairSums<1>},
    {"SUMXMY2", kTwo, pairSums<2>},
    {"PROB", ArgumentCount::between(3, 4), prob},
    {"PERCENTRANK", ArgumentCount::between(2, 3), percentRank<false>},
    {"PERCENTRANK.INC", ArgumentCount::between(2, 3), percentRank<false>, false, true},
    {"PERCENTRANK.EXC", ArgumentCount::between(2, 3), percentRank<true>, false, true},
    {"PERCENTOF", kTwo, percentOf, false, true},
    {"KURT", kAny, sample<13>},
    {"SKEW", kAny, sample<14>},
    {"SKEW.P", kAny, sample<15>, false, true},
    {"TRIMMEAN", kTwo, sampleAndNumber<6>},
};

}  // namespace

// Stands outside the unnamed namespace because it is shared through the header, which also lets
// `deviation` call it before this point. The divisor is n - `ddof`, so a sample needs two values
// and a population one. For 1, 2, 6 the squared deviations add up to 14, giving 7 with `ddof` 1
// and about 4.67 with 0.
std::optional<double> variance(const std::vector<double>& x, int ddof) {
    if (static_cast<int>(x.size()) <= ddof || x.empty()) return std::nullopt;
    const double mean = sumOf(x) / static_cast<double>(x.size());
    double s = 0;
    for (double v : x) s += (v - mean) * (v - mean);
    return s / static_cast<double>(x.size() - ddof);
}

void registerStatistics(FunctionRegistry& registry) {
    registerTable(registry, 900, kStatistics);
}

}  // namespace tabulon::engine::builtin
