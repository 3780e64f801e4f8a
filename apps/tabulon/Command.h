#pragma once

#include <QStringList>

#include <string>
#include <vector>

namespace tabulon::app {

// What a subcommand answers: 0 done, 1 bad input (the message says why), 2 bad usage.
enum ExitCode { kExitOk = 0, kExitBadInput = 1, kExitUsage = 2 };

// Thrown by a subcommand for input it cannot use; main prints "tabulon: " and the message.
struct BadInput {
    QString message;
};

// Thrown by a subcommand whose arguments do not fit; main prints its usage.
struct BadUsage {};

// One subcommand of the tool. Each lives in a unit of its own and is listed in the table.
struct Command {
    const char* name;
    const char* arguments;  // for the usage line, after the name
    const char* summary;    // one line for --help
    // Gets the arguments after the name and appends its output to `out`.
    int (*run)(const QStringList& args, std::string& out);
    bool needsWidgets = false;  // runs widgets: the tool then starts a widget application
    // With needsWidgets: only this action (the argument after the name) runs widgets, so the other
    // actions stay headless and quiet.
    const char* widgetsAction = nullptr;
};

const std::vector<Command>& commands();

}  // namespace tabulon::app
