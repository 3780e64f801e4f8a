#pragma once

#include "data/MemoryDataSet.h"

#include <QByteArray>

#include <memory>

namespace tabulon {

// Reads a CSV file of the common form (fields separated by commas, records by line breaks, fields
// in double quotes where they hold commas, quotes or line breaks, a quote doubled inside) in UTF-8:
// the first record names the fields, every further record becomes a record of text fields. A
// malformed file (bad UTF-8, an unclosed quote, a record with another number of fields than the
// header, an empty or repeated field name) raises ESSError naming the line, and gives no dataset.
std::unique_ptr<TMemoryDataSet> ReadCsvDataSet(const QByteArray& utf8);

}  // namespace tabulon
