/*
 * Checks that a TSSException can be caught as ESSError, keeps its type, code, text and data, and
 * returns the text from what().
 */
#include "foundation/SSErrors.h"

#include <gtest/gtest.h>

using namespace tabulon;

TEST(SSErrors, ExceptionCarriesItsFieldsAndItsTextIsTheMessage) {
    try {
        throw TSSException(TErrorType::etError, 1211, "Слишком длинная запись функции", "SUM");
    } catch (const ESSError& error) {
        // The cast throws if another exception type arrives.
        const auto& e = dynamic_cast<const TSSException&>(error);
        EXPECT_EQ(e.ErrorType(), TErrorType::etError);
        EXPECT_EQ(e.ErrorCode(), 1211);
        EXPECT_EQ(e.Text(), "Слишком длинная запись функции");
        EXPECT_EQ(e.Data(), "SUM");
        EXPECT_STREQ(e.what(), "Слишком длинная запись функции");
    }
}
