/*
 * Runs one command per process: the first argument picks a Command, which gets the remaining
 * arguments, fills a string for stdout and returns the exit code. The application object is made
 * before the command is properly looked up, because its kind depends on the command's name in the
 * raw argv. A command reports failure by throwing, and main turns that into a line on stderr and
 * an exit code; whatever output it had gathered is then dropped.
 */
#include "Command.h"

#include "control/Tabulon.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

using namespace tabulon::app;

namespace {

std::string usage() {
    std::string text = "Использование: tabulon КОМАНДА [АРГУМЕНТЫ]\n\nКоманды:\n";
    for (const Command& c : commands())
        text += std::string("  ") + c.name + " " + c.arguments + "\n      " + c.summary + "\n";
    text += "\n  --help\n      эта справка\n";
    return text;
}

void write(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// Commands that run widgets get a widget application, off screen unless a platform is asked for.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    // With a null widgetsAction the command's name alone is enough for widgets; otherwise the
    // second argument must equal it too, so the command's other actions run on the lighter
    // QCoreApplication.
    for (const Command& c : commands())
        if (argc > 1 && c.needsWidgets && std::strcmp(argv[1], c.name) == 0 &&
            (!c.widgetsAction || (argc > 2 && std::strcmp(argv[2], c.widgetsAction) == 0))) {
            // Has to come before the QApplication is constructed, since that is when Qt picks its
            // platform plugin.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            return std::make_unique<QApplication>(argc, argv);
        }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// The tool speaks to its caller in one line per failure; Qt's own warnings (fonts, platform
// plugins) would come before it and look like part of the answer.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Qt aborts the process after a fatal message, so this line is the caller's last word on why.
    if (type == QtFatalMsg) std::fprintf(stderr, "tabulon: %s\n", message.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quietQtMessages);
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    tabulon::RegisterPackage();
    QStringList args = app->arguments().mid(1);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        write(stdout, usage());
        return kExitOk;
    }
    // Stays null both for an empty command line and for an unknown name; both end with the usage
    // on stderr.
    const Command* command = nullptr;
    if (!args.isEmpty())
        for (const Command& c : commands())
            if (args[0] == QLatin1String(c.name)) command = &c;
    if (!command) {
        if (!args.isEmpty())
            std::fprintf(stderr, "tabulon: неизвестная команда \"%s\"\n", args[0].toUtf8().constData());
        write(stderr, usage());
        return kExitUsage;
    }
    std::string out;
    try {
        const int code = command->run(args.mid(1), out);
        write(stdout, out);
        return code;
    } catch (const BadInput& bad) {
        QString message = bad.message;
        // A message of several lines would break the rule of one line per failure.
        message.replace('\n', ' ');
        std::fprintf(stderr, "tabulon: %s\n", message.toUtf8().constData());
        return kExitBadInput;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tabulon: %s\n", e.what());
        return kExitBadInput;
    } catch (const BadUsage&) {
        std::fprintf(stderr, "Использование: tabulon %s %s\n", command->name, command->arguments);
        return kExitUsage;
    }
}
