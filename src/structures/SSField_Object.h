#pragma once

#include "foundation/Collection.h"

#include <QString>

#include <utility>

#include <vector>

namespace tabulon {

namespace engine {
class Book;
class Sheet;
}  // namespace engine

// One dataset field of a row key, held in one column of a main sheet. Several key fields may share
// a column (a composite key shown in one column); their order in the collection is their order there.
class TSSKeyField : public TCollectionItem {
public:
    int ColumnID() const { return FColumnID; }
    void SetColumnID(int columnID) { FColumnID = columnID; }
    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& fieldName) { FFieldName = fieldName; }
    const QString& DBFieldName() const { return FDBFieldName; }
    void SetDBFieldName(const QString& dbFieldName) { FDBFieldName = dbFieldName; }
    // The kind of key; key values are turned into captions by it.
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }
    // A fixed value of the key; empty when there is none.
    const QString& Value() const { return FValue; }
    void SetValue(const QString& value) { FValue = value; }

    void Assign(const TSSKeyField& source) {
        FColumnID = source.FColumnID;
        FFieldName = source.FFieldName;
        FDBFieldName = source.FDBFieldName;
        FCaption = source.FCaption;
        FValue = source.FValue;
    }

private:
    int FColumnID = -1;
    QString FFieldName;
    QString FDBFieldName;
    QString FCaption;
    QString FValue;
};

// Borrowed references to key fields of one collection.
using TSSKeyFieldArr = std::vector<const TSSKeyField*>;

// The key fields of a main sheet, kept in row 2 of its parameters page: cell (c, 2) holds the key
// fields of column c as a comma list whose items are the comma lists caption, field name, database
// field name and, when there is one, the fixed value.
class TSSKeyFields : public TCollection<TSSKeyField> {
public:
    const TSSKeyField* getByCaption(const QString& caption) const;
    TSSKeyField* getByCaption(const QString& caption) {
        return const_cast<TSSKeyField*>(std::as_const(*this).getByCaption(caption));
    }
    const TSSKeyField* getByColumnID(int columnID) const;
    TSSKeyField* getByColumnID(int columnID) {
        return const_cast<TSSKeyField*>(std::as_const(*this).getByColumnID(columnID));
    }
    TSSKeyFieldArr getAllByColumnID(int columnID) const;
    // The captions of all key fields in their order, as a comma list.
    QString getCaptions() const;
    // The largest column plus one; 0 without key fields.
    int getColumnCount() const;

    // Reads books of the earlier format too, where a column's cell is one key field's plain list.
    // A cell that lacks parts raises EListIndexError and leaves the collection as it was.
    void LoadFromSheet(const engine::Sheet& page);
    // Appends to the cells of row 2, so the page must have been emptied first.
    void SaveToSheet(engine::Sheet& page) const;
};

// The dataset field that receives or supplies the amounts of one main-sheet column.
class TSSAmountField : public TCollectionItem {
public:
    int ColumnID() const { return FColumnID; }
    void SetColumnID(int columnID) { FColumnID = columnID; }
    const QString& FieldName() const { return FFieldName; }
    // The database name follows the field name until it has been set to a name of its own.
    void SetFieldName(const QString& fieldName);
    const QString& DBFieldName() const { return FDBFieldName; }
    void SetDBFieldName(const QString& dbFieldName) { FDBFieldName = dbFieldName; }

    void Assign(const TSSAmountField& source) {
        FColumnID = source.FColumnID;
        FFieldName = source.FFieldName;
        FDBFieldName = source.FDBFieldName;
    }

private:
    int FColumnID = -1;
    QString FFieldName;
    QString FDBFieldName;
};

// The amount fields of a main sheet, kept in row 3 of its parameters page: cell (c, 3) holds the
// field name and, only when it differs, the database field name.
class TSSAmountFields : public TCollection<TSSAmountField> {
public:
    const TSSAmountField* getByColumnID(int columnID) const;
    TSSAmountField* getByColumnID(int columnID) {
        return const_cast<TSSAmountField*>(std::as_const(*this).getByColumnID(columnID));
    }

    void LoadFromSheet(const engine::Sheet& page);
    // A second amount field of one column overwrites the first one's cell.
    void SaveToSheet(engine::Sheet& page) const;
};

// A named parameter of the whole document that the host fills and functions use.
class TSSParamField : public TCollectionItem {
public:
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }
    const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& fieldName) { FFieldName = fieldName; }
    const QString& Value() const { return FValue; }
    void SetValue(const QString& value) { FValue = value; }

private:
    friend class TSSParamFields;
    QString FCaption;
    QString FName;
    QString FFieldName;
    QString FDBFieldName;  // empty: the same as FFieldName
    QString FValue;
};

// The document's parameters, kept on the page "$Поля", one per row: caption, name, field name,
// database field name (only where it differs) and value.
class TSSParamFields : public TCollection<TSSParamField> {
public:
    static const QString kPageName;

    // Names are unique: a name that is already there leaves the collection unchanged.
    void addField(const QString& caption, const QString& name, const QString& field, const QString& value);
    // The comma list of NAME=value entries.
    QString getNamesWithValues() const;
    // Keeps only the parameters that the list names. An empty value keeps the current one; the
    // value "%UNDEFINED%" makes it empty.
    void setNamesWithValues(const QString& params);

    // One parameter per row of the page that holds a cell, in row order; without the page none.
    void LoadFromBook(const engine::Book& book);
    // Without the page, or without parameters, the page keeps what it holds.
    void SaveToBook(engine::Book& book) const;
};

}  // namespace tabulon
