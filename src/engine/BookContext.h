/*
 * Connects a book to the interface that formula evaluation reads from. Sheets are named by id, and
 * the overrides read the book's state at the time of the call.
 */
#pragma once

#include "engine/Book.h"
#include "engine/EvaluationContext.h"

namespace tabulon::engine {

// A book seen by formula evaluation: its cells, its sheet captions and ids.
class BookContext : public EvaluationContext {
public:
    explicit BookContext(const Book& book) : book_(book) {}

    int sheetIdByCaption(const QString& caption) const override;
    QString sheetCaption(int id) const override;
    bool hasSheet(int sheetId) const override { return sheet(sheetId) != nullptr; }
    const Value& cellValue(int sheetId, int row, int col) const override;
    void forEachValue(int sheetId, const Area& area, CellVisitor fn) const override;
    bool isDefinedName(QStringView name) const override { return book_.names().contains(name); }
    const Formula* definedName(QStringView name, int sheetId) const override;
    const Formula* cellFormula(int sheetId, int row, int col) const override;
    int usedRows(int sheetId) const override;

    const Book& book() const { return book_; }

private:
    // Null when no page has this id; the callers turn that into their own empty answer.
    const Sheet* sheet(int id) const;

    // Held by reference, so the book must outlive this object.
    const Book& book_;
};

}  // namespace tabulon::engine
