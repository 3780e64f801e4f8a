#pragma once

#include "engine/Area.h"
#include "engine/Formula.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace tabulon::engine {

// A table of another program's workbook (a list object): a named rectangle with a header row, data
// rows and perhaps a totals row, and named columns.
struct XlsxTable {
    QString name;
    int sheetId = 0;
    Area area;
    int headerRows = 1;
    int totalsRows = 0;
    QStringList columns;
};

// Resolves the structured references of formulas (Table1[Column], Table1[[#This Row],[A]:[B]],
// [@Column] inside a table, Table1[#Totals]) into the cells they name, as files are read: the book
// keeps plain references, which every program reads alike.
class XlsxTables {
public:
    void add(XlsxTable table) { tables_.push_back(std::move(table)); }
    bool empty() const { return tables_.empty(); }

    // The reference token for `text` in a formula on sheet `sheetId` at `at`, relative parts as
    // offsets from `at`; false when it names no table or no part of one.
    bool resolve(QStringView text, int sheetId, CellPos at, Token& out) const;

private:
    const XlsxTable* find(QStringView name) const;
    const XlsxTable* containing(int sheetId, CellPos at) const;

    std::vector<XlsxTable> tables_;
};

}  // namespace tabulon::engine
