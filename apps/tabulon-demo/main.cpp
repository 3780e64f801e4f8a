/*
 * Starts the demo in one of three modes: a smoke run, a run that takes documentation shots, or the
 * interactive window. Each mode builds a TDemoHost and then a TDemoMainWindow on it, so the window
 * is destroyed before its host. The first two work in a temporary folder, print exceptions to
 * stderr and return without entering the event loop. The interactive mode reports a host that
 * cannot be built in a message box.
 */
#include "DemoMainWindow.h"
#include "DemoShots.h"

#include "control/SpreadSheet_Control.h"
#include "dialogs/SSWaitingDialog_Object.h"
#include "engine/Sheet.h"
#include "foundation/SSErrors.h"
#include "frame/SpreadSheet_Frame.h"
#include "host/DemoDocument.h"
#include "host/DemoHost.h"
#include "sheetview/SheetCanvas.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

using tabulon::demo::TDemoHost;
using tabulon::demo::TDemoMainWindow;

const QString kSample = QStringLiteral(":/tabulon-demo/samples/budget-document.xml");

QString defaultDatabase() {
    // The folder depends on the application and organization names, so main sets both before this
    // is called.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(QStringLiteral("demo.db"));
}

// The waiting window's program is built beside the demo's folder.
void findWaitingProgram() {
    const QDir here(QCoreApplication::applicationDirPath());
    // The folder of the program itself is tried first, then the one above it. If neither holds an
    // executable, no helper is set.
    for (const QString& candidate : {here.filePath(QStringLiteral("tabulon-wait")), here.filePath(QStringLiteral("../tabulon-wait"))})
        if (QFileInfo(candidate).isExecutable()) {
            tabulon::TSSWaitingDialog::SetHelperProgram(QFileInfo(candidate).canonicalFilePath());
            return;
        }
}

// Everything a user does first, without a user: open the sample, bring in the database's rows,
// compute the functions, save, and read the saved file back. Any failure raises.
void smokeRun(TDemoMainWindow& window, const QString& document, const QString& folder) {
    window.show();
    // Handles the queued events of showing the window before the work on the document starts.
    QApplication::processEvents();
    if (!window.isVisible()) throw tabulon::ESSError(QStringLiteral("окно не показано"));
    tabulon::demo::TDemoDocument& session = window.Document();
    session.Load(document);
    const qsizetype records = session.SyncFromDatabase();
    const tabulon::engine::Sheet* page = window.Frame().SpreadSheetControl().MainBook().activeSheet();
    // The page may hold more rows than came from the database, but not fewer: 5 records on a page
    // of 9 rows pass, on a page of 3 they fail.
    if (records == 0 || !page || page->rowCount() < records)
        throw tabulon::ESSError(QStringLiteral("из базы не загружены строки документа"));
    session.CalculateFunctions();
    const QString saved = QDir(folder).filePath(QStringLiteral("saved.xml"));
    session.Save(saved);
    session.Load(saved);
    QApplication::processEvents();
    std::printf("tabulon-demo: smoke run passed: %lld records from the database, functions computed, %lld bytes saved\n",
                static_cast<long long>(records), static_cast<long long>(QFileInfo(saved).size()));
}

}  // namespace

// Exit codes: 0 for success, 1 for a failure, 2 for more than one document on the command line;
// the interactive mode returns the event loop's code.
int main(int argc, char** argv) {
    // The smoke run is for machines without a screen.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen here, so the variable has to be set above this line. A
    // platform already set in the environment is kept.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tabulon-demo"));
    QApplication::setOrganizationName(QStringLiteral("Tabulon"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Табулон: демонстрационное приложение"));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("db"),
                                      QStringLiteral("База данных: путь к файлу SQLite или адрес postgresql://…"),
                                      QStringLiteral("БАЗА"));
    const QCommandLineOption smoke(QStringLiteral("smoke"),
                                   QStringLiteral("Проверка без экрана: открыть, загрузить, рассчитать, сохранить"));
    const QCommandLineOption shots(QStringLiteral("shots"), QStringLiteral("Снимки окна для описания в папку"),
                                   QStringLiteral("ПАПКА"));
    parser.addOption(database);
    parser.addOption(smoke);
    parser.addOption(shots);
    parser.addPositionalArgument(QStringLiteral("документ"), QStringLiteral("Файл документа (по умолчанию образец)"));
    // Ends the process by itself for --help and for an unknown option.
    parser.process(app);
    const QStringList documents = parser.positionalArguments();
    // showHelp does not return, so below this line there is at most one document.
    if (documents.size() > 1) parser.showHelp(2);

    findWaitingProgram();
    // Tested before --shots, so the smoke run wins when both are given.
    if (parser.isSet(smoke)) {
        // Declared ahead of the host and the window, so the folder is removed only after both are
        // gone and no longer use the database file in it.
        QTemporaryDir folder;
        try {
            if (!folder.isValid()) throw tabulon::ESSError(QStringLiteral("нет временной папки"));
            TDemoHost host(parser.isSet(database) ? parser.value(database) : folder.filePath(QStringLiteral("demo.db")),
                           tabulon::demo::EmbeddedDataFolder());
            TDemoMainWindow window(host);
            smokeRun(window, documents.isEmpty() ? kSample : documents.first(), folder.path());
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tabulon-demo: %s\n", e.what());
            return 1;
        }
    }

    if (parser.isSet(shots)) {
        QTemporaryDir folder;
        try {
            // The shots do not look at --db or at a document argument: the database lies in the
            // temporary folder and the sample is opened.
            TDemoHost host(folder.filePath(QStringLiteral("demo.db")), tabulon::demo::EmbeddedDataFolder());
            TDemoMainWindow window(host);
            window.show();
            if (!window.OpenDocument(kSample, QStringLiteral("Образец: budget-document.xml"))) return 1;
            window.Document().SyncFromDatabase();
            window.Document().CalculateFunctions();
            tabulon::demo::TakeDocumentationShots(window, parser.value(shots));
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tabulon-demo: %s\n", e.what());
            return 1;
        }
    }

    // Declared outside the try block because the window below keeps using the host until main
    // returns.
    std::unique_ptr<TDemoHost> host;
    try {
        host = std::make_unique<TDemoHost>(
            parser.isSet(database) ? parser.value(database) : defaultDatabase(), tabulon::demo::EmbeddedDataFolder(),
            [](const QString& text, tabulon::TMessageStyle style) {
                // An information box offers only one answer, so its result is fixed. Any other
                // style asks for OK or Cancel, and closing that box counts as Cancel.
                if (style == tabulon::TMessageStyle::Information) {
                    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Табулон"), text);
                    return tabulon::TMessageResult::Ok;
                }
                return QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Табулон"), text,
                                            QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok
                           ? tabulon::TMessageResult::Ok
                           : tabulon::TMessageResult::Cancel;
            },
            [](bool on) {
                // Qt keeps override cursors on a stack, so each call with true needs one with
                // false before the normal cursor returns.
                if (on)
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                else
                    QApplication::restoreOverrideCursor();
            });
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Табулон"), QString::fromUtf8(e.what()));
        return 1;
    }
    TDemoMainWindow window(*host);
    window.show();
    if (documents.isEmpty())
        window.OpenDocument(kSample, QStringLiteral("Образец: budget-document.xml"));
    else
        window.OpenDocument(documents.first());
    return QApplication::exec();
}
