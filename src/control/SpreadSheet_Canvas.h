#pragma once

#include "sheetview/SheetCanvas.h"

namespace tabulon {

// A view of pages that belong to the control's main book: the book keeps the pages and evaluates
// their formulas, the canvas only shows them. It starts with the page it was made for and takes
// further pages with addPage().
class TSpreadSheetCanvas : public sheetview::SheetCanvas {
    Q_OBJECT
public:
    TSpreadSheetCanvas(QWidget* parent, engine::Sheet& sheet);
};

// The extra section's page: captions and values of the general indicators, scrolled vertically
// only.
class TSpreadSheetExtraSection : public TSpreadSheetCanvas {
    Q_OBJECT
public:
    TSpreadSheetExtraSection(QWidget* parent, engine::Sheet& sheet);
};

// The totals pages of the main sheets, one shown at a time under its sheet: no column header, no
// scroll bars of its own, and "Итоги" beside the first row.
class TSpreadSheetTotals : public TSpreadSheetCanvas {
    Q_OBJECT
public:
    TSpreadSheetTotals(QWidget* parent, engine::Sheet& sheet);

    static inline const QString kFirstRowTitle = QStringLiteral("Итоги");
};

}  // namespace tabulon
