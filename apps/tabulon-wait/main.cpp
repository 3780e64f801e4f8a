// The waiting window's own program: a caller whose UI thread is busy starts it, and it shows the
// window, paints it and answers the mouse meanwhile. It reads the caller's lines on standard input
// (new texts, the end) and writes its own on standard output (shown, cancel). When the caller goes
// away, its input ends and so does the window.

#include "dialogs/SSWaitingWindow.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>
#include <cstdio>

using namespace tabulon;

namespace {

void tell(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto settings = TSSWaitingSettings::fromArguments(app.arguments().mid(1));
    if (!settings) {
        std::fputs("tabulon-wait: bad arguments\n", stderr);
        return 2;
    }
    TSSWaitingWindow window(*settings);
    QObject::connect(&window, &TSSWaitingWindow::cancelled, [] { tell(waitingprotocol::kCancel); });

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            return window.CloseDialog();
        }
        pending.append(buffer, got);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (!window.execute(line)) return input.setEnabled(false);
        }
    });
    // The window is gone (closed by the caller, or by Отмена): the program ends.
    QObject::connect(&window, &TSSWaitingWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    QTimer::singleShot(settings->showDelayMs, &window, [&] {
        if (window.isClosed()) return;
        window.show();
        tell(waitingprotocol::kShown);
    });
    return app.exec();
}
