#pragma once

#include "engine/Conversion.h"
#include "engine/FunctionCall.h"
#include "engine/FunctionRegistry.h"

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tabulon::engine {

// Registers the functions every formula can use; the registry calls it once.
void registerBuiltinFunctions(FunctionRegistry& registry);

// Pieces the families of built-in functions share.
namespace builtin {

// Each family registers its functions with tokens from its own base.
void registerMath(FunctionRegistry& registry);
void registerText(FunctionRegistry& registry);
void registerLogic(FunctionRegistry& registry);
void registerLookup(FunctionRegistry& registry);
void registerDate(FunctionRegistry& registry);
void registerNumeric(FunctionRegistry& registry);
void registerConvert(FunctionRegistry& registry);
void registerTime(FunctionRegistry& registry);
void registerReference(FunctionRegistry& registry);
void registerCharacters(FunctionRegistry& registry);
void registerInformation(FunctionRegistry& registry);
void registerStatistics(FunctionRegistry& registry);
void registerFinance(FunctionRegistry& registry);
void registerComplex(FunctionRegistry& registry);
void registerDistributions(FunctionRegistry& registry);
void registerDatabase(FunctionRegistry& registry);
void registerSecurities(FunctionRegistry& registry);
void registerRegression(FunctionRegistry& registry);
void registerMatrix(FunctionRegistry& registry);

struct Entry {
    const char* name;
    ArgumentCount arguments;
    void (*handler)(FunctionCall&);
    bool isVolatile = false;
    bool filePrefix = false;           // see FunctionDefinition
    std::uint32_t arrayArguments = 0;  // see FunctionDefinition
};
void registerTable(FunctionRegistry& registry, std::uint16_t firstToken, std::span<const Entry> entries);

// A value as exact matching sees it: numbers, texts without regard to case, Booleans.
struct ValueKey {
    enum class Kind : std::uint8_t { Number, Text, Boolean } kind = Kind::Number;
    double number = 0;
    QString text;  // case-folded

    static ValueKey of(const Value& v);
    bool operator==(const ValueKey&) const = default;
};
struct ValueKeyHash {
    std::size_t operator()(const ValueKey& k) const;
};

// A criterion of COUNTIF and SUMIF: "=5", ">=10", "<>a*", or a plain value.
class Criterion {
public:
    // Where the criterion stands: an argument of COUNTIF and its kin, or a cell of the criteria
    // range of a database function, where a text written without an operator matches any text
    // that starts with it ("=a" asks for all of it) and a date text ("<2024-07-01") is its day.
    enum class Context : std::uint8_t { Argument, CriteriaRange };
    explicit Criterion(const Value& criterion, Context context = Context::Argument);
    bool matches(const Value& v) const;
    // A criterion that some non-blank values meet exactly (no operator but "=", no wildcards):
    // then `matches` means having this value as one of its equality keys (see ValueKey).
    bool isPlainEquality() const;
    ValueKey equalityKey() const;

private:
    enum class Op : std::uint8_t { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    Op op_ = Op::Equal;
    bool written_ = false;  // the operator was written, not implied
    bool numeric_ = false;
    bool boolean_ = false;
    double number_ = 0;
    QString text_;  // case-folded
    bool wildcards_ = false;
    bool prefix_ = false;
};

// What one scan of a range tells, kept for one recalculation pass (as long as the context's value
// stamp stays), so that many formulas looking into the same range scan it once.
namespace rangeindex {
// The first place along a line of cells (0-based) of every distinct value in it.
using FirstPlaces = std::unordered_map<ValueKey, int, ValueKeyHash>;
const FirstPlaces& firstPlaces(const FunctionCall& call, int sheet, const Area& line);

// Per distinct value of a range: how many cells hold it and the sum of their partners in a sum
// range (the cell itself without one), with the first error among those partners. A text that
// reads as a number counts under both.
struct Totals {
    double count = 0;
    double sum = 0;
    double largest = 0;  // the largest magnitude added, for the rounding-noise rule
    ErrorCode error = ErrorCode::None;
};
using EqualityTotals = std::unordered_map<ValueKey, Totals, ValueKeyHash>;
// `sumSheet` < 0: the range's own cells are the partners.
const EqualityTotals& equalityTotals(const FunctionCall& call, int sheet, const Area& range, int sumSheet,
                                     int rowShift, int colShift);
}  // namespace rangeindex

// The fraction of a year between two serial days by a day count basis (0 US 30/360, 1 actual,
// 2 actual/360, 3 actual/365, 4 European 30/360), as YEARFRAC gives it; nothing for a bad basis or day.
std::optional<double> yearFraction(double start, double end, int basis);
// The coupon date k periods of 12/frequency months from `anchor` (k < 0: before it), on the
// anchor's day of the month, or on the month's last day where the anchor is one; nothing off the
// calendar or for a frequency that does not divide a year in months.
std::optional<double> couponDate(double anchor, int frequency, int k);
// The days between two serial days by a day count basis: 30/360 for 0 (US) and 4 (European),
// actual days otherwise.
double basisDays(double from, double to, int basis);
// How many coupon periods (of 12/frequency months, dated back and forth from `anchor`) lie between
// two serial days, part periods counted by the basis's days: what ACCRINT accrues over.
std::optional<double> couponPeriods(double start, double end, double anchor, int frequency, int basis);

// The variance of numbers with `ddof` 1 (a sample) or 0 (the whole population); nothing when
// there are too few.
std::optional<double> variance(const std::vector<double>& x, int ddof);

// The numbers of N arguments from `first` on, in the written order (an argument left out or not
// given is `fallbacks`' value); nothing, with the error recorded, when one is an error or no number.
// Booleans are 0 and 1, or no numbers (#VALUE!) for the functions of the common program's analysis
// pack (securities, MULTINOMIAL, DOLLARDE, …).
template <std::size_t N>
std::optional<std::array<double, N>> numbers(FunctionCall& call, const std::array<double, N>& fallbacks,
                                             std::size_t first = 0, bool booleans = true) {
    std::array<double, N> out = fallbacks;
    const std::span<const Operand> args = call.arguments();
    for (std::size_t i = 0; i < N && first + i < args.size(); ++i) {
        if (args[first + i].isMissing()) continue;
        const Value v = call.valueOf(args[first + i]);
        if (v.isError()) return call.setError(v.error()), std::nullopt;
        if (!booleans && !call.check(!v.isBoolean(), ErrorCode::Value)) return std::nullopt;
        bool ok = true;
        out[i] = convert::toNumber(v, ok);
        if (!call.check(ok, ErrorCode::Value)) return std::nullopt;
    }
    return out;
}

// The texts of N arguments from `first` on, in the written order (an argument left out or not given
// is empty); nothing, with the error recorded, when one is an error.
template <std::size_t N>
std::optional<std::array<QString, N>> texts(FunctionCall& call, std::size_t first = 0) {
    std::array<QString, N> out;
    const std::span<const Operand> args = call.arguments();
    for (std::size_t i = 0; i < N && first + i < args.size(); ++i) {
        const Value v = call.valueOf(args[first + i]);
        if (v.isError()) return call.setError(v.error()), std::nullopt;
        out[i] = convert::toText(v);
    }
    return out;
}

// Text matching with * and ? (and ~ before either to mean itself), ignoring case; with `prefix`
// the pattern only has to match the start of the text.
bool wildcardMatch(QStringView pattern, QStringView text, bool prefix = false);
bool hasWildcards(const QString& pattern);

}  // namespace builtin

}  // namespace tabulon::engine
