#include "Command.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        write(stdout, usage());
        return kExitOk;
    }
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
