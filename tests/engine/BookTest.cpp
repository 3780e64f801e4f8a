/*
 * Exercises the book and its sheets without formulas: captions, ids and page order, sparse cell
 * storage, styles, geometry and merges, and the events sent to listeners. Each test builds a fresh
 * Book and works through the Sheet references that addSheet returns. Writes to a sheet are
 * reported to the book's listeners, with update brackets marking a group of them and a
 * ListenerRegistration deciding how long a listener is told. The last test moves content between
 * two books and checks that the listeners stay with the target.
 */
#include "engine/Book.h"
#include "engine/EngineError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tabulon::engine;

namespace {

// Keeps the changed areas in the order they arrive and only counts the other events, so a missing,
// doubled or unexpected notification shows in a comparison.
struct Recorder : BookListener {
    std::vector<Area> changes;
    int sheetEvents = 0, layoutEvents = 0, updates = 0;
    void cellsChanged(Sheet&, const Area& a) override { changes.push_back(a); }
    void sheetsChanged(Book&) override { ++sheetEvents; }
    void layoutChanged(Sheet&) override { ++layoutEvents; }
    void updateEnded(Book&) override { ++updates; }
};

}  // namespace

TEST(Book, CaptionsAreUniqueIgnoringCaseAndIdsSurviveRenameAndMove) {
    Book book;
    Sheet& a = book.addSheet("Лист");
    Sheet& b = book.addSheet("$Поля");
    EXPECT_THROW(book.addSheet("лист"), EngineError);
    EXPECT_THROW(book.addSheet("  "), EngineError);
    // The id is what stays with the page: after the rename and the move its index goes from 1 to
    // 0, yet the id still finds the same object.
    const int id = b.id();
    book.renameSheet(1, "$БК");
    book.moveSheet(1, 0);
    EXPECT_EQ(book.sheetById(id), &b);
    EXPECT_EQ(book.indexOf(b), 0);
    EXPECT_EQ(book.findSheet("$бк"), &b);
    EXPECT_EQ(&book.sheet(1), &a);
    // Collides with the other page's "Лист", which differs only in case.
    EXPECT_THROW(book.renameSheet(0, "ЛИСТ"), EngineError);
    book.renameSheet(0, "$бк");  // a page may change the case of its own caption
    book.removeSheet(0);
    EXPECT_EQ(book.sheetCount(), 1);
    EXPECT_EQ(book.sheetById(id), nullptr);
    EXPECT_THROW(book.sheet(5), EngineError);
}

TEST(Book, ActivePageFollowsMovesAndRemovals) {
    Book book;
    for (const char* c : {"A", "B", "C"}) book.addSheet(c);
    // C is active; moving it gives the order C, A, B with active index 0. Removing C keeps that
    // index at 0, which now means A.
    book.setActiveSheet(2);
    book.moveSheet(2, 0);
    EXPECT_EQ(book.activeSheet(), 0);
    book.removeSheet(0);
    EXPECT_EQ(book.activeSheet(), 0);
    EXPECT_EQ(book.sheet(book.activeSheet()).caption(), "A");
}

TEST(Sheet, StoresSparseCellsAndScansOnlyUsedOnes) {
    Book book;
    Sheet& s = book.addSheet("Лист");
    s.setValue(0, 0, 1.0);
    s.setValue(65535, 0, QString("низ"));
    s.setValue(300, 2, Value::boolean(true));
    s.setValue(70000, 1, 2.0);
    std::vector<CellPos> seen;
    // The cell in row 70000 lies below the area and is left out. The expected order finishes
    // column 0 before column 2, so row 65535 comes before row 300; the order is part of the check.
    s.forEachCell(Area{0, 0, 65535, 2}, [&](int r, int c, const Cell&) { seen.push_back({r, c}); });
    EXPECT_EQ(seen, (std::vector<CellPos>{{0, 0}, {65535, 0}, {300, 2}}));
    EXPECT_EQ(s.value(65535, 0).text(), "низ");
    EXPECT_EQ(s.cell(1, 0), nullptr);
    EXPECT_EQ(s.usedCellCount(), 4);
    // Counts are one more than the highest index used: row 70000 gives 70001, and column 2 gives
    // 3.
    EXPECT_EQ(s.rowCount(), 70001);
    EXPECT_EQ(s.columnCount(), 3);

    s.setValue(0, 0, Value());  // emptied without a style: the cell is gone
    EXPECT_EQ(s.cell(0, 0), nullptr);
    EXPECT_EQ(s.usedCellCount(), 3);
    EXPECT_EQ(s.rowCount(), 70001);  // clearing does not shrink the extent
    s.clearArea(Area{0, 0, kMaxRows - 1, kMaxColumns - 1});
    EXPECT_EQ(s.usedCellCount(), 0);
    // Indices start at 0, so kMaxRows is the first row outside the sheet.
    EXPECT_THROW(s.setValue(kMaxRows, 0, 1.0), EngineError);
    EXPECT_THROW(s.setValue(0, -1, 1.0), EngineError);
}

TEST(Sheet, ScanHonoursAreaEdgesInsideBlocks) {
    Book book;
    Sheet& s = book.addSheet("Лист");
    for (int r = 0; r < 600; ++r) s.setValue(r, 0, double(r));
    // Covers a single row, pairs of neighbouring rows, a long stretch, an area that starts on the
    // last used row and one wholly below the data.
    const std::pair<int, int> ranges[] = {{0, 0}, {63, 64}, {100, 400}, {255, 256}, {599, 1000}, {700, 800}};
    for (auto [top, bottom] : ranges) {
        int count = 0;
        double sum = 0;
        s.forEachCell(Area{top, 0, bottom, 0}, [&](int r, int, const Cell& c) {
            ++count;
            sum += c.value.number();
            EXPECT_EQ(c.value.number(), r);
        });
        // Clips the area to the last filled row: 599..1000 leaves one cell, while 700..800 would
        // give 599-700+1 = -100, which max() turns into 0.
        const int last = std::min(bottom, 599);
        EXPECT_EQ(count, std::max(0, last - top + 1)) << top << ".." << bottom;
    }
}

TEST(Sheet, StyleKeepsAnEmptyCellAndStylesAreShared) {
    Book book;
    Sheet& s = book.addSheet("Лист");
    Style bold;
    bold.font.bold = true;
    const auto id = book.styles().intern(bold);
    // Equal styles share one id, and the default style has id 0, so comparing ids is enough to
    // tell these styles apart.
    EXPECT_EQ(book.styles().intern(bold), id);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(book.styles().intern(Style{}), 0u);
    s.setStyle(3, 3, id);
    // The style alone holds the cell in storage, though its value is empty.
    ASSERT_NE(s.cell(3, 3), nullptr);
    EXPECT_TRUE(s.cell(3, 3)->value.isEmpty());
    EXPECT_TRUE(book.styles().at(s.cell(3, 3)->style).font.bold);
}

TEST(Sheet, GeometryDefaultsAndMerges) {
    Book book;
    Sheet& s = book.addSheet("Лист");
    EXPECT_EQ(s.rowHeight(10), 17);
    s.setRowHeight(10, 30);
    s.setColumnWidth(2, 120);
    s.setColumnHidden(3, true);
    EXPECT_EQ(s.rowHeight(10), 30);
    EXPECT_EQ(s.columnWidth(2), 120);
    EXPECT_TRUE(s.isColumnHidden(3));
    EXPECT_FALSE(s.isColumnHidden(4));
    s.addMergedArea(Area{0, 0, 1, 2});
    // The first merge covers rows 0-1 and columns 0-2; this one shares only the corner cell (1,
    // 2), and that is enough for a refusal.
    EXPECT_THROW(s.addMergedArea(Area{1, 2, 3, 3}), EngineError);
    ASSERT_NE(s.mergedAreaAt(1, 1), nullptr);
    EXPECT_EQ(s.mergedAreaAt(2, 0), nullptr);
}

TEST(Book, ListenersHearChangesAndTheOutermostBracketEnd) {
    Book book;
    Recorder rec;
    // Declared after the book and the recorder, so it is destroyed first and the registration does
    // not outlast either of them.
    ListenerRegistration listening = book.listen(&rec);
    Sheet& s = book.addSheet("Лист");
    EXPECT_EQ(rec.sheetEvents, 1);
    {
        // The inner bracket closes first and must stay quiet; only the end of the outer one counts
        // as an update, hence one and not two.
        UpdateBracket outer(book);
        UpdateBracket inner(book);
        s.setValue(1, 1, 5.0);
        s.setCellValueOnly(2, 2, 6.0);  // silent
        s.setColumnWidth(0, 10);
    }
    EXPECT_EQ(rec.changes, (std::vector<Area>{Area::cell(1, 1)}));
    EXPECT_EQ(rec.layoutEvents, 1);
    EXPECT_EQ(rec.updates, 1);
    listening.reset();
    s.setValue(1, 1, 6.0);
    EXPECT_EQ(rec.changes.size(), 1u);
}

// Listeners that unregister themselves or others while they are told: nobody after them misses
// the change, nobody removed is told again, and a registration may outlive its book.
TEST(Book, ListenersMayComeAndGoWhileTheyAreTold) {
    struct Counting : BookListener {
        std::function<void()> onChange;
        int heard = 0;
        void cellsChanged(Sheet&, const Area&) override {
            ++heard;
            if (onChange) onChange();
        }
    };
    auto book = std::make_unique<Book>();
    Sheet& s = book->addSheet("Лист");
    Counting first, second, third, late;
    // Listeners are told in the order they registered, which the expectations below rely on:
    // second must act before third has its turn.
    ListenerRegistration one = book->listen(&first), two = book->listen(&second),
                         three = book->listen(&third);
    ListenerRegistration lateOne;
    first.onChange = [&] { one.reset(); };  // leaves while it is told
    second.onChange = [&] {
        three.reset();                  // removes the one after it
        lateOne = book->listen(&late);  // and brings one that hears only later changes
    };
    s.setValue(0, 0, 1.0);
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 1);
    EXPECT_EQ(third.heard, 0);
    EXPECT_EQ(late.heard, 0);
    // Otherwise the next change would run the callback again and register `late` anew in the
    // middle of the round.
    second.onChange = nullptr;
    s.setValue(0, 0, 2.0);
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 2);
    EXPECT_EQ(late.heard, 1);
    // Two registrations, `two` and `lateOne`, are still held here, so both are released after the
    // book they refer to.
    book.reset();
    two.reset();  // the book went first: nothing happens
}

TEST(Book, SwapContentReplacesPagesAndKeepsListeners) {
    Book target, loaded;
    target.addSheet("Старый").setValue(0, 0, 1.0);
    Sheet& fresh = loaded.addSheet("Новый");
    fresh.setValue(0, 0, 2.0);
    Recorder rec;
    const ListenerRegistration listening = target.listen(&rec);
    target.swapContent(loaded);
    ASSERT_EQ(target.sheetCount(), 1);
    EXPECT_EQ(&target.sheet(0).book(), &target);
    EXPECT_EQ(target.sheet(0).value(0, 0).number(), 2.0);
    // The recorder came after the target's own page was added, so this one event is from the swap.
    EXPECT_EQ(rec.sheetEvents, 1);
    // The page was made in the other book, but its changes must now reach the target's listener.
    target.sheet(0).setValue(1, 0, 3.0);
    EXPECT_EQ(rec.changes.size(), 1u);
}
