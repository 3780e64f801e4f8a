#include "control/Tabulon.h"

#include "formulas/core/SSUserFunctionCollector.h"
#include "sync/SSSynchronizer_Object.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <mutex>

namespace tabulon {

namespace {

// The platform's own texts (the buttons of message boxes and standard dialogs) speak Russian like
// the rest of the package. A host that installed its own translation of them keeps it.
void installPlatformTranslation() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QCoreApplication::translate("QPlatformTheme", "OK") != QLatin1String("OK")) return;
    auto* translator = new QTranslator(application);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace

void RegisterPackage() {
    static std::once_flag once;
    std::call_once(once, [] {
        EnsureUserFunctionsRegistered();
        TSSSynchronizer::Register();
        installPlatformTranslation();
    });
}

}  // namespace tabulon
