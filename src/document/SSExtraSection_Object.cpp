#include "document/SSExtraSection_Object.h"

#include "engine/Sheet.h"
#include "foundation/SSUtils.h"
#include "structures/SSPageCells.h"

namespace tabulon {

namespace {

const QString kVisibleSetting = QStringLiteral("EXTRASECTION_VISIBLE");
const QString kWidthSetting = QStringLiteral("EXTRASECTION_WIDTH");
// Rows of the parameters page from which the per-row records start.
constexpr int kFirstRecordRow = 5;
constexpr int kAmountFieldColumn = 2;

}  // namespace

TSSExtraSection::TSSExtraSection(TSpreadSheet* document)
    : TSSSheet(document, TSSFunctionsType::ftByRow, std::make_unique<TSSExtraSectionCustomProperties>()) {}

void TSSExtraSection::LoadFromBook(engine::Book& book) {
    TSSSheet::LoadFromBook(kExtraSectionPageName, book);
}

void TSSExtraSection::SaveToBook(engine::Book& book, bool isTemplate, bool isStdTemplate, QString& messages) {
    TSSSheet::SaveToBook(kExtraSectionPageName, book, isTemplate, isStdTemplate, messages);
}

void TSSExtraSection::changeRowID(int oldRowID, int newRowID) {
    changeRowIDInList(oldRowID, newRowID, FAmountFields);
    TSSSheet::changeRowID(oldRowID, newRowID);
}

void TSSExtraSection::fillPropertyIds(bool isTemplate, bool isStdTemplate) {
    TSSSheet::fillPropertyIds(GetRowCount(), isTemplate, isStdTemplate);
}

void TSSExtraSection::OnSaveToSheet(const QString& /*name*/, engine::Sheet& page) {
    ClearPage(page);
    FKeyFields.SaveToSheet(page);
    FCaptions.SaveToSheet(page);
    SetCustomSettings(kVisibleSetting, SSBoolToStr(FExtraSectionState == TExtraSectionState::essVisible));
    SetCustomSettings(kWidthSetting, QString::number(FExtraSectionWidth));
    FFunctions->SaveToSheet(page);
    for (const TSSAmountField& amount : FAmountFields) {
        TStringList names;
        names.Add(amount.FieldName());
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
        visible = GetCellText(page, 0, 1);
        width = GetCellText(page, 1, 1);
    }
    FExtraSectionState =
        SSStrToBool(visible) ? TExtraSectionState::essVisible : TExtraSectionState::essHidden;
    FExtraSectionWidth = StrToIntDef(width, kDefaultWidth);
    loadAmountFields(page);
}

void TSSExtraSection::loadAmountFields(const engine::Sheet& page) {
    FAmountFields.Clear();
    ForEachTextInColumn(page, kAmountFieldColumn, kFirstRecordRow, [&](int row, const QString& text) {
        const TStringList names = TStringList::FromCommaText(text);
        if (names.IsEmpty()) return;
        TSSAmountField& amount = FAmountFields.Add();
        amount.SetColumnID(row - kFirstRecordRow);
        amount.SetFieldName(names.Strings(0));
        amount.SetDBFieldName(names.Count() > 1 ? names.Strings(1) : names.Strings(0));
    });
}

}  // namespace tabulon
