#include "foundation/SSHostServices.h"

#include "foundation/SSErrors.h"

namespace tabulon {

THostReference FunctionCatalogue() {
    return {THostDataModule::SpreadSheetDM, QStringLiteral("FUNCTIONS")};
}

THostReference FuncParamCatalogue() {
    return {THostDataModule::SpreadSheetDM, QStringLiteral("FUNC_PARAMS")};
}

THostServices::~THostServices() = default;

QDomDocument THostServices::ParseResult(const QString& reply) {
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(reply, &error, &line, &column))
        throw EConversionError(
            QStringLiteral("Ответ сервера не является документом XML: %1 (строка %2, позиция %3)")
                .arg(error)
                .arg(line)
                .arg(column));
    return document;
}

TWaitIndication::TWaitIndication(THostServices& host) : host_(host) {
    host_.WaitOn();
}

TWaitIndication::~TWaitIndication() {
    host_.WaitOff();
}

}  // namespace tabulon
