#pragma once

#include "engine/FunctionCall.h"
#include "engine/FunctionRegistry.h"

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

struct Entry {
    const char* name;
    ArgumentCount arguments;
    void (*handler)(FunctionCall&);
    bool isVolatile = false;
};
void registerTable(FunctionRegistry& registry, std::uint16_t firstToken, std::span<const Entry> entries);

// A criterion of COUNTIF and SUMIF: "=5", ">=10", "<>a*", or a plain value.
class Criterion {
public:
    explicit Criterion(const Value& criterion);
    bool matches(const Value& v) const;

private:
    enum class Op : std::uint8_t { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    Op op_ = Op::Equal;
    bool numeric_ = false;
    bool boolean_ = false;
    double number_ = 0;
    QString text_;  // case-folded
    bool wildcards_ = false;
};

// Text matching with * and ? (and ~ before either to mean itself), ignoring case; with `prefix`
// the pattern only has to match the start of the text.
bool wildcardMatch(QStringView pattern, QStringView text, bool prefix = false);
bool hasWildcards(const QString& pattern);

}  // namespace builtin

}  // namespace tabulon::engine
