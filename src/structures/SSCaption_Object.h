#pragma once

#include "foundation/Collection.h"

#include <QString>

#include <utility>

namespace tabulon {

namespace engine {
class Sheet;
}

// The header text of one main-sheet column.
class TSSCaption : public TCollectionItem {
public:
    int ColumnID() const { return FColumnID; }
    void SetColumnID(int columnID) { FColumnID = columnID; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }
    // Derived when the captions are loaded: the column holds key fields.
    bool IsKeyColumn() const { return FIsKeyColumn; }
    void SetIsKeyColumn(bool isKeyColumn) { FIsKeyColumn = isKeyColumn; }

    // Copies everything, the column included.
    void Assign(const TSSCaption& source);

private:
    int FColumnID = -1;
    QString FCaption;
    bool FIsKeyColumn = false;
};

// The column captions of a main sheet, kept in row 0 of its parameters page. Their number also
// fixes how many columns the sheet model has.
class TSSCaptions : public TCollection<TSSCaption> {
public:
    const TSSCaption* GetByColumnID(int columnID) const;
    TSSCaption* GetByColumnID(int columnID) {
        return const_cast<TSSCaption*>(std::as_const(*this).GetByColumnID(columnID));
    }
    // Swaps the contents of the items at two indexes; the columns travel with the texts.
    void Exchange(qsizetype firstColumn, qsizetype secondColumn);
    // Moves the item at one index to another, the items in between closing up. The moved item
    // keeps its column, so the caller renumbers where it needs to. Indexes outside the collection
    // change nothing.
    void Shift(qsizetype fromIndex, qsizetype toIndex);

    // Adds one caption per column up to the last column that describes anything (a caption, custom
    // properties, key fields, an amount field or a column function; a caption cell that a save
    // wrote with an empty title counts too); empty columns at the right end do not count. The
    // collection is not emptied first.
    void LoadFromSheet(const engine::Sheet& page);
    void SaveToSheet(engine::Sheet& page) const;
};

}  // namespace tabulon
