/*
 * Types texts into a cell with cellinput::setText, reads them back with cellinput::text and checks
 * that typing the shown text again gives an equal value. A Recalc on the book supplies formula
 * results without an explicit call. Broken formulas and cells in the "@" format are covered as
 * well.
 */
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Formula.h"
#include "engine/Recalc.h"

#include <gtest/gtest.h>

using namespace tabulon::engine;

TEST(CellInput, TypedTextsBecomeValuesAndShowBackUnchanged) {
    Book book;
    Sheet& s = book.addSheet("Лист");
    Recalc recalc(book);
    struct Case {
        QString typed;
        Value::Type type;
        QString shown;
    };
    // "=" alone becomes text and is shown as "'=", since the apostrophe keeps it text when typed
    // again. "12,5" comes back with a point.
    const Case cases[] = {
        {"12", Value::Type::Number, "12"},
        {"12,5", Value::Type::Number, "12.5"},
        {"-0.25", Value::Type::Number, "-0.25"},
        {"true", Value::Type::Boolean, "TRUE"},
        {"ложь", Value::Type::Boolean, "FALSE"},
        {"#N/A", Value::Type::Error, "#N/A"},
        {"Итого", Value::Type::Text, "Итого"},
        {"'12", Value::Type::Text, "'12"},
        {"'=A1", Value::Type::Text, "'=A1"},
        {"=", Value::Type::Text, "'="},
        {"=1+2", Value::Type::Number, "=1+2"},
        {"План 2025", Value::Type::Text, "План 2025"},
        {"=SUM(A1;", Value::Type::Error, "=SUM(A1;"},
    };
    for (const Case& c : cases) {
        cellinput::setText(s, 0, 1, c.typed);
        EXPECT_EQ(s.value(0, 1).type(), c.type) << c.typed.toStdString();
        EXPECT_EQ(cellinput::text(s, 0, 1), c.shown) << c.typed.toStdString();
        // Copied by value, because the next setText writes to this same cell.
        const Cell before = *s.cell(0, 1);
        cellinput::setText(s, 0, 1, cellinput::text(s, 0, 1));
        EXPECT_TRUE(s.cell(0, 1)->value == before.value) << c.typed.toStdString();
    }
    cellinput::setText(s, 0, 1, "=2*3");
    EXPECT_EQ(s.value(0, 1), Value(6.0));
    // A formula that fails to parse is still stored in the cell, marked invalid.
    cellinput::setText(s, 0, 1, "=SUM(A1;");
    EXPECT_EQ(s.value(0, 1).error(), ErrorCode::Name);
    ASSERT_TRUE(s.cell(0, 1)->formula);
    EXPECT_FALSE(s.cell(0, 1)->formula->isValid());
}

TEST(CellInput, TextFormatKeepsWhatIsTypedAndEmptyKeepsTheStyle) {
    Book book;
    Sheet& s = book.addSheet("Лист");
    Style textStyle;
    textStyle.numberFormat = "@";
    s.setStyle(2, 2, book.styles().intern(textStyle));
    cellinput::setText(s, 2, 2, "=1+1");
    EXPECT_TRUE(s.value(2, 2).isText());
    EXPECT_EQ(cellinput::text(s, 2, 2), "=1+1");
    // Empty input removes the value but leaves the cell, which still carries its style.
    cellinput::setText(s, 2, 2, "");
    ASSERT_NE(s.cell(2, 2), nullptr);
    EXPECT_TRUE(s.value(2, 2).isEmpty());
    EXPECT_NE(s.cell(2, 2)->style, 0u);
}
