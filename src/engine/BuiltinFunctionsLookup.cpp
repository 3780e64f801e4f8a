#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"

#include <cmath>

namespace tabulon::engine::builtin {

namespace {

bool sameKind(const Value& a, const Value& b) {
    auto kind = [](const Value& v) { return v.isText() ? 1 : v.isBoolean() ? 2 : 0; };
    return kind(a) == kind(b);
}

// The 0-based place of `key` in a line of cells (one column or one row), or -1. Match type 0 is
// an exact match (wildcards in a text key); 1 the last value not above the key in an ascending
// line; -1 the last value not below it in a descending line. Only used cells are visited.
int position(const FunctionCall& call, int sheet, const Area& line, const Value& key, int matchType) {
    const bool vertical = line.columnCount() == 1;
    const bool wildcards = matchType == 0 && key.isText() && hasWildcards(key.text());
    if (matchType == 0 && key.isEmpty()) return -1;  // a blank key is no 0 and no empty text
    if (matchType == 0 && !wildcards) {
        // Many formulas usually look up different keys in the same line: one scan serves them.
        const rangeindex::FirstPlaces& places = rangeindex::firstPlaces(call, sheet, line);
        const auto it = places.find(ValueKey::of(key));
        return it == places.end() ? -1 : it->second;
    }
    int found = -1;
    auto visit = [&](int row, int col, const Value& v) {
        const int index = vertical ? row - line.top : col - line.left;
        if (v.isEmpty() || v.isError() || !sameKind(v, key)) return true;
        if (matchType == 0) {
            if (wildcards ? wildcardMatch(key.text(), v.text()) : convert::compare(v, key) == 0) {
                found = index;
                return false;
            }
            return true;
        }
        const int order = convert::compare(v, key) * matchType;
        if (order > 0) return false;
        found = index;
        return true;
    };
    call.context().forEachValue(sheet, line, visit);
    return found;
}

int matchTypeOf(double n) {
    return n > 0 ? 1 : n < 0 ? -1 : 0;
}

// The place of the key in an array constant's only row or column, by the match types of MATCH.
int arrayPosition(const ValueMatrix& m, const Value& key, int matchType) {
    const bool wildcards = matchType == 0 && key.isText() && hasWildcards(key.text());
    int found = -1;
    for (int i = 0; i < static_cast<int>(m.values.size()); ++i) {
        const Value& v = m.values[static_cast<std::size_t>(i)];
        if (v.isEmpty() || v.isError() || !sameKind(v, key)) continue;
        if (matchType == 0) {
            if (wildcards ? wildcardMatch(key.text(), v.text()) : convert::compare(v, key) == 0) return i;
            continue;
        }
        if (convert::compare(v, key) * matchType > 0) break;
        found = i;
    }
    return found;
}

// The key of a look-up in an array constant, taken after the array (the second argument).
Value takeKeyAfterArray(FunctionCall& call) {
    call.skip();
    const Value key = call.takeValue();
    if (key.isError()) call.checkArgument(false, key.error());
    return key;
}

// VLOOKUP and HLOOKUP: the key is looked up in the first column (row) of the table, the result
// taken from the given column (row) of the table in the place found.
template <bool Vertical>
void lookup(FunctionCall& call) {
    const bool approximate = call.argumentCount() > 3 ? call.takeBoolean() : true;
    const double index = std::trunc(call.takeNumber());
    if (const Operand& array = call.arguments()[1]; array.isArray()) {
        const Value key = takeKeyAfterArray(call);
        if (call.failed()) return;
        const ValueMatrix& m = *array.array;
        const int extent = Vertical ? m.columns : m.rows;
        if (!call.check(index >= 1, ErrorCode::Value) || !call.check(index <= extent, ErrorCode::Ref)) return;
        ValueMatrix line(1, Vertical ? m.rows : m.columns);
        for (int i = 0; i < line.columns; ++i) line.at(0, i) = Vertical ? m.at(i, 0) : m.at(0, i);
        const int at = arrayPosition(line, key, approximate ? 1 : 0);
        if (!call.check(at >= 0, ErrorCode::NA)) return;
        const int offset = static_cast<int>(index) - 1;
        return call.setValue(Vertical ? m.at(at, offset) : m.at(offset, at));
    }
    int sheet = 0;
    Area table;
    if (!call.takeReference(sheet, table)) return;
    const Value key = call.takeValue();
    if (key.isError()) call.checkArgument(false, key.error());
    if (call.failed()) return;
    const int extent = Vertical ? table.columnCount() : table.rowCount();
    if (!call.check(index >= 1, ErrorCode::Value) || !call.check(index <= extent, ErrorCode::Ref)) return;
    const Area line = Vertical ? Area{table.top, table.left, table.bottom, table.left}
                               : Area{table.top, table.left, table.top, table.right};
    const int at = position(call, sheet, line, key, approximate ? 1 : 0);
    if (!call.check(at >= 0, ErrorCode::NA)) return;
    const int offset = static_cast<int>(index) - 1;
    const Value& v = Vertical ? call.cellValue(sheet, table.top + at, table.left + offset)
                              : call.cellValue(sheet, table.top + offset, table.left + at);
    call.setValue(v.isEmpty() ? Value(0.0) : v);
}

void match(FunctionCall& call) {
    const int type = call.argumentCount() > 2 ? matchTypeOf(call.takeNumber()) : 1;
    if (const Operand& array = call.arguments()[1]; array.isArray()) {
        const Value key = takeKeyAfterArray(call);
        if (call.failed()) return;
        const ValueMatrix& m = *array.array;
        if (!call.check(m.rows == 1 || m.columns == 1, ErrorCode::NA)) return;
        const int at = arrayPosition(m, key, type);
        if (call.check(at >= 0, ErrorCode::NA)) call.setNumber(at + 1);
        return;
    }
    int sheet = 0;
    Area line;
    if (!call.takeReference(sheet, line)) return;
    const Value key = call.takeValue();
    if (key.isError()) call.checkArgument(false, key.error());
    if (call.failed()) return;
    if (!call.check(line.rowCount() == 1 || line.columnCount() == 1, ErrorCode::NA)) return;
    const int at = position(call, sheet, line, key, type);
    if (call.check(at >= 0, ErrorCode::NA)) call.setNumber(at + 1);
}

void index(FunctionCall& call) {
    const double col = call.argumentCount() > 2 ? std::trunc(call.takeNumber()) : 0;
    const double row = std::trunc(call.takeNumber());
    const Operand& array = call.arguments()[0];
    if (!array.isArray() && !array.isReference()) {
        int sheet = 0;
        Area area;
        call.takeReference(sheet, area);  // records the fault
        return;
    }
    double r = row, c = col;
    // In a single row or column one number is the place along it.
    if (call.argumentCount() < 3 && array.rows() == 1) std::swap(r, c);
    if (call.failed() || !call.check(r >= 0 && c >= 0, ErrorCode::Value) ||
        !call.check(r <= array.rows() && c <= array.columns(), ErrorCode::Ref))
        return;
    // 0 picks the whole column (row) of the place in the other direction.
    const int top = r == 0 ? 0 : static_cast<int>(r) - 1, left = c == 0 ? 0 : static_cast<int>(c) - 1;
    const int rows = r == 0 ? array.rows() : 1, columns = c == 0 ? array.columns() : 1;
    if (array.isReference()) {
        Operand picked = array;
        picked.area = Area{array.area.top + top, array.area.left + left, array.area.top + top + rows - 1,
                           array.area.left + left + columns - 1};
        if (rows > 1 || columns > 1) return call.setReference(picked);
        const Value& v = call.cellValue(array.sheet, picked.area.top, picked.area.left);
        return call.setValue(v.isEmpty() ? Value(0.0) : v);
    }
    const ValueMatrix& m = *array.array;
    if (rows == 1 && columns == 1) return call.setValue(m.at(top, left));
    auto part = std::make_shared<ValueMatrix>(rows, columns);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) part->at(i, j) = m.at(top + i, left + j);
    call.setArray(std::move(part));
}

constexpr Entry kLookup[] = {
    {"VLOOKUP", ArgumentCount::between(3, 4), lookup<true>},
    {"HLOOKUP", ArgumentCount::between(3, 4), lookup<false>},
    {"INDEX", ArgumentCount::between(2, 3), index, false, false, 0b1},
    {"MATCH", ArgumentCount::between(2, 3), match},
};

}  // namespace

void registerLookup(FunctionRegistry& registry) {
    registerTable(registry, 300, kLookup);
}

}  // namespace tabulon::engine::builtin
