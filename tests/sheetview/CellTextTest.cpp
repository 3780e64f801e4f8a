#include "engine/Book.h"
#include "engine/NumberFormat.h"
#include "sheetview/CellText.h"

#include <gtest/gtest.h>

using namespace tabulon::engine;
using namespace tabulon::sheetview;

TEST(CellText, TypedTextBecomesTheValueItReadsAsAndEditsBackAsTyped) {
    struct Case {
        QString typed;
        Value value;
        QString edited;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"12,5", Value(12.5), "12.5", "12,5"},
        {" -3.25 ", Value(-3.25), "-3.25", "-3,25"},
        {"true", Value::boolean(true), "TRUE", "ИСТИНА"},
        {"ложь", Value::boolean(false), "FALSE", "ЛОЖЬ"},
        {"#N/A", Value::error(ErrorCode::NA), "#N/A", "#N/A"},
        {"План 2025", Value(QString("План 2025")), "План 2025", "План 2025"},
        {"=", Value(QString("=")), "=", "="},
        {"=2*3", Value(6.0), "=2*3", "6"},
        {"=СУММ(", Value::error(ErrorCode::Name), "=СУММ(", "#NAME?"},
    };
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        enterText(sheet, 0, 0, c.typed);
        EXPECT_EQ(sheet.value(0, 0), c.value);
        EXPECT_EQ(editText(sheet, 0, 0), c.edited);
        EXPECT_EQ(displayText(sheet.value(0, 0), NumberFormat::general()).text, c.shown);
    }
}

TEST(CellText, TextFormatKeepsWhatIsTypedAndClearingKeepsTheStyle) {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    Style text;
    text.numberFormat = "@";
    sheet.setStyle(2, 1, book.styles().intern(text));
    enterText(sheet, 2, 1, "007");
    EXPECT_EQ(sheet.value(2, 1), Value(QString("007")));
    enterText(sheet, 2, 1, "");
    ASSERT_NE(sheet.cell(2, 1), nullptr);
    EXPECT_TRUE(sheet.value(2, 1).isEmpty());
    EXPECT_NE(sheet.cell(2, 1)->style, 0u);
}

TEST(CellText, FormatsShowColoursAndLocaleSeparators) {
    const auto format = NumberFormat::compile("#,##0.00;[Red]-#,##0.00");
    ASSERT_TRUE(format);
    const CellText negative = displayText(Value(-1234.5), *format);
    EXPECT_EQ(negative.text, QString::fromUtf8("-1\u00A0234,50"));
    EXPECT_GE(negative.paletteColor, 0);
    EXPECT_EQ(displayText(Value(1234.5), *format).paletteColor, -1);
}
