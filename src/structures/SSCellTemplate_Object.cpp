/*
 * Builds the row templates by collecting the page's occupied rows and reading each one's leading
 * cells into a comma list of key texts.
 */
#include "structures/SSCellTemplate_Object.h"

#include "engine/Sheet.h"
#include "foundation/StringList.h"
#include "structures/SSPageCells.h"

#include <algorithm>
#include <vector>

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
    if (page->rowCount() < 1) return;
    // Row 0 is seeded by hand, so it gets a template even without cells; cells in rows 5, 2 and 5
    // then yield templates for 0, 2 and 5.
    std::vector<int> rows{0};
    page->forEachCell(engine::Area{0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1},
                      [&](int row, int, const engine::Cell&) { rows.push_back(row); });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) Add().LoadFromSheet(*page, row, keyFieldsCount);
}

}  // namespace tabulon
