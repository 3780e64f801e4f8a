#include "control/SpreadSheet_Canvas.h"

#include "engine/Sheet.h"

namespace tabulon {

TSpreadSheetCanvas::TSpreadSheetCanvas(QWidget* parent, engine::Sheet& sheet)
    : sheetview::SheetCanvas(parent) {
    showPages(&sheet.book(), {&sheet});
    setCaptionBarShown(false);
    // The main sheet beside shows where the user is until a borrowed page takes the focus.
    setSelectionShownWithoutFocus(false);
}

TSpreadSheetExtraSection::TSpreadSheetExtraSection(QWidget* parent, engine::Sheet& sheet)
    : TSpreadSheetCanvas(parent, sheet) {
    setScrollBarsShown(false, true);
}

TSpreadSheetTotals::TSpreadSheetTotals(QWidget* parent, engine::Sheet& sheet)
    : TSpreadSheetCanvas(parent, sheet) {
    setScrollBarsShown(false, false);
    setColumnHeaderHeight(0);
    headerText = [](Qt::Orientation orientation, int index, QString& text) {
        if (orientation == Qt::Vertical && index == 0) text = kFirstRowTitle;
    };
}

}  // namespace tabulon
