#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace tabulon::demo {

// Runs one statement of the demo's own text with bound values; raises ESSError with the database's
// reason when it fails. The query is positioned before its first row.
QSqlQuery RunQuery(const QSqlDatabase& database, const QString& statement,
                   std::initializer_list<QVariant> values = {});
// The first column of the first row, or an invalid variant when there is no row.
QVariant QueryValue(const QSqlDatabase& database, const QString& statement,
                    std::initializer_list<QVariant> values = {});

}  // namespace tabulon::demo
