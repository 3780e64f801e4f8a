/*
 * Runs engine parts one after another on the same book: structure changes, undo, copy and paste,
 * page renames and removals, the stream and recalculation. Most tests type cells, change the
 * layout, then type again, because a formula that kept listening to its old places would show a
 * stale value only after the next edit. Separate tests cover unusual number formats, the text
 * forms of numbers and the rules for page captions. Expected values are small sums that can be
 * followed by hand.
 */
#include "StructureTestBook.h"
#include "XlsxTestSupport.h"

#include "engine/BookStream.h"
#include "engine/ClipRecord.h"
#include "engine/EngineError.h"
#include "engine/NumberFormat.h"
#include "engine/Recalc.h"
#include "engine/SheetStructure.h"

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

class EngineInterplay : public StructureTestBook {
protected:
    // Built after the base class's book and destroyed before it. It keeps values up to date after
    // each typed cell, so most tests never call recalculate().
    Recalc recalc{book};
    Value at(const Sheet& s, const char* cell) const {
        const CellPos p = pos(cell);
        return s.value(p.row, p.col);
    }
    Value at(const char* cell) const { return at(sheet, cell); }
};

TEST_F(EngineInterplay, UndoOfAnInsertKeepsDependenciesLive) {
    type("A1", "1");
    type("B5", "=A1*2");
    type(other, "A1", "=Лист!B5+1");
    {
        UndoAction action(book.history(), "ins");
        // Three rows on top move B5 to B8 and its source A1 to A4, and the formula on the other
        // page has to follow as well.
        SheetStructure::insertLines(sheet, Axis::Rows, 0, 3);
    }
    EXPECT_EQ(textAt("B8"), "=A4*2");
    EXPECT_EQ(textAt(other, "A1"), "=Лист!B8+1");
    book.history().undo();
    EXPECT_EQ(textAt("B5"), "=A1*2");
    EXPECT_EQ(textAt(other, "A1"), "=Лист!B5+1");
    book.history().redo();
    // After undo and redo the dependencies must point to the shifted cells: 7 * 2 = 14 in B8, then
    // 14 + 1 = 15 on the other page.
    type("A4", "7");
    EXPECT_EQ(at("B8"), num(14));
    EXPECT_EQ(at(other, "A1"), num(15));
    book.history().undo();  // typing outside an action cleared the history: nothing to undo
    EXPECT_EQ(textAt("B8"), "=A4*2");
}

TEST_F(EngineInterplay, UndoneInsertListensToTheOldPlaces) {
    type("A1", "1");
    type("B5", "=A1*2");
    type(other, "A1", "=Лист!B5+1");
    {
        UndoAction action(book.history(), "ins");
        SheetStructure::insertLines(sheet, Axis::Rows, 0, 3);
    }
    book.history().undo();
    // The formulas are back at their old places, so the edit of A1 must reach B5 (20) and through
    // it the other page (21).
    type("A1", "10");
    EXPECT_EQ(at("B5"), num(20));
    EXPECT_EQ(at(other, "A1"), num(21));
}

TEST_F(EngineInterplay, MovedFormulaEditedAfterwardsListensToItsNewReferences) {
    type("A1", "1");
    type("A2", "2");
    type("C3", "=A1+A2");
    // A column in front moves C3 to D3 and its sources to B1 and B2.
    SheetStructure::insertLines(sheet, Axis::Columns, 0, 1);
    EXPECT_EQ(textAt("D3"), "=B1+B2");
    type("D3", "=B1*10");
    type("B1", "5");
    EXPECT_EQ(at("D3"), num(50));
    // D3 no longer mentions B2, so it has to stay at 5 * 10 = 50.
    type("B2", "100");
    EXPECT_EQ(at("D3"), num(50));
}

TEST_F(EngineInterplay, PastedFormulaFollowsARenameOfTheOtherPage) {
    type(other, "A1", "4");
    type("B1", "=$A$1+'Лист 2'!A1");
    // From B1 to C2 is one row down and one column right, so the reference to the other page
    // becomes B2. $A$1 stays, and being empty it adds 0 to the results below.
    ClipRecord::copy(sheet, Area{0, 1, 0, 1}).paste(sheet, pos("C2"));
    EXPECT_EQ(textAt("C2"), "=$A$1+'Лист 2'!B2");
    type(other, "B2", "6");
    EXPECT_EQ(at("C2"), num(6));
    // Formulas show the new caption without being typed again. An apostrophe inside a quoted
    // caption is doubled, and a caption that needs no quotes loses them, as the later rename
    // shows.
    book.renameSheet(1, "It's");
    EXPECT_EQ(textAt("C2"), "=$A$1+'It''s'!B2");
    type("D1", "='It''s'!B2*2");
    EXPECT_EQ(at("D1"), num(12));
    book.renameSheet(1, "Данные");
    EXPECT_EQ(textAt("D1"), "=Данные!B2*2");
    type(other, "B2", "7");
    EXPECT_EQ(at("D1"), num(14));
    EXPECT_EQ(at("C2"), num(7));
}

TEST_F(EngineInterplay, SheetNamesThatNeedQuotes) {
    const char* names[] = {"1Лист", "Лист-2", "A1", "R1C1", "TRUE", "Мой лист", "Лист.1", "x!y", "_a"};
    for (const char* name : names) {
        book.renameSheet(1, QString::fromUtf8(name));
        type(other, "A1", "3");
        type("A1", "=Лист 2!A1");  // not parsed
        const QString typed = "='" + QString::fromUtf8(name).replace("'", "''") + "'!A1+1";
        cellinput::setText(sheet, 0, 0, typed);
        // The shown form may quote differently from the typed one, but typing it again must give
        // the same text and the same value, 3 + 1 = 4.
        const QString shown = textAt("A1");
        cellinput::setText(sheet, 0, 0, shown);
        EXPECT_EQ(textAt("A1"), shown) << name;
        EXPECT_EQ(at("A1"), num(4)) << name << " " << shown.toStdString();
    }
}

TEST_F(EngineInterplay, RemovingAReferencedPageAndUndoingIt) {
    type(other, "A1", "5");
    type("A1", "='Лист 2'!A1*2");
    EXPECT_EQ(at("A1"), num(10));
    book.removeSheet(1);
    EXPECT_EQ(at("A1"), error(ErrorCode::Ref));
    // A new page with the removed page's caption is not picked up by the old formula, even after
    // recalculate().
    Sheet& again = book.addSheet("Лист 2");
    type(again, "A1", "6");
    recalc.recalculate();
    EXPECT_EQ(at("A1"), error(ErrorCode::Ref));
}

TEST_F(EngineInterplay, PasteThatClosesACycle) {
    type("A1", "=B1+1");
    type("C1", "=A1");
    ClipRecord::copy(sheet, Area{0, 2, 0, 2}).paste(sheet, pos("B1"));  // B1 = A1 -> cycle A1<->B1
    EXPECT_EQ(at("A1"), error(ErrorCode::Ref));
    EXPECT_EQ(at("B1"), error(ErrorCode::Ref));
    // Replacing one formula of the loop with a number must clear the error in A1 and in C1, which
    // only read from the loop.
    type("B1", "3");
    EXPECT_EQ(at("A1"), num(4));
    EXPECT_EQ(at("C1"), num(4));
}

TEST_F(EngineInterplay, HiddenPageFeedsAVisibleOne) {
    type(other, "A1", "2");
    type(other, "A2", "=A1*3");
    type("A1", "='Лист 2'!A2");
    book.setSheetVisible(1, false);
    // The edit passes through a formula on the hidden page: 5 * 3 = 15.
    type(other, "A1", "5");
    EXPECT_EQ(at("A1"), num(15));
}

TEST_F(EngineInterplay, RecalcAfterSwapContent) {
    type("A1", "1");
    type("A2", "=A1+1");
    Book fresh;
    saveAndLoad(book, fresh);
    book.swapContent(fresh);
    // Fetched again, since the book now holds the loaded pages. The Recalc made before the swap
    // must follow them.
    Sheet& s = book.sheet(0);
    type(s, "A1", "41");
    EXPECT_EQ(at(s, "A2"), num(42));
}

TEST_F(EngineInterplay, RoundTripAfterRowMoves) {
    for (int r = 1; r <= 6; ++r)
        type(QString("A%1").arg(r).toUtf8().constData(), QString::number(r).toUtf8());
    type("B1", "=A1*2");
    type("B2", "=A2*2");
    type("B3", "=SUM($A$1:A3)");
    sheet.setRowHeight(1, 40);
    sheet.setRowHidden(2, true);
    sheet.addMergedArea(Area{4, 2, 5, 3});
    // Rows are moved before saving, so the stream has to write formulas, a height, a hidden row
    // and a merge that are no longer where they were set.
    SheetStructure::moveLines(sheet, Axis::Rows, 4, 0, 2);
    SheetStructure::moveLines(sheet, Axis::Rows, 1, 5, 1);
    const QStringList before = state();
    Book loaded;
    saveAndLoad(book, loaded);
    Book& keep = book;
    keep.swapContent(loaded);
    EXPECT_EQ(state(), before);
}

TEST_F(EngineInterplay, InsertsNearTheLastRow) {
    type("A1", "=A1048576");
    type("A2", "=SUM(A3:A1048576)");
    type("A1048575", "5");
    // Ten new rows would push the 5 in A1048575 past the last row, so the insert is refused rather
    // than losing it.
    EXPECT_THROW(SheetStructure::insertLines(sheet, Axis::Rows, 1048570, 10), EngineError);
    // One row still fits: the 5 moves into the very last row, and the sum, whose range already
    // ends there, keeps its text.
    SheetStructure::insertLines(sheet, Axis::Rows, 1048574, 1);
    EXPECT_EQ(textAt("A1048576"), "5");
    EXPECT_EQ(textAt("A2"), "=SUM(A3:A1048576)");
    EXPECT_EQ(at("A2"), num(5));
    EXPECT_THROW(SheetStructure::insertLines(sheet, Axis::Rows, 1048576, 1), EngineError);
    EXPECT_THROW(SheetStructure::insertLines(sheet, Axis::Rows, 0, 2000000000), EngineError);
    // Only one row exists from index 1048575 on, so removing two is refused, while removing one
    // takes the 5 away and leaves the sum at 0.
    EXPECT_THROW(SheetStructure::removeLines(sheet, Axis::Rows, 1048575, 2), EngineError);
    SheetStructure::removeLines(sheet, Axis::Rows, 1048575, 1);
    EXPECT_EQ(textAt("A1"), "=#REF!");
    EXPECT_EQ(at("A2"), num(0));
    // The last two calls have no expectations of their own; at the edges of the sheet they must
    // simply not throw.
    SheetStructure::moveLines(sheet, Axis::Rows, 1048574, 0, 2);
    SheetStructure::insertLines(sheet, Axis::Columns, 16383, 1);
}

TEST_F(EngineInterplay, WhatIfAfterAStructureChange) {
    type("A1", "2");
    type("B1", "=A1*10");
    SheetStructure::insertLines(sheet, Axis::Rows, 0, 1);
    // After the insert the input is in A2 and its formula in B2. With A2 assumed to be 5, the
    // result is 5 * 10 + 1 = 51.
    const auto f = parse("=B2+1", pos("C1"));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(recalc.whatIf(*f.formula, sheet.id(), pos("C1"), sheet.id(), pos("A2"), num(5)), num(51));
}

// A format code, the number to show and the text expected with FormatLocale::point().
struct OddFormat {
    const char* code;
    double value;
    const char* point;
};

class OddFormats : public ::testing::TestWithParam<OddFormat> {};

TEST_P(OddFormats, Show) {
    const OddFormat& c = GetParam();
    const auto f = NumberFormat::compile(QString::fromUtf8(c.code));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->format(Value(c.value), FormatLocale::point()).toStdString(), c.point);
}

const OddFormat kOdd[] = {
    {"#,##0;(#,##0)", -1234.5, "(1,235)"},
    {"#,##0;(#,##0)", 0, "0"},
    {"0.0,,", -1234567, "-1.2"},
    {"0.0,,\" млн\"", 1234567, "1.2 млн"},
    {"[h]:mm:ss", 100.5, "2412:00:00"},
    {"[h]:mm:ss", 1e10, "########"},
    {"[h]:mm", -0.5, "########"},
    {"0.00E+00", 1e300, "1.00E+300"},
    {"0.00E+00", -1e-300, "-1.00E-300"},
    {"0.00E+00", 5e-324, "4.94E-324"},
    {"# ?/?", 0.999, "1    "},
    {"?/?", 0, "0/1"},
    {"@", 1234.5, "1234.5"},
    {"dd.mm.yyyy hh:mm", 45292.99999999, "02.01.2024 00:00"},
    // fractions of numbers beyond the range of integers, and denominators beyond an int
    {"?/?", 1e20, "100000000000000000000/1"},
    {"?/8", 1e20, "800000000000000000000/8"},
    {"# ?/?", 1e20, "100000000000000000000    "},
    {"# ?\?/100", 1.257, "1 26/100"},
    {"?/10", 1.25, "13/10"},
    {"# ?/20 \"шт\"", 2.5, "2 10/20 шт"},
    {"?/1000000000000", 1234.5, "1234500000000000/1000000000000"},
    {"# ?\?/?\?", 0.123456789, " 10/81"},
};
INSTANTIATE_TEST_SUITE_P(Codes, OddFormats, ::testing::ValuesIn(kOdd));

TEST_F(EngineInterplay, RecordPastesByCaptionAfterTheBookTookOtherContent) {
    type(other, "A1", "7");
    type("A1", "='Лист 2'!A1");
    const ClipRecord record = ClipRecord::copy(sheet, Area::cell(0, 0));
    Book loaded;
    Sheet& first = loaded.addSheet("Первый");
    loaded.addSheet("Второй");
    type(loaded.addSheet("Лист 2"), "A2", "9");
    book.swapContent(loaded);
    // In the swapped content "Лист 2" is the third page instead of the second, so only its caption
    // can match. One column to the right turns A1 into B1.
    record.paste(first, pos("B1"));
    EXPECT_EQ(textAt(first, "B1"), "='Лист 2'!B1");
}

}  // namespace
namespace {
TEST(NumberTexts, WriteOutTheSizesPeopleType) {
    // Plain digits run up to 1e14 and down to 0.000001, with exponents beyond. 0.1 + 0.2 needs all
    // 17 digits, as fewer would read back as another number.
    const std::pair<double, const char*> cases[] = {
        {100000, "100000"},
        {1200000, "1200000"},
        {-5e7, "-50000000"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {0.0001, "0.0001"},
        {0.000001, "0.000001"},
        {1.5e-7, "1.5E-07"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456.789, "123456.789"},
        {0, "0"},
    };
    Book book;
    Sheet& s = book.addSheet("Лист");
    for (const auto& [number, text] : cases) {
        s.setValue(0, 0, number);
        EXPECT_EQ(cellinput::text(s, 0, 0), text);
        // The same text has to work as a literal inside a formula and, below, as typed input.
        cellinput::setText(s, 0, 1, QString("=A1*") + text);
        EXPECT_EQ(cellinput::text(s, 0, 1), QString("=A1*") + text);
        cellinput::setText(s, 0, 2, text);
        EXPECT_EQ(s.value(0, 2), Value(number)) << text;
    }
}
}  // namespace
namespace {
TEST(PageCaptions, RefuseWhatOtherProgramsRefuse) {
    Book book;
    book.addSheet("Лист");
    for (const char* caption : {"Q1/Q2", "a:b", "a\\b", "why?", "*", "[1]", "x]", "'Лист", "Лист'"}) {
        EXPECT_THROW(book.addSheet(QString::fromUtf8(caption)), EngineError) << caption;
        EXPECT_THROW(book.renameSheet(0, QString::fromUtf8(caption)), EngineError) << caption;
    }
    book.renameSheet(0, "It's 100% (x!y) & <z>");
    EXPECT_EQ(book.sheet(0).caption(), "It's 100% (x!y) & <z>");
}
}  // namespace
