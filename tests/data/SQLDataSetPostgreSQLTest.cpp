#include "data/SQLDataSet.h"

#include "foundation/SSErrors.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include "PostgreSQLTestDatabase.h"

#include <memory>

namespace tabulon {
namespace {

using testing::PostgreSQLTestDatabase;

// A table on the PostgreSQL server of the test run, as hosts whose data lives on a server have it.
class PostgreSQLTable : public ::testing::Test {
protected:
    std::unique_ptr<PostgreSQLTestDatabase> server;
    std::unique_ptr<TSQLConnection> connection;

    void SetUp() override {
        if (const auto reason = PostgreSQLTestDatabase::Unavailable()) GTEST_SKIP() << reason->toStdString();
        server = std::make_unique<PostgreSQLTestDatabase>();
        connection = std::make_unique<TSQLConnection>(server->Address());
        QSqlQuery q(connection->database());
        for (const char* statement :
             {"CREATE TABLE budget (KD TEXT, KFSR TEXT, PLAN NUMERIC(15,2), QTY INTEGER, NOTE TEXT, "
              "PRIMARY KEY (KD, KFSR))",
              "INSERT INTO budget VALUES ('0102', '01', 1.5, 3, NULL), ('0101', '02', NULL, NULL, 'x')"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(statement))) << statement;
    }
    void TearDown() override { connection.reset(); }

    QList<QVariantList> rows(const QString& select) {
        QSqlQuery q(connection->database());
        EXPECT_TRUE(q.exec(select));
        QList<QVariantList> result;
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < q.record().count(); ++c) row << q.value(c);
            result << row;
        }
        return result;
    }
};

TEST_F(PostgreSQLTable, ReadsTypedFieldsUnderTheNamesTheServerFolded) {
    TSQLDataSet data(connection->database(), QStringLiteral("BUDGET"));
    ASSERT_EQ(data.FieldCount(), 5);
    EXPECT_EQ(data.FindField(QStringLiteral("PLAN")), 2);
    EXPECT_EQ(data.FieldType(2), TFieldType::Float);
    EXPECT_EQ(data.FieldType(3), TFieldType::Integer);
    ASSERT_EQ(data.RecordCount(), 2);
    EXPECT_EQ(data.RecordValues(0).mid(0, 2), QStringList({"0102", "01"}));
    EXPECT_EQ(data.RecordValues(0)[2].toDouble(), 1.5);
    EXPECT_EQ(data.RecordValues(1)[2], "");
}

TEST_F(PostgreSQLTable, AppliesEditsByPrimaryKeyAndRollsBackAStaleBatch) {
    TSQLDataSet data(connection->database(), QStringLiteral("budget"));
    data.First();
    data.Edit();
    data.SetFieldText(2, QStringLiteral("2.25"));
    data.SetFieldText(4, QStringLiteral("it's; DROP TABLE budget"));
    data.Post();
    data.ApplyUpdates();
    EXPECT_EQ(rows(QStringLiteral("SELECT PLAN, NOTE, QTY FROM budget WHERE KD = '0102'")),
              (QList<QVariantList>{{2.25, "it's; DROP TABLE budget", 3}}));

    // Another writer changed the record after it was read: nothing of the batch is written.
    TSQLDataSet stale(connection->database(), QStringLiteral("budget"));
    stale.First();
    stale.Edit();
    stale.SetFieldText(3, QStringLiteral("9"));
    stale.Post();
    QSqlQuery(connection->database()).exec(QStringLiteral("UPDATE budget SET NOTE = 'их'"));
    EXPECT_THROW(stale.ApplyUpdates(), ESSError);
    EXPECT_TRUE(stale.HasUpdates());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM budget WHERE QTY = 9")), (QList<QVariantList>{{0}}));
}

TEST_F(PostgreSQLTable, AFailedConnectionNeverShowsItsPassword) {
    try {
        TSQLConnection wrong(QStringLiteral("postgresql://someone:secret-word@127.0.0.1:1/nothing"));
        FAIL() << "connected to a closed port";
    } catch (const ESSError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("secret-word"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1"))) << e.what();
    }
}

}  // namespace
}  // namespace tabulon
