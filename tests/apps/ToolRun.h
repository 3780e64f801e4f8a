#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tabulon::testing {

// One run of the command-line tool: its exit code and what it wrote.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolRun runTool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(TABULON_BINARY_DIR "/apps/tabulon"), args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace tabulon::testing
