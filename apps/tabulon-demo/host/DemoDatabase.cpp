/*
 * Opens the demo's database and, when it has no table SYS_PARAMS, creates and fills the tables
 * from a folder of data files. The constructor tells a server address from a file path, connects,
 * and then either fills the database or compares its schema version with that of the data files.
 * Filling runs the statements of schema.sql and then loads the CSV files of the tables they made,
 * all in one transaction. When connecting, filling or checking fails, the connection is closed, a
 * file made by this start is removed and the exception goes on to the caller.
 */
#include "host/DemoDatabase.h"

#include "data/CsvDataSet.h"
#include "foundation/SSErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace tabulon::demo {

namespace {

const QString kMarkerTable = QStringLiteral("SYS_PARAMS");
const QString kSchemaVersion = QStringLiteral("demo.schema_version");

QByteArray readDataFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ESSError(QStringLiteral("Не удалось прочитать файл данных «%1»: %2").arg(path, file.errorString()));
    return file.readAll();
}

// The statements of a schema file, without its comment lines.
QStringList statementsOf(const QString& schema) {
    // Comment lines go before the split, so a ";" inside one cuts no statement. The split knows no
    // quotes: a ";" in a literal or in a comment behind SQL text ends the statement there, so the
    // schema must not have one.
    QStringList lines;
    for (const QString& line : schema.split(u'\n'))
        if (!line.trimmed().startsWith(QLatin1String("--"))) lines << line;
    QStringList statements;
    for (const QString& statement : lines.join(u'\n').split(u';'))
        if (!statement.trimmed().isEmpty()) statements << statement.trimmed();
    return statements;
}

// The table that a CREATE TABLE statement makes.
QString createdTable(const QString& statement) {
    // Relies on the statement being trimmed. One that makes no table, such as CREATE INDEX, does
    // not match and gives the empty text, which fill skips. The word right after TABLE is taken as
    // the name.
    static const QRegularExpression pattern(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(statement).captured(1);
}

void exec(QSqlQuery& query, const QString& statement) {
    if (!query.exec(statement))
        throw ESSError(QStringLiteral("Не удалось создать таблицы демонстрационной базы: %1")
                           .arg(query.lastError().text()));
}

}  // namespace

TDemoDatabase::TDemoDatabase(const QString& where, const QString& dataFolder) {
    // Both marks are needed: a relative path such as "postgres.db" lacks "://" and stays an SQLite
    // file.
    const bool server = where.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive) && where.contains(QLatin1String("://"));
    bool newFile = false;
    if (!server) {
        const QFileInfo file(where);
        if (!file.exists()) {
            if (!QDir().mkpath(file.absolutePath()))
                throw ESSError(QStringLiteral("Не удалось создать папку «%1»").arg(file.absolutePath()));
            // An empty file is a valid empty SQLite database. The handle closes at the end of this
            // block, before the connection opens the file.
            QFile created(where);
            if (!created.open(QIODevice::WriteOnly))
                throw ESSError(QStringLiteral("Не удалось создать файл базы данных «%1»: %2").arg(where, created.errorString()));
            newFile = true;
        }
    }
    try {
        connection_ = std::make_unique<TSQLConnection>(server ? where : QStringLiteral("sqlite:") + where);
        if (TableName(kMarkerTable).isEmpty())
            fill(dataFolder);
        else
            checkSchemaVersion(where, dataFolder);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the cleanup is done here.
        // The connection goes first because Windows does not remove a file that is still open.
        connection_.reset();
        if (newFile) QFile::remove(where);
        throw;
    }
}

TDemoDatabase::~TDemoDatabase() = default;

QString TDemoDatabase::TableName(const QString& table) const {
    for (const QString& known : database().tables(QSql::Tables))
        if (known.compare(table, Qt::CaseInsensitive) == 0) return known;
    return {};
}

void TDemoDatabase::fill(const QString& dataFolder) {
    QSqlDatabase db = database();
    const QDir folder(dataFolder);
    // Read before the transaction starts, so a missing schema file leaves nothing to roll back.
    const QStringList statements = statementsOf(QString::fromUtf8(readDataFile(folder.filePath(QStringLiteral("schema.sql")))));
    if (!db.transaction())
        throw ESSError(QStringLiteral("Не удалось начать запись в базу данных: %1").arg(db.lastError().text()));
    try {
        QSqlQuery query(db);
        // Keeps the order of the schema, so a table created before those that refer to it also
        // gets its rows before them.
        QStringList tables;
        for (const QString& statement : statements) {
            exec(query, statement);
            const QString table = createdTable(statement);
            if (!table.isEmpty()) tables << table;
        }
        QSqlDriver* driver = db.driver();
        for (const QString& table : tables) {
            const QString path = folder.filePath(table + QStringLiteral(".csv"));
            // A table without a CSV file stays empty.
            if (!QFileInfo::exists(path)) continue;
            const std::unique_ptr<TMemoryDataSet> records = ReadCsvDataSet(readDataFile(path));
            // The catalogue's spelling: a server may have folded the names of the statement.
            const QString spelled = TableName(table);
            const QSqlRecord shape = db.record(spelled);
            QStringList columns;
            QStringList marks;
            std::vector<bool> text;
            for (int f = 0; f < records->FieldCount(); ++f) {
                // Columns are matched by name, so the CSV file may order them differently from the
                // table or leave some out. The three lists grow together: mark, column and text
                // flag number f belong to CSV field f.
                const int at = shape.indexOf(records->FieldName(f));
                if (at < 0)
                    throw ESSError(QStringLiteral("В таблице «%1» нет столбца «%2» файла данных")
                                       .arg(table, records->FieldName(f)));
                columns << driver->escapeIdentifier(shape.fieldName(at), QSqlDriver::FieldName);
                marks << QStringLiteral("?");
                text.push_back(shape.field(at).metaType().id() == QMetaType::QString);
            }
            if (!query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(driver->escapeIdentifier(spelled, QSqlDriver::TableName),
                                        columns.join(u','), marks.join(u','))))
                throw ESSError(QStringLiteral("Не удалось подготовить запись в таблицу «%1»: %2")
                                   .arg(table, query.lastError().text()));
            for (qsizetype r = 0; r < records->RecordCount(); ++r) {
                const QStringList& values = records->RecordValues(r);
                // An empty value becomes NULL in a column that is not text, such as a number or a
                // date, but stays the empty text in a text column. Binding by position overwrites
                // the previous row's values, so one prepared statement serves the whole table.
                for (int f = 0; f < values.size(); ++f)
                    query.bindValue(f, values[f].isEmpty() && !text[f] ? QVariant() : QVariant(values[f]));
                // The message counts as the file does: r starts at 0 and the first line holds the
                // column names, so record 0 is reported as 2.
                if (!query.exec())
                    throw ESSError(QStringLiteral("Не удалось записать строку %1 таблицы «%2»: %3")
                                       .arg(r + 2)
                                       .arg(table, query.lastError().text()));
            }
        }
        if (!db.commit())
            throw ESSError(QStringLiteral("Не удалось сохранить демонстрационную базу: %1").arg(db.lastError().text()));
    } catch (...) {
        // SQLite and PostgreSQL undo CREATE TABLE together with the rows. The marker table
        // disappears too, so the next start fills again instead of taking a half-filled database
        // for a finished one.
        db.rollback();
        throw;
    }
    filled_ = true;
}

void TDemoDatabase::checkSchemaVersion(const QString& where, const QString& dataFolder) const {
    const std::unique_ptr<TMemoryDataSet> params =
        ReadCsvDataSet(readDataFile(QDir(dataFolder).filePath(kMarkerTable + QStringLiteral(".csv"))));
    // The expected version comes from the same CSV file that fills a new database. Fields are
    // taken by position, 0 as the name and 1 as the value, so the column order of that file
    // matters.
    QString expected;
    for (qsizetype r = 0; r < params->RecordCount(); ++r)
        if (params->RecordValues(r).value(0) == kSchemaVersion) expected = params->RecordValues(r).value(1);
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT VALUE FROM SYS_PARAMS WHERE NAME = ?"));
    query.bindValue(0, kSchemaVersion);
    // A failed query and a missing row both give the empty text, so a database without the entry
    // is refused whenever the data files name a version.
    const QString found = query.exec() && query.next() ? query.value(0).toString() : QString();
    if (found != expected)
        throw ESSError(QStringLiteral("База данных «%1» создана другой версией демонстрации; удалите её, и "
                                      "демонстрация создаст новую")
                           .arg(where));
}

QString EmbeddedDataFolder() {
    return QStringLiteral(":/tabulon-demo/data");
}

}  // namespace tabulon::demo
