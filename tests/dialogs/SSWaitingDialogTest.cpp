/*
 * Tests the waiting indication at three levels: the window widget, the helper program that shows
 * it, and the dialog object that starts the program and talks to it. Caller and program exchange
 * lines over standard input and output: texts and a close command one way, "shown" and "cancel"
 * notices the other. Shell scripts take the program's place where a test needs it to cancel or
 * quit by itself. The helper path and failure report are static, so the dialog fixture sets them
 * before a test and clears them after it.
 */
#include "dialogs/SSWaitingDialog_Object.h"
#include "dialogs/SSWaitingWindow.h"
#include "foundation/SSErrors.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "sheetview/TestApp.h"

using namespace tabulon;

namespace {

const QString kHelper = QStringLiteral(TABULON_BINARY_DIR "/apps/tabulon-wait");

using WaitingWindowTest = tabulon::sheetview::test::WidgetTest;

TEST_F(WaitingWindowTest, DefaultsAreTheCaptionTextAndCancelButtonCentredInTheWorkArea) {
    TSSWaitingWindow window{TSSWaitingSettings{}};
    EXPECT_EQ(window.windowTitle(), "Длительная операция...");
    EXPECT_EQ(window.MainText(), "Идет выполнение длительной операции.");
    EXPECT_EQ(window.size(), QSize(350, 150));
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // 175 and 75 are half of the 350 by 150 window. In a work area of 1920 by 1040 that starts at
    // 0,0 the corner falls at 785,445.
    EXPECT_EQ(window.geometry().topLeft(),
              QPoint(work.left() + work.width() / 2 - 175, work.top() + work.height() / 2 - 75));
    ASSERT_NE(window.CancelButton(), nullptr);
    EXPECT_EQ(window.CancelButton()->text(), "Отмена");
    // The button ends at x 330, which leaves 20 pixels to the window's right side.
    EXPECT_EQ(window.CancelButton()->geometry(), QRect(255, 85, 75, 25));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);

    TSSWaitingSettings plain;
    plain.cancelButton = false;
    plain.width = 500;
    // Without the button the accessor gives null, so callers have to check it.
    EXPECT_EQ(TSSWaitingWindow(plain).CancelButton(), nullptr);
}

TEST_F(WaitingWindowTest, OnlyTheCallerOrCancelCloseIt) {
    TSSWaitingWindow window{TSSWaitingSettings{}};
    window.show();
    QSignalSpy cancelled(&window, &TSSWaitingWindow::cancelled);
    QSignalSpy closed(&window, &TSSWaitingWindow::closed);
    // Both the close request and Escape are refused; the counts of 1 below also show that they
    // sent no signal.
    EXPECT_FALSE(window.close());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());

    // True means that the window carries on. The text contains a line break yet travels as one
    // protocol line, so it has to be encoded and restored.
    EXPECT_TRUE(window.execute(waitingprotocol::textLine("Строка 1\nи «кавычки» 100%")));
    EXPECT_EQ(window.MainText(), "Строка 1\nи «кавычки» 100%");
    // Cancel sends both signals and hides the window without waiting for the caller.
    QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(window.isVisible());

    TSSWaitingWindow other{TSSWaitingSettings{}};
    other.show();
    // False tells that the command ended the window, which is hidden by then.
    EXPECT_FALSE(other.execute(waitingprotocol::kClose));
    EXPECT_FALSE(other.isVisible());
}

TEST(WaitingSettings, TravelAsArgumentsAndRefuseWhatDoesNotParse) {
    TSSWaitingSettings s;
    // A value that contains an option's name has to stay a value, and the empty main text below
    // must not turn back into the default.
    s.caption = "Загрузка --text";
    s.mainText = "";
    s.cancelButton = false;
    s.width = 420;
    s.showDelayMs = 500;
    const auto back = TSSWaitingSettings::fromArguments(s.toArguments());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->caption, s.caption);
    EXPECT_EQ(back->mainText, "");
    EXPECT_FALSE(back->cancelButton);
    EXPECT_EQ(back->width, 420);
    // The height was not changed, so the default comes back.
    EXPECT_EQ(back->height, 150);
    EXPECT_EQ(back->showDelayMs, 500);
    for (const QStringList& bad :
         {QStringList{"--width", "-5"}, QStringList{"--width"}, QStringList{"--cancel", "yes"},
          QStringList{"--colour", "red"}, QStringList{"--height", "1e9"}})
        EXPECT_FALSE(TSSWaitingSettings::fromArguments(bad)) << bad.join(' ').toStdString();
}

TEST_F(WaitingWindowTest, TheProgramShowsTheWindowTakesTextsAndEndsWhenTold) {
    QProcess program;
    program.start(kHelper, TSSWaitingSettings{}.toArguments());
    ASSERT_TRUE(program.waitForStarted());
    // The program says that its window is shown before it is sent anything; the wait is limited to
    // ten seconds.
    ASSERT_TRUE(program.waitForReadyRead(10000));
    EXPECT_EQ(program.readLine().trimmed(), waitingprotocol::kShown);
    // Both commands go in one write, so the program has to split its input at the line ends.
    program.write(waitingprotocol::textLine("Пересчёт") + "\n" + waitingprotocol::kClose + "\n");
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);

    // Its caller gone, it ends too.
    QProcess orphan;
    orphan.start(kHelper, {});
    ASSERT_TRUE(orphan.waitForStarted());
    // A closed input is how the program learns that its caller has gone.
    orphan.closeWriteChannel();
    ASSERT_TRUE(orphan.waitForFinished(10000));
    EXPECT_EQ(orphan.exitCode(), 0);

    QProcess bad;
    bad.start(kHelper, {"--width", "wide"});
    ASSERT_TRUE(bad.waitForFinished(10000));
    // Arguments that do not parse end the program with code 2, before any window is needed.
    EXPECT_EQ(bad.exitCode(), 2);
}

class WaitingDialogTest : public tabulon::sheetview::test::WidgetTest {
protected:
    WaitingDialogTest() {
        TSSWaitingDialog::SetHelperProgram(kHelper);
        // The report function captures this fixture, so the destructor has to remove it before the
        // fixture is gone.
        TSSWaitingDialog::SetFailureReport([this](const QString& message) { reports << message; });
    }
    ~WaitingDialogTest() override {
        TSSWaitingDialog::SetHelperProgram({});
        TSSWaitingDialog::SetFailureReport({});
    }
    // An executable shell script in the test's folder.
    QString program(const QString& name, const QByteArray& body) {
        const QString path = dir.filePath(name);
        QFile script(path);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n" + body);
        // Closed before use, since Linux refuses to execute a file that is still open for writing.
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        return path;
    }
    // A stand-in for the window's program that answers "cancel" and records what it is told.
    QString fakeHelper() { return program("fake-wait", "echo cancel\ncat > \"$0.log\"\n"); }
    // The override cursor is null when none is set, so that is tested before its shape.
    static bool hourglass() {
        return QGuiApplication::overrideCursor() &&
               QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }

    QTemporaryDir dir;
    QStringList reports;
};

TEST_F(WaitingDialogTest, WaitOnShowsTheWindowWithTheHourglassAndWaitOffEndsBoth) {
    TSSWaitingDialog dialog;
    EXPECT_TRUE(dialog.GetClosed());
    EXPECT_TRUE(dialog.WaitOff());  // not on: nothing happens
    EXPECT_FALSE(QGuiApplication::overrideCursor());

    EXPECT_TRUE(dialog.WaitOn());
    EXPECT_TRUE(dialog.IsRun());
    EXPECT_TRUE(hourglass());
    EXPECT_FALSE(dialog.GetClosed());
    dialog.SetMainText("Расчёт функций");

    try {
        // The second start throws, and the checks after it show that the first one is still
        // running and open.
        dialog.WaitOn();
        ADD_FAILURE() << "a second start was taken";
    } catch (const ESSError& e) {
        EXPECT_EQ(e.message(), "Произошел недопустимый запуск двух диалогов ожидания одновременно!");
    }
    EXPECT_TRUE(dialog.IsRun());
    EXPECT_FALSE(dialog.GetClosed());

    EXPECT_TRUE(dialog.WaitOff());
    // Override cursors form a stack in Qt, so a null here means that what was set has also been
    // taken off.
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_TRUE(dialog.GetClosed());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(WaitingDialogTest, TheCallerTellsTextsAndTheEndAndHearsCancel) {
    TSSWaitingDialog::SetHelperProgram(fakeHelper());
    TSSWaitingDialog dialog;
    dialog.SetCaption("Синхронизация");
    dialog.WaitOn();
    dialog.SetMainText("Шаг 2 из 3");
    // Polls for at most five seconds, 500 times 10 ms; qWait runs the event loop meanwhile, so the
    // program's answer can arrive.
    for (int i = 0; i < 500 && !dialog.GetClosed(); ++i) QTest::qWait(10);
    EXPECT_TRUE(dialog.GetClosed());
    // Cancel only marks the dialog as closed. It counts as running until the caller ends it with
    // WaitOff.
    EXPECT_TRUE(dialog.IsRun());
    dialog.WaitOff();
    EXPECT_FALSE(QGuiApplication::overrideCursor());

    // The script appends ".log" to its own path, hence the name. The file is read straight after
    // WaitOff, so the program must have finished writing by then.
    QFile log(dir.filePath("fake-wait.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), waitingprotocol::textLine("Шаг 2 из 3") + "\nclose\n");
}

TEST_F(WaitingDialogTest, AProgramThatEndsOnItsOwnLeavesTheCallerUnharmed) {
    TSSWaitingDialog::SetHelperProgram(program("quitting-wait", "exit 0\n"));

    TSSWaitingDialog dialog;
    dialog.WaitOn();
    // Gives the script time to exit, so that the texts below meet a program that has ended.
    QTest::qWait(100);
    for (int i = 0; i < 3; ++i) dialog.SetMainText(QString("Шаг %1").arg(i));  // into a closed pipe
    // An exit without a "cancel" line is not taken as the user's wish to stop.
    EXPECT_FALSE(dialog.GetClosed());
    EXPECT_TRUE(dialog.WaitOff());
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(WaitingDialogTest, WithoutItsProgramTheOperationRunsAndTheFailureIsReportedOnce) {
    TSSWaitingDialog::SetHelperProgram(dir.filePath("missing/tabulon-wait"));
    // Two separate dialogs fail in the same way but one report is expected, so the memory of
    // having reported cannot belong to a single dialog.
    for (int run = 0; run < 2; ++run) {
        TSSWaitingDialog dialog;
        // A window that cannot be shown does not stop the operation: WaitOn still returns true.
        EXPECT_TRUE(dialog.WaitOn());
        EXPECT_FALSE(dialog.GetClosed());  // nobody pressed Отмена
        dialog.SetMainText("Загрузка");
        EXPECT_TRUE(dialog.WaitOff());
        EXPECT_FALSE(QGuiApplication::overrideCursor());
    }
    // Stops the test if there is no report, as the next line reads the first one.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("missing/tabulon-wait")) << reports[0].toStdString();
}

TEST_F(WaitingDialogTest, ScopesNestAndOnlyTheOutermostShowsAWindow) {
    {
        TSSWaitingScope outer("Загрузка документа");
        ASSERT_NE(outer.Dialog(), nullptr);
        EXPECT_TRUE(outer.Dialog()->IsRun());
        // A scope's window offers no Cancel button and appears only after half a second, so short
        // operations do not flash it.
        EXPECT_FALSE(outer.Dialog()->Settings().cancelButton);
        EXPECT_EQ(outer.Dialog()->Settings().showDelayMs, 500);
        TSSWaitingScope inner;
        // An inner scope has no dialog of its own, so code that uses Dialog() has to expect null.
        EXPECT_EQ(inner.Dialog(), nullptr);
    }
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    // Once the outer scope has ended, the next one counts as outermost again and gets a dialog.
    TSSWaitingScope again;
    EXPECT_NE(again.Dialog(), nullptr);
}

}  // namespace
