#pragma once

#include "engine/Area.h"

#include <QString>

#include <memory>

namespace tabulon::engine {

class Book;
class Formula;
class SheetNames;
class XlsxTables;

// Formulas as the book format stores them: no "=" and "," between arguments. A text that does not
// parse is kept as typed (with "=") as an invalid formula, so that it evaluates to #NAME? and
// comes back unchanged when the book is written again.
class XlsxFormulas {
public:
    explicit XlsxFormulas(const Book& book);
    ~XlsxFormulas();

    // The tables of the workbook being read, for structured references; formulas are then parsed
    // as standing on sheet `sheetId` (setSheet).
    void setTables(XlsxTables tables);
    void setSheet(int sheetId);

    std::shared_ptr<const Formula> parse(const QString& stored, CellPos at) const;
    QString render(const Formula& formula, CellPos at) const;

private:
    class Names;
    std::unique_ptr<Names> names_;
};

}  // namespace tabulon::engine
