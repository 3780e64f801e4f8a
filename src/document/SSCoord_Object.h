#pragma once

#include "foundation/Collection.h"

#include <QString>

#include <utility>

#include <concepts>
#include <vector>

namespace tabulon {

class TStringList;

// How the host or the template designer wants one column of a main sheet (or one row of the extra
// section): its caption, key or amount field, formulas, function, styles and flags. Every value
// may be absent, which is not the same as empty: a text is absent when it is "-", a number when it
// is -1, and the three flags are -1 absent, 0 false, 1 true. Only present values are written and
// applied.
class TSSCoord : public TCollectionItem {
public:
    inline static const QString kAbsentText = QStringLiteral("-");
    static constexpr int kAbsentNumber = -1;

    TSSCoord() = default;

    // Makes every value absent.
    void Clear();
    static bool IsValueAssigned(const QString& value) { return value != kAbsentText; }
    // Any number but -1 is present, other negative numbers included.
    static bool IsValueAssigned(int value) { return value != kAbsentNumber; }
    bool IsReadOnlyAssigned() const { return FReadOnly >= 0; }
    bool IsHideFooterAssigned() const { return FHideFooter >= 0; }
    bool IsVisibleAssigned() const { return FVisible >= 0; }

    // The column (or extra-section row) the coordinate is about, or in documents that are not
    // standard templates a property identifier; a negative column asks for a new one.
    int Column() const { return FColumn; }
    void SetColumn(int column) { FColumn = column; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }
    const QString& KeyField() const { return FKeyField; }
    void SetKeyField(const QString& keyField) { FKeyField = keyField; }
    const QString& KeyName() const { return FKeyName; }
    void SetKeyName(const QString& keyName) { FKeyName = keyName; }
    const QString& KeyDBField() const { return FKeyDBField; }
    void SetKeyDBField(const QString& keyDBField) { FKeyDBField = keyDBField; }
    const QString& KeyValue() const { return FKeyValue; }
    void SetKeyValue(const QString& keyValue) { FKeyValue = keyValue; }
    const QString& Formula() const { return FFormula; }
    void SetFormula(const QString& formula) { FFormula = formula; }
    const QString& AmountField() const { return FAmountField; }
    void SetAmountField(const QString& amountField) { FAmountField = amountField; }
    const QString& AmountDBField() const { return FAmountDBField; }
    void SetAmountDBField(const QString& amountDBField) { FAmountDBField = amountDBField; }
    int PropertyType() const { return FPropertyType; }
    void SetPropertyType(int propertyType) { FPropertyType = propertyType; }
    const QString& Func() const { return FFunc; }
    void SetFunc(const QString& func) { FFunc = func; }
    const QString& TotalsFormula() const { return FTotalsFormula; }
    void SetTotalsFormula(const QString& totalsFormula) { FTotalsFormula = totalsFormula; }
    const QString& TotalsFieldName() const { return FTotalsFieldName; }
    void SetTotalsFieldName(const QString& totalsFieldName) { FTotalsFieldName = totalsFieldName; }
    const QString& PropertyId() const { return FPropertyId; }
    void SetPropertyId(const QString& propertyId) { FPropertyId = propertyId; }
    const QString& TemplatePropertyId() const { return FTemplatePropertyId; }
    void SetTemplatePropertyId(const QString& templatePropertyId) {
        FTemplatePropertyId = templatePropertyId;
    }
    const QString& RowFormulas() const { return FRowFormulas; }
    void SetRowFormulas(const QString& rowFormulas) { FRowFormulas = rowFormulas; }
    const QString& CellStyle() const { return FCellStyle; }
    void SetCellStyle(const QString& cellStyle) { FCellStyle = cellStyle; }
    const QString& RowStyle() const { return FRowStyle; }
    void SetRowStyle(const QString& rowStyle) { FRowStyle = rowStyle; }

    // The flags read true for any stored value but 0, so an absent flag reads true: callers test
    // presence first.
    bool ReadOnly() const { return FReadOnly != 0; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly ? 1 : 0; }
    bool HideFooter() const { return FHideFooter != 0; }
    void SetHideFooter(bool hideFooter) { FHideFooter = hideFooter ? 1 : 0; }
    bool Visible() const { return FVisible != 0; }
    void SetVisible(bool visible) { FVisible = visible ? 1 : 0; }
    // Also true when any key value (name, field, database field, fixed value) is present.
    bool IsKeyColumn() const;
    void SetIsKeyColumn(bool isKeyColumn) { FIsKeyColumn = isKeyColumn; }

    // A comma list of KEY=value entries for the present values in a fixed order, ISKEYCOLUMN last
    // and always.
    QString SaveToString() const;
    // Values the text does not name stay absent; names are compared without regard to case.
    void LoadFromString(const QString& value);

private:
    enum class ValueKind { Text, Number, Flag };
    struct ValueEntry {
        QString key;
        ValueKind kind;
        QString TSSCoord::*text;
        int TSSCoord::*number;
    };
    static const std::vector<ValueEntry>& valueEntries();

    QString FCaption = kAbsentText;
    QString FKeyField = kAbsentText;
    QString FKeyName = kAbsentText;
    QString FFormula = kAbsentText;
    QString FAmountField = kAbsentText;
    QString FAmountDBField = kAbsentText;
    QString FKeyDBField = kAbsentText;
    int FPropertyType = kAbsentNumber;
    int FReadOnly = kAbsentNumber;
    int FColumn = kAbsentNumber;
    int FHideFooter = kAbsentNumber;
    QString FFunc = kAbsentText;
    bool FIsKeyColumn = false;
    QString FTotalsFormula = kAbsentText;
    QString FTotalsFieldName = kAbsentText;
    QString FPropertyId = kAbsentText;
    QString FTemplatePropertyId = kAbsentText;
    QString FRowFormulas = kAbsentText;
    QString FCellStyle = kAbsentText;
    QString FRowStyle = kAbsentText;
    int FVisible = kAbsentNumber;
    QString FKeyValue = kAbsentText;
};

// A set of coordinates as the host sends it: a comma list of COLUMN=(coordinate text) entries.
class TSSCoords : public TCollection<TSSCoord> {
public:
    // The coordinate of that column, cleared, if the set has one; otherwise a new one. So the set
    // never holds two coordinates of one column through Add.
    TSSCoord& Add(int column);
    // Flags are taken as bool only, so that a text literal never lands in a flag.
    template <std::same_as<bool> Flag>
    TSSCoord& Add(int column, Flag readOnly);
    template <std::same_as<bool> Flag>
    TSSCoord& Add(int column, Flag readOnly, const QString& amountField);
    TSSCoord& Add(int column, const QString& amountField, const QString& amountDBField);
    TSSCoord& Add(int column, const QString& caption);
    TSSCoord& Add(int column, const QString& caption, const QString& amountField,
                  const QString& amountDBField);
    template <std::same_as<bool> Flag>
    TSSCoord& Add(int column, const QString& caption, Flag readOnly, const QString& amountField,
                  const QString& amountDBField);
    template <std::same_as<bool> Flag>
    TSSCoord& Add(int column, const QString& formula, Flag readOnly);
    template <std::same_as<bool> Flag>
    TSSCoord& Add(int column, const QString& formula, Flag readOnly, const QString& amountField);
    TSSCoord& Add(int column, const QString& caption, const QString& formula, const QString& amountField,
                  const QString& amountDBField);

    // nullptr outside the set.
    const TSSCoord* getByIndex(qsizetype index) const;
    TSSCoord* getByIndex(qsizetype index) {
        return const_cast<TSSCoord*>(std::as_const(*this).getByIndex(index));
    }
    const TSSCoord* getByColumn(int column) const;
    TSSCoord* getByColumn(int column) {
        return const_cast<TSSCoord*>(std::as_const(*this).getByColumn(column));
    }

    // Raises ESSError naming the first coordinate whose column (the row of the extra section) is
    // `limit` or beyond, where no page has room for it; the set stays as it is.
    void CheckColumnsBelow(int limit) const;

    QString SaveToString() const;
    // A coordinate's column ends as the COLUMN inside its text (-1 without one); the entry's name
    // only decides which coordinate is reused.
    void LoadFromString(const QString& value);
    // The set as the value of the entry `key` of a comma list: alone, or put into a given list
    // (without a list the answer is empty).
    QString SaveToString(const QString& key) const;
    QString SaveToString(TStringList* list, const QString& key) const;
    // The set from the value of the entry `key`; without a list nothing changes.
    void LoadFromString(const QString& value, const QString& key);
    void LoadFromString(const TStringList* list, const QString& key);
};

template <std::same_as<bool> Flag>
TSSCoord& TSSCoords::Add(int column, Flag readOnly) {
    TSSCoord& coord = Add(column);
    coord.SetReadOnly(readOnly);
    return coord;
}

template <std::same_as<bool> Flag>
TSSCoord& TSSCoords::Add(int column, Flag readOnly, const QString& amountField) {
    TSSCoord& coord = Add(column, readOnly);
    coord.SetAmountField(amountField);
    return coord;
}

template <std::same_as<bool> Flag>
TSSCoord& TSSCoords::Add(int column, const QString& caption, Flag readOnly, const QString& amountField,
                         const QString& amountDBField) {
    TSSCoord& coord = Add(column, amountField, amountDBField);
    coord.SetCaption(caption);
    coord.SetReadOnly(readOnly);
    return coord;
}

template <std::same_as<bool> Flag>
TSSCoord& TSSCoords::Add(int column, const QString& formula, Flag readOnly) {
    TSSCoord& coord = Add(column, readOnly);
    coord.SetFormula(formula);
    return coord;
}

template <std::same_as<bool> Flag>
TSSCoord& TSSCoords::Add(int column, const QString& formula, Flag readOnly, const QString& amountField) {
    TSSCoord& coord = Add(column, formula, readOnly);
    coord.SetAmountField(amountField);
    return coord;
}

}  // namespace tabulon
