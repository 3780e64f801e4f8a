/*
 * Looks pages up by caption from either end of the book, adds a hidden page where none is found,
 * and gives a cell's text as it would read in another row.
 */
#include "document/SSPages.h"

#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/FormulaRenderer.h"
#include "engine/Sheet.h"
#include "structures/SSPageCells.h"

namespace tabulon {

int indexOfFirstPage(const engine::Book& book, const QString& caption) {
    for (int i = 0; i < book.sheetCount(); ++i)
        if (book.sheet(i).caption() == caption) return i;
    return -1;
}

engine::Sheet* findLastPage(const engine::Book& book, const QString& caption) {
    for (int i = book.sheetCount() - 1; i >= 0; --i)
        if (book.sheet(i).caption() == caption) return &book.sheet(i);
    return nullptr;
}

engine::Sheet& findOrAddHiddenPage(engine::Book& book, const QString& caption) {
    // The look-up comes first, so repeated calls for one caption do not pile up pages.
    if (engine::Sheet* page = FindPage(book, caption)) return *page;
    engine::Sheet& page = book.addSheet(caption);
    book.setSheetVisible(book.indexOf(page), false);
    return page;
}

QString getCellTextAtRow(const engine::Sheet& page, int column, int row, int atRow) {
    const engine::Cell* cell = page.cell(row, column);
    // Text without a formula holds no references to shift, so it is the same in every row.
    if (!cell || !cell->formula) return GetCellText(page, column, row);
    return engine::FormulaRenderer::render(*cell->formula, engine::CellPos{atRow, column},
                                           engine::Dialect::User, engine::BookContext(page.book()));
}

}  // namespace tabulon
