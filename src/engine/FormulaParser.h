#pragma once

#include "engine/Formula.h"

#include <QString>

#include <memory>

namespace tabulon::engine {

struct ParseResult {
    // Always set: the parsed formula, or the text kept as an invalid formula.
    std::shared_ptr<const Formula> formula;
    QString error;  // empty when the text parsed
    int errorPosition = -1;

    bool ok() const { return error.isEmpty(); }
};

// Turns a formula text into its compact postfix form. Relative references become offsets from
// `at`, the cell that will hold the formula. Works without recursion and in time linear in the
// text, so any text a user types (megabytes, thousands of parentheses) ends in bounded time.
class FormulaParser {
public:
    // A leading "=" is skipped in both dialects.
    static ParseResult parse(const QString& text, Dialect dialect, CellPos at, const SheetNames& names);
};

}  // namespace tabulon::engine
