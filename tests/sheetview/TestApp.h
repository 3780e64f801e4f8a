#pragma once

#include <QApplication>

#include <gtest/gtest.h>

namespace tabulon::sheetview::test {

// Widget tests share one application object, made on first use (gtest_main owns main()).
inline void ensureApp() {
    static int argc = 1;
    static char name[] = "test_widgets";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// A base for fixtures whose members are widgets: it runs before they are made.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() { ensureApp(); }
};

}  // namespace tabulon::sheetview::test
