#pragma once

#include "engine/Value.h"

#include <vector>

namespace tabulon::engine {

// A rectangle of values that is no part of a sheet: an array constant ({1;2|3;4}), or what an
// operator computes element by element from ranges and arrays. Row by row.
struct ValueMatrix {
    int rows = 0;
    int columns = 0;
    std::vector<Value> values;

    ValueMatrix() = default;
    ValueMatrix(int r, int c) : rows(r), columns(c), values(static_cast<std::size_t>(r) * c) {}
    const Value& at(int row, int col) const { return values[static_cast<std::size_t>(row) * columns + col]; }
    Value& at(int row, int col) { return values[static_cast<std::size_t>(row) * columns + col]; }
    // The element at (row, col) as an array meets a larger one: a single row stands for every
    // row and a single column for every column; beyond that #N/A.
    Value element(int row, int col) const {
        const int r = rows == 1 ? 0 : row, c = columns == 1 ? 0 : col;
        return r < rows && c < columns ? at(r, c) : Value::error(ErrorCode::NA);
    }
    bool operator==(const ValueMatrix&) const = default;
};

}  // namespace tabulon::engine
