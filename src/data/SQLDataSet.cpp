/*
 * Loads a whole SQLite or PostgreSQL table into the in-memory dataset and writes edited records
 * back in one transaction. The table's shape (columns, types, key) is worked out first, because
 * the base class needs the fields at construction. Loading keeps each row twice: as text in the
 * base class and as raw values in read_, under the same index. Posting an edit only marks the
 * record; ApplyUpdates later writes the marked ones, using the raw values to find each row and to
 * leave unchanged fields exact.
 */
#include "data/SQLDataSet.h"

#include "foundation/SSErrors.h"
#include "foundation/SSUtils.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace tabulon {

namespace {

// Types not listed, dates among them, are handled as text.
TFieldType fieldTypeOf(const QMetaType& type) {
    switch (type.id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            return TFieldType::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return TFieldType::Float;
        default:
            return TFieldType::Text;
    }
}

// A value read from the table as the dataset's text.
QString textOf(const QVariant& value, TFieldType type) {
    // NULL and an empty string look alike as text; only the raw values in read_ keep them apart.
    if (value.isNull()) return {};
    switch (type) {
        case TFieldType::Integer:
            // SQLite can hold text in a column declared as a number. It is passed on as it is,
            // since toLongLong would turn abc into 0.
            return value.metaType().id() == QMetaType::QString ? value.toString()
                                                               : QString::number(value.toLongLong());
        case TFieldType::Float:
        case TFieldType::Currency:
            return value.metaType().id() == QMetaType::QString ? value.toString()
                                                               : ShortestNumberText(value.toDouble());
        case TFieldType::Text:
            break;
    }
    return value.toString();
}

}  // namespace

// --- TSQLConnection ----------------------------------------------------------------------------

namespace {

bool isPostgreSQLAddress(const QString& connection) {
    return connection.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           connection.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// A server's address as messages show it: never with its password.
QString shownAddress(const QUrl& url) {
    return url.toDisplayString(QUrl::RemovePassword);
}

}  // namespace

TSQLConnection::TSQLConnection(const QString& connection) {
    // Qt keeps connections by name for the whole process, and adding one under a used name
    // replaces the old one. The random part keeps several connections apart.
    name_ = QStringLiteral("tabulon-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString where;
    QSqlDatabase database;
    if (isPostgreSQLAddress(connection)) {
        const QUrl url(connection, QUrl::StrictMode);
        if (!url.isValid()) throw ESSError(QStringLiteral("Неверный адрес сервера PostgreSQL"));
        where = shownAddress(url);
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            throw ESSError(QStringLiteral("Драйвер PostgreSQL для Qt не установлен (пакет libqt6sql6-psql)"));
        database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        // What the address leaves out, the client library takes from its environment (PGHOST and so on).
        database.setHostName(url.host());
        // QUrl gives -1 when the address names no port; the driver's default then stays.
        if (url.port() > 0) database.setPort(url.port());
        // The path begins with a slash: /stock gives the database name stock.
        database.setDatabaseName(url.path().mid(1));
        database.setUserName(url.userName());
        database.setPassword(url.password());
    } else {
        // Only the first colon divides the text, so sqlite:C:/data/a.db gives the path
        // C:/data/a.db.
        const qsizetype colon = connection.indexOf(u':');
        const QString driver = colon < 0 ? QString() : connection.left(colon);
        where = colon < 0 ? QString() : connection.mid(colon + 1);
        if (driver.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) != 0)
            throw ESSError(QStringLiteral("Неизвестный вид подключения «%1»: ожидается sqlite:ПУТЬ или "
                                          "postgresql://СЕРВЕР/БАЗА")
                               .arg(connection));
        // Opening a missing file would create an empty database there.
        if (where.isEmpty() || !QFileInfo(where).isFile())
            throw ESSError(QStringLiteral("Файл базы данных «%1» не найден").arg(where));
        database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        database.setDatabaseName(where);
    }
    if (!database.open()) {
        const QString reason = database.lastError().text();
        // Qt wants no handle in use when a connection is removed, so the local one is cleared
        // first. The removal is done here because the destructor does not run for an object whose
        // constructor throws.
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw ESSError(QStringLiteral("Не удалось открыть базу данных «%1»: %2").arg(where, reason));
    }
}

// The inner block lets the handle go before the connection is removed by name. Datasets hold
// handles of their own, so they should be destroyed before the connection.
TSQLConnection::~TSQLConnection() {
    {
        QSqlDatabase database = QSqlDatabase::database(name_, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase TSQLConnection::database() const {
    return QSqlDatabase::database(name_, false);
}

// --- TSQLDataSet -------------------------------------------------------------------------------

TSQLDataSet::TSQLDataSet(QSqlDatabase database, const QString& table)
    : TSQLDataSet(database, shapeOf(database, table)) {}

// The base class is built first and copies the fields; only then is the shape moved into its
// member. Loading waits for the body because it uses the base class and both members.
TSQLDataSet::TSQLDataSet(QSqlDatabase database, TableShape shape)
    : TMemoryDataSet(shape.fields), database_(std::move(database)), shape_(std::move(shape)) {
    load();
}

TSQLDataSet::TableShape TSQLDataSet::shapeOf(const QSqlDatabase& database, const QString& table) {
    TableShape shape;
    const QStringList tables = database.tables(QSql::Tables);
    // An exact match wins, so where names differ only in case the one asked for is taken.
    // Otherwise the first match without regard to case serves.
    if (tables.contains(table)) shape.table = table;
    for (qsizetype i = 0; i < tables.size() && shape.table.isEmpty(); ++i)
        if (tables[i].compare(table, Qt::CaseInsensitive) == 0) shape.table = tables[i];
    if (shape.table.isEmpty()) throw ESSError(QStringLiteral("В базе данных нет таблицы «%1»").arg(table));
    if (database.driverName() == QLatin1String("QSQLITE")) {
        readSQLiteColumns(database, shape);
    } else {
        const QSqlRecord record = database.record(shape.table);
        for (int c = 0; c < record.count(); ++c) {
            const QSqlField field = record.field(c);
            shape.columns << field.name();
            shape.fields.append({field.name(), fieldTypeOf(field.metaType())});
        }
        const QSqlIndex primary = database.primaryIndex(shape.table);
        for (int k = 0; k < primary.count(); ++k)
            shape.keyColumns.push_back(static_cast<int>(shape.columns.indexOf(primary.fieldName(k))));
    }
    // Only a SQLite table without a declared key is addressed by its rowid. A table on another
    // server without a key can be read, but ApplyUpdates refuses to write it.
    shape.byRowId = shape.keyColumns.empty() && database.driverName() == QLatin1String("QSQLITE");
    return shape;
}

// The SQLite driver's catalogue queries escape the table's name their own way and give column
// names without their quotes; the table's own description has them as declared.
void TSQLDataSet::readSQLiteColumns(const QSqlDatabase& database, TableShape& shape) {
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(shape.table))))
        throw ESSError(QStringLiteral("Не удалось прочитать описание таблицы «%1»: %2")
                           .arg(shape.table, query.lastError().text()));
    std::vector<std::pair<int, int>> key;  // position in the key, column
    while (query.next()) {
        const QString name = query.value(1).toString();
        // The declared type is compared as written, apart from case: numeric(10,2) is Float by its
        // beginning, while varchar(20) matches nothing and stays Text.
        const QString type = query.value(2).toString().toLower();
        TFieldType kind = TFieldType::Text;
        if (type == u"integer" || type == u"int" || type == u"boolean" || type == u"bool")
            kind = TFieldType::Integer;
        else if (type == u"double" || type == u"float" || type == u"real" || type.startsWith(u"numeric"))
            kind = TFieldType::Float;
        // Places in the key count from 1, and 0 means outside the key. The column is not yet
        // appended, so the present size is its index.
        if (const int position = query.value(5).toInt(); position > 0)
            key.emplace_back(position, static_cast<int>(shape.columns.size()));
        shape.columns << name;
        shape.fields.append({name, kind});
    }
    // Puts the key columns in key order, not table order: for columns a, b and the key (b, a), the
    // pairs (2,0) and (1,1) sort to give 1, 0.
    std::sort(key.begin(), key.end());
    for (const auto& [position, column] : key) shape.keyColumns.push_back(column);
}

// Names come from the connection's catalogue, never from a caller; they are still quoted by hand,
// since the drivers' own escaping splits names at dots and leaves names in quotes as they are.
QString TSQLDataSet::quoted(const QString& identifier) {
    // A quote inside the name is doubled before the outer ones are added: a"b becomes "a""b".
    QString text = identifier;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

void TSQLDataSet::load() {
    QStringList columns;
    for (const QString& column : shape_.columns) columns << quoted(column);
    if (shape_.byRowId) columns.prepend(QStringLiteral("rowid"));
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), quoted(shape_.table))))
        throw ESSError(QStringLiteral("Не удалось прочитать таблицу «%1»: %2")
                           .arg(shape_.table, query.lastError().text()));
    // With a rowid in front, the table's columns start at 1 in the result and in the rows of
    // read_; without it they start at 0.
    const int first = shape_.byRowId ? 1 : 0;
    QStringList values;
    while (query.next()) {
        values.clear();
        for (int c = 0; c < shape_.columns.size(); ++c)
            values << textOf(query.value(first + c), shape_.fields[c].type);
        TMemoryDataSet::AppendRecord(values);
        // The raw row is stored right after its record, rowid included, so read_[i] belongs to
        // record i.
        QVariantList row;
        for (int c = 0; c < first + shape_.columns.size(); ++c) row << query.value(c);
        read_.push_back(std::move(row));
    }
    // Appending left the cursor on the last record.
    First();
}

void TSQLDataSet::recordPosted(qsizetype record) {
    // A record posted several times is held once and written once, with its latest values.
    changed_.insert(record);
}

QVariant TSQLDataSet::boundValue(int field, const QString& text) const {
    const TFieldType type = shape_.fields[field].type;
    // An emptied number is written as NULL, since there is no number for it; an emptied text stays
    // an empty string.
    if (text.isEmpty() && type != TFieldType::Text) return QVariant(QMetaType::fromType<double>());
    switch (type) {
        case TFieldType::Integer:
            return text.toLongLong();
        case TFieldType::Float:
        case TFieldType::Currency:
            return text.toDouble();
        case TFieldType::Text:
            break;
    }
    return text;
}

void TSQLDataSet::ApplyUpdates() {
    if (changed_.empty()) return;
    if (!shape_.byRowId && shape_.keyColumns.empty())
        throw ESSError(QStringLiteral("У таблицы «%1» нет первичного ключа: изменения некуда записать")
                           .arg(shape_.table));
    // Every column is assigned, changed or not, so one prepared statement fits all records.
    QStringList assignments;
    for (const QString& column : shape_.columns) assignments << quoted(column) + QStringLiteral(" = ?");
    // The record is found by its key and by every value as it was read: a record that another
    // writer changed or deleted since then is not found, and its edit is not written over theirs.
    const QString sameAs = database_.driverName() == QLatin1String("QSQLITE")
                               ? QStringLiteral(" IS ?")
                               : QStringLiteral(" IS NOT DISTINCT FROM ?");
    QStringList conditions;
    // The key columns are among the columns compared below and need no condition of their own; the
    // rowid is not, so it gets one.
    if (shape_.byRowId) conditions << QStringLiteral("rowid = ?");
    // A plain = is never true for NULL. The operators in sameAs treat two NULLs as equal, so
    // records with empty fields are found too.
    for (const QString& column : shape_.columns) conditions << quoted(column) + sameAs;
    // For a table t with columns a and b and no key, SQLite gets UPDATE "t" SET "a" = ?, "b" = ?
    // WHERE rowid = ? AND "a" IS ? AND "b" IS ?.
    const QString statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(quoted(shape_.table), assignments.join(QStringLiteral(", ")),
                                       conditions.join(QStringLiteral(" AND ")));
    // The reason is an argument and so is read before the rollback can replace the connection's
    // last error.
    const auto failed = [this](const QString& reason) {
        database_.rollback();
        return ESSError(QStringLiteral("Не удалось записать таблицу «%1»: %2").arg(shape_.table, reason));
    };
    if (!database_.transaction())
        throw ESSError(QStringLiteral("Не удалось начать запись таблицы «%1»: %2")
                           .arg(shape_.table, database_.lastError().text()));
    QSqlQuery query(database_);
    if (!query.prepare(statement)) throw failed(query.lastError().text());
    const int first = shape_.byRowId ? 1 : 0;
    // New rows wait here until the commit. If a later record fails, read_ still describes what the
    // database holds, and changed_ still names every record to write.
    std::vector<std::pair<qsizetype, QVariantList>> written;
    for (qsizetype record : changed_) {
        const QStringList& values = RecordValues(record);
        const QVariantList& read = read_[record];
        QVariantList row = read;
        for (int c = 0; c < values.size(); ++c) {
            // The comparison is between texts, and an unchanged field is sent back with its raw
            // value. A NULL shown as empty text therefore stays NULL unless the field was edited.
            if (textOf(read[first + c], shape_.fields[c].type) != values[c])
                row[first + c] = boundValue(c, values[c]);
            query.bindValue(c, row[first + c]);
        }
        // The places follow the statement: for two columns with a rowid, 0 and 1 take the new
        // values, 2 the rowid, and 3 and 4 the values as read.
        int position = static_cast<int>(values.size());
        if (shape_.byRowId) query.bindValue(position++, read[0]);
        for (int c = 0; c < values.size(); ++c) query.bindValue(position++, read[first + c]);
        if (!query.exec()) throw failed(query.lastError().text());
        // No row matched means that its values are no longer those read. The updates made before
        // it in this transaction are rolled back as well.
        if (query.numRowsAffected() != 1)
            throw failed(QStringLiteral("запись %1 изменена или удалена после чтения").arg(record + 1));
        written.emplace_back(record, std::move(row));
    }
    if (!database_.commit()) throw failed(database_.lastError().text());
    // After the commit the new rows become the values as read, so the next edit of the same record
    // finds it again.
    for (auto& [record, row] : written) read_[record] = std::move(row);
    changed_.clear();
}

}  // namespace tabulon
