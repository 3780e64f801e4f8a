/*
 * Checks inserting, removing and moving whole lines of a sheet, together with everything attached
 * to them: contents, formulas, sizes, hidden state, merged areas and styles. Most cases run once
 * for rows and once for columns, through helpers that turn a line and a position across it into a
 * cell. Further tests connect a Recalc to see results follow the changes, and run long mixed
 * sequences through the undo history. Lines count from 0 in the calls, while cell names in formula
 * texts count rows from 1. Undo is checked by comparing state() before and after.
 */
#include "StructureTestBook.h"

#include "engine/ClipRecord.h"
#include "engine/EngineError.h"
#include "engine/Recalc.h"
#include "engine/SheetStructure.h"
#include "engine/Tokenizer.h"

#include <random>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// The same cases on both axes: `at(line, across)` names the cell of a line and a position across it.
class SheetStructureTest : public StructureTestBook, public ::testing::WithParamInterface<Axis> {
protected:
    Axis axis() const { return GetParam(); }
    // Swaps the two coordinates for columns, so a test written once in terms of lines works on
    // either axis.
    CellPos at(int line, int across) const {
        return axis() == Axis::Rows ? CellPos{line, across} : CellPos{across, line};
    }
    void typeAt(int line, int across, const QString& text) {
        const CellPos p = at(line, across);
        cellinput::setText(sheet, p.row, p.col, text);
    }
    QString textOf(int line, int across) const { return textAt(sheet, at(line, across)); }
    // A reference to the cell of `line` at position 0 across, relative.
    QString ref(int line) const {
        return FormulaRenderer::render(*parse("=" + cellName(at(line, 0))).formula, {}, Dialect::User,
                                       context);
    }
    // Positions count from 0 and names from 1, so {4, 0} gives A5.
    static QString cellName(CellPos p) { return columnLetters(p.col) + QString::number(p.row + 1); }
    void setSize(int line, int size) {
        if (axis() == Axis::Rows)
            sheet.setRowHeight(line, size);
        else
            sheet.setColumnWidth(line, size);
    }
    int size(int line) const {
        return axis() == Axis::Rows ? sheet.rowHeight(line) : sheet.columnWidth(line);
    }
    // The number of lines the sheet reports along the tested axis, which may exceed the last line
    // with content.
    int extent() const { return axis() == Axis::Rows ? sheet.rowCount() : sheet.columnCount(); }
};

TEST_P(SheetStructureTest, MovingLineFiveToTwoKeepsEveryFormulaOnItsCells) {
    for (int line = 0; line < 8; ++line) typeAt(line, 1, QString::number(line));
    typeAt(5, 0, "=" + cellName(at(0, 1)));  // in line F: refers to line A
    typeAt(7, 0, "=" + cellName(at(5, 1)));  // in line H: refers to line F
    setSize(5, 99);
    if (axis() == Axis::Rows)
        sheet.setRowHidden(5, true);
    else
        sheet.setColumnHidden(5, true);
    SheetStructure::moveLines(sheet, axis(), 5, 2);
    EXPECT_TRUE(axis() == Axis::Rows ? sheet.isRowHidden(2) : sheet.isColumnHidden(2));
    EXPECT_EQ(textOf(2, 1), "5");
    EXPECT_EQ(textOf(2, 0), "=" + cellName(at(0, 1)));
    EXPECT_EQ(textOf(7, 0), "=" + cellName(at(2, 1)));
    for (int line : {3, 4, 5}) EXPECT_EQ(textOf(line, 1), QString::number(line - 1));
    EXPECT_EQ(size(2), 99);
    EXPECT_EQ(size(5), axis() == Axis::Rows ? Sheet::kDefaultRowHeight : Sheet::kDefaultColumnWidth);
    EXPECT_EQ(extent(), 8);
}

// In a forward move the target is the line's final index, counted after the gap has closed: 1 to 3
// gives 0, 2, 3, 1, 4. Moving 3 to 1 then restores the order.
TEST_P(SheetStructureTest, ALineMovedForwardEndsAtItsTargetWithItsSize) {
    for (int line = 0; line < 5; ++line) typeAt(line, 0, QString::number(line));
    setSize(1, 123);
    SheetStructure::moveLines(sheet, axis(), 1, 3);
    const QString expected[] = {"0", "2", "3", "1", "4"};
    for (int line = 0; line < 5; ++line) EXPECT_EQ(textOf(line, 0), expected[line]) << line;
    EXPECT_EQ(size(3), 123);
    SheetStructure::moveLines(sheet, axis(), 3, 1);
    EXPECT_EQ(size(1), 123);
    EXPECT_EQ(textOf(1, 0), "1");

    // A line from past the used ones brings its size and pushes the used lines after it outward.
    setSize(6, 45);
    SheetStructure::moveLines(sheet, axis(), 6, 2);
    EXPECT_EQ(size(2), 45);
    EXPECT_EQ(textOf(2, 0), "");
    EXPECT_EQ(textOf(5, 0), "4");
    EXPECT_EQ(extent(), 6);
    SheetStructure::moveLines(sheet, axis(), 8, 7);  // wholly past them: nothing used moves
    EXPECT_EQ(extent(), 6);
}

TEST_P(SheetStructureTest, DeletingAndInsertingLines) {
    for (int line = 0; line < 6; ++line) typeAt(line, 0, QString::number(line));
    // One reference to a line that moves up and one to the line being deleted, so a single formula
    // shows both outcomes.
    typeAt(2, 3, "=" + cellName(at(4, 0)) + "+" + cellName(at(3, 0)));
    setSize(5, 77);
    SheetStructure::removeLines(sheet, axis(), 3);
    EXPECT_EQ(textOf(3, 0), "4");
    EXPECT_EQ(textOf(2, 3), "=" + cellName(at(3, 0)) + "+#REF!");
    EXPECT_EQ(size(4), 77);
    EXPECT_EQ(extent(), 6) << "deleting keeps the extent";
    // The last argument asks for the extent to shrink with the deletion, from 6 to 5; the call
    // above left it out and kept 6.
    SheetStructure::removeLines(sheet, axis(), 0, 1, true);
    EXPECT_EQ(extent(), 5);

    SheetStructure::insertLines(sheet, axis(), 2);
    EXPECT_EQ(textOf(2, 0), "");
    EXPECT_EQ(textOf(3, 0), "4");
    EXPECT_EQ(size(4), 77);
    EXPECT_EQ(size(2), axis() == Axis::Rows ? Sheet::kDefaultRowHeight : Sheet::kDefaultColumnWidth);
    EXPECT_EQ(extent(), 6) << "inserting grows the extent";
    // Puts content into the last line, so the next insert has to push a used line outward. The
    // extent still grows by just one.
    typeAt(5, 1, "last");
    SheetStructure::insertLines(sheet, axis(), 0);
    EXPECT_EQ(extent(), 7) << "by one line also when the last line is used";
}

TEST_P(SheetStructureTest, MergesGrowShrinkAndFollow) {
    // Spans the lines lo to hi and the positions 0 and 1 across, so even a merge of one line
    // covers two cells.
    const auto merge = [&](int lo, int hi) {
        const CellPos a = at(lo, 0), b = at(hi, 1);
        return Area{a.row, a.col, b.row, b.col};
    };
    sheet.addMergedArea(merge(2, 4));
    sheet.addMergedArea(merge(8, 8));
    // The insert falls inside the first merge, which grows to 2..5, and before the second, which
    // goes to 9.
    SheetStructure::insertLines(sheet, axis(), 3);
    EXPECT_EQ(sheet.mergedAreas(), (std::vector{merge(2, 5), merge(9, 9)}));
    // The merge moves with its line to 0 and pushes the other to 3..6; their order in the list
    // stays as it was.
    SheetStructure::moveLines(sheet, axis(), 9, 0);
    EXPECT_EQ(sheet.mergedAreas(), (std::vector{merge(3, 6), merge(0, 0)}));
    SheetStructure::removeLines(sheet, axis(), 0, 4);
    EXPECT_EQ(sheet.mergedAreas(), (std::vector{merge(0, 2)}));
}

TEST_P(SheetStructureTest, AnInsertThatWouldPushCellsOffTheSheetIsRefused) {
    const int last = axis() == Axis::Rows ? kMaxRows - 1 : kMaxColumns - 1;
    typeAt(last, 0, "край");
    // This formula would be rewritten by an insert at 0, so the final comparison also shows
    // whether references were touched before the refusal.
    typeAt(0, 0, "=" + cellName(at(1, 0)));
    const QStringList before = state();
    EXPECT_THROW(SheetStructure::insertLines(sheet, axis(), 0), EngineError);
    // The first of the two lines would fit on the last place, but the second would lie past the
    // end.
    EXPECT_THROW(SheetStructure::moveLines(sheet, axis(), 0, last, 2), EngineError);
    EXPECT_THROW(SheetStructure::removeLines(sheet, axis(), -1), EngineError);
    EXPECT_EQ(state(), before);
}

TEST_P(SheetStructureTest, UndoRestoresExactlyAndRedoRepeats) {
    for (int line = 0; line < 6; ++line) typeAt(line, 0, QString::number(line));
    typeAt(1, 2, "=SUM(" + cellName(at(0, 0)) + ":" + cellName(at(5, 0)) + ")");
    typeAt(4, 2, "=" + cellName(at(2, 0)) + "*2");
    const CellPos onOther = at(3, 3);
    other.setFormula(onOther.row, onOther.col, parse("=Лист!" + cellName(at(2, 0)), onOther).formula);
    setSize(2, 40);
    setSize(3, 50);
    sheet.addMergedArea(Area{10, 10, 11, 11});
    Style bold;
    bold.font.bold = true;
    const CellPos styled = at(2, 0);
    sheet.setStyle(styled.row, styled.col, book.styles().intern(bold));
    const QStringList original = state();

    const LineShift operations[] = {LineShift::remove(axis(), 2, 2, true), LineShift::insert(axis(), 1, 3),
                                    LineShift::move(axis(), 2, 4, 2)};
    for (const LineShift& shift : operations) {
        {
            // The inner scope closes the action before the state is taken and undo() is called, so
            // the shift is a finished step by then.
            UndoAction action(book.history(), "Структура");
            SheetStructure::apply(sheet, shift);
        }
        const QStringList changed = state();
        EXPECT_NE(changed, original);
        book.history().undo();
        EXPECT_EQ(state(), original);
        book.history().redo();
        EXPECT_EQ(state(), changed);
        // Returns to the original, so that each operation starts from the same content.
        book.history().undo();
    }
}

// The inner and outer shifts with copy and paste move a line the long way round (insert a line at
// the target, copy the source there, delete the source); the result is the one the direct move
// gives, in both directions.
TEST_P(SheetStructureTest, InnerAndOuterShiftsComposeToAMove) {
    const auto lineArea = [&](int line) { return linesArea(axis(), line, line); };
    // Gives a distance along the tested axis as a pair of rows and columns, the order the shift
    // calls take.
    const auto offset = [&](int lines) {
        return axis() == Axis::Rows ? std::pair(lines, 0) : std::pair(0, lines);
    };
    for (const auto& [from, to] : {std::pair(5, 2), std::pair(1, 4)}) {
        Book fresh;
        Sheet& longWay = fresh.addSheet("Лист");
        Sheet& direct = fresh.addSheet("Прямо");
        const CellPos fixed = at(6, 0);
        for (Sheet* s : {&longWay, &direct})
            for (int line = 0; line < 7; ++line) {
                const CellPos p = at(line, 0), q = at(line, 1);
                s->setValue(p.row, p.col, double(line));
                const QString formula = "=" + cellName(at(line == from ? 0 : from, 0)) + "+$" +
                                        columnLetters(fixed.col) + "$" + QString::number(fixed.row + 1);
                s->setFormula(q.row, q.col, parse(formula, q).formula);
            }
        SheetStructure::moveLines(direct, axis(), from, to);

        const int target = from < to ? to + 1 : to;
        SheetStructure::insertLines(longWay, axis(), target);
        // An insert in front of the source pushes it out by one. For 5 to 2 that makes source 6
        // and d = 4, the opposite of the distance the copy travels; for 1 to 4 the source stays 1
        // and d = -4.
        const int source = from > target ? from + 1 : from, d = source - target;
        if (from > to)
            SheetStructure::shiftInnerReferences(longWay, lineArea(source), offset(d).first,
                                                 offset(d).second);
        ClipRecord::copy(longWay, lineArea(source).intersected(Area{0, 0, 100, 100}))
            .paste(longWay, at(target, 0));
        if (from < to)
            SheetStructure::shiftInnerReferences(longWay, lineArea(target), offset(d).first,
                                                 offset(d).second);
        // Turns references from other lines towards the copy. It has to come before the deletion,
        // which would make them #REF!.
        SheetStructure::shiftOuterReferences(longWay, lineArea(source), offset(-d).first, offset(-d).second);
        SheetStructure::removeLines(longWay, axis(), source);

        for (int line = 0; line < 7; ++line)
            for (int across = 0; across < 2; ++across)
                EXPECT_EQ(textAt(longWay, at(line, across)), textAt(direct, at(line, across)))
                    << from << "->" << to << " at " << line << "," << across;
    }
}

// Names the two runs by axis, so that test reports show which one failed.
INSTANTIATE_TEST_SUITE_P(BothAxes, SheetStructureTest, ::testing::Values(Axis::Rows, Axis::Columns),
                         [](const auto& info) { return info.param == Axis::Rows ? "Rows" : "Columns"; });

}  // namespace

namespace {

class StructureRecalcTest : public StructureTestBook {
protected:
    // Built after the base's book and destroyed before it, so the book is there for its whole
    // life.
    Recalc recalc{book};
    double number(const Sheet& s, const char* cell) const {
        const CellPos p = pos(cell);
        return s.value(p.row, p.col).number();
    }
};

// Goes from 10 + 1 + 1 + 1 + 1 = 14 in C7 through a deletion, its undo, a row insert and a column
// move. The cell on the other page doubles C7 and shows whether results cross pages at each point.
TEST_F(StructureRecalcTest, ResultsFollowTheChangeAndItsUndo) {
    type("A1", "10");
    for (const char* cell : {"A2", "A3", "A4", "A5"}) type(cell, "1");
    type("C7", "=SUM(A1:A5)");
    type("C8", "=A2*3+1");
    type(other, "A1", "=Лист!C7*2");
    {
        UndoAction action(book.history(), "Удаление строк");
        // Takes out rows 2 and 3, so the sum is 10 + 1 + 1 = 12 and moves from C7 to C5. The other
        // formula loses A2 and ends in #REF!.
        SheetStructure::removeLines(sheet, Axis::Rows, 1, 2);
    }
    EXPECT_EQ(number(sheet, "C5"), 12);
    EXPECT_EQ(textAt("C6").toStdString(), "=#REF!*3+1");
    EXPECT_EQ(sheet.value(5, 2), error(ErrorCode::Ref));
    EXPECT_EQ(number(other, "A1"), 24);
    // Undo must bring back values as well as texts: the cell that showed #REF! is 1 * 3 + 1 = 4
    // again.
    book.history().undo();
    EXPECT_EQ(number(sheet, "C7"), 14);
    EXPECT_EQ(number(sheet, "C8"), 4);
    EXPECT_EQ(number(other, "A1"), 28);

    SheetStructure::insertLines(sheet, Axis::Rows, 0);
    EXPECT_EQ(number(sheet, "C9"), 4);
    EXPECT_EQ(number(other, "A1"), 28);
    // Column A goes to D and C steps back to B. Together with the row inserted above, the sum is
    // now in B8 and reads D2:D6.
    SheetStructure::moveLines(sheet, Axis::Columns, 0, 3);
    EXPECT_EQ(textAt("B8").toStdString(), "=SUM(D2:D6)");
    // D3 is the former A2, so the sum is 10 + 100 + 3 = 113, the other formula gives 100 * 3 + 1 =
    // 301, and the other page 226.
    type("D3", "100");
    EXPECT_EQ(number(sheet, "B8"), 113);
    EXPECT_EQ(number(sheet, "B9"), 301);
    EXPECT_EQ(number(other, "A1"), 226);
}

}  // namespace

namespace {

class StructureUndoSequenceTest : public StructureTestBook {};

// Many changes on both axes, each its own step: undoing them all gives back the very first state,
// redoing them all the last one.
TEST_F(StructureUndoSequenceTest, AnySequenceUndoesToTheStart) {
    // A fixed seed, so the same sequence runs again when a step has to be traced.
    std::mt19937 random(7);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 40; ++i) {
        const CellPos p{pick(0, 11), pick(0, 11)};
        const QString ref = columnLetters(pick(0, 11)) + QString::number(pick(1, 12));
        // Takes turns between a number, a single reference and a range. The ends of a range are
        // drawn separately, so it may be written backwards or cover its own cell.
        const QString text = i % 3 == 0   ? QString::number(i)
                             : i % 3 == 1 ? "=" + ref + "*2"
                                          : "=SUM(" + ref + ":" + columnLetters(pick(0, 11)) +
                                                QString::number(pick(1, 12)) + ")";
        cellinput::setText(sheet, p.row, p.col, text);
    }
    type(other, "A1", "=SUM(Лист!B2:D5)+Лист!$C$3");
    sheet.setColumnWidth(3, 90);
    sheet.setRowHeight(4, 30);
    sheet.addMergedArea(Area{6, 6, 7, 8});
    // Taken after all the typing and sizing. Undoing until nothing is left ends here only if that
    // setup added no steps to the history.
    const QStringList original = state();

    for (int step = 0; step < 30; ++step) {
        const Axis axis = step % 2 ? Axis::Rows : Axis::Columns;
        const int kind = pick(0, 2), first = pick(0, 9), count = pick(1, 3);
        // Every third step asks a removal to shrink the extent as well. Moves may overlap their
        // target or lead back to the same place, and both must undo correctly.
        const LineShift shift = kind == 0   ? LineShift::insert(axis, first, count)
                                : kind == 1 ? LineShift::remove(axis, first, count, step % 3 == 0)
                                            : LineShift::move(axis, first, pick(0, 9), count);
        // Ends with each pass of the loop, which makes every shift a step of its own.
        UndoAction action(book.history(), "Шаг");
        SheetStructure::apply(sheet, shift);
    }
    const QStringList last = state();
    EXPECT_NE(last, original);
    while (book.history().canUndo()) book.history().undo();
    EXPECT_EQ(state(), original);
    while (book.history().canRedo()) book.history().redo();
    EXPECT_EQ(state(), last);
}

}  // namespace
