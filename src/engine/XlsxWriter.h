#pragma once

#include <QByteArray>

namespace tabulon::engine {

class Book;

// Writes a book as an .xlsx workbook that other spreadsheet programs open: pages in order with
// their captions and visibility, cells with values, formulas and cached values, styles,
// geometry, frozen columns, merges, the used extent and the view state. The rows of a large page
// are written and deflated on several threads, which read the book until write() returns.
class XlsxWriter {
public:
    explicit XlsxWriter(int deflateLevel = 1) : deflateLevel_(deflateLevel) {}
    QByteArray write(const Book& book) const;

private:
    int deflateLevel_;
};

}  // namespace tabulon::engine
