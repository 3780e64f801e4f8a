#pragma once

#include "engine/Area.h"
#include "foundation/Collection.h"
#include "foundation/StringList.h"

#include <QString>

#include <utility>

namespace tabulon {

namespace engine {
class Sheet;
}

// A free list of NAME=value settings of one column of a main sheet, or of one row of the extra
// section: read-only, visible, its stable identifiers, its type, the host field of its totals.
class TSSStdCustomProperty : public TCollectionItem {
public:
    static const QString kReadOnly;
    static const QString kVisible;
    static const QString kPropertyId;
    static const QString kTemplatePropertyId;

    // The column or row; -1 for a new property and for one whose column was deleted.
    int ID() const { return FID; }
    void SetID(int id) { FID = id; }
    // The whole list as one comma list.
    QString Properties() const { return FProps.CommaText(); }
    void SetProperties(const QString& commaText) { FProps.SetCommaText(commaText); }

    void Assign(const TSSStdCustomProperty& source);

    // Empty when absent.
    QString getPropertyValue(const QString& propName) const { return FProps.Values(propName); }
    // An empty value removes the name.
    void setPropertyValue(const QString& propName, const QString& propValue) {
        FProps.SetValue(propName, propValue);
    }
    bool IsReadOnly() const;
    // Absent means visible.
    bool IsVisible() const;

protected:
    int FID = -1;
    TStringList FProps;
};

// A property of a main-sheet column.
class TSSCustomProperty : public TSSStdCustomProperty {
public:
    int ColumnID() const { return FID; }
    void SetColumnID(int columnID) { FID = columnID; }
};

// A property of an extra-section row.
class TSSExtraSectionCustomProperty : public TSSStdCustomProperty {
public:
    int RowID() const { return FID; }
    void SetRowID(int rowID) { FID = rowID; }
};

// The custom properties of a sheet model, one cell of its parameters page per identifier.
class TSSStdCustomProperties : public TCollection<TSSStdCustomProperty> {
public:
    TSSStdCustomProperty& Add() { return newItem(); }
    TSSStdCustomProperty& Add(int id);
    TSSStdCustomProperty& Add(int id, const QString& values);
    // Replaces the items by copies of other's, made of this collection's own item class.
    void Assign(const TSSStdCustomProperties& other);

    // nullptr when none.
    const TSSStdCustomProperty* getByID(int id) const;
    TSSStdCustomProperty* getByID(int id) {
        return const_cast<TSSStdCustomProperty*>(std::as_const(*this).getByID(id));
    }
    const TSSStdCustomProperty* getByIndex(qsizetype index) const;
    TSSStdCustomProperty* getByIndex(qsizetype index) {
        return const_cast<TSSStdCustomProperty*>(std::as_const(*this).getByIndex(index));
    }
    // By TEMPLATE_PROPERTY_ID first, then by PROPERTY_ID.
    const TSSStdCustomProperty* getByPropertyID(int propertyID) const;
    TSSStdCustomProperty* getByPropertyID(int propertyID) {
        return const_cast<TSSStdCustomProperty*>(std::as_const(*this).getByPropertyID(propertyID));
    }

    // Empty without a property of that identifier.
    QString getPropertyValue(int id, const QString& propName) const;
    // Adds a property of that identifier when there is none.
    void setPropertyValue(int id, const QString& propName, const QString& propValue);
    // False without a property.
    bool IsReadOnly(int id) const;
    // True without a property.
    bool IsVisible(int id) const;
    void SetReadOnly(int id, bool readOnly);
    void SetVisible(int id, bool visible);

    // Moves the identifier fromIndex to toIndex, the identifiers in between closing the gap.
    void Shift(int fromIndex, int toIndex);
    // Removes the property of that identifier; the identifiers above it move down by one.
    void DeleteByID(int id);

    // Every identifier of the page gets a property, also where its cell is empty.
    void LoadFromSheet(const engine::Sheet& page);
    // The page must have been emptied: cells of identifiers without a property stay as they are.
    // A property without identifier has no cell and is not written.
    void SaveToSheet(engine::Sheet& page) const;

    // Where the collection lives on a parameters page: how many identifiers the page has, and the
    // cell of one identifier. Here one column per identifier, in row 1, as many as the page has
    // columns.
    virtual int GetIDCount(const engine::Sheet& page) const;
    virtual engine::CellPos GetCellObject(const engine::Sheet& page, int id) const;

protected:
    // Creates an item of the collection's item class at the end.
    virtual TSSStdCustomProperty& newItem() { return TCollection::Add(); }
};

// A collection whose items are of one class derived from TSSStdCustomProperty, added typed.
template <class Item>
class TSSTypedCustomProperties : public TSSStdCustomProperties {
public:
    Item& Add() { return static_cast<Item&>(newItem()); }
    Item& Add(int id) { return static_cast<Item&>(TSSStdCustomProperties::Add(id)); }
    Item& Add(int id, const QString& values) {
        return static_cast<Item&>(TSSStdCustomProperties::Add(id, values));
    }

protected:
    TSSStdCustomProperty& newItem() override { return TCollection::Add<Item>(); }
};

// The properties of the columns of a main sheet.
class TSSCustomProperties : public TSSTypedCustomProperties<TSSCustomProperty> {
public:
    const TSSCustomProperty* getByColumnID(int columnID) const {
        return static_cast<const TSSCustomProperty*>(getByID(columnID));
    }
    TSSCustomProperty* getByColumnID(int columnID) {
        return static_cast<TSSCustomProperty*>(getByID(columnID));
    }
};

// The properties of the rows of the extra section: column 1 of its parameters page, from row 5, up
// to the last row whose cell holds a text.
class TSSExtraSectionCustomProperties : public TSSTypedCustomProperties<TSSExtraSectionCustomProperty> {
public:
    static constexpr int kFirstRow = 5;

    const TSSExtraSectionCustomProperty* getByRowID(int rowID) const {
        return static_cast<const TSSExtraSectionCustomProperty*>(getByID(rowID));
    }
    TSSExtraSectionCustomProperty* getByRowID(int rowID) {
        return static_cast<TSSExtraSectionCustomProperty*>(getByID(rowID));
    }

    int GetIDCount(const engine::Sheet& page) const override;
    engine::CellPos GetCellObject(const engine::Sheet& page, int id) const override;
};

}  // namespace tabulon
