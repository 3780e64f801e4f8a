/*
 * Keeps function definitions in one vector and finds them through index tables by token and by
 * upper-case name. Registration fills all the tables, and the lookups return pointers into the
 * vector, so a later registration may invalidate them.
 */
#include "engine/FunctionRegistry.h"

#include "engine/BuiltinFunctions.h"

namespace tabulon::engine {

// One slot for each 16-bit token, so byToken needs no range check; -1 marks a free one.
FunctionRegistry::FunctionRegistry() : indexByToken_(65536, -1) {}

FunctionRegistry& FunctionRegistry::instance() {
    static FunctionRegistry* registry = [] {
        // Never deleted, so it stays usable while other statics are destroyed.
        auto* r = new FunctionRegistry;
        registerBuiltinFunctions(*r);
        return r;
    }();
    return *registry;
}

void FunctionRegistry::registerFunction(FunctionDefinition definition) {
    const QString key = definition.name.toUpper();
    int& slot = indexByToken_[definition.token];
    if (slot >= 0) {
        const QString old = definitions_[slot].name.toUpper();
        // The old name may by now belong to another function's slot; then it must stay.
        if (indexByName_.value(old, -1) == slot) indexByName_.remove(old);
        definitions_[slot] = std::move(definition);
    } else {
        slot = static_cast<int>(definitions_.size());
        definitions_.push_back(std::move(definition));
    }
    indexByName_.insert(key, slot);
    if (!builtinByName_.contains(key)) builtinByName_.insert(key, slot);
}

const FunctionDefinition* FunctionRegistry::findBuiltin(const QString& name) const {
    const auto it = builtinByName_.constFind(name.toUpper());
    return it == builtinByName_.constEnd() ? nullptr : &definitions_[*it];
}

void FunctionRegistry::registerFunctions(std::span<const FunctionDefinition> definitions) {
    for (const FunctionDefinition& d : definitions) registerFunction(d);
}

const FunctionDefinition* FunctionRegistry::find(const QString& name) const {
    QString key = name.toUpper();
    // Compared in upper case because key already is: "_xlfn._xlws.SORT" becomes "SORT".
    if (key.startsWith(QLatin1StringView("_XLFN."))) {
        key.remove(0, kFileFunctionPrefix.size());
        if (key.startsWith(QLatin1StringView("_XLWS."))) key.remove(0, 6);
    }
    const auto it = indexByName_.constFind(key);
    return it == indexByName_.constEnd() ? nullptr : &definitions_[*it];
}

}  // namespace tabulon::engine
