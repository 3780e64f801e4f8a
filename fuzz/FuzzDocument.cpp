// A document element comes from the host's files: any text either loads, saves and loads again, or
// gives a package error.
#include "document/SpreadSheet_Object.h"
#include "formulas/core/SSUserFunctionCollector.h"
#include "foundation/SSErrors.h"
#include "foundation/SSXml.h"
#include "sync/SSSynchronizer_Object.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, so registration happens on the first input only;
    // the value itself carries nothing.
    static const bool registered = [] {
        tabulon::EnsureUserFunctionsRegistered();
        tabulon::TSSSynchronizer::Register();
        return true;
    }();
    (void)registered;
    // Only the package's own error counts as a refusal. Another exception type leaves the function
    // and ends the run as a finding.
    try {
        const QDomDocument xml =
            tabulon::ParseXml(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        tabulon::TSpreadSheet document(nullptr, true);
        document.LoadFromXML(xml.documentElement());
        // Saving goes into a fresh document, so nothing of the input's markup is carried over.
        QDomDocument saved;
        QDomElement element = saved.createElement(QStringLiteral("DOCUMENT"));
        saved.appendChild(element);
        QString messages;
        document.SaveToXML(element, messages);
        // A second, empty spreadsheet makes the reload depend on the saved element alone.
        tabulon::TSpreadSheet reloaded(nullptr, true);
        reloaded.LoadFromXML(element);
    } catch (const tabulon::ESSError&) {
    }
    return 0;
}
