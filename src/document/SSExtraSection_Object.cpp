/*
 * Manages the extra section, a sheet whose functions, properties and amount fields belong to rows
 * instead of columns. syncCoords merges a coordinate string into the lists in memory and writes
 * function captions and formulas straight to the section's page. OnSaveToSheet and OnLoadFromSheet
 * carry the lists, the visibility and the width to and from a parameters page. They have to agree
 * on its layout, where the amount field record of section row n lies in page row n + 5.
 */
#include "document/SSExtraSection_Object.h"

#include "document/SSCoord_Object.h"
#include "document/SpreadSheet_Object.h"
#include "engine/CellInput.h"
#include "engine/Sheet.h"
#include "foundation/SSUtils.h"
#include "structures/SSPageCells.h"

#include <algorithm>

namespace tabulon {

namespace {

const QString kVisibleSetting = QStringLiteral("EXTRASECTION_VISIBLE");
const QString kWidthSetting = QStringLiteral("EXTRASECTION_WIDTH");
// Rows of the parameters page from which the per-row records start.
constexpr int kFirstRecordRow = 5;
// The custom properties use column 1 from the same first row, so a section row's property and
// amount field stand side by side.
constexpr int kAmountFieldColumn = 2;

}  // namespace

// Passing the row-based property collection makes code that works through FProperties use its cell
// layout, one page row per identifier.
TSSExtraSection::TSSExtraSection(TSpreadSheet* document)
    : TSSSheet(document, TSSFunctionsType::ftByRow, std::make_unique<TSSExtraSectionCustomProperties>()) {}

void TSSExtraSection::LoadFromBook(engine::Book& book) {
    TSSSheet::LoadFromBook(kExtraSectionPageName, book);
}

void TSSExtraSection::SaveToBook(engine::Book& book, bool isTemplate, bool isStdTemplate, QString& messages) {
    TSSSheet::SaveToBook(kExtraSectionPageName, book, isTemplate, isStdTemplate, messages);
}

void TSSExtraSection::changeRowID(int oldRowID, int newRowID) {
    // Amount fields are renumbered together with what the base class renumbers, so that they stay
    // with their row.
    changeRowIDInList(oldRowID, newRowID, FAmountFields);
    TSSSheet::changeRowID(oldRowID, newRowID);
}

void TSSExtraSection::syncCoords(const QString& strCoords, bool isTemplate, bool isStdTemplate) {
    TSSCoords coords;
    coords.LoadFromString(strCoords);
    // A row's records lie below the parameters page's first rows.
    coords.CheckColumnsBelow(engine::kMaxRows - kFirstRecordRow);
    // Each coordinate of a function may take one identifier of each kind.
    const auto withFunction = std::count_if(coords.begin(), coords.end(), [](const TSSCoord& coord) {
        return TSSCoord::IsValueAssigned(coord.Func());
    });
    fillPropertyIds(isTemplate, isStdTemplate, static_cast<int>(withFunction));
    TSSStdCustomProperties& properties = *FProperties;
    engine::Sheet* page = FDocument ? FDocument->getPageByName(kExtraSectionPageName) : Sheet();
    const auto present = [](const QString& value) { return TSSCoord::IsValueAssigned(value); };
    for (const TSSCoord& c : coords) {
        const int n = c.Column();
        // getByPropertyID searches both identifier names, so an identifier already carried by some
        // row, under either name, is not given out a second time.
        if (present(c.PropertyId()) && !properties.getByPropertyID(StrToInt(c.PropertyId())))
            properties.setPropertyValue(n, TSSStdCustomProperty::kPropertyId, c.PropertyId());
        // Outside a template the coordinates contribute the property identifier and the read-only
        // flag; everything further down is template design.
        if (!isTemplate) {
            if (c.IsReadOnlyAssigned())
                properties.setPropertyValue(n, TSSStdCustomProperty::kReadOnly, SSBoolToStr(c.ReadOnly()));
            continue;
        }
        // Row 0 can take a caption but no key field.
        if (n > 0 && (present(c.KeyName()) || present(c.KeyField()) || present(c.KeyDBField())))
            applyKeyField(c, n, n, true);
        if (present(c.Caption()) && n >= 0) applyCaption(c, n, n, true);
        if (present(c.AmountField()) || present(c.AmountDBField())) applyAmountField(c, n, n);
        // A function before the first row has no cell to be stored in, and would stop every save.
        if (present(c.Func()) && n >= 0) {
            // In a standard template the coordinate is the row itself. Otherwise it is first
            // looked up as a property identifier, so a function is found again after its row has
            // moved: if the property with identifier 4 is now on row 6, coordinate 4 updates the
            // function of row 6.
            const TSSStdCustomProperty* byId = isStdTemplate ? nullptr : properties.getByPropertyID(n);
            const int row = isStdTemplate ? n : (byId ? byId->ID() : -1);
            TSSFunction* function = FFunctions->GetByRowID(row);
            if (!function) {
                function = &FFunctions->Add();
                function->SetRowID(QString::number(n));
            }
            function->LoadFromString(c.Func());
            // Identifiers are handed out just where the row has none, so repeating the sync keeps
            // those already assigned.
            if (isStdTemplate && properties.getPropertyValue(n, TSSStdCustomProperty::kPropertyId).isEmpty())
                properties.setPropertyValue(n, TSSStdCustomProperty::kPropertyId,
                                            nextPropertyId(TSSStdCustomProperty::kPropertyId));
            if (properties.getPropertyValue(n, TSSStdCustomProperty::kTemplatePropertyId).isEmpty())
                properties.setPropertyValue(n, TSSStdCustomProperty::kTemplatePropertyId,
                                            nextPropertyId(TSSStdCustomProperty::kTemplatePropertyId));
        }
        if (c.IsReadOnlyAssigned())
            properties.setPropertyValue(n, TSSStdCustomProperty::kReadOnly, SSBoolToStr(c.ReadOnly()));
        if (TSSCoord::IsValueAssigned(c.PropertyType()))
            properties.setPropertyValue(n, QStringLiteral("PROPERTY_TYPE"),
                                        QString::number(c.PropertyType()));
        // Rows before the first have no cells to write.
        if (!page || n < 0) continue;
        // Runs after the function has been loaded, so the cell shows the new caption. In both
        // writes n is the row, although SetCellText takes the column first and setText the row
        // first.
        if (const TSSFunction* function = FFunctions->GetByRowID(n))
            SetCellText(*page, 0, n, function->Caption());
        if (present(c.Formula())) engine::cellinput::setText(*page, n, 1, c.Formula());
    }
}

void TSSExtraSection::OnSaveToSheet(const QString& /*name*/, engine::Sheet& page) {
    // The lists write cells for the items they hold, so without clearing, records of removed items
    // would survive. The base class's OnSaveToSheet is not called: a list that is not written
    // below is missing from the page.
    ClearPage(page);
    FKeyFields.SaveToSheet(page);
    FCaptions.SaveToSheet(page);
    SetCustomSettings(kVisibleSetting, SSBoolToStr(FExtraSectionState == TExtraSectionState::essVisible));
    SetCustomSettings(kWidthSetting, QString::number(FExtraSectionWidth));
    FFunctions->SaveToSheet(page);
    for (const TSSAmountField& amount : FAmountFields) {
        TStringList names;
        names.Add(amount.FieldName());
        // The second name is stored when it differs, and loadAmountFields repeats the first when
        // it is absent. Equal names AMT and AMT become "AMT"; AMT and TOTAL become "AMT,TOTAL".
        if (amount.DBFieldName() != amount.FieldName()) names.Add(amount.DBFieldName());
        SetCellText(page, kAmountFieldColumn, amount.ColumnID() + kFirstRecordRow, names.CommaText());
    }
    FProperties->SaveToSheet(page);
}

void TSSExtraSection::OnLoadFromSheet(const QString& name, engine::Sheet& page) {
    TSSSheet::OnLoadFromSheet(name, page);
    QString visible = GetCustomSettings(kVisibleSetting);
    QString width = GetCustomSettings(kWidthSetting);
    // Books of an earlier format kept both in cells of row 1.
    if (visible.isEmpty() && width.isEmpty()) {
        // Read when both settings are empty; if just one is present, the cells are ignored.
        visible = GetCellText(page, 0, 1);
        width = GetCellText(page, 1, 1);
    }
    FExtraSectionState =
        SSStrToBool(visible) ? TExtraSectionState::essVisible : TExtraSectionState::essHidden;
    // A missing or unreadable width becomes kDefaultWidth.
    FExtraSectionWidth = StrToIntDef(width, kDefaultWidth);
    loadAmountFields(page);
}

void TSSExtraSection::loadAmountFields(const engine::Sheet& page) {
    // The records are appended below, so a second load would otherwise double them.
    FAmountFields.Clear();
    ForEachTextInColumn(page, kAmountFieldColumn, kFirstRecordRow, [&](int row, const QString& text) {
        const TStringList names = TStringList::FromCommaText(text);
        if (names.IsEmpty()) return;
        TSSAmountField& amount = FAmountFields.Add();
        // Undoes the offset added in OnSaveToSheet: page row 7 is section row 2. The amount field
        // calls this number ColumnID, though here it is a row.
        amount.SetColumnID(row - kFirstRecordRow);
        amount.SetFieldName(names.Strings(0));
        amount.SetDBFieldName(names.Count() > 1 ? names.Strings(1) : names.Strings(0));
    });
}

}  // namespace tabulon
