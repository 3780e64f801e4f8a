/*
 * Runs prepared statements for the host classes and turns a failed prepare or exec into ESSError.
 * QueryValue goes through RunQuery, so it raises the same errors.
 */
#include "host/DemoSql.h"

#include "foundation/SSErrors.h"

#include <QSqlError>

namespace tabulon::demo {

QSqlQuery RunQuery(const QSqlDatabase& database, const QString& statement, std::initializer_list<QVariant> values) {
    QSqlQuery query(database);
    // Has to be set before the statement runs; callers can then only walk forward with next().
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw ESSError(QStringLiteral("Ошибка запроса к базе данных: %1").arg(query.lastError().text()));
    int position = 0;
    // Positions count from 0, in the order of the question marks.
    for (const QVariant& value : values) query.bindValue(position++, value);
    if (!query.exec())
        throw ESSError(QStringLiteral("Ошибка запроса к базе данных: %1").arg(query.lastError().text()));
    return query;
}

QVariant QueryValue(const QSqlDatabase& database, const QString& statement, std::initializer_list<QVariant> values) {
    QSqlQuery query = RunQuery(database, statement, values);
    return query.next() ? query.value(0) : QVariant();
}

}  // namespace tabulon::demo
