#pragma once

#include "engine/XlsxZip.h"

#include <QByteArray>

namespace tabulon::engine {

class Book;

// Reads an .xlsx workbook, ours or another program's, into an empty book. Cached values of
// formulas are kept; nothing is recalculated. Throws EngineError for anything it cannot read.
class XlsxReader {
public:
    explicit XlsxReader(const ZipLimits& limits = {}) : limits_(limits) {}
    void read(QByteArray data, Book& book) const;

private:
    ZipLimits limits_;
};

}  // namespace tabulon::engine
