#pragma once

#include "engine/FunctionRegistry.h"

#include <vector>

namespace tabulon {

// The package's own formula functions, numbered down from this token in table order.
constexpr std::uint16_t kFirstUserFunctionToken = 28671;

// Fills the registration table anew with the twelve package functions and hands it to the engine's
// registry, where the package's SUMIF, RANK and LARGE take the place of the built-in ones.
void RegisterUserFunctions();

// Registers the package functions the first time it is called in a process; every entry point of
// the package calls it, so a formula never meets the built-in variants by accident.
void EnsureUserFunctionsRegistered();

// The registration table as the last RegisterUserFunctions left it.
const std::vector<engine::FunctionDefinition>& UserFunctionDefinitions();

}  // namespace tabulon
