#include "structures/SSCellTemplate_Object.h"

#include "engine/Sheet.h"
#include "foundation/StringList.h"
#include "structures/SSPageCells.h"

namespace tabulon {

void TSSCellTemplate::LoadFromSheet(const engine::Sheet& page, int row, int keyFieldsCount) {
    TStringList keys;
    for (int col = 0; col < keyFieldsCount; ++col) keys.Add(GetCellText(page, col, row));
    FRowID = row;
    FKeyValues = keys.CommaText();
}

void TSSCellTemplates::LoadFromSheet(const engine::Sheet* page, int keyFieldsCount) {
    if (!page) return;
    Clear();
    for (int row = 0; row < page->rowCount(); ++row) Add().LoadFromSheet(*page, row, keyFieldsCount);
}

}  // namespace tabulon
