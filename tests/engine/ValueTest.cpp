/*
 * Checks that error codes survive the trip through their text and that a value gives back what it
 * was built from.
 */
#include "engine/Value.h"

#include <gtest/gtest.h>

using namespace tabulon::engine;

TEST(Value, ErrorTextsRoundTripAndIgnoreCase) {
    for (int code = 1; code <= 7; ++code) {
        auto e = static_cast<ErrorCode>(code);
        EXPECT_EQ(errorFromText(errorText(e)), e);
        EXPECT_EQ(errorFromText(errorText(e).toLower()), e);
    }
    EXPECT_EQ(errorText(ErrorCode::Div0), "#DIV/0!");
    // The whole text must match: without the closing "!" it names no error.
    EXPECT_EQ(errorFromText("#DIV/0"), ErrorCode::None);
}

TEST(Value, TypesKeepWhatTheyHold) {
    EXPECT_TRUE(Value().isEmpty());
    EXPECT_EQ(Value(2.5).number(), 2.5);
    EXPECT_EQ(Value(QString("а")).text(), "а");
    EXPECT_TRUE(Value::boolean(true).boolean());
    EXPECT_EQ(Value::boolean(true).number(), 1);
    EXPECT_EQ(Value::error(ErrorCode::NA).error(), ErrorCode::NA);
    // Equality compares types too, not just numbers.
    EXPECT_FALSE(Value(0.0) == Value::boolean(false));
}
