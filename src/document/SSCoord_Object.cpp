/*
 * Keeps the settings of columns and converts them to and from nested comma lists. One table of
 * member pointers drives clearing, saving and loading of a coordinate, so the three agree on names
 * and kinds. The set writes each coordinate's text under its column number and, when loading,
 * hands each entry's value back to the coordinate to parse. Loading starts by clearing at both
 * levels, so nothing from before survives in a value the text leaves out.
 */
#include "document/SSCoord_Object.h"

#include "foundation/SSErrors.h"
#include "foundation/SSUtils.h"
#include "foundation/StringList.h"
#include "structures/SSPageCells.h"

#include <map>
#include <set>

namespace tabulon {

namespace {
// Kept out of the value table because what is saved is the computed answer of `IsKeyColumn`, not a
// stored field with an absent state.
const QString kIsKeyColumn = QStringLiteral("ISKEYCOLUMN");
}

// --- one coordinate -----------------------------------------------------------------------------

const std::vector<TSSCoord::ValueEntry>& TSSCoord::valueEntries() {
    using K = ValueKind;
    // The order in which the text names the values.
    static const std::vector<ValueEntry> entries = {
        {QStringLiteral("COLUMN"), K::Number, nullptr, &TSSCoord::FColumn},
        {QStringLiteral("CAPTION"), K::Text, &TSSCoord::FCaption, nullptr},
        {QStringLiteral("FORMULA"), K::Text, &TSSCoord::FFormula, nullptr},
        {QStringLiteral("TOTALSFORMULA"), K::Text, &TSSCoord::FTotalsFormula, nullptr},
        {QStringLiteral("READONLY"), K::Flag, nullptr, &TSSCoord::FReadOnly},
        {QStringLiteral("KEY_NAME"), K::Text, &TSSCoord::FKeyName, nullptr},
        {QStringLiteral("KEY_FIELD"), K::Text, &TSSCoord::FKeyField, nullptr},
        {QStringLiteral("KEY_DBFIELD"), K::Text, &TSSCoord::FKeyDBField, nullptr},
        {QStringLiteral("KEY_VALUE"), K::Text, &TSSCoord::FKeyValue, nullptr},
        {QStringLiteral("AMOUNT_FIELD"), K::Text, &TSSCoord::FAmountField, nullptr},
        {QStringLiteral("AMOUNT_DBFIELD"), K::Text, &TSSCoord::FAmountDBField, nullptr},
        {QStringLiteral("PROPERTY_TYPE"), K::Number, nullptr, &TSSCoord::FPropertyType},
        {QStringLiteral("HIDEFOOTER"), K::Flag, nullptr, &TSSCoord::FHideFooter},
        {QStringLiteral("FUNCTION"), K::Text, &TSSCoord::FFunc, nullptr},
        {QStringLiteral("TOTALS_FIELDNAME"), K::Text, &TSSCoord::FTotalsFieldName, nullptr},
        {QStringLiteral("PROPERTY_ID"), K::Text, &TSSCoord::FPropertyId, nullptr},
        {QStringLiteral("TEMPLATE_PROPERTY_ID"), K::Text, &TSSCoord::FTemplatePropertyId, nullptr},
        {QStringLiteral("TEMPLATE_ROWS"), K::Text, &TSSCoord::FRowFormulas, nullptr},
        {QStringLiteral("ROW_STYLE"), K::Text, &TSSCoord::FRowStyle, nullptr},
        {QStringLiteral("CELL_STYLE"), K::Text, &TSSCoord::FCellStyle, nullptr},
        {QStringLiteral("VISIBLE"), K::Flag, nullptr, &TSSCoord::FVisible},
    };
    // Each entry sets one of its two pointers: `text` for Text, `number` for Number and Flag.
    // `Clear` picks the member by testing which one is set. A new field needs an entry here, or
    // clearing, saving and loading pass it over.
    return entries;
}

void TSSCoord::Clear() {
    for (const ValueEntry& entry : valueEntries()) {
        if (entry.text)
            this->*entry.text = kAbsentText;
        else
            this->*entry.number = kAbsentNumber;
    }
    FIsKeyColumn = false;
}

// An empty key text counts as present, so setting a key name to "" is enough to make a key column.
bool TSSCoord::IsKeyColumn() const {
    return FIsKeyColumn || IsValueAssigned(FKeyName) || IsValueAssigned(FKeyField) ||
           IsValueAssigned(FKeyDBField) || IsValueAssigned(FKeyValue);
}

QString TSSCoord::SaveToString() const {
    TStringList entries;
    for (const ValueEntry& entry : valueEntries()) {
        if (entry.kind == ValueKind::Text) {
            const QString& value = this->*entry.text;
            if (IsValueAssigned(value)) entries.Add(entry.key + u'=' + value);
            continue;
        }
        const int value = this->*entry.number;
        // Tested before the flag conversion, because an absent flag is -1 and would otherwise be
        // written as true.
        if (!IsValueAssigned(value)) continue;
        entries.Add(entry.key + u'=' +
                    (entry.kind == ValueKind::Flag ? SSBoolToStr(value != 0) : QString::number(value)));
    }
    // The derived answer is written, so a coordinate with a key field loads back with
    // `FIsKeyColumn` set and stays a key column even if its key values are later made absent.
    entries.Add(kIsKeyColumn + u'=' + SSBoolToStr(IsKeyColumn()));
    return entries.CommaText();
}

void TSSCoord::LoadFromString(const QString& value) {
    Clear();
    const std::vector<ValueEntry>& known = valueEntries();
    // The keys of the values, then ISKEYCOLUMN.
    static const std::vector<QString> keys = [&known] {
        std::vector<QString> all;
        for (const ValueEntry& entry : known) all.push_back(entry.key);
        all.push_back(kIsKeyColumn);
        return all;
    }();
    // Results are read by position: slot k belongs to `known[k]` and the last slot to ISKEYCOLUMN,
    // which is why `keys` is built in table order.
    const auto values = FirstValuesOf(TStringList::FromCommaText(value), keys);
    for (std::size_t k = 0; k < known.size(); ++k) {
        if (!values[k]) continue;
        const ValueEntry& entry = known[k];
        const QString& text = *values[k];
        switch (entry.kind) {
            case ValueKind::Text:
                this->*entry.text = text;
                break;
            case ValueKind::Number:
                // A number that cannot be read becomes absent rather than 0.
                this->*entry.number = StrToIntDef(text, kAbsentNumber);
                break;
            case ValueKind::Flag:
                // A flag that the text names ends as 0 or 1; it stays absent only when its key is
                // missing.
                this->*entry.number = SSStrToBool(text) ? 1 : 0;
                break;
        }
    }
    if (values.back()) FIsKeyColumn = SSStrToBool(*values.back());
}

// --- the set ------------------------------------------------------------------------------------

TSSCoord& TSSCoords::Add(int column) {
    // A reused coordinate keeps its place in the set. The column is set after `Clear`, which
    // resets it to -1, and the base `Add` is named in full because the overloads of this class
    // hide it.
    TSSCoord* coord = getByColumn(column);
    if (coord)
        coord->Clear();
    else
        coord = &TCollection::Add();
    coord->SetColumn(column);
    return *coord;
}

// Like the other overloads it goes through `Add(column)`, so a column already in the set loses its
// earlier values and whatever is not passed here stays absent.
TSSCoord& TSSCoords::Add(int column, const QString& amountField, const QString& amountDBField) {
    TSSCoord& coord = Add(column);
    coord.SetAmountField(amountField);
    coord.SetAmountDBField(amountDBField);
    return coord;
}

TSSCoord& TSSCoords::Add(int column, const QString& caption) {
    TSSCoord& coord = Add(column);
    coord.SetCaption(caption);
    return coord;
}

TSSCoord& TSSCoords::Add(int column, const QString& caption, const QString& amountField,
                         const QString& amountDBField) {
    TSSCoord& coord = Add(column, amountField, amountDBField);
    coord.SetCaption(caption);
    return coord;
}

TSSCoord& TSSCoords::Add(int column, const QString& caption, const QString& formula,
                         const QString& amountField, const QString& amountDBField) {
    TSSCoord& coord = Add(column, caption, amountField, amountDBField);
    coord.SetFormula(formula);
    return coord;
}

const TSSCoord* TSSCoords::getByIndex(qsizetype index) const {
    return index >= 0 && index < Count() ? &Items(index) : nullptr;
}

// Answers the first match in set order. Loading can leave several coordinates with one column, for
// instance when entries 3 and 4 both contain COLUMN=5.
const TSSCoord* TSSCoords::getByColumn(int column) const {
    for (const TSSCoord& coord : *this)
        if (coord.Column() == column) return &coord;
    return nullptr;
}

// With a limit of 10, column 10 is refused and the message allows 0 to 9. Negative columns pass,
// as they ask for a new column.
void TSSCoords::CheckColumnsBelow(int limit) const {
    for (const TSSCoord& coord : *this)
        if (coord.Column() >= limit)
            throw ESSError(QStringLiteral("Координата столбца %1 вне листа: допустимы номера от 0 до %2")
                               .arg(coord.Column())
                               .arg(limit - 1));
}

QString TSSCoords::SaveToString() const {
    TStringList entries;
    // The column appears twice, as the entry's name and as COLUMN inside its text, except that an
    // absent column of -1 is left out of the text.
    for (const TSSCoord& coord : *this)
        entries.SetValue(QString::number(coord.Column()), coord.SaveToString());
    return entries.CommaText();
}

void TSSCoords::LoadFromString(const QString& value) {
    Clear();
    const TStringList entries = TStringList::FromCommaText(value);
    // The indexes of the coordinates by column, so that finding the one to reuse costs no scan.
    std::map<int, std::set<qsizetype>> byColumn;
    for (qsizetype i = 0; i < entries.Count(); ++i) {
        // A name that is no number reads as -1 and so can reuse a coordinate whose column is
        // absent.
        const int column = StrToIntDef(entries.Names(i), TSSCoord::kAbsentNumber);
        const auto reused = byColumn.find(column);
        TSSCoord* coord;
        if (reused != byColumn.end() && !reused->second.empty()) {
            // The lowest index is taken, the same coordinate `getByColumn` would find. It leaves
            // the map before loading because its text may give it another column, and it is filed
            // again under that one below. Given entry 3 with COLUMN=5 and then entry 5, the second
            // overwrites the first.
            coord = &Items(*reused->second.begin());
            reused->second.erase(reused->second.begin());
        } else {
            coord = &TCollection::Add();
        }
        coord->LoadFromString(entries.ValueFromIndex(i));
        byColumn[coord->Column()].insert(coord->Index());
    }
}

QString TSSCoords::SaveToString(const QString& key) const {
    TStringList entries;
    return SaveToString(&entries, key);
}

QString TSSCoords::SaveToString(TStringList* list, const QString& key) const {
    if (!list) return {};
    list->SetValue(key, SaveToString());
    // The answer is the whole list, including the entries the caller had in it, not just the one
    // for `key`.
    return list->CommaText();
}

void TSSCoords::LoadFromString(const QString& value, const QString& key) {
    const TStringList entries = TStringList::FromCommaText(value);
    LoadFromString(&entries, key);
}

void TSSCoords::LoadFromString(const TStringList* list, const QString& key) {
    // With a list, the old coordinates are dropped whatever the entry holds, since loading clears
    // the set first.
    if (list) LoadFromString(list->Values(key));
}

}  // namespace tabulon
