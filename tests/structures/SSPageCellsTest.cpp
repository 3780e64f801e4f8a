/*
 * Checks the helpers that read and write service page cells as texts, and the conversions from
 * text to integer. The engine's own setters take the row before the column, the helpers the column
 * before the row, so the same cell appears with its numbers swapped.
 */
#include "engine/BookContext.h"
#include "engine/FormulaParser.h"
#include "foundation/SSErrors.h"

#include "structures/ServicePageFixture.h"

#include <gtest/gtest.h>

using namespace tabulon;

using PageCells = tabulon::testing::ServicePageFixture;

TEST_F(PageCells, TextsAreWhatTheFormulaBarShows) {
    const engine::CellPos at{3, 2};
    page.setFormula(
        at.row, at.col,
        engine::FormulaParser::parse("=sum(A1:B2;1.5)", engine::Dialect::User, at, engine::BookContext(book))
            .formula);
    page.setValue(0, 0, 1.25);
    page.setValue(0, 1, engine::Value::boolean(true));
    page.setValue(0, 2, engine::Value::error(engine::ErrorCode::Div0));
    put(3, 0, "1,5");
    // The formula comes back as its text in upper case, not as a value; row 3, column 2 is read as
    // (2,3).
    EXPECT_EQ(text(2, 3), "=SUM(A1:B2;1.5)");
    EXPECT_EQ(text(0, 0), "1.25");
    EXPECT_EQ(text(1, 0), "TRUE");
    EXPECT_EQ(text(2, 0), "#DIV/0!");
    EXPECT_EQ(page.value(0, 3), engine::Value(QString("1,5")));  // stored as a text, never a number
    EXPECT_EQ(text(7, 7), "");
}

TEST_F(PageCells, EmptyTextsCreateNoCellsAndClearingResetsTheExtent) {
    put(5, 5, "");
    EXPECT_EQ(page.usedCellCount(), 0);
    EXPECT_EQ(page.rowCount(), 0);
    SetCellTextAsText(page, 1, 1, "x");
    // The emptied cell still exists because of its format, so ClearPage has to drop such cells
    // too.
    put(1, 1, "");
    EXPECT_EQ(page.value(1, 1), engine::Value());
    EXPECT_EQ(book.styles().at(page.cell(1, 1)->style).numberFormat, "@");  // the format stays
    put(4, 9, "y");
    ClearPage(page);
    EXPECT_EQ(page.usedCellCount(), 0);
    EXPECT_EQ(page.rowCount(), 0);
    EXPECT_EQ(page.columnCount(), 0);
}

TEST(PageNumbers, IntegersWithAndWithoutFallback) {
    EXPECT_EQ(StrToIntDef(" 12 ", -1), 12);
    EXPECT_EQ(StrToIntDef("-3", 0), -3);
    // A fraction gives the fallback and is not rounded or cut.
    EXPECT_EQ(StrToIntDef("1.5", -1), -1);
    EXPECT_EQ(StrToIntDef("", 7), 7);
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_THROW(StrToInt("1,2"), EConversionError);
}
