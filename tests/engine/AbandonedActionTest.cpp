/*
 * Throws out of undoable actions and compares the book and its history before and after. The
 * fixture closes one named action as a baseline; the tests then break off further ones, through
 * failingAction or in a block of their own. Book, history and recalculation are shared by the
 * steps of a test, so an expected value can depend on writes made several steps earlier. The later
 * tests cover nesting, suspended recording and an action opened by a destructor.
 */
#include "StructureTestBook.h"

#include "engine/EngineError.h"
#include "engine/Recalc.h"
#include "engine/SheetStructure.h"
#include "engine/UndoHistory.h"

#include <functional>
#include <new>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// A user action that fails part-way must leave the book as it found it, its computed values
// included, and leave no step behind; the steps before it must still undo.
class AbandonedAction : public StructureTestBook {
protected:
    AbandonedAction() {
        type("A1", "1");
        type("B1", "=A1*10");
        type("A3", "=SUM(A1:A2)");
        // Closes when the constructor returns, so only the A2 write belongs to this step; undoing
        // it takes A2 away and brings A3 from 3 back to 1.
        UndoAction earlier(history, "Раньше");
        type("A2", "2");
    }
    // Runs `body` inside an action of its own, which fails after it (if the body did not).
    void failingAction(const std::function<void()>& body) {
        bool failed = false;
        try {
            // Declared inside the try block so that unwinding destroys it before the handler runs;
            // the handler takes any type because one body throws std::bad_alloc.
            UndoAction action(history, "Неудача");
            body();
            throw EngineError(QStringLiteral("отказ"));
        } catch (...) {
            failed = true;
        }
        EXPECT_TRUE(failed);
    }
    std::vector<Value> values() const {
        return {sheet.value(0, 1), sheet.value(2, 0)};  // B1 and A3
    }

    UndoHistory& history = book.history();
    Recalc recalc{book};
};

struct FailingCase {
    const char* name;
    std::function<void()> body;
};

TEST_F(AbandonedAction, LeavesTheBookAsItWasAndNoStep) {
    // The bodies run in this order on one book, so each starts from what the rollback before it
    // left.
    const std::vector<FailingCase> cases = {
        {"after the first of several writes",
         [this] {
             type("A1", "5");
             type("C7", "текст");
         }},
        {"after a formula and a new far cell",
         [this] {
             type("A2", "=A1+100");
             type("Z5000", "1");
         }},
        {"after a style change",
         [this] {
             Style bold;
             bold.font.bold = true;
             sheet.setStyle(0, 0, book.styles().intern(bold));
             type("A1", "7");
         }},
        {"after a row insert and a write in the moved cells",
         [this] {
             // The insert moves the old A1 down to A3, so the next write overwrites it; that write
             // has to be taken back before the rows are.
             SheetStructure::insertLines(sheet, Axis::Rows, 0, 2);
             type("A3", "9");
         }},
        {"in a nested action the caller does not catch",
         [this] {
             // One exception unwinds both the inner action and the one opened by failingAction,
             // whose own throw is then not reached.
             type("A1", "3");
             UndoAction inner(history, "вложенное");
             type("A2", "4");
             throw EngineError(QStringLiteral("отказ внутри"));
         }},
        {"with a failure of another kind",
         [this] {
             sheet.setColumnWidth(0, 200);
             sheet.setFrozenColumns(1);
             sheet.addMergedArea(Area{10, 0, 11, 1});
             throw std::bad_alloc();
         }},
    };
    const QStringList before = state();
    const std::vector<Value> valuesBefore = values();
    for (const FailingCase& c : cases) {
        SCOPED_TRACE(c.name);
        failingAction(c.body);
        EXPECT_EQ(state(), before);
        EXPECT_EQ(values(), valuesBefore);
        EXPECT_EQ(history.undoName(), "Раньше");
        EXPECT_FALSE(history.canRedo());
    }
    history.undo();
    EXPECT_EQ(sheet.cell(1, 0), nullptr);
    EXPECT_EQ(sheet.value(2, 0), num(1));
}

// The outer action goes on after the inner rollback: A2 returns to 2, so A3 is 3+2 = 5, and one
// undo then takes back A1 and C1 together.
TEST_F(AbandonedAction, ACaughtInnerFailureTakesBackOnlyItsOwnChanges) {
    {
        UndoAction outer(history, "Заполнение");
        type("A1", "3");
        try {
            UndoAction inner(history, "вложенное");
            type("A2", "4");
            throw EngineError(QStringLiteral("отказ"));
        } catch (const EngineError&) {
        }
        type("C1", "5");
    }
    EXPECT_EQ(sheet.value(0, 0), num(3));
    EXPECT_EQ(sheet.value(1, 0), num(2));
    EXPECT_EQ(sheet.value(2, 0), num(5));
    EXPECT_EQ(sheet.value(0, 2), num(5));
    EXPECT_EQ(history.undoName(), "Заполнение");
    history.undo();
    EXPECT_EQ(sheet.value(0, 0), num(1));
    EXPECT_EQ(sheet.cell(0, 2), nullptr);
    EXPECT_EQ(history.undoName(), "Раньше");
}

// The synchronizer's writes are not recorded: they clear the history, also inside a failing
// action, and are not taken back; what was recorded after them is.
TEST_F(AbandonedAction, AnUnrecordedWriteInsideIsKeptAndWhatFollowsIsTakenBack) {
    // The write of 20 also clears the recorded change of A1, so A1 stays 3 and A3 becomes 3+20 =
    // 23. The fixture's step is gone too, hence canUndo() is false.
    failingAction([&] {
        type("A1", "3");
        history.suspend();
        type("A2", "20");
        history.resume();
        type("C1", "5");
    });
    EXPECT_EQ(sheet.value(0, 0), num(3));
    EXPECT_EQ(sheet.value(1, 0), num(20));
    EXPECT_EQ(sheet.cell(0, 2), nullptr);
    EXPECT_EQ(sheet.value(2, 0), num(23));
    EXPECT_FALSE(history.canUndo());
}

// An action opened while an exception already unwinds (in a destructor) ends as usual.
TEST_F(AbandonedAction, AnActionOpenedDuringUnwindingIsKept) {
    // The destructor runs between the throw and the catch; its action begins and ends within that
    // unwinding without a failure of its own.
    struct Cleanup {
        UndoHistory& history;
        Sheet& sheet;
        ~Cleanup() {
            UndoAction action(history, "Уборка");
            sheet.setValue(0, 3, 1.0);
        }
    };
    const auto failWithCleanup = [&] {
        const Cleanup cleanup{history, sheet};
        throw EngineError(QStringLiteral("отказ"));
    };
    EXPECT_THROW(failWithCleanup(), EngineError);
    EXPECT_EQ(sheet.value(0, 3), num(1));
    EXPECT_EQ(history.undoName(), "Уборка");
}

}  // namespace
