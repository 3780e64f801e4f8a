/*
 * Exercises the in-memory data set through its cursor: reads and edits act on the current record,
 * while measuring a column or a failed bookmark jump must leave the cursor in place. Each test
 * gets its own fixture with three records, so changes don't carry over. Writing needs Edit first;
 * Post or a move keeps the change and Cancel drops it.
 */
#include "data/MemoryDataSet.h"
#include "foundation/SSErrors.h"

#include <gtest/gtest.h>

using namespace tabulon;

namespace {

class MemoryDataSetTest : public ::testing::Test {
protected:
    MemoryDataSetTest() {
        data.AppendRecord({"101", "Налог на прибыль", "15.5"});
        data.AppendRecord({"102", "НДФЛ", ""});
        data.AppendRecord({"103", "", "-2"});
    }
    // Walks the whole set, which leaves the cursor on the last record with Eof true; a test that
    // needs another record must move there afterwards.
    QStringList column(int field) {
        QStringList values;
        for (data.First(); !data.Eof(); data.Next()) values << data.FieldText(field);
        return values;
    }
    TMemoryDataSet data{
        {{"KD", TFieldType::Integer}, {"NAME", TFieldType::Text}, {"SUM", TFieldType::Float}}};
};

}  // namespace

TEST_F(MemoryDataSetTest, FieldsByNameAndPosition) {
    EXPECT_EQ(data.FieldCount(), 3);
    EXPECT_EQ(data.FindField("sum"), 2);
    EXPECT_EQ(data.FindField("KFSR"), -1);
    EXPECT_THROW(data.FieldByName("KFSR"), EListIndexError);
    EXPECT_THROW(data.FieldText(3), EListIndexError);
    EXPECT_THROW(data.FieldName(-1), EListIndexError);
    EXPECT_TRUE(IsNumericField(data.FieldType(0)));
    EXPECT_FALSE(IsNumericField(data.FieldType(1)));
}

TEST_F(MemoryDataSetTest, WalksFromTheFirstRecordAndStaysOnTheLast) {
    EXPECT_EQ(column(0), QStringList({"101", "102", "103"}));
    EXPECT_TRUE(data.Eof());
    EXPECT_EQ(data.FieldText(0), "103");
    data.Next();
    EXPECT_TRUE(data.Eof());

    TMemoryDataSet empty({{"A", TFieldType::Text}});
    empty.First();
    EXPECT_TRUE(empty.Eof());
    EXPECT_EQ(empty.FieldText(0), "");
    EXPECT_EQ(empty.GetBookmark(), kNoBookmark);
    EXPECT_THROW(empty.Edit(), ESSError);
}

TEST_F(MemoryDataSetTest, EditingPostsCancelsAndPostsOnMoving) {
    data.First();
    EXPECT_THROW(data.SetFieldText(2, "1"), ESSError);
    data.Edit();
    // A decimal comma is accepted and reads back as a point. Text keeps its outer blanks, while
    // the integer " 7 " below loses them.
    data.SetFieldText(2, "1,25");
    data.SetFieldText(1, " as typed ");
    EXPECT_EQ(data.FieldText(2), "1.25");
    data.Next();  // posts
    EXPECT_FALSE(data.Editing());
    // Next has moved to the second record, so 999 would replace 102 there until Cancel drops it.
    data.Edit();
    data.SetFieldText(0, "999");
    data.Cancel();
    data.Edit();
    // A rejected value leaves the edit open, so SetFieldText works afterwards without another
    // Edit.
    EXPECT_THROW(data.SetFieldText(0, "12abc"), EConversionError);
    EXPECT_THROW(data.SetFieldText(2, "nan"), EConversionError);
    data.SetFieldText(0, " 7 ");
    data.Post();
    EXPECT_EQ(column(0), QStringList({"101", "7", "103"}));
    EXPECT_EQ(column(1), QStringList({" as typed ", "НДФЛ", ""}));
    EXPECT_EQ(column(2), QStringList({"1.25", "", "-2"}));
}

TEST_F(MemoryDataSetTest, BookmarksReturnToTheirRecord) {
    data.First();
    data.Next();
    const TBookmark second = data.GetBookmark();
    data.First();
    data.GotoBookmark(second);
    EXPECT_EQ(data.FieldText(0), "102");
    EXPECT_FALSE(data.BookmarkValid(12345));
    EXPECT_THROW(data.GotoBookmark(12345), ESSError);
    EXPECT_EQ(data.FieldText(0), "102");
}

TEST_F(MemoryDataSetTest, BadRecordsAreNotAppended) {
    EXPECT_THROW(data.AppendRecord({"1", "x"}), ESSError);
    EXPECT_THROW(data.AppendRecord({"x", "x", "1"}), EConversionError);
    EXPECT_EQ(data.RecordCount(), 3);
    data.AppendRecord({"104", "Пошлина", "1e3"});
    // AppendRecord leaves the cursor on the new record, so its fields can be read without a move.
    EXPECT_EQ(data.FieldText(2), "1000");
    data.AppendRecord({"105", "Сбор", "1e5"});
    EXPECT_EQ(data.FieldText(2), "100000");
}

TEST_F(MemoryDataSetTest, WidestValueKeepsThePositionAndTheControls) {
    data.First();
    data.Next();
    data.DisableControls();
    const int widest =
        data.GetMaxColumnSize("name", [](const QString& text) { return int(text.size()) * 7; });
    // "Налог на прибыль" has 16 characters, so its 16 * 7 = 112 beats the 28 of "НДФЛ".
    EXPECT_EQ(widest, 16 * 7);
    EXPECT_EQ(data.FieldText(0), "102");
    // The caller's own DisableControls must outlast the measuring, and a call that throws must not
    // leave the controls disabled.
    EXPECT_TRUE(data.ControlsDisabled());
    data.EnableControls();
    EXPECT_FALSE(data.ControlsDisabled());
    EXPECT_THROW(data.GetMaxColumnSize("KFSR", [](const QString&) { return 1; }), EListIndexError);
    EXPECT_FALSE(data.ControlsDisabled());
}
