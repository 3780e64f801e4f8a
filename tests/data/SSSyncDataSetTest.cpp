#include "sync/SSSynchronizer_Object.h"

#include "data/MemoryDataSet.h"
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Recalc.h"
#include "foundation/SSErrors.h"

#include <gtest/gtest.h>

#include "RecordingCallback.h"

#include <utility>
#include <vector>

namespace tabulon {
namespace {

TEST(SSSyncRows, DataSetRowsGiveZeroForEmptyNumbersAndNameAMissingKeyField) {
    TMemoryDataSet data({{"KD", TFieldType::Text}, {"SUM", TFieldType::Integer}, {"NOTE", TFieldType::Text}});
    data.AppendRecord({"101", "", ""});
    data.AppendRecord({"102", "7", "x"});
    data.First();
    data.Next();

    TSSSyncRows rows(QStringLiteral("KD"));
    rows.LoadFromDataSet(&data);
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows[0].RowID(), 0);
    EXPECT_EQ(rows[0].Columns().CommaText(), QStringLiteral("SUM=0,NOTE="));
    EXPECT_EQ(rows[1].Columns().CommaText(), QStringLiteral("SUM=7,NOTE=x"));
    EXPECT_EQ(data.FieldText(0), QStringLiteral("102")) << "the current record is restored";
    EXPECT_FALSE(data.ControlsDisabled());

    TSSSyncRows lacking(QStringLiteral("KD,KFSR"));
    try {
        lacking.LoadFromDataSet(&data);
        FAIL() << "a missing key field must raise";
    } catch (const EListIndexError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("KFSR"))) << e.what();
    }
    EXPECT_EQ(lacking.Count(), 0);
    EXPECT_FALSE(data.ControlsDisabled());
}

using testing::RecordingCallback;

class SaveBack : public ::testing::Test {
protected:
    engine::Book book;
    engine::Recalc recalc{book};
    engine::Sheet& page = book.addSheet(QStringLiteral("Лист"));
    TMemoryDataSet data{{{"KD", TFieldType::Text}, {"SUM", TFieldType::Float}, {"NOTE", TFieldType::Text}}};
    const QString fields = QStringLiteral("KD,SUM,EXTRA");

    void SetUp() override {
        const QStringList rows[] = {{"101", "1.5", "a"}, {"102", "=B1*2", "b"}, {"104", "9", "c"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) engine::cellinput::setText(page, r, c, rows[r][c]);
        data.AppendRecord({"101", "7", "x"});
        data.AppendRecord({"102", "3", "y"});
        data.AppendRecord({"103", "5", "z"});
        data.First();
    }

    QStringList record(int index) {
        data.First();
        for (int i = 0; i < index; ++i) data.Next();
        return {data.FieldText(0), data.FieldText(1), data.FieldText(2)};
    }
};

TEST_F(SaveBack, ValuesGoToMatchingRecordsAndTheRestToTheHost) {
    RecordingCallback host;
    TSSSynchronizer sync;
    sync.syncDataSetWithSheet(&page, QStringLiteral("KD"), fields, data, &host);
    EXPECT_EQ(record(0), QStringList({"101", "1.5", "x"}));
    EXPECT_EQ(record(1), QStringList({"102", "3", "y"})) << "a formula row saves its value";
    EXPECT_EQ(record(2), QStringList({"103", "5", "z"})) << "a record without a row is left alone";
    EXPECT_EQ(host.received, QStringList({"EXTRA=a", "EXTRA=b"}));
    EXPECT_FALSE(data.Editing());
    EXPECT_FALSE(data.ControlsDisabled());

    // Without a callback the values without a field are dropped.
    EXPECT_NO_THROW(sync.syncDataSetWithSheet(&page, QStringLiteral("KD"), fields, data, nullptr));
}

TEST_F(SaveBack, RoundAmountsReachNumberFieldsAndTheHostInPlainDigits) {
    TMemoryDataSet amounts{
        {{"KD", TFieldType::Text}, {"SUM", TFieldType::Integer}, {"RATE", TFieldType::Float}}};
    amounts.AppendRecord({"101", "1", "1"});
    engine::cellinput::setText(page, 0, 1, QStringLiteral("2000000"));
    engine::cellinput::setText(page, 0, 2, QStringLiteral("100000"));
    RecordingCallback host;
    TSSSynchronizer sync;
    sync.syncDataSetWithSheet(&page, QStringLiteral("KD"), QStringLiteral("KD,SUM,RATE"), amounts, &host);
    EXPECT_EQ(amounts.RecordValues(0), QStringList({"101", "2000000", "100000"}));
    sync.syncDataSetWithSheet(&page, QStringLiteral("KD"), QStringLiteral("KD,SUM,EXTRA"), amounts, &host);
    EXPECT_EQ(host.received, QStringList({"EXTRA=100000"}));
}

TEST_F(SaveBack, AValueTheDataSetRefusesChangesNothing) {
    engine::cellinput::setText(page, 1, 1, QStringLiteral("много"));
    RecordingCallback host;
    TSSSynchronizer sync;
    EXPECT_THROW(sync.syncDataSetWithSheet(&page, QStringLiteral("KD"), fields, data, &host),
                 EConversionError);
    EXPECT_EQ(record(0), QStringList({"101", "7", "x"}));
    EXPECT_EQ(record(1), QStringList({"102", "3", "y"}));
    EXPECT_TRUE(host.received.isEmpty());
    EXPECT_FALSE(data.Editing());
    EXPECT_FALSE(data.ControlsDisabled());
}

TEST_F(SaveBack, AKeyFieldMissingFromTheDataSetChangesNothing) {
    RecordingCallback host;
    TSSSynchronizer sync;
    EXPECT_THROW(sync.syncDataSetWithSheet(&page, QStringLiteral("KD,KFSR"), QStringLiteral("KD,SUM,KFSR"),
                                           data, &host),
                 EListIndexError);
    EXPECT_EQ(record(0), QStringList({"101", "7", "x"}));
    EXPECT_TRUE(host.received.isEmpty());
}

TEST_F(SaveBack, DataSetRecordsMergeIntoThePage) {
    TSSSynchronizer sync;
    sync.syncFromDataSet(&page, QStringLiteral("KD"), fields, nullptr, data);
    ASSERT_EQ(page.rowCount(), 3);
    EXPECT_EQ(engine::cellinput::text(page, 0, 1), QStringLiteral("7"));
    EXPECT_EQ(engine::cellinput::text(page, 1, 1), QStringLiteral("=B1*2")) << "the page's formula stays";
    EXPECT_EQ(engine::cellinput::text(page, 2, 1), QStringLiteral("5"));
    EXPECT_EQ(engine::cellinput::text(page, 2, 2), QStringLiteral("z"));

    const QString before = sync.getSheetAsString(&page, QStringLiteral("KD"), fields);
    EXPECT_THROW(sync.syncFromDataSet(&page, QStringLiteral("KFSR"), fields, nullptr, data), EListIndexError);
    EXPECT_EQ(sync.getSheetAsString(&page, QStringLiteral("KD"), fields), before);
}

}  // namespace
}  // namespace tabulon
