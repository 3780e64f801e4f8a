#pragma once

#include "dialogs/SSWaitingWindow.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QProcess;

namespace tabulon {

// A waiting window for a long synchronous operation of the UI thread. The busy thread cannot
// paint, and Qt's widgets live in that thread only, so the window is shown by a program of its own
// (tabulon-wait, in the application's folder) that the dialog starts — with an argument list,
// never through a shell — and talks to over a pipe. While the window is on, the cursor is the
// hourglass; the caller polls `GetClosed` to learn whether the user pressed Отмена.
//
// Calling order: set caption, text, size and cancel button, `WaitOn`, the operation, `WaitOff`.
// When the program cannot start, the operation runs all the same without a window, and the
// failure is reported once per process (not per call). Every call belongs to the UI thread.
class TSSWaitingDialog {
public:
    static inline const QString kSecondStartMessage =
        QStringLiteral("Произошел недопустимый запуск двух диалогов ожидания одновременно!");

    TSSWaitingDialog();
    ~TSSWaitingDialog();
    TSSWaitingDialog(const TSSWaitingDialog&) = delete;
    TSSWaitingDialog& operator=(const TSSWaitingDialog&) = delete;

    // Shows the window and answers true. Throws ESSError (kSecondStartMessage) while this dialog's
    // window is on; the running window and the cursor stay as they are.
    bool WaitOn();
    // Closes the window and restores the cursor; nothing happens while the window is off.
    bool WaitOff();
    // Whether the user pressed Отмена; true also while no window is on. Without its program the
    // window never closes by itself: false until WaitOff.
    bool GetClosed();
    bool IsRun() const { return FIsRun; }

    // A new caption, size, button flag or delay takes effect at the next WaitOn; a new text is
    // shown at once.
    void SetCaption(const QString& caption) { FSettings.caption = caption; }
    void SetMainText(const QString& text);
    void SetCancelButton(bool cancelButton) { FSettings.cancelButton = cancelButton; }
    void SetHeight(int height) { FSettings.height = height; }
    void SetWidth(int width) { FSettings.width = width; }
    // The window shows only when the operation lasts this long (0: at once), so that a short one
    // does not flash a window.
    void SetShowDelay(int milliseconds) { FSettings.showDelayMs = milliseconds; }
    const TSSWaitingSettings& Settings() const { return FSettings; }

    // The window's program: by default tabulon-wait in the application's folder.
    static QString HelperProgram();
    static void SetHelperProgram(const QString& path);
    // Who hears that the program could not start (by default the Qt warning log); setting it
    // makes the next failure reported again.
    static void SetFailureReport(std::function<void(const QString& message)> report);

private:
    void send(const QByteArray& line);
    void readAnswers();

    TSSWaitingSettings FSettings;
    std::unique_ptr<QProcess> FDialogProcess;
    QByteArray FPending;
    bool FIsRun = false;
    bool FClosed = true;
    bool FCursorSet = false;
};

// Keeps a waiting window (without Отмена) on for a scope, shown once the operation has lasted
// half a second. Scopes nest: only the outermost shows a window.
class TSSWaitingScope {
public:
    static constexpr int kShowDelayMs = 500;

    explicit TSSWaitingScope(const QString& mainText = TSSWaitingSettings::kDefaultMainText);
    ~TSSWaitingScope();
    TSSWaitingScope(const TSSWaitingScope&) = delete;
    TSSWaitingScope& operator=(const TSSWaitingScope&) = delete;

    // The dialog of the outermost scope, or nullptr for an inner one.
    TSSWaitingDialog* Dialog() const { return FDialog.get(); }

private:
    std::unique_ptr<TSSWaitingDialog> FDialog;
};

}  // namespace tabulon
