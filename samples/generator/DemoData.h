#pragma once

#include "SampleDocuments.h"

#include <vector>

namespace tabulon::samples {

// The demo host's database as files: "demo/schema.sql" creates the tables (plain SQL that SQLite
// and PostgreSQL both take), and one "demo/TABLE.csv" per table holds its records, the first line
// naming the columns. The amounts are made by a fixed sequence, so every run writes the same files.
std::vector<SampleFile> buildDemoData();

}  // namespace tabulon::samples
