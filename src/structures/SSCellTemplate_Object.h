#pragma once

#include "foundation/Collection.h"

#include <QString>

namespace tabulon {

namespace engine {
class Sheet;
}

// One row of a sheet's templates page, known by the texts of its key columns. New rows and formula
// checks take their cells from it.
class TSSCellTemplate : public TCollectionItem {
public:
    int RowID() const { return FRowID; }
    // The comma list of the texts of the key columns of the row.
    const QString& KeyValues() const { return FKeyValues; }

    // The key columns are the leftmost keyFieldsCount columns.
    void LoadFromSheet(const engine::Sheet& page, int row, int keyFieldsCount);

private:
    int FRowID = -1;
    QString FKeyValues;
};

// The row templates of a sheet; row 0 of the templates page is the default row template.
class TSSCellTemplates : public TCollection<TSSCellTemplate> {
public:
    // One template for row 0, the default row template, and one for every other row that holds a
    // cell: a row of the page that holds nothing is no template, so that a page with one far cell
    // costs what its cells cost. Without a page nothing changes.
    void LoadFromSheet(const engine::Sheet* page, int keyFieldsCount);
};

}  // namespace tabulon
