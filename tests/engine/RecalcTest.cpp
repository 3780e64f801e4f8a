/*
 * Checks that formula cells are recomputed when the cells they read change. A test writes values
 * and formulas into the fixture's book, and a Recalc attached to that same book brings results up
 * to date, either right after a write or, while automatic recalculation is off, when recalculate()
 * is called. The expectations then read cell values, covering computing order, ranges, cycles,
 * structural changes and trial values through whatIf. References are parsed relative to a cell, so
 * the position given to the parser has to match the place where the formula is used.
 */
#include "FormulaTestBook.h"

#include "engine/Recalc.h"
#include "engine/SheetStructure.h"

#include <QDate>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

class RecalcTest : public FormulaTestBook {
protected:
    // Parses with the target cell as origin, because relative references are resolved against it.
    // A failed ASSERT_TRUE returns from this helper alone: the formula is not stored and the
    // calling test runs on.
    void formula(Sheet& s, const char* cell, const char* text) {
        const CellPos p = pos(cell);
        const ParseResult r = FormulaParser::parse(QString::fromUtf8(text), Dialect::User, p, context);
        ASSERT_TRUE(r.ok()) << text;
        s.setFormula(p.row, p.col, r.formula);
    }
    void formula(const char* cell, const char* text) { formula(sheet, cell, text); }
    const Value& at(const char* cell) const { return at(sheet, cell); }
    static const Value& at(const Sheet& s, const char* cell) {
        const CellPos p = pos(cell);
        return s.value(p.row, p.col);
    }

    // Declared in the derived class, so it is built after the base's book and destroyed before it.
    Recalc recalc{book};
};

// The formulas are entered last to first, so A4 exists before the cells it needs. With A1 = 10 the
// chain gives A2 = 11, A3 = 11 + 10 = 21 and A4 = 42; computing A4 before A3 would leave an old
// result in it.
TEST_F(RecalcTest, ChangesReachDependantsInOrderWhateverTheOrderOfWriting) {
    formula("A4", "=A3*2");
    formula("A3", "=A2+A1");
    formula("A2", "=A1+1");
    put("A1", num(1));
    EXPECT_EQ(at("A2"), num(2));
    EXPECT_EQ(at("A3"), num(3));
    EXPECT_EQ(at("A4"), num(6));
    put("A1", num(10));
    EXPECT_EQ(at("A4"), num(42));
    // A formula replaced by a value stops depending on anything.
    put("A2", num(0));
    // If A2 still counted as a formula, this write would turn it into 2 and A3 into 3. A2 stays 0,
    // so A3 is 1.
    put("A1", num(1));
    EXPECT_EQ(at("A3"), num(1));
    EXPECT_EQ(at("A4"), num(2));
}

// A1 = 2 makes A3 = 200, and A3 lies inside the range B1 sums, so it has to be computed before B1:
// 2 + 200 = 202. SUMIF takes both cells as well, since both exceed 1.
TEST_F(RecalcTest, RangesListenAsRectanglesAndOrderFormulasInsideThem) {
    formula("B1", "=SUM($A$1:$A$65536)");
    formula("B2", "=SUMIF(A1:A65536;\">1\")");
    formula("C1", "=B1+'Лист 2'!A1");
    formula("A3", "=A1*100");  // a formula inside the summed range
    put("A1", num(2));
    EXPECT_EQ(at("B1"), num(202));
    EXPECT_EQ(at("B2"), num(202));
    // This cell was empty when B1 was entered; the write reaches B1 because it falls inside the
    // range.
    put("A60000", num(1000));
    EXPECT_EQ(at("B1"), num(1202));
    put(other, "A1", num(5));
    EXPECT_EQ(at("C1"), num(1207));
    // Clearing counts as a change too: B1 falls back to 202, and C1 adds the 5 from the other
    // page.
    sheet.clearCell(pos("A60000").row, 0);
    EXPECT_EQ(at("C1"), num(207));
}

TEST_F(RecalcTest, AFormulaThatDoesNotParseShowsNameAndPassesItOn) {
    const ParseResult bad = parse("=SUM(A1;", pos("B1"));
    // The 5 handed over with the formula stands for an earlier result; it must give way to #NAME?,
    // and C1 must not compute 6 from it.
    sheet.setFormula(0, 1, bad.formula, Value(5.0));
    formula("C1", "=B1+1");
    EXPECT_EQ(at("B1"), error(ErrorCode::Name));
    EXPECT_EQ(at("C1"), error(ErrorCode::Name));
    EXPECT_EQ(render(*sheet.cell(0, 1)->formula, pos("B1")), "=SUM(A1;");
}

// Many lookups read the same key range, so anything remembered about that range has to be dropped
// when a key, a summed value or the formula inside it changes. At first the keys are k, m, k, n,
// kx with values 1, 2, 3, 4, 100: SUMIF for k gives 1 + 3 = 4, and MATCH in row 3 finds the first
// k, at 1.
TEST_F(RecalcTest, LookupsIntoOneRangeSeeEveryChangeAndFormulasInside) {
    const char* keys[] = {"k", "m", "k", "n"};
    for (int r = 0; r < 4; ++r) {
        sheet.setValue(r, 0, Value(QString(keys[r])));
        sheet.setValue(r, 1, Value(r + 1.0));
    }
    formula("A5", "=A1&\"x\"");  // a key computed inside the looked-up range
    put("B5", num(100));
    for (int r = 0; r < 5; ++r) {
        const QString row = QString::number(r + 1);
        const CellPos c = {r, 2}, d = {r, 3};
        sheet.setFormula(c.row, c.col, parse("=SUMIF($A$1:$A$5;A" + row + ";$B$1:$B$5)", c).formula);
        sheet.setFormula(d.row, d.col, parse("=MATCH(A" + row + ";$A$1:$A$5;0)", d).formula);
    }
    formula("E1", "=VLOOKUP(\"kx\";A1:B5;2;FALSE)");
    // The capital K counts both k cells, so the comparison ignores case; kx does not match, as the
    // whole text has to be equal.
    formula("E2", "=COUNTIF(A1:A5;\"K\")");
    EXPECT_EQ(at("C1"), num(4));
    EXPECT_EQ(at("C2"), num(2));
    EXPECT_EQ(at("D3"), num(1));
    EXPECT_EQ(at("E1"), num(100));
    EXPECT_EQ(at("E2"), num(2));
    // The keys become m, m, k, n, mx. The sum for m is 1 + 2 = 3, k is left with row 3 alone, and
    // kx no longer exists, hence #N/A in E1.
    put("A1", text("m"));  // one change: every lookup sees it, also through A5
    EXPECT_EQ(at("C1"), num(3));
    EXPECT_EQ(at("C3"), num(3));
    EXPECT_EQ(at("D2"), num(1));
    EXPECT_EQ(at("D5"), num(5));
    EXPECT_EQ(at("E1"), error(ErrorCode::NA));
    EXPECT_EQ(at("E2"), num(1));
    put("B3", num(30));
    EXPECT_EQ(at("C3"), num(30));
    // Only a summed value changes here, not a key: the rows with m now hold 10 and 2, giving 12.
    put("B1", num(10));
    EXPECT_EQ(at("C2"), num(12));
    recalc.recalculate();
    EXPECT_EQ(at("C1"), num(12));
}

// Covers a cycle of two cells, a cell that reads itself, and a range that contains its own formula
// cell.
TEST_F(RecalcTest, CyclesEndWithRefInTheCellsOnThem) {
    formula("A1", "=B1+1");
    formula("B1", "=A1+1");
    formula("C1", "=A1*2");
    formula("D1", "=D1+1");
    formula("E1", "=SUM(E1:E3)");
    EXPECT_EQ(at("A1"), error(ErrorCode::Ref));
    EXPECT_EQ(at("B1"), error(ErrorCode::Ref));
    EXPECT_EQ(at("C1"), error(ErrorCode::Ref));  // reads a cell on the cycle
    EXPECT_EQ(at("D1"), error(ErrorCode::Ref));
    EXPECT_EQ(at("E1"), error(ErrorCode::Ref));
    // A value in B1 breaks the cycle, and the error has to leave A1 and C1: 5 + 1 = 6, then 6 * 2
    // = 12. D1 still reads itself and keeps #REF! even after a full recalculation.
    put("B1", num(5));
    EXPECT_EQ(at("A1"), num(6));
    EXPECT_EQ(at("C1"), num(12));
    recalc.recalculate();
    EXPECT_EQ(at("D1"), error(ErrorCode::Ref));
}

TEST_F(RecalcTest, LongChainsNeedNoDeepStack) {
    // Written bottom-up, so that ordering has to walk the whole chain before computing anything.
    const auto link = FormulaParser::parse("=A1+1", Dialect::User, {1, 0}, context).formula;
    book.setAutoRecalc(false);
    for (int r = 200000; r >= 1; --r) sheet.setFormula(r, 0, link);
    put("A1", num(0));
    recalc.recalculate();
    EXPECT_EQ(sheet.value(200000, 0), num(200000));
    book.setAutoRecalc(true);
    // With the switch on, a single write has to travel down the whole chain as well, not just a
    // full recalculation.
    put("A1", num(1));
    EXPECT_EQ(sheet.value(200000, 0), num(200001));
}

TEST_F(RecalcTest, AutomaticRecalculationFollowsTheSwitchAndTheUpdateBracket) {
    formula("B1", "=A1*2");
    book.setAutoRecalc(false);
    put("A1", num(4));
    // Still the result from when A1 was empty; the 4 is not taken up until recalculate() runs.
    EXPECT_EQ(at("B1"), num(0));
    recalc.recalculate();
    EXPECT_EQ(at("B1"), num(8));
    put("A1", num(6));
    book.setAutoRecalc(true);  // switching back on brings what changed meanwhile up to date
    EXPECT_EQ(at("B1"), num(12));
    {
        UpdateBracket bracket(book);
        put("A1", num(5));
        // Inside the bracket B1 keeps 12, from A1 = 6. The inner scope matters: the bracket's end
        // is what lets the recalculation run and give 10.
        EXPECT_EQ(at("B1"), num(12));
    }
    EXPECT_EQ(at("B1"), num(10));
}

TEST_F(RecalcTest, VolatileFormulasRecalculateOnEveryRecalculation) {
    book.setAutoRecalc(false);
    const auto today = FormulaParser::parse("=TODAY()", Dialect::User, {}, context).formula;
    // The 1 is an outdated result that must be replaced, although nothing A1 depends on has
    // changed.
    sheet.setFormula(0, 0, today, Value(1.0));
    formula("B1", "=A1+1");
    book.setAutoRecalc(true);
    put("Z9", num(1));  // unrelated to both
    // Day numbers count from 30 December 1899, so the expected value is the number of days from
    // then to today.
    const double serial = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    EXPECT_EQ(at("A1"), num(serial));
    EXPECT_EQ(at("B1"), num(serial + 1));
}

TEST_F(RecalcTest, WhatIfComputesDependantsWithoutTouchingTheBook) {
    put("A1", num(2));
    formula("B1", "=A1*10");
    formula("C1", "=B1+1");
    formula("D1", "=SUM(B1:C1)");
    // The probe is stored in no cell; {5, 5} is just the origin for its references, and whatIf
    // gets the same position.
    const auto probe = FormulaParser::parse("=D1", Dialect::User, {5, 5}, context).formula;
    // With A1 = 5 the chain gives B1 = 50, C1 = 51 and D1 = 101, while the book keeps 2, 20 and
    // 41.
    EXPECT_EQ(recalc.whatIf(*probe, sheet.id(), {5, 5}, sheet.id(), pos("A1"), num(5)), num(101));
    EXPECT_EQ(at("A1"), num(2));
    EXPECT_EQ(at("B1"), num(20));
    EXPECT_EQ(at("D1"), num(41));
    // A cell that was empty and is not a formula cell is seen by range scans too.
    formula("E1", "=SUM(F1:F9)");
    const auto e1 = FormulaParser::parse("=E1", Dialect::User, {}, context).formula;
    EXPECT_EQ(recalc.whatIf(*e1, sheet.id(), {}, sheet.id(), pos("F5"), num(7)), num(7));
}

// A what-if meets cycles as the recalculation does: the cells on them are #REF!, what reads them
// too, and what does not is computed for the other value.
TEST_F(RecalcTest, WhatIfThroughACycleMatchesTheRecalculation) {
    put("A1", num(2));
    formula("B1", "=A1+C1");
    formula("C1", "=B1");
    formula("D1", "=B1+1");
    formula("E1", "=A1*2");
    EXPECT_EQ(at("D1"), error(ErrorCode::Ref));
    // D1 reads the cycle and C1 lies on it; E1 depends on A1 alone, so it gives 5 * 2 = 10 while
    // the stored E1 stays 4.
    for (const char* probe : {"=D1", "=C1", "=E1"}) {
        const auto f = FormulaParser::parse(probe, Dialect::User, {9, 9}, context).formula;
        const Value answer = recalc.whatIf(*f, sheet.id(), {9, 9}, sheet.id(), pos("A1"), num(5));
        EXPECT_EQ(answer, std::string(probe) == "=E1" ? num(10) : error(ErrorCode::Ref)) << probe;
    }
    EXPECT_EQ(at("E1"), num(4));
}

TEST_F(RecalcTest, RemovedPagesTurnReferencesIntoRef) {
    formula("A1", "='Лист 2'!A1+1");
    put(other, "A1", num(1));
    EXPECT_EQ(at("A1"), num(2));
    // The formula itself is rewritten, not just its result: the lost reference becomes #REF! and
    // the rest of the text stays.
    book.removeSheet(1);
    EXPECT_EQ(at("A1"), error(ErrorCode::Ref));
    EXPECT_EQ(render(*sheet.cell(0, 0)->formula), "=#REF!+1");
}

TEST_F(RecalcTest, NewPagesJoinTheGraph) {
    // The page arrives after Recalc was attached and goes in front, so the existing pages change
    // their index. References must go on reaching the right page after that, and after the rename
    // below.
    Sheet& added = book.insertSheet(0, "Новый");
    formula(added, "A1", "=Лист!A1*2");
    formula(added, "A2", "=A1+1");
    put("A1", num(4));
    EXPECT_EQ(at(added, "A2"), num(9));
    book.renameSheet(0, "Первый");
    put("A1", num(5));
    EXPECT_EQ(at(added, "A2"), num(11));
}

TEST_F(RecalcTest, InsertedAndRemovedRowsKeepTheGraphInStep) {
    put("A1", num(1));
    put("A2", num(2));
    formula("B1", "=SUM(A1:A2)");
    formula("B2", "=A2*10");
    formula("C1", "='Лист 2'!A1*2");                    // a page after its own, which the graph files later
    // Row 2 is now empty, the old A2 sits in A3 and the formula of B2 in B3, reading A3.
    SheetStructure::insertLines(sheet, Axis::Rows, 1);  // between A1 and A2
    EXPECT_EQ(render(*sheet.cell(0, 1)->formula, {0, 1}), "=SUM(A1:A3)");
    put(other, "A1", num(21));
    EXPECT_EQ(at("C1"), num(42));
    // A2 lies in the grown range, so B1 = 1 + 5 + 2 = 8. Listening to the old cells alone would
    // miss it.
    put("A2", num(5));
    EXPECT_EQ(at("B1"), num(8));
    put("A3", num(3));
    EXPECT_EQ(at("B3"), num(30));
    SheetStructure::removeLines(sheet, Axis::Rows, 2);  // the row of A3 and B3
    EXPECT_EQ(at("B1"), num(6));
    put("A1", num(2));
    EXPECT_EQ(at("B1"), num(7));
}

TEST_F(RecalcTest, ALoadedBookIsTakenOverWhole) {
    Book loaded;
    Sheet& s = loaded.addSheet("Данные");
    Sheet& next = loaded.addSheet("Итоги");
    s.setValue(0, 0, Value(3.0));
    const BookContext loadedNames(loaded);
    s.setFormula(0, 1, FormulaParser::parse("=A1*3", Dialect::User, {0, 1}, loadedNames).formula, Value(0.0));
    s.setFormula(0, 2, FormulaParser::parse("=Итоги!A1+1", Dialect::User, {0, 2}, loadedNames).formula,
                 Value(0.0));
    // Recalc was attached to book before the swap, so it has to pick up the new formulas and
    // replace their stored zeros. The references s and next were taken from loaded; the write
    // through next below is expected to show up in book.
    book.swapContent(loaded);
    EXPECT_EQ(book.sheet(0).value(0, 1), num(9));
    book.sheet(0).setValue(0, 0, Value(4.0));
    EXPECT_EQ(book.sheet(0).value(0, 1), num(12));
    // A page that comes later in the book is heard as well.
    next.setValue(0, 0, Value(5.0));
    EXPECT_EQ(book.sheet(0).value(0, 2), num(6));
}

}  // namespace
