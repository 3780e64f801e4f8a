#pragma once

#include "engine/Area.h"

#include <QString>

#include <memory>

namespace tabulon::engine {

class Book;
class Formula;
class SheetNames;

// Formulas as the book format stores them: no "=" and "," between arguments. A text that does not
// parse is kept as typed (with "=") as an invalid formula, so that it evaluates to #NAME? and
// comes back unchanged when the book is written again.
class XlsxFormulas {
public:
    explicit XlsxFormulas(const Book& book);
    ~XlsxFormulas();

    std::shared_ptr<const Formula> parse(const QString& stored, CellPos at) const;
    QString render(const Formula& formula, CellPos at) const;

private:
    std::unique_ptr<SheetNames> names_;
};

}  // namespace tabulon::engine
