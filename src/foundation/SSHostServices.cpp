/*
 * Names the host's two function catalogues, gives reply parsing its default implementation, and
 * ties the wait indication to a scope: WaitOn on construction, WaitOff on destruction, so an
 * exception in between still ends it.
 */
#include "foundation/SSHostServices.h"

#include "foundation/SSErrors.h"
#include "foundation/SSXml.h"

namespace tabulon {

THostReference FunctionCatalogue() {
    return {THostDataModule::SpreadSheetDM, QStringLiteral("FUNCTIONS")};
}

THostReference FuncParamCatalogue() {
    return {THostDataModule::SpreadSheetDM, QStringLiteral("FUNC_PARAMS")};
}

THostServices::~THostServices() = default;

QDomDocument THostServices::ParseResult(const QString& reply) {
    return ParseXml(reply, QStringLiteral("Ответ сервера"));
}

TWaitIndication::TWaitIndication(THostServices& host) : host_(host) {
    host_.WaitOn();
}

TWaitIndication::~TWaitIndication() {
    host_.WaitOff();
}

}  // namespace tabulon
