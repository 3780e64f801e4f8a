#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tabulon::engine {

class FunctionCall;

using FunctionHandler = std::function<void(FunctionCall&)>;

// How many arguments a function takes.
struct ArgumentCount {
    int min = 0;
    int max = 0;

    static constexpr int kMaxArguments = 255;
    static constexpr ArgumentCount any() { return {0, kMaxArguments}; }
    static constexpr ArgumentCount none() { return {0, 0}; }
    static constexpr ArgumentCount exactly(int n) { return {n, n}; }
    static constexpr ArgumentCount between(int lo, int hi) { return {lo, hi}; }
    // The registration convention of package functions: -1 any number, 0 none, n exactly n.
    static constexpr ArgumentCount fromRegistration(int count) {
        return count < 0 ? any() : count == 0 ? none() : exactly(count);
    }
};

struct FunctionDefinition {
    std::uint16_t token = 0;
    QString name;
    FunctionHandler handler;
    ArgumentCount arguments;
    bool isVolatile = false;  // recalculated on every recalculation (TODAY)
    // Newer than the book format's first function list: files write it "_xlfn.NAME".
    bool filePrefix = false;
    // The arguments that are arrays (bit i for argument i, the last bit for every argument from
    // 31 on): operators and functions inside them work element by element (SUMPRODUCT).
    std::uint32_t arrayArguments = 0;
    // Where arrays are computed, a range for an argument that wants one value makes the call
    // #VALUE! instead of computing element by element (an array it takes element by element): so
    // do the functions that came to the common program as an add-in.
    bool refusesRanges = false;
};

inline constexpr std::uint32_t kAllArrayArguments = ~std::uint32_t{0};

// The prefix with which files write the functions newer than the format's first list.
inline constexpr QLatin1StringView kFileFunctionPrefix{"_xlfn."};

// The one table of formula functions: built-in ones and those a package adds. Functions are found
// by name (any case) when a formula is parsed and by their 16-bit token when it is evaluated.
class FunctionRegistry {
public:
    // The process-wide registry, with the built-in functions registered.
    static FunctionRegistry& instance();

    // Adds a function, or replaces the one with the same token; the name then means this function
    // (a package function may take over a built-in name; formulas parsed before keep their token).
    void registerFunction(FunctionDefinition definition);
    void registerFunctions(std::span<const FunctionDefinition> definitions);
    // By name; a name as files write it ("_xlfn.CONCAT", "_xlfn._xlws.SORT") finds the function too.
    const FunctionDefinition* find(const QString& name) const;
    // The function first registered under the name (any case): the built-in one even after a
    // package took the name over; null when there never was one.
    const FunctionDefinition* findBuiltin(const QString& name) const;
    const FunctionDefinition* byToken(std::uint16_t token) const {
        const int i = indexByToken_[token];
        return i < 0 ? nullptr : &definitions_[i];
    }
    bool isUsed(std::uint16_t token) const { return indexByToken_[token] >= 0; }
    int size() const { return static_cast<int>(definitions_.size()); }

private:
    FunctionRegistry();
    std::vector<FunctionDefinition> definitions_;
    std::vector<int> indexByToken_;
    QHash<QString, int> indexByName_;    // upper-case names
    QHash<QString, int> builtinByName_;  // upper-case names: the first definition of each
};

}  // namespace tabulon::engine
