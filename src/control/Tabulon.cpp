#include "control/Tabulon.h"

#include "formulas/core/SSUserFunctionCollector.h"
#include "foundation/SSErrors.h"
#include "sheetview/EntryGuard.h"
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
        // The package's errors are refusals the user is told of at the widgets' entry points.
        sheetview::addRefusalReader([](const std::exception& error) -> std::optional<QString> {
            if (const auto* own = dynamic_cast<const ESSError*>(&error)) return own->message();
            return std::nullopt;
        });
    });
}

}  // namespace tabulon
