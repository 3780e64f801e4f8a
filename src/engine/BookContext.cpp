/*
 * Answers the questions of formula evaluation by looking them up in the book on each call, with
 * nothing cached. A missing page or name gives an empty result instead of an error: -1, an empty
 * caption, kEmpty, null or 0.
 */
#include "engine/BookContext.h"

namespace tabulon::engine {

namespace {
// Lives as long as the program because cellValue hands it out by reference.
const Value kEmpty;
}

const Sheet* BookContext::sheet(int id) const {
    return book_.sheetById(id);
}

int BookContext::sheetIdByCaption(const QString& caption) const {
    const Sheet* s = book_.findSheet(caption);
    return s ? s->id() : -1;
}

QString BookContext::sheetCaption(int id) const {
    const Sheet* s = sheet(id);
    return s ? s->caption() : QString();
}

const Value& BookContext::cellValue(int sheetId, int row, int col) const {
    const Sheet* s = sheet(sheetId);
    return s ? s->value(row, col) : kEmpty;
}

const Formula* BookContext::definedName(QStringView name, int sheetId) const {
    const DefinedName* d = book_.names().find(name, sheetId);
    return d ? d->formula.get() : nullptr;
}

const Formula* BookContext::cellFormula(int sheetId, int row, int col) const {
    const Sheet* s = sheet(sheetId);
    const Cell* c = s ? s->cell(row, col) : nullptr;
    return c ? c->formula.get() : nullptr;
}

int BookContext::usedRows(int sheetId) const {
    const Sheet* s = sheet(sheetId);
    return s ? s->rowCount() : 0;
}

void BookContext::forEachValue(int sheetId, const Area& area, CellVisitor fn) const {
    const Sheet* s = sheet(sheetId);
    if (!s) return;
    // Once fn returns false it isn't called again. The lambda returns nothing, so this flag is
    // what remembers the stop for the remaining cells.
    bool go = true;
    s->forEachCell(area, [&](int row, int col, const Cell& cell) {
        if (go) go = fn(row, col, cell.value);
    });
}

}  // namespace tabulon::engine
