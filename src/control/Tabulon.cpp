#include "control/Tabulon.h"

#include "formulas/core/SSUserFunctionCollector.h"
#include "sync/SSSynchronizer_Object.h"

#include <mutex>

namespace tabulon {

void RegisterPackage() {
    static std::once_flag once;
    std::call_once(once, [] {
        EnsureUserFunctionsRegistered();
        TSSSynchronizer::Register();
    });
}

}  // namespace tabulon
