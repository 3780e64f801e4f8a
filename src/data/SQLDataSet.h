#pragma once

#include "data/MemoryDataSet.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <set>
#include <vector>

namespace tabulon {

// A named connection of Qt SQL, opened from a text and closed when it goes. Known: "sqlite:PATH"
// (the file must exist) and "postgresql://USER:PASSWORD@HOST:PORT/DATABASE", whose left-out parts
// the PostgreSQL client takes from its environment (PGHOST, PGPORT, PGUSER, PGPASSWORD, PGDATABASE).
// Raises ESSError when the database cannot be opened; messages never show a password.
class TSQLConnection {
public:
    explicit TSQLConnection(const QString& connection);
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection&) = delete;
    TSQLConnection& operator=(const TSQLConnection&) = delete;

    QSqlDatabase database() const;

private:
    QString name_;
};

// The records of one table of a connection, read at once in the table's natural order and kept in
// memory; edits are kept until ApplyUpdates writes them. The table and its columns are taken only
// from the connection's own catalogue and written as quoted identifiers; every value travels as a
// bound parameter, so no text of a document or a dataset ever becomes part of a statement.
class TSQLDataSet : public TMemoryDataSet {
public:
    // A table that the connection does not have, and a value that does not fit its column, raise
    // ESSError.
    TSQLDataSet(QSqlDatabase database, const QString& table);

    // Records come from the table only: there is no way to insert one.
    void AppendRecord(const QStringList& values) = delete;

    bool HasUpdates() const { return !changed_.empty(); }
    // Writes every changed record in one transaction through one prepared statement; on failure
    // the transaction is rolled back, the changes stay pending and ESSError says why. A record that
    // was changed or deleted in the table since it was read is such a failure.
    void ApplyUpdates();

protected:
    void recordPosted(qsizetype record) override;

private:
    // What the catalogue says of a table: its columns, their kinds and how a record is found again.
    struct TableShape {
        QString table;  // as the catalogue spells it
        QStringList columns;
        QList<TFieldDef> fields;
        std::vector<int> keyColumns;  // the primary key; empty: the row id identifies a record
        bool byRowId = false;
    };

    TSQLDataSet(QSqlDatabase database, TableShape shape);
    static TableShape shapeOf(const QSqlDatabase& database, const QString& table);
    static void readSQLiteColumns(const QSqlDatabase& database, TableShape& shape);
    // An identifier in double quotes, every inner quote doubled.
    static QString quoted(const QString& identifier);
    QVariant boundValue(int field, const QString& text) const;
    void load();

    QSqlDatabase database_;
    TableShape shape_;
    // Per record, the row as it was read (the row id first where it identifies the record): it
    // finds the record again, and a value left as it was is written back exactly (NULL stays NULL).
    std::vector<QVariantList> read_;
    std::set<qsizetype> changed_;
};

}  // namespace tabulon
