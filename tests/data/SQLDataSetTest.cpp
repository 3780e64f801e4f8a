#include "data/SQLDataSet.h"

#include "foundation/SSErrors.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tabulon {
namespace {

class SQLiteTable : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TSQLConnection> connection;

    void SetUp() override {
        path = dir.filePath(QStringLiteral("budget.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(
                q.exec("CREATE TABLE budget (KD TEXT, KFSR TEXT, PLAN REAL, QTY INTEGER, NOTE TEXT)"));
            ASSERT_TRUE(q.exec("INSERT INTO budget VALUES ('0102', '01', 1.5, 3, NULL)"));
            ASSERT_TRUE(q.exec("INSERT INTO budget VALUES ('0101', '02', NULL, NULL, 'x')"));
            ASSERT_TRUE(q.exec("CREATE TABLE keyed (ID INTEGER PRIMARY KEY, NAME TEXT)"));
            ASSERT_TRUE(q.exec("INSERT INTO keyed VALUES (7, 'a')"));
            ASSERT_TRUE(q.exec("CREATE TABLE rates (R REAL)"));
            ASSERT_TRUE(q.exec("INSERT INTO rates VALUES (0.1), (2000000), (1e-7)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        connection = std::make_unique<TSQLConnection>(QStringLiteral("sqlite:") + path);
    }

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

TEST_F(SQLiteTable, ReadsRecordsInTheirOrderWithTypedFields) {
    TSQLDataSet data(connection->database(), QStringLiteral("BUDGET"));
    ASSERT_EQ(data.FieldCount(), 5);
    EXPECT_EQ(data.FieldType(2), TFieldType::Float);
    EXPECT_EQ(data.FieldType(3), TFieldType::Integer);
    EXPECT_EQ(data.RecordValues(0), QStringList({"0102", "01", "1.5", "3", ""}));
    EXPECT_EQ(data.RecordValues(1), QStringList({"0101", "02", "", "", "x"}));
    EXPECT_FALSE(data.HasUpdates());
}

TEST_F(SQLiteTable, NumbersReadAsThePageWritesThem) {
    TSQLDataSet data(connection->database(), QStringLiteral("rates"));
    EXPECT_EQ(data.RecordValues(0), QStringList({"0.1"}));
    EXPECT_EQ(data.RecordValues(1), QStringList({"2000000"}));
    EXPECT_EQ(data.RecordValues(2), QStringList({"0.0000001"}));
}

TEST_F(SQLiteTable, AppliesChangedRecordsOnlyAndKeepsUntouchedNulls) {
    TSQLDataSet data(connection->database(), QStringLiteral("budget"));
    data.First();
    data.Edit();
    data.SetFieldText(2, QStringLiteral("2,25"));
    data.SetFieldText(1, QStringLiteral("it's; DROP TABLE budget"));
    data.Post();
    ASSERT_TRUE(data.HasUpdates());
    data.ApplyUpdates();
    EXPECT_FALSE(data.HasUpdates());
    const auto stored =
        rows(QStringLiteral("SELECT KD, KFSR, PLAN, QTY, NOTE IS NULL FROM budget ORDER BY rowid"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], (QVariantList{"0102", "it's; DROP TABLE budget", 2.25, 3, 1}));
    EXPECT_TRUE(stored[1][2].isNull());

    TSQLDataSet keyed(connection->database(), QStringLiteral("keyed"));
    keyed.Edit();
    keyed.SetFieldText(1, QStringLiteral("b"));
    keyed.Post();
    keyed.ApplyUpdates();
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, NAME FROM keyed")), (QList<QVariantList>{{7, "b"}}));
}

// Another writer deleted or changed a record after it was read: its edit is not written over theirs,
// the records written before it in the batch are taken back, and every edit stays pending.
TEST_F(SQLiteTable, ARecordChangedOrDeletedSinceItWasReadFailsTheWholeBatch) {
    for (const char* otherWriter :
         {"DELETE FROM budget WHERE KD = '0101'", "UPDATE budget SET NOTE = 'их' WHERE KD = '0101'"}) {
        QSqlQuery reset(connection->database());
        ASSERT_TRUE(reset.exec("DELETE FROM budget"));
        ASSERT_TRUE(reset.exec(
            "INSERT INTO budget VALUES ('0102', '01', 1.5, 3, NULL), ('0101', '02', NULL, NULL, 'x')"));
        TSQLDataSet data(connection->database(), QStringLiteral("budget"));
        for (data.First(); !data.Eof(); data.Next()) {
            data.Edit();
            data.SetFieldText(3, QStringLiteral("9"));
            data.Post();
        }
        QSqlQuery other(connection->database());
        ASSERT_TRUE(other.exec(QString::fromUtf8(otherWriter)));
        EXPECT_THROW(data.ApplyUpdates(), ESSError) << otherWriter;
        EXPECT_TRUE(data.HasUpdates());
        EXPECT_EQ(rows(QStringLiteral("SELECT QTY FROM budget WHERE KD = '0102'")),
                  (QList<QVariantList>{{3}}))
            << "the first record's update is rolled back";
    }
}

// Names of the catalogue are quoted whole: dots, quotes and blanks are parts of the name.
TEST_F(SQLiteTable, TablesAndColumnsWithDotsQuotesAndBlanksAreThemselves) {
    {
        QSqlQuery q(connection->database());
        for (const char* statement :
             {"CREATE TABLE plan (PLAN REAL)", "INSERT INTO plan VALUES (1)",
              "CREATE TABLE \"main.plan\" (PLAN REAL)", "INSERT INTO \"main.plan\" VALUES (2)",
              "CREATE TABLE \"\"\"plan\"\"\" (\"\"\"PLAN\"\"\" REAL, PLAN REAL)",
              "INSERT INTO \"\"\"plan\"\"\" VALUES (3, 4)", "CREATE TABLE \"my plan\" (\"the plan\" REAL)",
              "INSERT INTO \"my plan\" VALUES (5)"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(statement))) << statement;
    }
    struct Case {
        const char* table;
        QStringList first;
        const char* select;
    };
    for (const Case& c : {Case{"main.plan", {"2"}, "SELECT * FROM \"main.plan\""},
                          Case{"\"plan\"", {"3", "4"}, "SELECT * FROM \"\"\"plan\"\"\""},
                          Case{"my plan", {"5"}, "SELECT * FROM \"my plan\""}}) {
        TSQLDataSet data(connection->database(), QString::fromUtf8(c.table));
        EXPECT_EQ(data.RecordValues(0), c.first) << c.table;
        data.Edit();
        data.SetFieldText(0, QStringLiteral("7"));
        data.Post();
        data.ApplyUpdates();
        EXPECT_EQ(rows(QString::fromUtf8(c.select)).first().first(), 7.0) << c.table;
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT PLAN FROM plan")), (QList<QVariantList>{{1.0}}))
        << "plan itself untouched";
}

TEST_F(SQLiteTable, OnlyTablesOfTheCatalogueAreRead) {
    for (const char* table : {"missing", "budget; DROP TABLE budget", "budget\" --"})
        EXPECT_THROW((TSQLDataSet{connection->database(), QString::fromUtf8(table)}), ESSError) << table;
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM budget")), (QList<QVariantList>{{2}}));
}

TEST_F(SQLiteTable, ConnectionsNeedAKnownDriverAndAnExistingFile) {
    const QString missing = dir.filePath(QStringLiteral("none.db"));
    EXPECT_THROW(TSQLConnection{QStringLiteral("sqlite:") + missing}, ESSError);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_THROW(TSQLConnection{QStringLiteral("oracle:x")}, ESSError);
    EXPECT_THROW(TSQLConnection{path}, ESSError);
}

}  // namespace
}  // namespace tabulon
