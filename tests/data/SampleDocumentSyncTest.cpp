#include "data/MemoryDataSet.h"
#include "data/SQLDataSet.h"
#include "document/SSSheet_Object.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Recalc.h"
#include "foundation/SSErrors.h"
#include "structures/SSPageCells.h"
#include "sync/SSSynchronizer_Object.h"

#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "RecordingCallback.h"

#include <memory>

namespace tabulon {
namespace {

using testing::RecordingCallback;

// A host that answers some named values and remembers what it was asked with.
class AnsweringHost : public TSpreadSheetOwner {
public:
    void GetCallbackCustomValues(const QString& fieldName, QString& value) override {
        asked << fieldName + u'=' + value;
        if (answers.contains(fieldName)) value = answers[fieldName];
    }
    void GetCallbackCustomParams(const QString&, QString&) override {}
    void OnParamFieldsLoaded(QString&, QString&, QString&, QString&) override {}
    THostServices* HostServices() override { return nullptr; }

    QHash<QString, QString> answers;
    QStringList asked;
};

// A sample document loaded as a host loads it, with a recalculator on its book.
class SampleDocument : public ::testing::Test {
protected:
    AnsweringHost host;
    TSpreadSheet document{&host, true};
    std::unique_ptr<engine::Recalc> recalc;

    void load(const char* sample) {
        TSSSynchronizer::Register();
        QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/") + QString::fromUtf8(sample));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QDomDocument xml;
        ASSERT_TRUE(xml.setContent(&file));
        document.LoadFromXML(xml.documentElement());
        recalc = std::make_unique<engine::Recalc>(*document.Book());
    }
    engine::Sheet& page() { return *document.getPageByName(QStringLiteral("Лист")); }
    QStringList row(int r) {
        QStringList texts;
        for (int c = 0; c < page().columnCount(); ++c) texts << GetCellText(page(), c, r);
        return texts;
    }
    QString value(int r, int c) {
        return GetCellText(page(), c, r) + u'|' + QString::number(page().value(r, c).number());
    }
    std::uint32_t style(int r, int c) { return page().cell(r, c) ? page().cell(r, c)->style : 0; }

    static std::unique_ptr<TMemoryDataSet> budget(const QList<QStringList>& records) {
        auto data = std::make_unique<TMemoryDataSet>(
            QList<TMemoryDataSet::TFieldDef>{{"KD", TFieldType::Text},
                                             {"KFSR", TFieldType::Text},
                                             {"PLAN", TFieldType::Float},
                                             {"CORRECTION", TFieldType::Float}});
        for (const QStringList& record : records) data->AppendRecord(record);
        return data;
    }
};

TEST_F(SampleDocument, RecordsMergeByKeyIntoThePrimarySheet) {
    load("budget-template.xml");
    const std::uint32_t styleOf0300 = style(2, 4);
    auto data = budget({{"1050101101", "0300", "7", "1"},
                        {"1090000000", "0600", "10", "2"},
                        {"1010201001", "0100", "5", ""}});
    document.syncFromDataSet(*data);
    recalc->recalculate();
    ASSERT_EQ(page().rowCount(), 3);
    EXPECT_EQ(row(0), QStringList({"1050101101", "0300", "7", "1", "=C1*2"}));
    EXPECT_EQ(style(0, 4), styleOf0300);
    EXPECT_EQ(row(1), QStringList({"1090000000", "0600", "10", "2", "=C2+D2"}));
    EXPECT_EQ(row(2), QStringList({"1010201001", "0100", "5", "0", "=C3+D3"}));
    EXPECT_EQ(page().value(1, 4).number(), 12);
    EXPECT_EQ(document.getPageByName(QStringLiteral("$Лист_Итоги"))->value(0, 4).number(), 14 + 12 + 5);

    // A new key that a template of its own covers takes that template's formula.
    document.syncFromDataSet(*budget({{"1090000000", "0600", "1", "1"}}));
    document.syncFromDataSet(*budget({{"1090000000", "0600", "1", "1"}, {"1050101101", "0300", "4", "0"}}));
    EXPECT_EQ(row(1), QStringList({"1050101101", "0300", "4", "0", "=C2*2"}));
}

TEST_F(SampleDocument, LoadingAsksTheHostForTheExtraSectionAndTotalsValuesWithoutFormulas) {
    load("budget-document.xml");
    host.answers = {{"POPULATION", "13000"}, {"TOTAL_SUM", "1"}};
    document.syncFromDataSet(*budget({{"1010201001", "0100", "5", "1"}}));
    // Only named cells without a formula are asked for: the totals column holds a formula.
    EXPECT_EQ(host.asked, QStringList({"POPULATION=12500", "CPI=1.045"}));
    const engine::Sheet& extra = *document.getPageByName(QStringLiteral("$БК"));
    EXPECT_EQ(GetCellText(extra, 1, 0), QStringLiteral("13000"));
    EXPECT_EQ(GetCellText(extra, 1, 1), QStringLiteral("1.045"));
    EXPECT_EQ(GetCellText(*document.getPageByName(QStringLiteral("$Лист_Итоги")), 4, 0),
              QStringLiteral("=SUM(Лист!$E$1:$E$65536)"));

    // A totals cell without a formula takes the host's value; columns without a field name are left.
    engine::Sheet& totals = *document.getPageByName(QStringLiteral("$Лист_Итоги"));
    engine::cellinput::setText(totals, 0, 4, QStringLiteral("7"));
    engine::cellinput::setText(totals, 0, 3, QStringLiteral("8"));
    host.asked.clear();
    document.syncFromDataSet(*budget({{"1010201001", "0100", "5", "1"}}));
    EXPECT_EQ(host.asked, QStringList({"TOTAL_SUM=7", "POPULATION=13000", "CPI=1.045"}));
    EXPECT_EQ(GetCellText(totals, 4, 0), QStringLiteral("1"));
    EXPECT_EQ(GetCellText(totals, 3, 0), QStringLiteral("8"));
}

TEST_F(SampleDocument, AMissingKeyFieldLeavesThePageAsItWas) {
    load("budget-document.xml");
    TSSSynchronizer sync;
    const QString before =
        sync.getSheetAsString(&page(), QStringLiteral("KD,KFSR"), QStringLiteral("KD,KFSR,PLAN"));
    TMemoryDataSet lacking({{"KD", TFieldType::Text}, {"PLAN", TFieldType::Float}});
    lacking.AppendRecord({"1010201001", "1"});
    try {
        document.syncFromDataSet(lacking);
        FAIL();
    } catch (const EListIndexError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("KFSR"))) << e.what();
    }
    EXPECT_EQ(sync.getSheetAsString(&page(), QStringLiteral("KD,KFSR"), QStringLiteral("KD,KFSR,PLAN")),
              before);
}

TEST_F(SampleDocument, PagesWriteBackAndTheHostGetsTheRest) {
    load("budget-document.xml");
    auto data =
        budget({{"1060101003", "0400", "1", "1"}, {"1010202001", "0200", "2", "-250"}, {"9", "9", "3", "3"}});
    RecordingCallback host;
    document.syncToDataSet(*data, &host);
    EXPECT_EQ(data->RecordValues(0), QStringList({"1060101003", "0400", "22750", "1000"}));
    EXPECT_EQ(data->RecordValues(1), QStringList({"1010202001", "0200", "9800", "-250"}));
    EXPECT_EQ(data->RecordValues(2), QStringList({"9", "9", "3", "3"}));
    EXPECT_EQ(host.received, QStringList({"TOTAL=23750", "TOTAL=9550", "TOTAL_SUM=60860.75",
                                          "POPULATION=12500", "CPI=1.045"}));
}

TEST_F(SampleDocument, SQLiteTablesLoadAndTakeThePageBack) {
    load("budget-document.xml");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("budget.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sample"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE plan (KD TEXT, KFSR TEXT, PLAN REAL, CORRECTION REAL, TOTAL REAL)"));
        ASSERT_TRUE(
            q.exec("INSERT INTO plan VALUES ('1110501101', '0100', 1, 2, NULL), "
                   "('1099999999', '0700', 5, 0, NULL)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sample"));
    TSQLConnection connection(QStringLiteral("sqlite:") + path);
    {
        TSQLDataSet table(connection.database(), QStringLiteral("plan"));
        document.syncFromDataSet(table);
    }
    recalc->recalculate();
    ASSERT_EQ(page().rowCount(), 2);
    EXPECT_EQ(row(0), QStringList({"1110501101", "0100", "1", "2", "=C1+D1"}));
    EXPECT_EQ(row(1), QStringList({"1099999999", "0700", "5", "0", "=C2+D2"}));

    engine::cellinput::setText(page(), 1, 2, QStringLiteral("50"));
    recalc->recalculate();
    TSQLDataSet table(connection.database(), QStringLiteral("plan"));
    RecordingCallback host;
    document.syncToDataSet(table, &host);
    table.ApplyUpdates();
    QSqlQuery q(connection.database());
    ASSERT_TRUE(q.exec("SELECT KD, PLAN, TOTAL FROM plan ORDER BY rowid"));
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString() + u'=' + q.value(1).toString() + u'/' + q.value(2).toString();
    EXPECT_EQ(stored, QStringList({"1110501101=1/3", "1099999999=50/50"}));
    EXPECT_EQ(host.received, QStringList({"TOTAL_SUM=53", "POPULATION=12500", "CPI=1.045"}));
}

}  // namespace
}  // namespace tabulon
