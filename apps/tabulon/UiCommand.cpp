/*
 * Plays a script of user actions against a live frame that holds a document. Both inputs are read
 * and the script is parsed before the frame exists, so a malformed line fails without a window.
 * The frame is then shown, the player attached, the document loaded, the script run and, if asked,
 * the result saved. Script errors are reported as path, line and message, whether they come from
 * parsing or from playing.
 */
#include "UiCommand.h"

#include "DocCommand.h"
#include "DocRenderCommand.h"
#include "UiPlayer.h"

#include "frame/SpreadSheet_Frame.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>

#include <cstdio>

namespace tabulon::app {

namespace {

struct UiOptions {
    QString document;
    QString script;
    QString output;
    QSize size{1280, 800};
};

UiOptions parseOptions(const QStringList& args) {
    UiOptions options;
    QStringList files;
    // Starts at 0, as the arguments hold no action word. A repeated option overwrites the earlier
    // value.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("-o")) {
            if (++i >= args.size()) throw BadUsage{};
            options.output = args[i];
        } else if (arg == QLatin1String("--size")) {
            if (++i >= args.size()) throw BadUsage{};
            options.size = parseWindowSize(args[i]);
        } else if (arg.startsWith(QLatin1Char('-'))) {
            // Any leading dash is refused here, so a file whose name begins with one needs a path
            // such as ./-a.txt.
            throw BadUsage{};
        } else {
            files << arg;
        }
    }
    if (files.size() != 2) throw BadUsage{};
    options.document = files[0];
    options.script = files[1];
    return options;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BadInput{QStringLiteral("не удалось открыть %1: %2").arg(path, file.errorString())};
    return file.readAll();
}

int runUi(const QStringList& args, std::string&) {
    const UiOptions options = parseOptions(args);
    const QDomDocument dom = readXmlFile(options.document);
    const QString scriptText = QString::fromUtf8(readFile(options.script));
    // Declared outside the try block because the handler reads it. It serves parse errors only;
    // while the script plays, the line comes from the player.
    int failedLine = 0;
    std::vector<ScriptLine> lines;
    try {
        lines = parseScript(scriptText, failedLine);
    } catch (const UiScriptError& e) {
        throw BadInput{QStringLiteral("%1:%2: %3").arg(options.script).arg(failedLine).arg(e.message)};
    }

    TSpreadSheetFrame frame;
    frame.setWindowTitle(QStringLiteral("Tabulon"));
    // Sized before it is shown, so the first layout already has the requested size, on which
    // places in the window depend.
    frame.resize(options.size);
    frame.show();
    frame.activateWindow();
    QApplication::processEvents();
    // The lines are moved into the call, so the local vector must not be used afterwards.
    UiPlayer player(frame, options.script, std::move(lines));
    // Must come before LoadFromXML, or events fired while the document loads would go unreported.
    player.assignReportingEvents();
    player.reportEntryFailures();
    try {
        frame.LoadFromXML(dom.documentElement());
    } catch (const std::exception& e) {
        throw BadInput{QStringLiteral("%1: %2").arg(options.document, QString::fromUtf8(e.what()))};
    }
    // Lets events queued by the load run before the first script line acts on the widgets.
    QApplication::processEvents();
    try {
        player.run();
    } catch (const UiScriptError& e) {
        throw BadInput{
            QStringLiteral("%1:%2: %3").arg(options.script).arg(player.failedLine()).arg(e.message)};
    }
    // Reached only when the script has run to its end; a line that fails leaves the output file
    // untouched.
    if (!options.output.isEmpty()) {
        const QString messages = saveElementFile(
            dom.documentElement().tagName(), options.output,
            [&](QDomElement& element, QString& messages) { frame.SaveToXML(element, messages); });
        std::string out;
        appendMessages(messages, out);
        std::fputs(out.c_str(), stdout);
    }
    return kExitOk;
}

}  // namespace

Command uiCommand() {
    Command command{"ui", "DOC.xml SCRIPT.txt [-o OUT.xml] [--size WxH]",
                    "показать документ в рамке вне экрана и проиграть сценарий: щелчки, клавиши, вызовы "
                    "операций, снимки окна",
                    runUi};
    command.needsWidgets = true;
    return command;
}

}  // namespace tabulon::app
