#pragma once

#include "engine/Book.h"
#include "engine/Sheet.h"
#include "structures/SSPageCells.h"

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tabulon::testing {

// A book with one service page, read and written by (column, row) like the page layouts.
class ServicePageFixture : public ::testing::Test {
protected:
    ServicePageFixture() : page(book.addSheet("$Лист_Параметры")) {}

    QString text(int col, int row) const { return GetCellText(page, col, row); }
    void put(int col, int row, const QString& value) { SetCellText(page, col, row, value); }

    engine::Book book;
    engine::Sheet& page;
};

}  // namespace tabulon::testing
