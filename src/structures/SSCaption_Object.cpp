#include "structures/SSCaption_Object.h"

#include "engine/Sheet.h"
#include "structures/SSPageCells.h"

#include <utility>

namespace tabulon {

namespace {
constexpr int kCaptionsRow = 0;
constexpr int kKeyFieldsRow = 2;
// The rows of a parameters page that describe a column; row 4 holds page-wide cells.
constexpr int kDescribingRows[] = {0, 1, 2, 3, 5};
}  // namespace

void TSSCaption::Assign(const TSSCaption& source) {
    FColumnID = source.FColumnID;
    FCaption = source.FCaption;
    FIsKeyColumn = source.FIsKeyColumn;
}

const TSSCaption* TSSCaptions::GetByColumnID(int columnID) const {
    for (const TSSCaption& caption : *this)
        if (caption.ColumnID() == columnID) return &caption;
    return nullptr;
}

void TSSCaptions::Exchange(qsizetype firstColumn, qsizetype secondColumn) {
    TSSCaption& first = Items(firstColumn);
    TSSCaption& second = Items(secondColumn);
    TSSCaption kept;
    kept.Assign(first);
    first.Assign(second);
    second.Assign(kept);
}

void TSSCaptions::Shift(qsizetype fromIndex, qsizetype toIndex) {
    if (fromIndex == toIndex || fromIndex < 0 || toIndex < 0 || fromIndex >= Count() || toIndex >= Count())
        return;
    Move(fromIndex, toIndex);
}

void TSSCaptions::LoadFromSheet(const engine::Sheet& page) {
    if (page.columnCount() == 0) return;
    int lastDescribed = -1;
    // A caption's cell is written with the text format even when the title is empty: a column
    // with neither title nor anything else that a save wrote (an inserted one) is kept.
    for (int row : kDescribingRows) {
        page.forEachCell({row, 0, row, page.columnCount() - 1}, [&](int, int col, const engine::Cell&) {
            if (col > lastDescribed && (!GetCellText(page, col, row).isEmpty() ||
                                        (row == kCaptionsRow && HasTextFormat(page, col, row))))
                lastDescribed = col;
        });
    }
    for (int col = 0; col <= lastDescribed; ++col) {
        TSSCaption& caption = Add();
        caption.SetColumnID(col);
        caption.SetCaption(GetCellText(page, col, kCaptionsRow));
        caption.SetIsKeyColumn(!GetCellText(page, col, kKeyFieldsRow).isEmpty());
    }
}

void TSSCaptions::SaveToSheet(engine::Sheet& page) const {
    for (const TSSCaption& caption : *this)
        SetCellTextAsText(page, caption.ColumnID(), kCaptionsRow, caption.Caption());
}

}  // namespace tabulon
