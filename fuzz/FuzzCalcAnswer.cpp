// The host's answer to a calculation comes from outside: any text is read whole and either written
// into the function's cells, ignored, or refused with a package error, never half-written.
#include "document/SSHostFunctions.h"
#include "document/SSSheet_Object.h"
#include "document/SpreadSheet_Object.h"
#include "formulas/core/SSUserFunctionCollector.h"
#include "foundation/SSErrors.h"
#include "foundation/SSXml.h"
#include "structures/SSFunction_Object.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tabulon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TSpreadSheet* document = [] {
        EnsureUserFunctionsRegistered();
        QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml"));
        if (!file.open(QIODevice::ReadOnly)) std::abort();
        auto* loaded = new TSpreadSheet(nullptr, true);
        loaded->LoadFromXML(ParseXml(file.readAll()).documentElement());
        return loaded;
    }();
    TSSSheet& sheet = document->Sheets()[0];
    if (sheet.Functions().Count() == 0) std::abort();
    TSSFunction& func = sheet.Functions()[0];
    TSSHostFunctions functions(*document);
    const QString answer =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        if (const auto read = functions.readAnswer(sheet, func.ColumnID(), func.RowID(), func, false, answer))
            functions.applyAnswer(*read, func);
    } catch (const ESSError&) {
    }
    return 0;
}
