/*
 * Implements a set of worksheet functions for sums, ranking, comparison, weighted averages,
 * rounding to a given total and a stepwise search for a value, and hands them to the engine's
 * function registry. Each handler reads its arguments from a FunctionCall and leaves its result or
 * an error there. Handlers that take arguments one by one get them from the last to the first, so
 * the order of the take calls is part of their meaning. Registration fills one shared table, which
 * is also what callers get when they ask for the definitions.
 */
#include "formulas/core/SSUserFunctionCollector.h"

#include "engine/Conversion.h"
#include "engine/FunctionCall.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace tabulon {

using engine::Area;
using engine::ErrorCode;
using engine::FunctionCall;
using engine::Value;

namespace {

// Half away from zero: 2.5 gives 3, -2.5 gives -3.
double roundHalfAway(double x) {
    // The half is added in the direction of the number's own sign before the fraction is cut: 2.4
    // becomes 2.9 and gives 2, and zero stays zero.
    return std::trunc(x + (x > 0 ? 0.5 : x < 0 ? -0.5 : 0));
}
double sign(double x) {
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}

// A wrong count sets the Name error; the returned false tells the handler to stop before it takes
// arguments that are not there.
bool checkCount(FunctionCall& call, int min, int max) {
    return call.check(call.argumentCount() >= min && call.argumentCount() <= max, ErrorCode::Name);
}

void sortDescending(std::vector<double>& v) {
    std::stable_sort(v.begin(), v.end(), std::greater<>());
}

// Starts from the number that currentValue() already holds, not from zero: with 10 there and
// arguments 2 and 3 the result is 15. Anything but a number there counts as 0.
void autoSum(FunctionCall& call) {
    Value& current = call.currentValue();
    double sum = current.isNumber() ? current.number() : 0;
    call.forEachNumber([&sum](double n) { sum += n; });
    call.setNumber(sum);
}

void rank(FunctionCall& call) {
    if (!checkCount(call, 2, 3)) return;
    // The optional third argument must be taken first, because arguments come off from the end.
    // Only an order above zero ranks from the smallest; zero or a missing order ranks from the
    // largest.
    const double order = call.argumentCount() >= 3 ? call.takeNumber() : 0;
    std::vector<double> values = call.takeNumbers();
    if (order > 0)
        std::stable_sort(values.begin(), values.end());
    else
        sortDescending(values);
    const double number = call.takeNumber();
    // The first equal element decides, so ties share the better place: in 9, 7, 7, 3 the number 7
    // ranks 2. The comparison is exact, and a number that is not in the list gives NA.
    const auto it = std::find(values.begin(), values.end(), number);
    const double position = it == values.end() ? -1 : double(it - values.begin() + 1);
    call.check(position > -1, ErrorCode::NA);
    call.setNumber(position);
}

template <bool LessEqual>
void compareTwo(FunctionCall& call) {
    call.check(call.argumentCount() == 2, ErrorCode::Name);
    call.currentValue() = Value(call.takeNumber());
    // This is the second argument, since the last one is taken first. LESSEQUAL(2;3) has b = 3 and
    // a = 2 and gives true.
    const double b = call.currentValue().number();
    const double a = call.takeNumber();
    call.setBoolean(LessEqual ? a <= b : a >= b);
}

template <int N>
void constant(FunctionCall& call) {
    call.setNumber(N);
}

// The criterion of the package's SUMIF: an operator prefix and the text it compares with.
struct Criterion {
    QString op = QStringLiteral("=");
    QString text;
    bool numeric = false;
    double number = 0;

    explicit Criterion(const QString& criterion) {
        // Operators of two characters stand before those of one; otherwise ">=5" would be read as
        // ">" with the text "=5".
        static const QString kOperators[] = {">=", "<=", "<>", "<", ">", "="};
        QString prefix;
        for (const QString& candidate : kOperators)
            if (criterion.startsWith(candidate)) {
                prefix = candidate;
                break;
            }
        if (!prefix.isEmpty()) op = prefix;
        // A criterion of one character is kept whole as the text, even when it is an operator. A
        // bare ">=" leaves an empty text, for which sumIf adds nothing.
        text = criterion.size() <= 1 ? criterion : criterion.mid(prefix.size());
        numeric = engine::convert::textToNumber(text, number);
    }

    // Equality and inequality compare the texts exactly, with case. The ordering operators need
    // both sides to be numbers or both to be texts: for ">=10" a cell "9" is compared as a number
    // and fails, though as text it would sort after "10", and a cell "abc" does not match at all.
    bool matches(const QString& cell) const {
        if (op == "<>") return cell != text;
        if (op == "=") return cell == text;
        double x = 0;
        const bool cellNumeric = engine::convert::textToNumber(cell, x);
        if (numeric != cellNumeric) return false;
        const int c = numeric ? (x < number ? -1 : x > number ? 1 : 0) : QString::compare(cell, text);
        if (op == ">=") return c >= 0;
        if (op == "<=") return c <= 0;
        if (op == ">") return c > 0;
        return c < 0;
    }
};

// Visits the numbers of `values` that stand at the same offset as a used cell of `keys`, so that a
// text or an empty cell in one range never shifts the pairing of the cells after it.
template <class F>
void forEachPair(FunctionCall& call, int keySheet, const Area& keys, int valueSheet, const Area& values,
                 F&& fn) {
    auto visit = [&](int row, int col, const Value& key) {
        // The key's offset within its range is carried over to the other one: with keys from row 2
        // and values from row 10, a key in row 5 is paired with row 13.
        const int r = values.top + (row - keys.top), c = values.left + (col - keys.left);
        const Value* value = values.contains(r, c) ? &call.cellValue(valueSheet, r, c) : nullptr;
        // The callback gets a null pointer when the partner lies outside the value range or is not
        // a number, so it has to test the pointer before use.
        fn(key, value && value->isNumber() ? value : nullptr);
        return true;
    };
    call.context().forEachValue(keySheet, keys, visit);
}

void sumIf(FunctionCall& call) {
    // Books from other programs use the two-argument form: the built-in SUMIF computes that.
    if (call.argumentCount() == 2) {
        static const engine::FunctionDefinition* builtin =
            engine::FunctionRegistry::instance().findBuiltin("SUMIF");
        if (builtin && builtin->handler) return builtin->handler(call);
        return call.setError(ErrorCode::Name);
    }
    int sumSheet = 0, rangeSheet = 0;
    Area sumArea, rangeArea;
    // Arguments come off as sum range, criterion, tested range. All three are taken before the
    // results are tested, because skipping one would shift those that follow.
    const bool haveSum = call.takeReference(sumSheet, sumArea);
    const Criterion criterion(call.takeText());
    const bool haveRange = call.takeReference(rangeSheet, rangeArea);
    double sum = 0;
    // If either range is not a reference or the criterion's text is empty, the sum stays 0 and no
    // error is set here.
    if (haveSum && haveRange && !criterion.text.isEmpty())
        forEachPair(call, rangeSheet, rangeArea, sumSheet, sumArea,
                    [&](const Value& key, const Value* value) {
                        if (value && !key.isEmpty() && criterion.matches(engine::convert::toText(key)))
                            sum += value->number();
                    });
    call.setNumber(sum);
}

void large(FunctionCall& call) {
    if (!call.check(call.argumentCount() == 2, ErrorCode::Name)) return;
    const double k = std::nearbyint(call.takeNumber());  // halves to the even neighbour
    call.check(k > 0, ErrorCode::Value);
    std::vector<double> values = call.takeNumbers();
    call.check(!values.empty(), ErrorCode::Value);
    // The index below is k - 1, so k must lie between 1 and the number of values. The extra k <= 0
    // test leaves the function for a k that already failed above, before the subtraction could
    // wrap around.
    if (!call.check(k <= double(values.size()), ErrorCode::Value) || k <= 0) return;
    sortDescending(values);
    // k counts from 1: for the values 4, 9, 7 and k = 2 the sorted list is 9, 7, 4 and the result
    // is 7.
    call.setNumber(values[static_cast<std::size_t>(k) - 1]);
}

void weightedAverage(FunctionCall& call) {
    if (!call.check(call.argumentCount() == 2, ErrorCode::Name)) return;
    int valueSheet = 0, weightSheet = 0;
    Area valueArea, weightArea;
    // The last argument is the range of values and the first the range of weights.
    const bool haveValues = call.takeReference(valueSheet, valueArea);
    const bool haveWeights = call.takeReference(weightSheet, weightArea);
    if (!haveValues || !haveWeights) return;
    bool anyValue = false;
    // The flag is assigned on each visit, so the walk has to end at the first number, which the
    // returned false asks for; a text visited later would otherwise set it back.
    auto seeValue = [&anyValue](int, int, const Value& v) { return !(anyValue = v.isNumber()); };
    call.context().forEachValue(valueSheet, valueArea, seeValue);
    double weights = 0, products = 0;
    bool anyWeight = false;
    forEachPair(call, weightSheet, weightArea, valueSheet, valueArea, [&](const Value& w, const Value* v) {
        if (!w.isNumber()) return;
        anyWeight = true;
        // A weight counts even when its partner holds no number: weights 2 and 3 beside 10 and a
        // text give 20 / 5 = 4.
        weights += w.number();
        if (v) products += w.number() * v->number();
    });
    call.check(anyValue, ErrorCode::Value);
    call.check(anyWeight, ErrorCode::Value);
    // A zero sum of weights gives the text of the division error, not an error value.
    if (weights == 0)
        call.setText(engine::errorText(ErrorCode::Div0));
    else
        call.setNumber(products / weights);
}

// --- ROUNDFIT ------------------------------------------------------------------------------------

QString fitText(double v) {
    return QString::asprintf("%20.4f", v);
}

// Tells how near a number is to its rounding limit. For positive numbers the key is the fraction
// left after adding a half: 2.4 gives 0.9 and just missed rounding up, 2.5 gives 0 and only just
// made it.
double fitKey(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    const double w = (ok ? v : 0) + sign(ok ? v : 0) * 0.5;
    return w - std::trunc(w) * sign(w);
}

// The texts of the members that get one unit more (D > 0) or less (D < 0) than plain rounding.
struct FitPlan {
    double difference = 0;
    std::vector<QString> adjusted;  // sorted, for binary search
};

// Compares the rounded total with the sum of the rounded members and picks as many members as
// there are units missing or in excess. For 1.4, 2.3 and 3.3 with total 7 the rounded sum is 6, so
// the difference is 1 and 1.4, with the largest key, is chosen; the results 2, 2 and 3 then add up
// to 7.
FitPlan planFit(const std::vector<double>& values, double total) {
    FitPlan plan;
    double roundedSum = 0;
    for (double v : values) roundedSum += roundHalfAway(v);
    plan.difference = roundHalfAway(total) - roundedSum;
    if (plan.difference == 0) return plan;
    struct Entry {
        QString text;
        double key;
    };
    std::vector<Entry> entries;
    entries.reserve(values.size());
    for (double v : values) {
        QString text = fitText(v);
        const double key = fitKey(text);
        entries.push_back({std::move(text), key});
    }
    const bool up = plan.difference > 0;
    // When units are missing, the numbers closest below the limit come first; when there are too
    // many, those that barely passed it. The stable sort leaves equal keys in the order of the
    // range.
    std::stable_sort(entries.begin(), entries.end(),
                     [up](const Entry& a, const Entry& b) { return up ? a.key > b.key : a.key < b.key; });
    // Both sides of the difference are whole numbers, so the conversion loses nothing. The minimum
    // covers a total so far off that there are more units than members.
    const std::size_t keep = std::min(entries.size(), static_cast<std::size_t>(std::abs(plan.difference)));
    for (std::size_t i = 0; i < keep; ++i) plan.adjusted.push_back(std::move(entries[i].text));
    std::sort(plan.adjusted.begin(), plan.adjusted.end());
    return plan;
}

// Every cell of a column calls ROUNDFIT over the same range and total; the plan is made once per
// calculation of the range's values, not once per cell.
class FitPlanCache {
public:
    // Holds one plan at a time, so a call with another range, total or value stamp replaces it.
    // The returned reference shows the new plan after that, and empty() speaks of the plan asked
    // for last, so it must be called after this method.
    const FitPlan& plan(FunctionCall& call, int sheet, const Area& area, double total) {
        const Key key{call.context().valueStamp(), sheet, area, total};
        if (!(key == key_)) {
            std::vector<double> values;
            auto add = [&values](int, int, const Value& v) {
                if (v.isNumber()) values.push_back(v.number());
                return true;
            };
            call.context().forEachValue(sheet, area, add);
            empty_ = values.empty();
            plan_ = planFit(values, total);
            key_ = key;
        }
        return plan_;
    }
    bool empty() const { return empty_; }

private:
    struct Key {
        // The starting stamp and sheet are values meant to match no real call, so the first
        // request makes a plan.
        std::uint64_t stamp = ~0ULL;
        int sheet = -1;
        Area area;
        double total = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    FitPlan plan_;
    bool empty_ = true;
};

void roundFit(FunctionCall& call) {
    if (!call.check(call.argumentCount() == 3, ErrorCode::Name)) return;
    const double total = call.takeNumber();
    int sheet = 0;
    Area area;
    if (!call.takeReference(sheet, area)) return;
    static FitPlanCache cache;
    const FitPlan& plan = cache.plan(call, sheet, area, total);
    if (!call.check(!cache.empty(), ErrorCode::Value)) return;
    const double x = call.takeNumber();
    const bool adjusted =
        plan.difference != 0 && std::binary_search(plan.adjusted.begin(), plan.adjusted.end(), fitText(x));
    // An adjusted number is moved by a half before rounding. With a unit missing 1.4 becomes 1.9
    // and gives 2 instead of 1; with one too many 2.5 becomes 2.0 and gives 2 instead of 3.
    call.setNumber(adjusted ? roundHalfAway(x + sign(x) * sign(plan.difference) * 0.5) : roundHalfAway(x));
}

// --- AUTOFIT -------------------------------------------------------------------------------------

constexpr double kMaxAutoFitSteps = 1000000;

// The arguments of the first AUTOFIT call in a formula text, split at the top-level ";" so that a
// condition may hold blanks, quotes and parentheses of its own.
QStringList autoFitArguments(const QString& formula) {
    QStringList args;
    const int name = formula.indexOf(QLatin1String("AUTOFIT"), 0, Qt::CaseInsensitive);
    if (name < 0) return args;
    const int open = formula.indexOf('(', name);
    if (open < 0) return args;
    int depth = 0;
    bool quoted = false;
    QString current;
    for (int i = open + 1; i < formula.size(); ++i) {
        const QChar ch = formula[i];
        if (ch == '"')
            quoted = !quoted;
        else if (!quoted && ch == '(')
            ++depth;
        else if (!quoted && ch == ')' && depth-- == 0) {
            args << current.trimmed();
            return args;
        } else if (!quoted && depth == 0 && ch == ';') {
            args << current.trimmed();
            current.clear();
            continue;
        }
        current += ch;
    }
    return {};  // no closing bracket
}

bool isTrue(const Value& v) {
    bool ok = false;
    // The ok flag is read after the conversion that sets it; && guarantees that order.
    return !v.isError() && engine::convert::toBoolean(v, ok) && ok;
}

void autoFit(FunctionCall& call) {
    // Met while another AUTOFIT tries its values: the cell keeps what it found, with no search of
    // its own (which would multiply the searches).
    if (call.context().isWhatIf()) {
        const Value& current = call.cellValue(call.sheetId(), call.position().row, call.position().col);
        return call.setValue(current.isNumber() ? current : Value(0.0));
    }
    call.setNumber(0);
    if (!call.check(call.argumentCount() == 5, ErrorCode::Name)) return;
    // The condition is the last argument. Its ready value is of no use, because it is evaluated
    // again from its text for each value tried.
    call.skip();
    const double end = call.takeNumber();
    const double step = call.takeNumber();
    const double start = call.takeNumber();
    int cellSheet = 0;
    Area cellArea;
    if (!call.takeReference(cellSheet, cellArea)) return;
    const QStringList args = autoFitArguments(call.formulaText());
    if (!call.check(args.size() >= 5 && !args[4].isEmpty(), ErrorCode::Name)) return;
    const QString condition = QLatin1Char('=') + args[4];
    const engine::CellPos cell{cellArea.top, cellArea.left};
    // The end value is the result when no tried value meets the condition or when the search is
    // refused below.
    call.setNumber(end);
    // Written as a negation so that a step that is not a number is refused along with zero and
    // negative ones, for which the loop would not reach its end.
    if (!(step > 0) || (end - start) / step > kMaxAutoFitSteps) return;
    // The first value that makes the condition true wins. Adding the step again and again gathers
    // rounding error: from 0 to 0.3 by 0.1 the last sum is slightly above 0.3 and is not tried,
    // but the result is then 0.3 all the same, as set above.
    for (double v = start; v <= end; v += step)
        if (isTrue(call.evaluateWithCell(condition, cellSheet, cellSheet, cell, Value(v)))) {
            call.setNumber(v);
            return;
        }
}

// The one table shared by registration and UserFunctionDefinitions; it is empty until the
// functions have been registered.
std::vector<engine::FunctionDefinition>& table() {
    static std::vector<engine::FunctionDefinition> definitions;
    return definitions;
}

// A new record takes the highest token not above the first one that no record uses yet.
void addFunction(const QString& name, engine::FunctionHandler handler, engine::ArgumentCount arguments) {
    auto& defs = table();
    // Tokens run downwards from the first: the second record gets one less, the third two less.
    std::uint16_t token = kFirstUserFunctionToken;
    while (std::any_of(defs.begin(), defs.end(), [token](const auto& d) { return d.token == token; }))
        --token;
    defs.push_back({token, name, std::move(handler), arguments});
}

void addFunction(const QString& name, engine::FunctionHandler handler, int argumentCount) {
    addFunction(name, std::move(handler), engine::ArgumentCount::fromRegistration(argumentCount));
}

}  // namespace

void RegisterUserFunctions() {
    // Clearing first makes a repeated call give the same tokens instead of a second set of
    // records. Tokens follow the order of the calls below, so a function inserted in the middle
    // changes the token of each one after it.
    table().clear();
    addFunction("AUTOSUM", autoSum, -1);
    addFunction("RANK", rank, -1);
    addFunction("LESSEQUAL", compareTwo<true>, 2);
    addFunction("GREATEREQUAL", compareTwo<false>, 2);
    addFunction("CONST_LEQUAL", constant<-1>, 0);
    addFunction("CONST_GEQUAL", constant<1>, 0);
    addFunction("CONST_EQUAL", constant<0>, 0);
    addFunction("SUMIF", sumIf, engine::ArgumentCount::between(2, 3));
    addFunction("LARGE", large, 2);
    addFunction("WAVERAGE", weightedAverage, 2);
    addFunction("ROUNDFIT", roundFit, 3);
    addFunction("AUTOFIT", autoFit, 5);
    engine::FunctionRegistry::instance().registerFunctions(table());
}

// Registers once even when several threads call it together; if the registration throws, the next
// call tries again. A direct call of RegisterUserFunctions does not set this flag.
void EnsureUserFunctionsRegistered() {
    static std::once_flag once;
    std::call_once(once, RegisterUserFunctions);
}

// Returns the live table, not a copy. RegisterUserFunctions empties and refills it, so pointers
// and iterators into it do not survive another registration.
const std::vector<engine::FunctionDefinition>& UserFunctionDefinitions() {
    return table();
}

}  // namespace tabulon
