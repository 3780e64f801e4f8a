#pragma once

#include "engine/Area.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tabulon::engine {

class Book;
class Formula;
class SheetNames;
class XlsxTables;

// Formulas as the book format stores them: no "=" and "," between arguments. A text that does not
// parse is kept as typed (with "=") as an invalid formula, so that it evaluates to #NAME? and
// comes back unchanged when the book is written again.
//
// Files written by scripts spell out every formula of a column in full ("A1*2", "A2*2", ...):
// texts that differ only in the references a cell's position accounts for are parsed once per
// sheet, and the cells get the one formula. That holds while the book's sheets and names stay as
// they were, as they do while a book is read. Not for use from several threads at once.
class XlsxFormulas {
public:
    explicit XlsxFormulas(const Book& book);
    ~XlsxFormulas();

    // The tables of the workbook being read, for structured references; formulas are then parsed
    // as standing on sheet `sheetId` (setSheet).
    void setTables(XlsxTables tables);
    void setSheet(int sheetId);

    std::shared_ptr<const Formula> parse(const QString& stored, CellPos at) const;
    // The same for a UTF-8 text as read from the file, with texts alike in relative form parsed once.
    std::shared_ptr<const Formula> parse(std::string_view stored, CellPos at) const;
    QString render(const Formula& formula, CellPos at) const;

private:
    class Names;
    std::unique_ptr<Names> names_;
    // Parsed formulas by their text with the references in relative form.
    mutable std::unordered_map<std::string, std::shared_ptr<const Formula>> parsed_;
    mutable std::string key_;
};

}  // namespace tabulon::engine
