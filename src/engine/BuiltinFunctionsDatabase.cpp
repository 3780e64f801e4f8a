#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"
#include "engine/Evaluator.h"

#include <cmath>
#include <optional>

namespace tabulon::engine::builtin {

// The database functions: DSUM(database; field; criteria) and its kin reduce one column of a list
// (a range whose first row holds the column names) over the records that the criteria select.
// The criteria are a range too: names of columns over rows of conditions, the conditions of a row
// all met, any row enough.
namespace {

enum class Reduce { Sum, Count, CountA, Average, Max, Min, Product, Get, VarS, VarP, StdevS, StdevP };

// One condition of a criteria row: the list's column (from 0) and what its cell must meet.
struct Condition {
    int column;
    Criterion criterion;
};

int columnNamed(const FunctionCall& call, int sheet, const Area& list, const Value& name) {
    const QString wanted = convert::toText(name).trimmed();
    for (int col = list.left; col <= list.right; ++col)
        if (convert::toText(call.cellValue(sheet, list.top, col))
                .trimmed()
                .compare(wanted, Qt::CaseInsensitive) == 0)
            return col - list.left;
    return -1;
}

// The column `field` names: a column name or a number from 1; -1 for a field left out.
std::optional<int> fieldColumn(FunctionCall& call, const Operand& list, const Operand& field) {
    if (field.isMissing()) return -1;
    const Value v = call.valueOf(field);
    if (v.isError()) return call.setError(v.error()), std::nullopt;
    int column = -1;
    if (v.isNumber() || v.isBoolean()) {
        const double n = std::trunc(v.number());
        if (n >= 1 && n <= list.area.columnCount()) column = static_cast<int>(n) - 1;
    } else if (v.isText()) {
        column = columnNamed(call, list.sheet, list.area, v);
    }
    if (!call.check(column >= 0, ErrorCode::Value)) return std::nullopt;
    return column;
}

// The criteria rows that can select records: a row of blank cells selects every one, a row with a
// condition under a name the list lacks (or under no name), or an error for a condition, none.
std::vector<std::vector<Condition>> criteriaRows(const FunctionCall& call, const Operand& list,
                                                 const Operand& criteria) {
    const Area& area = criteria.area;
    std::vector<int> columns;
    for (int col = area.left; col <= area.right; ++col) {
        const Value& name = call.cellValue(criteria.sheet, area.top, col);
        columns.push_back(name.isEmpty() ? -1 : columnNamed(call, list.sheet, list.area, name));
    }
    std::vector<std::vector<Condition>> rows;
    for (int row = area.top + 1; row <= area.bottom; ++row) {
        std::vector<Condition> conditions;
        bool possible = true;
        for (int col = area.left; col <= area.right && possible; ++col) {
            const Value& v = call.cellValue(criteria.sheet, row, col);
            if (v.isEmpty()) continue;
            const int column = columns[static_cast<std::size_t>(col - area.left)];
            possible = column >= 0 && !v.isError();
            if (possible) conditions.push_back({column, Criterion(v, Criterion::Context::CriteriaRange)});
        }
        if (possible) rows.push_back(std::move(conditions));
    }
    return rows;
}

template <Reduce R>
void database(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    const Operand& list = args[0];
    const Operand& criteria = args[2];
    for (const Operand* o : {&list, &criteria})
        if (!o->isReference()) return call.setError(o->value.isError() ? o->value.error() : ErrorCode::Value);
    // A list without records is no list.
    if (!call.check(list.area.rowCount() > 1, ErrorCode::Value)) return;
    const std::optional<int> field = fieldColumn(call, list, args[1]);
    if (!field) return;
    if (!call.check(*field >= 0 || R == Reduce::Count || R == Reduce::CountA, ErrorCode::Value)) return;
    const std::vector<std::vector<Condition>> rows = criteriaRows(call, list, criteria);

    const Area& a = list.area;
    auto selected = [&](int row) {
        for (const std::vector<Condition>& conditions : rows) {
            bool all = true;
            for (const Condition& c : conditions)
                if (!c.criterion.matches(call.cellValue(list.sheet, row, a.left + c.column))) {
                    all = false;
                    break;
                }
            if (all) return true;
        }
        return false;
    };
    std::vector<double> numbers;
    double records = 0, nonBlank = 0;
    Value found;
    for (int row = a.top + 1; row <= a.bottom; ++row) {
        if (!selected(row)) continue;
        ++records;
        if (*field < 0) continue;
        const Value& v = call.cellValue(list.sheet, row, a.left + *field);
        if (R == Reduce::Get) found = v;
        if (!v.isEmpty()) ++nonBlank;
        if (v.isError() && R != Reduce::Count && R != Reduce::CountA && R != Reduce::Get)
            return call.setError(v.error());
        if (v.isNumber()) numbers.push_back(v.number());
    }
    double sum = 0;
    for (double x : numbers) sum += x;
    const double n = static_cast<double>(numbers.size());
    switch (R) {
        case Reduce::Sum:
            return call.setValue(arithmetic::number(sum));
        case Reduce::Count:
            return call.setNumber(*field < 0 ? records : n);
        case Reduce::CountA:
            return call.setNumber(*field < 0 ? records : nonBlank);
        case Reduce::Average:
            if (call.check(n > 0, ErrorCode::Div0)) call.setValue(arithmetic::number(sum / n));
            return;
        case Reduce::Max:
        case Reduce::Min: {
            double best = 0;
            for (std::size_t i = 0; i < numbers.size(); ++i)
                if (i == 0 || (R == Reduce::Max ? numbers[i] > best : numbers[i] < best)) best = numbers[i];
            return call.setNumber(best);
        }
        case Reduce::Product: {
            double product = numbers.empty() ? 0 : 1;
            for (double x : numbers) product *= x;
            return call.setValue(arithmetic::number(product));
        }
        case Reduce::Get:
            // Exactly one record: none is #VALUE!, more than one #NUM!.
            if (call.check(records > 0, ErrorCode::Value) && call.check(records == 1, ErrorCode::Num))
                call.setValue(found.isEmpty() ? Value(0.0) : found);
            return;
        default: {
            const bool sample = R == Reduce::VarS || R == Reduce::StdevS;
            const std::optional<double> v = variance(numbers, sample ? 1 : 0);
            if (!call.check(v.has_value(), ErrorCode::Div0)) return;
            const bool deviation = R == Reduce::StdevS || R == Reduce::StdevP;
            return call.setValue(arithmetic::number(deviation ? std::sqrt(*v) : *v));
        }
    }
}

constexpr ArgumentCount kThree = ArgumentCount::exactly(3);
constexpr Entry kDatabase[] = {
    {"DSUM", kThree, database<Reduce::Sum>},         {"DCOUNT", kThree, database<Reduce::Count>},
    {"DCOUNTA", kThree, database<Reduce::CountA>},   {"DAVERAGE", kThree, database<Reduce::Average>},
    {"DMAX", kThree, database<Reduce::Max>},         {"DMIN", kThree, database<Reduce::Min>},
    {"DPRODUCT", kThree, database<Reduce::Product>}, {"DGET", kThree, database<Reduce::Get>},
    {"DVAR", kThree, database<Reduce::VarS>},        {"DVARP", kThree, database<Reduce::VarP>},
    {"DSTDEV", kThree, database<Reduce::StdevS>},    {"DSTDEVP", kThree, database<Reduce::StdevP>},
};

}  // namespace

void registerDatabase(FunctionRegistry& registry) {
    registerTable(registry, 1300, kDatabase);
}

}  // namespace tabulon::engine::builtin
