/*
 * Checks that an exception from a host's handler is reported once, with the right kind and
 * message, and leaves the frame usable. A table of user actions is crossed with a table of
 * exceptions, and each pair starts from a fresh load of the sample. The fixture hooks the events
 * and raises the chosen exception in the armed one. After the failure come the checks of the state
 * and a further user action that must work without another report.
 */
#include "FrameFixture.h"

#include "engine/CellInput.h"
#include "formulas/SSFormulaFunctions_Form.h"
#include "foundation/SSErrors.h"
#include "sheetview/CellEditor.h"
#include "sheetview/EntryReports.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

using namespace tabulon;
using namespace tabulon::frame::test;
using sheetview::EntryFailure;

namespace {

// What a host's handler may raise: the package's errors are refusals told to the user, anything
// else is a fault that is logged.
struct Raised {
    const char* name;
    std::function<void()> raise;
    EntryFailure::Kind kind;
    // The text the user should see, in UTF-8. For bad_alloc it is a wording of the reporting side,
    // as the exception carries no such message.
    const char* message;
};

// One derived and one separate package error stand for refusals, two standard exceptions for
// faults.
const Raised kRaised[] = {
    {"ESSError", [] { throw TSSException(TErrorType::etError, 7, "Хозяин отказал"); },
     EntryFailure::Kind::Refusal, "Хозяин отказал"},
    {"EEngineError", [] { throw EEngineError("Движок отказал"); }, EntryFailure::Kind::Refusal,
     "Движок отказал"},
    {"bad_alloc", [] { throw std::bad_alloc(); }, EntryFailure::Kind::Fault, "не хватило памяти"},
    {"runtime_error", [] { throw std::runtime_error("сбой хозяина"); }, EntryFailure::Kind::Fault,
     "сбой хозяина"},
};

// The host's events of the frame and the format dialog it plugs in.
enum class Event { ActiveCellChanged, BeginEdit, EndEdit, Functions, FormatCells };

// The host event that is armed raises what `raise` raises, once.
class FrameEntryTest : public FrameTest {
protected:
    FrameEntryTest() {
        frame.OnActiveCellChanged = [this](TSpreadSheetFrame&, const QString&, const QString&, QPoint) {
            // Counted before firing, so a notification that goes on to throw is counted as well.
            ++cellChanges;
            fire(Event::ActiveCellChanged);
        };
        frame.OnBeginChangeCellEditor = [this](TSpreadSheetFrame&) { fire(Event::BeginEdit); };
        frame.OnEndChangeCellEditor = [this](TSpreadSheetFrame&) { fire(Event::EndEdit); };
        frame.OnGetFormulaFunctions = [this](TSpreadSheetFrame&, QString& result) {
            // Comes before the list is built, so an armed failure leaves the result unfilled.
            fire(Event::Functions);
            TSSFormulaFunctions functions;
            functions.Add("SUM", "Сумма", "SUM(A1:A3)", "Складывает числа.");
            result = functions.saveToString();
        };
        frame.SetDesignerClass(
            [this](QWidget*, engine::Sheet&, const engine::Area&) { fire(Event::FormatCells); });
    }

    void fire(Event event) {
        if (armed && *armed == event) {
            // Disarmed before raising, because nothing after the throw runs. The same event can
            // then pass in the follow-up action, and an event still armed later shows that it was
            // never reached.
            armed.reset();
            raise();
        }
    }

    void type(const char* keys) { QTest::keyClicks(&main(), keys); }
    // A key for the editor while a cell is edited, else for the sheet.
    void key(Qt::Key key) {
        // The cast gives both branches of the conditional one pointer type.
        QWidget* target = editor() && editor()->isEditing() ? static_cast<QWidget*>(editor()) : &main();
        QTest::keyClick(target, key);
    }
    QString text(int row, int col) { return engine::cellinput::text(*main().activeSheet(), row, col); }
    sheetview::CellEditor* editor() { return control().getActiveCellEditor(); }

    // Empty means that no event fails.
    std::optional<Event> armed;
    std::function<void()> raise;
    int cellChanges = 0;
};

// One kind of handler: what comes before (not failing), the event that fails, what must hold after
// it, and a next user action that must work as usual.
struct Handler {
    const char* name;
    std::function<void()> prepare;
    Event event;
    std::function<void()> act;
    std::function<void()> checkAfterFailure;
    std::function<void()> nextAction;
};

}  // namespace

TEST_F(FrameEntryTest, WhatAHostsHandlerRaisesIsReportedOnceAndTheControlGoesOn) {
    // Five actions against four exceptions make twenty rounds. The lambdas run later, inside the
    // loop, and work on the frame as it is loaded then.
    const Handler handlers[] = {
        {"a key typed into a cell", [this] { clickCell(main(), 1, 2); }, Event::BeginEdit,
         [this] { type("7"); },
         [this] {
             ASSERT_TRUE(editor() && editor()->isEditing());
             EXPECT_EQ(editor()->text(), "7");  // the key that started the editing is not lost
         },
         [this] {
             // The 7 from the failed start is still in the editor, so the next key makes it 78.
             type("8");
             key(Qt::Key_Return);
             EXPECT_EQ(text(1, 2), "78");
         }},
        {"a click on a cell", [] {}, Event::ActiveCellChanged, [this] { clickCell(main(), 2, 3); },
         [this] {
             // The move itself stands although the notification about it threw.
             EXPECT_EQ(main().activeCell(), (engine::CellPos{2, 3}));
         },
         [this] {
             // The counter runs on through all rounds, so only the difference made by this click
             // is compared.
             const int heard = cellChanges;
             clickCell(main(), 3, 3);
             EXPECT_EQ(main().activeCell(), (engine::CellPos{3, 3}));
             EXPECT_EQ(cellChanges, heard + 1);
         }},
        {"Enter that commits an edit",
         [this] {
             clickCell(main(), 1, 2);
             type("5");
         },
         Event::EndEdit, [this] { key(Qt::Key_Return); },
         [this] {
             EXPECT_EQ(text(1, 2), "5");
             EXPECT_FALSE(control().IsEditorActive());
             EXPECT_EQ(QApplication::focusWidget(), &main());  // the keys go to the sheet again
             // Enter has moved on from row 1 to row 2, which is why the 6 typed next is expected
             // in row 2.
             EXPECT_EQ(main().activeCell(), (engine::CellPos{2, 2}));
         },
         [this] {
             type("6");
             key(Qt::Key_Return);
             EXPECT_EQ(text(2, 2), "6");
         }},
        {"Ctrl+1 on a selection", [this] { clickCell(main(), 1, 2); }, Event::FormatCells,
         [this] { QTest::keyClick(&main(), Qt::Key_1, Qt::ControlModifier); },
         [this] { EXPECT_FALSE(control().IsEditorActive()); },
         [this] {
             // The failed dialog leaves the active cell alone, so the typing goes into the cell
             // clicked at the start.
             type("9");
             key(Qt::Key_Return);
             EXPECT_EQ(text(1, 2), "9");
         }},
        {"the function picker's action",
         [this] {
             clickCell(main(), 1, 2);
             // An unfinished formula keeps the editor open while the picker button is clicked.
             type("=1+");
         },
         Event::Functions, [this] { QTest::mouseClick(&frame.FormulaFunctionsButton(), Qt::LeftButton); },
         [this] {
             ASSERT_TRUE(editor() && editor()->isEditing());
             EXPECT_EQ(editor()->text(), "=1+");
             EXPECT_TRUE(editor()->hasFocus());
         },
         [this] {
             type("2");
             key(Qt::Key_Return);
             EXPECT_EQ(text(1, 2), "=1+2");
         }},
    };
    const QDomElement original = xml.documentElement();
    for (const Handler& handler : handlers) {
        for (const Raised& raised : kRaised) {
            SCOPED_TRACE(std::string(handler.name) + ", " + raised.name);
            // Drops the cell values and any editing that the round before left behind.
            frame.LoadFromXML(original);
            frame.activateWindow();
            QApplication::processEvents();
            // Runs while nothing is armed and before recording starts, so its own events neither
            // fail nor count.
            handler.prepare();
            // Lives for one round only, so reports do not add up across the pairs.
            const sheetview::test::RecordedEntryFailures reports;
            raise = raised.raise;
            armed = handler.event;
            EXPECT_NO_THROW(handler.act());
            EXPECT_FALSE(armed) << "the handler was not reached";
            ASSERT_EQ(reports.failures.size(), 1u);
            EXPECT_EQ(reports.failures[0].kind, raised.kind);
            EXPECT_EQ(reports.failures[0].message, QString::fromUtf8(raised.message));
            EXPECT_FALSE(control().Book().history().isRecording());  // no undo step left open
            handler.checkAfterFailure();
            EXPECT_NO_THROW(handler.nextAction());
            // Still one: the follow-up action must not report the old failure again.
            EXPECT_EQ(reports.failures.size(), 1u);
            // Ends an edit that the follow-up action may have left open before the next load.
            key(Qt::Key_Escape);
        }
    }
}
