#pragma once

#include "engine/Sheet.h"

#include <QApplication>

#include <memory>

// What the widget benchmarks share: an application that paints off screen, and a page the size of
// a big budget.
namespace tabulon::bench {

constexpr int kBudgetRows = 100000;
constexpr int kBudgetColumns = 30;

// Comes first in a fixture: its widgets need it.
struct OffscreenApplication {
    OffscreenApplication() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    std::unique_ptr<QApplication> app;
};

// A caption column and numbers everywhere else; the caller brackets the writes.
inline void fillBudgetPage(engine::Sheet& sheet) {
    for (int r = 0; r < kBudgetRows; ++r) {
        sheet.setValue(r, 0, QStringLiteral("Статья расходов %1").arg(r));
        for (int c = 1; c < kBudgetColumns; ++c) sheet.setValue(r, c, (r * 31 + c * 7) % 100000 / 100.0);
    }
}

}  // namespace tabulon::bench
