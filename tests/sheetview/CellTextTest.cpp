/*
 * Turns cell values into the text shown in a cell, with Russian separators and logical words, and
 * checks the colour that a format section asks for.
 */
#include "engine/NumberFormat.h"
#include "sheetview/CellText.h"

#include <gtest/gtest.h>

using namespace tabulon::engine;
using namespace tabulon::sheetview;

TEST(CellText, ValuesShowInTheDisplayLocale) {
    const std::pair<Value, QString> cases[] = {
        {Value(12.5), "12,5"},
        {Value::boolean(true), "ИСТИНА"},
        {Value::error(ErrorCode::Name), "#NAME?"},
        {Value(QString("План 2025")), "План 2025"},
    };
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(displayText(value, NumberFormat::general()).text, shown);
}

TEST(CellText, FormatsShowColoursAndLocaleSeparators) {
    const auto format = NumberFormat::compile("#,##0.00;[Red]-#,##0.00");
    ASSERT_TRUE(format);
    const CellText negative = displayText(Value(-1234.5), *format);
    EXPECT_EQ(negative.text, QString::fromUtf8("-1\u00A0234,50"));
    // Only the negative section names a colour, so -1234.5 gets a palette index from 0 up, while
    // 1234.5 uses the first section and gets -1, meaning no colour.
    EXPECT_GE(negative.paletteColor, 0);
    EXPECT_EQ(displayText(Value(1234.5), *format).paletteColor, -1);
}
