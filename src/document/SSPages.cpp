#include "document/SSPages.h"

#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/Conversion.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"
#include "engine/Sheet.h"
#include "structures/SSPageCells.h"

namespace tabulon {

namespace {

const QString kTextFormat = QStringLiteral("@");

}  // namespace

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
    if (engine::Sheet* page = FindPage(book, caption)) return *page;
    engine::Sheet& page = book.addSheet(caption);
    book.setSheetVisible(book.indexOf(page), false);
    return page;
}

QString getCellTextAtRow(const engine::Sheet& page, int column, int row, int atRow) {
    const engine::Cell* cell = page.cell(row, column);
    if (!cell || !cell->formula) return GetCellText(page, column, row);
    return engine::FormulaRenderer::render(*cell->formula, engine::CellPos{atRow, column},
                                           engine::Dialect::User, engine::BookContext(page.book()));
}

void enterCellText(engine::Sheet& page, int column, int row, const QString& text) {
    if (text.size() > 1 && text.startsWith(u'=')) {
        const engine::ParseResult parsed = engine::FormulaParser::parse(
            text, engine::Dialect::User, engine::CellPos{row, column}, engine::BookContext(page.book()));
        page.setFormula(row, column, parsed.formula);
        return;
    }
    const engine::Cell* cell = page.cell(row, column);
    const bool textFormat = cell && page.book().styles().at(cell->style).numberFormat == kTextFormat;
    double number = 0;
    if (!text.isEmpty() && !textFormat && !text.trimmed().endsWith(u'%') &&
        engine::convert::textToNumber(text, number))
        page.setValue(row, column, number);
    else
        SetCellText(page, column, row, text);
}

}  // namespace tabulon
