#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

#include <optional>
#include <stdexcept>

namespace tabulon::testing {

// A database of its own for one test on the PostgreSQL server that tests/with-postgresql.sh starts
// (the client finds it through PGHOST and the other PG variables); dropped when it goes. Every
// connection to it must be closed first.
class PostgreSQLTestDatabase {
public:
    // Why there is no server to test against, or nothing when there is one.
    static std::optional<QString> Unavailable() {
        if (qEnvironmentVariableIsEmpty("TABULON_POSTGRESQL"))
            return QStringLiteral("PostgreSQL: no server here; ctest's test PostgreSQL runs these against a temporary cluster");
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            return QStringLiteral("PostgreSQL: Qt's driver QPSQL is not installed (package libqt6sql6-psql)");
        return std::nullopt;
    }

    PostgreSQLTestDatabase()
        : name_(QStringLiteral("tabulon_") + QUuid::createUuid().toString(QUuid::Id128)) {
        run(QStringLiteral("CREATE DATABASE %1").arg(name_));
    }
    ~PostgreSQLTestDatabase() {
        try {
            run(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name_));
        } catch (const std::exception&) {
        }
    }
    PostgreSQLTestDatabase(const PostgreSQLTestDatabase&) = delete;
    PostgreSQLTestDatabase& operator=(const PostgreSQLTestDatabase&) = delete;

    // The address TSQLConnection takes: server, user and password from the environment.
    QString Address() const { return QStringLiteral("postgresql:///") + name_; }

private:
    static void run(const QString& statement) {
        const QString connection = QStringLiteral("tabulon-test-admin");
        QString failure;
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            admin.setDatabaseName(QStringLiteral("postgres"));
            if (admin.open()) {
                QSqlQuery query(admin);
                if (!query.exec(statement)) failure = query.lastError().text();
                admin.close();
            } else {
                failure = admin.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
    }

    QString name_;
};

}  // namespace tabulon::testing
