/*
 * Checks the guard around event handlers, which turns whatever a handler throws into one report
 * and the answer false. Reports go to a single process-wide reporter, so each test that replaces
 * it puts the previous one back before it ends.
 */
#include "sheetview/EntryGuard.h"

#include "engine/EngineError.h"
#include "sheetview/EntryReports.h"
#include "sheetview/TestApp.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tabulon::sheetview;

TEST(EntryGuard, AnswersNotHandledAndReportsOnceWhateverTheBodyRaises) {
    test::RecordedEntryFailures reports;
    EXPECT_TRUE(guardEntry(nullptr, [] { return true; }));
    EXPECT_FALSE(guardEntry(nullptr, []() -> bool { throw tabulon::engine::EngineError("Лист защищён"); }));
    // An int carries no message, so the guard has to supply a text of its own. An EngineError
    // counts as a refusal with its own message, this as a fault.
    EXPECT_FALSE(guardEntry(nullptr, []() -> bool { throw 42; }));
    ASSERT_EQ(reports.failures.size(), 2u);
    EXPECT_EQ(reports.failures[0].kind, EntryFailure::Kind::Refusal);
    EXPECT_EQ(reports.failures[0].message, "Лист защищён");
    EXPECT_EQ(reports.failures[1].kind, EntryFailure::Kind::Fault);
    EXPECT_EQ(reports.failures[1].message, "исключение неизвестного типа");

    // A guarded slot passes its arguments on.
    int got = 0;
    guarded(nullptr, [&](int a, const QString& b) { got = a + static_cast<int>(b.size()); })(2,
                                                                                             QString("abc"));
    // 2 plus the three characters of "abc".
    EXPECT_EQ(got, 5);
}

TEST(EntryGuard, AReporterThatFailsItselfDoesNotTakeTheApplicationDown) {
    const EntryReporter previous = setEntryReporter(
        [](QObject*, const EntryFailure&) { throw std::runtime_error("no room for a box"); });
    guardEntry(nullptr, [] { throw std::runtime_error("handler failed"); });
    setEntryReporter(previous);
    SUCCEED();  // guardEntry is noexcept: a report that escaped would have ended the process
}

TEST(EntryGuard, TheDefaultBoxShowsOneRefusalAtATime) {
    test::ensureApp();
    // An empty reporter selects the built-in message box.
    const EntryReporter previous = setEntryReporter({});
    QStringList shown;
    const auto closeTopBox = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->accept();
        }
    };
    // Runs inside the first box's event loop, since that box blocks the call that shows it. The
    // second report must return without a box; closeTopBox then closes the first one and notes its
    // text.
    QTimer::singleShot(0, [&] {
        // A second refusal while the first box is up: a second box would be closed by the next
        // timer and counted.
        QTimer::singleShot(0, closeTopBox);
        reportRefusal(nullptr, "второй");
        closeTopBox();
    });
    reportRefusal(nullptr, "первый");
    // Gives the inner timer a chance to run while shown, which it writes to, still exists.
    QApplication::processEvents();
    setEntryReporter(previous);
    EXPECT_EQ(shown, QStringList{"первый"});
}
