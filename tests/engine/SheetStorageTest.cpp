/*
 * Compares the cell storage of a sheet with a plain ordered map that is easy to trust by reading.
 * Lists of writes, clears and line shifts are applied to both, and after each shift and at the end
 * of a list the two are compared by full scan, single lookups and small windows. Shifts are also
 * undone from their snapshot and redone. Separate tests cover refused operations and the memory
 * taken by cells that lie far apart.
 */
#include "engine/Book.h"
#include "engine/EngineError.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <map>
#include <random>
#include <variant>

using namespace tabulon::engine;

namespace {

// What the sheet should hold: a value per position, in the order the sheet visits them (column by
// column, top to bottom).
using Model = std::map<std::pair<int, int>, double>;  // (col, row) -> value

// Carries no value: run() hands out the numbers, so the lists describe just the shape.
struct Write {
    int row, col;
};
struct Clear {
    int row, col;
};
using Op = std::variant<Write, Clear, LineShift>;

// The name goes into the failure messages, together with the index of the step.
struct Shape {
    const char* name;
    std::vector<Op> ops;
};

// The reference result for a shift, worked out cell by cell into a new map, so that no entry can
// overwrite one not yet moved.
Model shifted(const Model& model, const LineShift& shift) {
    Model out;
    for (const auto& [pos, value] : model) {
        // The map's key is (col, row) but CellPos takes the row first, hence the swap here and
        // back again below.
        CellPos p{pos.second, pos.first};
        const std::optional<int> to = shift.map(along(shift.axis, p));
        // No target means the line was removed; a target at or past the limit lies off the sheet.
        // Either way the cell is left out.
        if (!to || *to >= lineLimit(shift.axis)) continue;
        along(shift.axis, p) = *to;
        out[{p.col, p.row}] = value;
    }
    return out;
}

// Records cells in the order in which the sheet visits them, so comparing with expected() checks
// the order as well as the content.
std::vector<std::tuple<int, int, double>> scanned(const Sheet& sheet, const Area& area) {
    std::vector<std::tuple<int, int, double>> seen;
    sheet.forEachCell(
        area, [&](int row, int col, const Cell& c) { seen.emplace_back(col, row, c.value.number()); });
    return seen;
}

std::vector<std::tuple<int, int, double>> expected(const Model& model, const Area& area) {
    std::vector<std::tuple<int, int, double>> cells;
    // Starts at the first key not before the area's top left corner and stops after its right
    // column. Between those, whole columns pass by, so rows outside the area still have to be
    // filtered out.
    for (auto it = model.lower_bound({area.left, area.top});
         it != model.end() && it->first.first <= area.right; ++it)
        if (area.contains(it->first.second, it->first.first))
            cells.emplace_back(it->first.first, it->first.second, it->second);
    return cells;
}

// A failed ASSERT ends this function but not its caller, so run() goes on with the next step.
void expectHolds(const Sheet& sheet, const Model& model, const std::string& where) {
    const Area whole{0, 0, kMaxRows - 1, kMaxColumns - 1};
    ASSERT_EQ(scanned(sheet, whole), expected(model, whole)) << where;
    EXPECT_EQ(sheet.usedCellCount(), static_cast<int>(model.size())) << where;
    for (const auto& [pos, value] : model) {
        const auto [col, row] = pos;
        ASSERT_EQ(sheet.value(row, col), Value(value)) << where << " at " << row << "," << col;
        // The empty neighbours of a cell must read as absent. Below the last row the neighbour is
        // kMaxRows itself, just off the sheet, and cell() is expected to give null there too.
        for (const int near : {row - 1, row + 1}) {
            if (near < 0 || model.contains({col, near})) continue;
            ASSERT_EQ(sheet.cell(near, col), nullptr) << where << " at " << near << "," << col;
        }
        // A window that starts and ends inside blocks.
        const Area around{std::max(row - 300, 0), col, std::min(row + 1, kMaxRows - 1), col};
        ASSERT_EQ(scanned(sheet, around), expected(model, around))
            << where << " around " << row << "," << col;
    }
}

// Runs the operations on a sheet and on the model side by side; every shift is also undone and
// redone, which must give the model before and after it.
void run(const Shape& shape) {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    Model model;
    // Each write gets a new number, so a cell that ends up in the wrong place can't pass for
    // another.
    double next = 1;
    for (std::size_t i = 0; i < shape.ops.size(); ++i) {
        const std::string where = std::string(shape.name) + ", step " + std::to_string(i);
        if (const auto* w = std::get_if<Write>(&shape.ops[i])) {
            sheet.setValue(w->row, w->col, next);
            model[{w->col, w->row}] = next++;
        } else if (const auto* c = std::get_if<Clear>(&shape.ops[i])) {
            sheet.clearCell(c->row, c->col);
            model.erase({c->col, c->row});
        } else {
            const LineShift& shift = std::get<LineShift>(shape.ops[i]);
            // The snapshot holds what undoing this shift needs and is handed back by move. The
            // model is left alone until the redo, so it can serve as the expected state after the
            // undo.
            Sheet::LinesSnapshot snapshot = sheet.shiftLines(shift);
            expectHolds(sheet, shifted(model, shift), where + " (shifted)");
            sheet.unshiftLines(shift, std::move(snapshot));
            expectHolds(sheet, model, where + " (undone)");
            sheet.shiftLines(shift);
            model = shifted(model, shift);
        }
        // A full comparison visits every cell in the model, so after plain writes and clears it
        // waits for the end of the list.
        if (std::holds_alternative<LineShift>(shape.ops[i]) || i + 1 == shape.ops.size())
            expectHolds(sheet, model, where);
    }
}

constexpr int kFar = 999999;

std::vector<Op> cellPerColumn() {
    std::vector<Op> ops;
    // Spreads the cells over the rows: column 1 gets row 7919, and column 133 wraps around,
    // 1053227 - 1048576 = 4651.
    for (int col = 0; col < kMaxColumns; ++col) ops.push_back(Write{(col * 7919) % kMaxRows, col});
    return ops;
}

// A block filled past the point where it keeps a cell per row, thinned out and filled again.
std::vector<Op> fillThinAndRefill() {
    std::vector<Op> ops;
    for (int row = 0; row < 300; ++row) ops.push_back(Write{row, 0});
    // Leaves row 0 and rows 251 to 299; the loop after it puts back every third row from 255 down
    // to 0, some of which are still occupied.
    for (int row = 250; row >= 1; --row) ops.push_back(Clear{row, 0});
    for (int row = 255; row >= 0; row -= 3) ops.push_back(Write{row, 0});
    ops.push_back(LineShift::insert(Axis::Rows, 100, 1));
    ops.push_back(LineShift::remove(Axis::Rows, 0, 200));
    return ops;
}

std::vector<Op> randomOps() {
    // The fixed seed makes a failing step come back on the next run.
    std::mt19937 random(18);
    std::vector<Op> ops;
    for (int i = 0; i < 4000; ++i) {
        const int row = std::uniform_int_distribution(0, 1100)(random);
        const int col = std::uniform_int_distribution(0, 2)(random);
        const int pick = std::uniform_int_distribution(0, 99)(random);
        // Out of 100, 60 are writes, 37 clears and one each an insert, a removal and a move. Rows
        // stay within 0 to 1100 and three columns, so operations often hit the same cells.
        if (pick < 60)
            ops.push_back(Write{row, col});
        else if (pick < 97)
            ops.push_back(Clear{row, col});
        else if (pick < 98)
            ops.push_back(LineShift::insert(Axis::Rows, row, 1 + row % 300));
        else if (pick < 99)
            ops.push_back(LineShift::remove(Axis::Rows, row, 1 + row % 300));
        else
            ops.push_back(LineShift::move(Axis::Rows, row, row / 2, 1 + row % 200));
    }
    return ops;
}

}  // namespace

TEST(SheetStorage, HoldsWhatAPlainModelHoldsWhateverTheShape) {
    const Shape shapes[] = {
        {"one far cell", {Write{kFar, 0}}},
        {"the last cell of the sheet", {Write{kMaxRows - 1, kMaxColumns - 1}, Write{0, 0}}},
        {"a cell per column", cellPerColumn()},
        {"a far cell, rows inserted above it",
         {Write{0, 0}, Write{kFar, 0}, Write{kFar, 5}, LineShift::insert(Axis::Rows, 10, 1000)}},
        {"a far cell, the rows between deleted",
         {Write{0, 0}, Write{1, 0}, Write{kFar, 0}, Write{kFar + 1, 3},
          LineShift::remove(Axis::Rows, 1, kFar - 1)}},
        {"a far cell moved up across near ones",
         {Write{0, 0}, Write{5, 0}, Write{kFar, 0}, LineShift::move(Axis::Rows, kFar, 2, 1)}},
        {"a near cell moved past a far one",
         {Write{3, 1}, Write{kFar, 1}, LineShift::move(Axis::Rows, 3, kFar + 5, 1)}},
        {"far columns inserted and removed",
         {Write{5, 16000}, Write{kFar, 1}, LineShift::insert(Axis::Columns, 0, 100),
          LineShift::remove(Axis::Columns, 2, 15000)}},
        {"a block filled, thinned and filled again", fillThinAndRefill()},
        {"random writes, clears and shifts", randomOps()},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        run(shape);
    }
}

TEST(SheetStorage, AnInsertThatWouldPushAFarCellOffTheSheetChangesNothing) {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    sheet.setValue(kMaxRows - 2, 0, 1.0);
    // The cell is in the last row but one, so moving it down by 2 would land on kMaxRows, one past
    // the end. The insert must be refused before anything has moved.
    EXPECT_THROW(sheet.shiftLines(LineShift::insert(Axis::Rows, 0, 2)), EngineError);
    expectHolds(sheet, {{{0, kMaxRows - 2}, 1.0}}, "after the refusal");
    EXPECT_EQ(sheet.rowCount(), kMaxRows - 1);
}

TEST(SheetStorage, AWriteOffTheSheetIsRefusedNamingTheAddressEvenAtTheLargestInteger) {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    // Messages count from 1, so row -1 is named as 0. For INT_MAX the named number is 2147483648,
    // which does not fit a 32-bit int, so adding the 1 needs a wider type.
    const struct {
        int row, col;
        const char* named;
    } cases[] = {{kMaxRows, 0, "строка 1048577"},
                 {INT_MAX, 0, "строка 2147483648"},
                 {0, INT_MAX, "столбец 2147483648"},
                 {-1, 0, "строка 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        try {
            sheet.setValue(c.row, c.col, 1.0);
            // Reached when setValue did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(sheet.usedCellCount(), 0);
}

// Heap in use, as the allocator counts it; 0 where the allocator keeps no count (sanitizers).
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks may be mapped separately and are then counted in hblkhd, not in uordblks, so
    // both are needed.
    return info.uordblks + info.hblkhd;
}

TEST(SheetStorage, MemoryFollowsTheCellsNotTheSpan) {
    {
        const std::size_t before = heapInUse();
        std::vector<char> probe(1 << 20, 1);
        // A megabyte that does not show up in the count means the figures can't be used.
        // GTEST_SKIP returns from the whole test, not just from this block.
        if (heapInUse() < before + probe.size()) GTEST_SKIP() << "the allocator keeps no count of its heap";
    }
    // A cell in every column, at the row that `rowOf` gives it.
    const auto costOf = [](auto rowOf) {
        Book book;
        Sheet& sheet = book.addSheet("Лист");
        // Taken after the book and the page exist, so that just the cells are measured; the second
        // reading happens while the book is still alive.
        const std::size_t before = heapInUse();
        for (int col = 0; col < kMaxColumns; ++col) sheet.setValue(rowOf(col), col, 1.0);
        return heapInUse() - before;
    };
    // All cells in row 0 give the base cost. Putting them at a far row, or scattering them, may
    // cost at most a quarter more, which rules out storage that grows with the empty rows above a
    // cell.
    const std::size_t near = costOf([](int) { return 0; });
    EXPECT_LT(near, kMaxColumns * 512u);
    EXPECT_LT(costOf([](int) { return kFar; }), near + near / 4);
    EXPECT_LT(costOf([](int col) { return (col * 7919) % kMaxRows; }), near + near / 4);
}
