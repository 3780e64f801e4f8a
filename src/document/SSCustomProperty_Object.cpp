/*
 * Keeps lists of NAME=value settings, one list per column or row identifier, and moves them
 * between memory and the cells of a parameters page. Lookups scan the collection and return the
 * first match, while the setters go through setPropertyValue, which creates a missing property.
 * Loading and saving are written once in the base collection. GetIDCount and GetCellObject supply
 * the page layout and newItem supplies the item class, so a derived collection changes just those.
 * Shift and DeleteByID renumber the identifiers in memory; the page follows at the next
 * SaveToSheet.
 */
#include "document/SSCustomProperty_Object.h"

#include "engine/Sheet.h"
#include "foundation/SSUtils.h"
#include "structures/SSPageCells.h"

#include <algorithm>

namespace tabulon {

namespace {
const QString kPropertyFalse = QStringLiteral("0");
constexpr int kPropertiesRow = 1;
constexpr int kExtraSectionPropertiesCol = 1;
// An identifier being renumbered, while the identifiers around it shift.
constexpr int kMarkedID = -2;
}  // namespace

// These names are written into the page cells as part of the comma list, so renaming one leaves
// the settings of saved pages unread.
const QString TSSStdCustomProperty::kReadOnly = QStringLiteral("READONLY");
const QString TSSStdCustomProperty::kVisible = QStringLiteral("VISIBLE");
const QString TSSStdCustomProperty::kPropertyId = QStringLiteral("PROPERTY_ID");
const QString TSSStdCustomProperty::kTemplatePropertyId = QStringLiteral("TEMPLATE_PROPERTY_ID");

// --- one property -------------------------------------------------------------------------------

void TSSStdCustomProperty::Assign(const TSSStdCustomProperty& source) {
    // The identifier and the list are copied, but not the item's place in its collection, which
    // stays that of the target.
    FID = source.FID;
    FProps = source.FProps;
}

bool TSSStdCustomProperty::IsReadOnly() const {
    return SSStrToBool(getPropertyValue(kReadOnly));
}

bool TSSStdCustomProperty::IsVisible() const {
    // Compares with the text "0" instead of parsing a boolean, because an absent value reads as
    // empty and must count as visible.
    return getPropertyValue(kVisible) != kPropertyFalse;
}

// --- the collection -----------------------------------------------------------------------------

TSSStdCustomProperty& TSSStdCustomProperties::Add(int id) {
    // Goes through the virtual newItem, which makes the static_cast in the typed collections
    // valid. No search for an existing identifier is made: with a duplicate, getByID keeps
    // returning the earlier item.
    TSSStdCustomProperty& property = newItem();
    property.SetID(id);
    return property;
}

TSSStdCustomProperty& TSSStdCustomProperties::Add(int id, const QString& values) {
    TSSStdCustomProperty& property = Add(id);
    property.SetProperties(values);
    return property;
}

const TSSStdCustomProperty* TSSStdCustomProperties::getByID(int id) const {
    for (const TSSStdCustomProperty& property : *this)
        if (property.ID() == id) return &property;
    return nullptr;
}

const TSSStdCustomProperty* TSSStdCustomProperties::getByIndex(qsizetype index) const {
    return index >= 0 && index < Count() ? &Items(index) : nullptr;
}

const TSSStdCustomProperty* TSSStdCustomProperties::getByPropertyID(int propertyID) const {
    const QString wanted = QString::number(propertyID);
    // One full pass per name, so the template identifier wins whatever the item order. If the
    // first item has PROPERTY_ID=3 and the second TEMPLATE_PROPERTY_ID=3, looking up 3 returns the
    // second. The match is on text: a stored "03" is not found for 3.
    for (const QString* name :
         {&TSSStdCustomProperty::kTemplatePropertyId, &TSSStdCustomProperty::kPropertyId}) {
        for (const TSSStdCustomProperty& property : *this)
            if (property.getPropertyValue(*name) == wanted) return &property;
    }
    return nullptr;
}

QString TSSStdCustomProperties::getPropertyValue(int id, const QString& propName) const {
    const TSSStdCustomProperty* property = getByID(id);
    return property ? property->getPropertyValue(propName) : QString();
}

void TSSStdCustomProperties::setPropertyValue(int id, const QString& propName, const QString& propValue) {
    TSSStdCustomProperty* property = getByID(id);
    // The new item goes to the end, so collection order need not follow identifier order.
    if (!property) property = &Add(id);
    property->setPropertyValue(propName, propValue);
}

bool TSSStdCustomProperties::IsReadOnly(int id) const {
    const TSSStdCustomProperty* property = getByID(id);
    return property && property->IsReadOnly();
}

bool TSSStdCustomProperties::IsVisible(int id) const {
    const TSSStdCustomProperty* property = getByID(id);
    return !property || property->IsVisible();
}

void TSSStdCustomProperties::SetReadOnly(int id, bool readOnly) {
    setPropertyValue(id, TSSStdCustomProperty::kReadOnly, SSBoolToStr(readOnly));
}

void TSSStdCustomProperties::SetVisible(int id, bool visible) {
    setPropertyValue(id, TSSStdCustomProperty::kVisible, SSBoolToStr(visible));
}

void TSSStdCustomProperties::Assign(const TSSStdCustomProperties& other) {
    // Clear would empty the source as well if both were the same collection.
    if (&other == this) return;
    Clear();
    for (const TSSStdCustomProperty& source : other) newItem().Assign(source);
}

void TSSStdCustomProperties::Shift(int fromIndex, int toIndex) {
    if (fromIndex == toIndex) return;
    for (TSSStdCustomProperty& property : *this) {
        // The old identifier is read once and each item is changed at most once, so a single pass
        // is enough. Shift(1, 3) turns 1, 2, 3 into 3, 1, 2, and Shift(3, 1) turns them into 2, 3,
        // 1. Items at -1 stay untouched as long as both indexes are 0 or more.
        const int id = property.ID();
        if (id == fromIndex)
            property.SetID(toIndex);
        else if (fromIndex < id && id <= toIndex)
            property.SetID(id - 1);
        else if (toIndex <= id && id < fromIndex)
            property.SetID(id + 1);
    }
}

void TSSStdCustomProperties::DeleteByID(int id) {
    // The deleted property is marked apart from properties that never had an identifier, so that
    // it is the one removed.
    for (TSSStdCustomProperty& property : *this) {
        // With identifiers 1, 2, 3, deleting 2 gives 1, -2, 2. A later search for 2 would hit the
        // former 3, hence the marker.
        if (property.ID() == id)
            property.SetID(kMarkedID);
        else if (property.ID() > id)
            property.SetID(property.ID() - 1);
    }
    const auto marked =
        std::find_if(begin(), end(), [](const TSSStdCustomProperty& p) { return p.ID() == kMarkedID; });
    // One marked item is removed. Others that shared the identifier stay in the collection with
    // -1, which SaveToSheet skips.
    if (marked != end()) Delete(marked->Index());
    for (TSSStdCustomProperty& property : *this)
        if (property.ID() == kMarkedID) property.SetID(-1);
}

void TSSStdCustomProperties::LoadFromSheet(const engine::Sheet& page) {
    Clear();
    const int count = GetIDCount(page);
    // Items are added in identifier order from 0, so right after loading an item's index equals
    // its identifier.
    for (int id = 0; id < count; ++id) {
        const engine::CellPos cell = GetCellObject(page, id);
        Add(id, GetCellText(page, cell.col, cell.row));
    }
}

void TSSStdCustomProperties::SaveToSheet(engine::Sheet& page) const {
    for (const TSSStdCustomProperty& property : *this) {
        if (property.ID() < 0) continue;
        const engine::CellPos cell = GetCellObject(page, property.ID());
        SetCellText(page, cell.col, cell.row, property.Properties());
    }
}

int TSSStdCustomProperties::GetIDCount(const engine::Sheet& page) const {
    return page.columnCount();
}

engine::CellPos TSSStdCustomProperties::GetCellObject(const engine::Sheet&, int id) const {
    // CellPos takes the row first, whereas GetCellText and SetCellText take the column first.
    return {kPropertiesRow, id};
}

int TSSExtraSectionCustomProperties::GetIDCount(const engine::Sheet& page) const {
    // Up to the last row whose cell holds a text: one far cell elsewhere on the page must not give
    // a million rows a property each.
    int count = 0;
    // The count is overwritten at each text, so the last one visited decides. A last text in row 9
    // gives 9 - 5 + 1 = 5 identifiers, 0 to 4; a column without texts gives 0.
    ForEachTextInColumn(page, kExtraSectionPropertiesCol, kFirstRow,
                        [&](int row, const QString&) { count = row - kFirstRow + 1; });
    return count;
}

engine::CellPos TSSExtraSectionCustomProperties::GetCellObject(const engine::Sheet&, int id) const {
    // Identifier 0 lies in row 5 and identifier 3 in row 8, the inverse of the count above.
    return {id + kFirstRow, kExtraSectionPropertiesCol};
}

}  // namespace tabulon
