#pragma once

#include <QStringList>

#include <string>

namespace tabulon::app {

// `tabulon doc sync-from DOC.xml (--rows ROWS.txt | --csv DATA.csv | --sql CONNECTION --table NAME)
// -o OUT.xml`: merges rows into the document's primary sheet by key and saves the document. The rows
// come as a row-list text, as a CSV file with a header of field names, or as a table of a database.
int runDocSyncFrom(const QStringList& args, std::string& out);

// `tabulon doc sync-to DOC.xml --sql CONNECTION --table NAME`: writes the primary sheet back into the
// table's matching records and prints NAME=VALUE for every value the host is told of, in order.
int runDocSyncTo(const QStringList& args, std::string& out);

}  // namespace tabulon::app
