#pragma once

#include "engine/Book.h"
#include "engine/Sheet.h"
#include "foundation/StringList.h"
#include "structures/SSFunction_Object.h"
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

// The settings side of a sheet model, as the functions see it.
class SettingsOwner : public ISSFunctionsOwner {
public:
    QString GetCustomSettings() const override { return settings.CommaText(); }
    QString GetCustomSettings(const QString& name) const override { return settings.Values(name); }
    void SetCustomSettings(const QString& text) override { settings.SetCommaText(text); }
    void SetFrozenColumns(int count) override { frozen = count; }

    TStringList settings;
    int frozen = -1;
};

}  // namespace tabulon::testing
