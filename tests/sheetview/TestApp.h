#pragma once

#include "sheetview/EntryGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace tabulon::sheetview::test {

// Widget tests share one application object, made on first use (gtest_main owns main()). A report
// of an entry point that no test expected fails the test instead of waiting in a message box.
inline void ensureApp() {
    static int argc = 1;
    static char name[] = "test_widgets";
    static char* argv[] = {name, nullptr};
    if (qApp) return;
    new QApplication(argc, argv);
    setEntryReporter([](QObject*, const EntryFailure& failure) {
        ADD_FAILURE() << "unexpected report: " << failure.message.toStdString();
    });
}

// Types a text key by key as a keyboard would, also letters that QTest has no key code for.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A base for fixtures whose members are widgets: it runs before they are made.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() { ensureApp(); }
};

}  // namespace tabulon::sheetview::test
