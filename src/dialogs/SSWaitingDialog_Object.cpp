#include "dialogs/SSWaitingDialog_Object.h"

#include "foundation/SSErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QtDebug>

namespace tabulon {

namespace {

constexpr int kStartMs = 5000;
constexpr int kWriteMs = 1000;
constexpr int kFinishMs = 3000;

struct HelperState {
    QString program;
    std::function<void(const QString&)> report;
    bool reported = false;
};

HelperState& helper() {
    static HelperState state;
    return state;
}

void reportFailure(const QString& message) {
    HelperState& state = helper();
    if (state.reported) return;
    state.reported = true;
    if (state.report)
        state.report(message);
    else
        qWarning().noquote() << message;
}

bool hasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

int nestedScopes = 0;

}  // namespace

QString TSSWaitingDialog::HelperProgram() {
    const QString& program = helper().program;
    if (!program.isEmpty()) return program;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tabulon-wait"));
}

void TSSWaitingDialog::SetHelperProgram(const QString& path) {
    helper().program = path;
}

void TSSWaitingDialog::SetFailureReport(std::function<void(const QString&)> report) {
    helper().report = std::move(report);
    helper().reported = false;
}

TSSWaitingDialog::TSSWaitingDialog() = default;

TSSWaitingDialog::~TSSWaitingDialog() {
    WaitOff();
}

bool TSSWaitingDialog::WaitOn() {
    if (FIsRun) throw ESSError(kSecondStartMessage);
    if (hasGuiApplication()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        FCursorSet = true;
    }
    FClosed = false;
    FPending.clear();
    FIsRun = true;

    auto process = std::make_unique<QProcess>();
    // Its answers come through the pipe; what Qt may say in it is no business of the caller's
    // error output, which tools keep for their own messages.
    process->setStandardErrorFile(QProcess::nullDevice());
    const QString program = HelperProgram();
    process->start(program, FSettings.toArguments());
    if (!process->waitForStarted(kStartMs)) {
        reportFailure(QStringLiteral("Окно ожидания не показано: не удалось запустить %1 (%2).")
                          .arg(QDir::toNativeSeparators(program), process->errorString()));
        return true;
    }
    FDialogProcess = std::move(process);
    return true;
}

bool TSSWaitingDialog::WaitOff() {
    if (!FIsRun) return true;
    FIsRun = false;
    FClosed = true;
    if (FDialogProcess) {
        send(waitingprotocol::kClose);
        FDialogProcess->closeWriteChannel();
        if (!FDialogProcess->waitForFinished(kFinishMs)) {
            FDialogProcess->kill();
            FDialogProcess->waitForFinished(kFinishMs);
        }
        FDialogProcess.reset();
    }
    // A dialog that outlives the application (a static one) has no cursor left to restore.
    if (FCursorSet && hasGuiApplication()) QGuiApplication::restoreOverrideCursor();
    FCursorSet = false;
    return true;
}

bool TSSWaitingDialog::GetClosed() {
    if (!FIsRun) return true;
    readAnswers();
    return FClosed;
}

void TSSWaitingDialog::SetMainText(const QString& text) {
    FSettings.mainText = text;
    if (FIsRun) send(waitingprotocol::textLine(text));
}

void TSSWaitingDialog::send(const QByteArray& line) {
    if (!FDialogProcess || FDialogProcess->state() != QProcess::Running) return;
    FDialogProcess->write(line + '\n');
    FDialogProcess->waitForBytesWritten(kWriteMs);
}

void TSSWaitingDialog::readAnswers() {
    if (!FDialogProcess) return;
    // The UI thread is busy: nobody reads the pipe for us, so look at what has arrived.
    FDialogProcess->waitForReadyRead(0);
    FPending += FDialogProcess->readAllStandardOutput();
    for (qsizetype end; (end = FPending.indexOf('\n')) >= 0;) {
        if (FPending.left(end) == waitingprotocol::kCancel) FClosed = true;
        FPending.remove(0, end + 1);
    }
}

TSSWaitingScope::TSSWaitingScope(const QString& mainText) {
    if (nestedScopes++ > 0) return;
    FDialog = std::make_unique<TSSWaitingDialog>();
    FDialog->SetMainText(mainText);
    FDialog->SetCancelButton(false);
    FDialog->SetShowDelay(kShowDelayMs);
    FDialog->WaitOn();
}

TSSWaitingScope::~TSSWaitingScope() {
    --nestedScopes;
}

}  // namespace tabulon
