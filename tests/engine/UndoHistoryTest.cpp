#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/EngineError.h"
#include "engine/FormulaParser.h"
#include "engine/SheetStructure.h"

#include <functional>

#include <gtest/gtest.h>

using namespace tabulon::engine;

namespace {

struct UndoFixture : ::testing::Test {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    UndoHistory& history = book.history();
};

}  // namespace

TEST_F(UndoFixture, OneActionIsOneStepAndUndoRestoresExactly) {
    sheet.setValue(0, 0, 1.0);  // outside an action: not recorded
    {
        UndoAction outer(history, "Ввод");
        UndoAction inner(history, "вложенное");
        sheet.setValue(0, 0, 2.0);
        sheet.setValue(5, 3, QString("текст"));
        Style wrapped;
        wrapped.wordWrap = true;
        sheet.setStyle(0, 0, book.styles().intern(wrapped));
        sheet.setColumnWidth(3, 200);
        sheet.setFrozenColumns(2);
        sheet.addMergedArea(Area{10, 0, 11, 1});
    }
    EXPECT_EQ(history.undoName(), "Ввод");
    history.undo();
    EXPECT_EQ(sheet.value(0, 0).number(), 1.0);
    EXPECT_EQ(sheet.cell(0, 0)->style, 0u);
    EXPECT_EQ(sheet.cell(5, 3), nullptr);
    EXPECT_EQ(sheet.columnWidth(3), Sheet::kDefaultColumnWidth);
    EXPECT_EQ(sheet.frozenColumns(), 0);
    EXPECT_TRUE(sheet.mergedAreas().empty());
    EXPECT_EQ(sheet.rowCount(), 1);
    EXPECT_EQ(sheet.columnCount(), 1);
    EXPECT_FALSE(history.canUndo());

    history.redo();
    EXPECT_EQ(sheet.value(0, 0).number(), 2.0);
    EXPECT_EQ(sheet.value(5, 3).text(), "текст");
    EXPECT_EQ(sheet.columnWidth(3), 200);
    EXPECT_EQ(sheet.frozenColumns(), 2);
    EXPECT_EQ(sheet.mergedAreas().size(), 1u);
    EXPECT_EQ(sheet.rowCount(), 12);
    EXPECT_FALSE(history.canRedo());
}

TEST_F(UndoFixture, RepeatedWritesToOneCellUndoToTheFirstState) {
    {
        UndoAction action(history, "Заполнение");
        for (int i = 1; i <= 5; ++i) sheet.setValue(2, 2, double(i));
        sheet.clearArea(Area{0, 0, 100, 100});
    }
    history.undo();
    EXPECT_EQ(sheet.cell(2, 2), nullptr);
    EXPECT_EQ(sheet.rowCount(), 0);
    history.redo();
    EXPECT_EQ(sheet.cell(2, 2), nullptr);
    EXPECT_EQ(sheet.rowCount(), 3);  // clearing left the extent as it was
}

TEST_F(UndoFixture, SuspendedAndEmptyActionsLeaveNoStepAndNewActionDropsRedo) {
    {
        UndoAction action(history, "Синхронизация");
        history.suspend();
        sheet.setValue(1, 1, 1.0);
        history.resume();
    }
    { UndoAction empty(history, "Пусто"); }
    EXPECT_FALSE(history.canUndo());

    {
        UndoAction a(history, "А");
        sheet.setValue(0, 0, 1.0);
    }
    {
        UndoAction b(history, "Б");
        sheet.setValue(0, 0, 2.0);
    }
    history.undo();
    EXPECT_EQ(history.redoName(), "Б");
    {
        UndoAction c(history, "В");
        sheet.setValue(0, 1, 3.0);
    }
    EXPECT_FALSE(history.canRedo());
    history.undo();
    history.undo();
    EXPECT_EQ(sheet.cell(0, 0), nullptr);
    EXPECT_EQ(sheet.value(1, 1).number(), 1.0);  // the suspended write stays
}

// A write that the history does not record (the synchronizer's, a host's) must never be put back
// by an older step: undo would bring back values from before the typing over host data.
TEST_F(UndoFixture, AnUnrecordedWriteClearsTheHistorySoUndoKeepsIt) {
    const auto typed = [&] {
        UndoAction a(history, "Ввод");
        sheet.setValue(0, 0, 5.0);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> writers = {
        {"suspended",
         [&] {
             history.suspend();
             sheet.setValue(0, 0, 20.0);
             history.resume();
         }},
        {"outside an action", [&] { sheet.setValue(0, 0, 20.0); }},
        {"suspended inside an action",
         [&] {
             UndoAction a(history, "Синхронизация");
             history.suspend();
             sheet.setValue(0, 0, 20.0);
             history.resume();
         }},
        {"structure outside an action", [&] { SheetStructure::insertLines(sheet, Axis::Rows, 5, 1); }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        history.clear();
        sheet.clearCell(0, 0);
        typed();
        ASSERT_TRUE(history.canUndo());
        write();
        const Value written = sheet.value(0, 0);
        EXPECT_FALSE(history.canUndo());
        history.undo();
        EXPECT_EQ(sheet.value(0, 0), written);
        history.redo();
        EXPECT_EQ(sheet.value(0, 0), written);
    }
    // Sizes are no cell content: setting one outside an action keeps the history.
    sheet.clearCell(0, 0);
    typed();
    sheet.setColumnWidth(3, 120);
    EXPECT_TRUE(history.canUndo());
}

// Housekeeping passes rewrite what cells already hold; such writes are no change: they keep the
// history and tell no listener.
TEST_F(UndoFixture, AWriteThatLeavesACellAsItWasKeepsTheHistoryAndTellsNobody) {
    Style bold;
    bold.font.bold = true;
    const std::uint32_t boldStyle = book.styles().intern(bold);
    const auto formula = FormulaParser::parse("=1+2", Dialect::User, {0, 0}, BookContext(book)).formula;
    sheet.setFormula(1, 1, formula, 3.0);
    sheet.setStyle(2, 2, boldStyle);
    sheet.setValue(3, 3, QString("текст"));
    struct Counter : BookListener {
        int changes = 0;
        void cellsChanged(Sheet&, const Area&) override { ++changes; }
    } counter;
    const ListenerRegistration registration = book.listen(&counter);
    {
        UndoAction a(history, "Ввод");
        sheet.setValue(0, 0, 5.0);
    }
    const std::vector<std::pair<const char*, std::function<void()>>> rewrites = {
        {"value", [&] { sheet.setValue(0, 0, 5.0); }},
        {"style", [&] { sheet.setStyle(2, 2, boldStyle); }},
        {"blank style inside the extent", [&] { sheet.setStyle(1, 3, 0); }},
        {"formula", [&] { sheet.setFormula(1, 1, formula, 3.0); }},
        {"cell", [&] { sheet.setCell(3, 3, *sheet.cell(3, 3)); }},
        {"text", [&] { sheet.setValue(3, 3, QString("текст")); }},
    };
    counter.changes = 0;
    for (const auto& [name, rewrite] : rewrites) {
        SCOPED_TRACE(name);
        rewrite();
        EXPECT_TRUE(history.canUndo());
        EXPECT_EQ(counter.changes, 0);
    }
    // Alike is not the same: a number over its text, a formula's other value, a blank past the extent.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"number over text", [&] { sheet.setValue(3, 3, 0.0); }},
        {"formula value", [&] { sheet.setFormula(1, 1, formula, Value()); }},
        {"blank style past the extent", [&] { sheet.setStyle(9, 0, 0); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        {
            UndoAction a(history, "Ввод");
            sheet.setValue(0, 0, 6.0);
        }
        counter.changes = 0;
        change();
        EXPECT_FALSE(history.canUndo());
        EXPECT_EQ(counter.changes, 1);
    }
    EXPECT_EQ(sheet.rowCount(), 10);
}

// An unrecorded change drops the steps that reach its page (the newest such and all before it,
// and redo steps from the first that reaches it); steps on other pages stay undoable.
TEST_F(UndoFixture, AnUnrecordedChangeDropsOnlyTheStepsOfItsPage) {
    Sheet& other = book.addSheet("Итоги");
    const auto step = [&](const char* name, Sheet& page, double value) {
        UndoAction a(history, name);
        page.setValue(0, 0, value);
    };
    step("А", sheet, 1.0);
    step("Б", other, 2.0);
    step("В", sheet, 3.0);
    step("Г", other, 4.0);
    history.undo();                   // Г
    history.undo();                   // В
    other.setStyle(5, 5, 0);          // grows the other page's extent: a change there
    EXPECT_FALSE(history.canUndo());  // Б reached it, А is older
    EXPECT_EQ(history.redoName(), "В");
    history.redo();
    EXPECT_EQ(sheet.value(0, 0).number(), 3.0);
    EXPECT_FALSE(history.canRedo());  // Г reached it
    EXPECT_EQ(history.undoName(), "В");

    // Lines removed from the end of the used ones move nothing: steps on other pages stay. Lines
    // that move reach every page (older steps and the formulas they kept speak of places).
    other.setValue(9, 0, 1.0);
    SheetStructure::removeLines(other, Axis::Rows, 8, 2, true);
    EXPECT_EQ(history.undoName(), "В");
    SheetStructure::removeLines(other, Axis::Rows, 0, 1, true);
    EXPECT_FALSE(history.canUndo());
}

TEST_F(UndoFixture, LimitDropsOldestAndRemovedPagesAreSkipped) {
    history.setLimit(2);
    for (int i = 0; i < 4; ++i) {
        UndoAction a(history, QString::number(i));
        sheet.setValue(0, 0, double(i));
    }
    EXPECT_EQ(history.undoName(), "3");
    history.undo();
    history.undo();
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(sheet.value(0, 0).number(), 1.0);

    Sheet& other = book.addSheet("Другой");
    {
        UndoAction a(history, "Другой");
        other.setValue(0, 0, 1.0);
    }
    book.removeSheet(book.indexOf(other));
    EXPECT_NO_THROW(history.undo());
}

namespace {

// A change that refuses to be applied while its switch is set.
struct RefusingChange : Change {
    bool* refuse;
    explicit RefusingChange(bool* r) : refuse(r) {}
    void toggle(Book&) override {
        if (*refuse) throw EngineError(QStringLiteral("refused"));
    }
};

}  // namespace

TEST_F(UndoFixture, AStepThatFailsHalfwayIsTakenBackWholeAndStaysInItsPlace) {
    bool refuse = false;
    {
        UndoAction a(history, "Ввод");
        sheet.setValue(0, 0, 1.0);
        history.record(std::make_unique<RefusingChange>(&refuse));
        sheet.setValue(1, 0, 2.0);
    }
    refuse = true;
    EXPECT_THROW(history.undo(), EngineError);
    EXPECT_EQ(sheet.value(1, 0).number(), 2.0);  // the change applied before the failure is back
    EXPECT_EQ(sheet.value(0, 0).number(), 1.0);
    EXPECT_TRUE(history.canUndo());
    refuse = false;
    history.undo();
    EXPECT_EQ(sheet.cell(0, 0), nullptr);
    refuse = true;
    EXPECT_THROW(history.redo(), EngineError);
    EXPECT_EQ(sheet.cell(0, 0), nullptr);
    EXPECT_TRUE(history.canRedo());
    refuse = false;
    history.redo();
    EXPECT_EQ(sheet.value(1, 0).number(), 2.0);
}
