#pragma once

#include "data/SQLDataSet.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace tabulon::demo {

// The demo host's database: an embedded SQLite file, or a PostgreSQL server for users whose data
// already lives there. A database without the demo's tables is filled on first use from a folder
// of data files: "schema.sql" (statements separated by ";") and one "TABLE.csv" per table, whose
// first line names the columns. Every value goes in as a bound parameter. A database filled from
// files of another schema version is refused.
class TDemoDatabase {
public:
    // where: "postgresql://…" for a server, otherwise the path of an SQLite file, created (with its
    // folder) when missing. Raises ESSError when the database cannot be opened or filled; filling
    // is one transaction, and a new SQLite file that could not be filled is removed again.
    TDemoDatabase(const QString& where, const QString& dataFolder);
    ~TDemoDatabase();
    TDemoDatabase(const TDemoDatabase&) = delete;
    TDemoDatabase& operator=(const TDemoDatabase&) = delete;

    QSqlDatabase database() const { return connection_->database(); }
    // Whether this start created the demo's tables.
    bool Filled() const { return filled_; }
    // The table as the database's catalogue spells it (PostgreSQL folds unquoted names to lower
    // case), or the empty text when there is none.
    QString TableName(const QString& table) const;

private:
    void fill(const QString& dataFolder);
    void checkSchemaVersion(const QString& where, const QString& dataFolder) const;

    std::unique_ptr<TSQLConnection> connection_;
    bool filled_ = false;
};

// The data folder inside the demo program, where its build put samples/demo.
QString EmbeddedDataFolder();

}  // namespace tabulon::demo
