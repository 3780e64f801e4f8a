#pragma once

#include "engine/Value.h"

#include <cstdint>
#include <memory>

namespace tabulon::engine {

class Formula;

// One cell: its value (for a formula cell, the last computed value), an optional parsed formula
// and the index of its style in the book's style table. A parsed formula keeps its relative
// references as offsets, so cells filled from one another share the same object.
struct Cell {
    Value value;
    std::shared_ptr<const Formula> formula;
    std::uint32_t style = 0;

    bool hasFormula() const { return formula != nullptr; }
    bool isBlank() const { return value.isEmpty() && !formula && style == 0; }
};

}  // namespace tabulon::engine
