/*
 * Parses CSV text held in memory with ReadCsvDataSet, then either walks the resulting data set and
 * compares its fields as text, or checks the ESSError that malformed text raises.
 */
#include "data/CsvDataSet.h"

#include "foundation/SSErrors.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

QList<QStringList> recordsOf(TMemoryDataSet& data) {
    QList<QStringList> records;
    for (data.First(); !data.Eof(); data.Next()) {
        QStringList values;
        for (int f = 0; f < data.FieldCount(); ++f) values << data.FieldText(f);
        records << values;
    }
    return records;
}

TEST(CsvDataSet, ReadsQuotedFieldsLineBreaksAndUtf8) {
    // The byte order mark must not end up in the first field name, CRLF and LF line ends may mix,
    // the blank line gives no record, and the last record needs no line break.
    const auto data = ReadCsvDataSet(
        "\xEF\xBB\xBFKD,NAME,SUM\r\n"
        "101,\"Налог, \"\"прочий\"\"\",15.5\r\n"
        "102,\"две\nстроки\",\r\n"
        "\n"
        "103,,7");
    ASSERT_EQ(data->FieldCount(), 3);
    EXPECT_EQ(data->FieldName(0), QStringLiteral("KD"));
    EXPECT_EQ(recordsOf(*data),
              (QList<QStringList>{
                  {"101", "Налог, \"прочий\"", "15.5"}, {"102", "две\nстроки", ""}, {"103", "", "7"}}));
}

TEST(CsvDataSet, MalformedFilesNameTheLine) {
    const struct {
        const char* csv;
        const char* message;
    } cases[] = {
        {"KD,SUM\n101,1,2\n", "строка 2"},
        {"KD,SUM\n101,\"open\n", "кавычка"},
        {"KD,SUM\n1\"0\"1,2\n", "строка 2"},
        {"KD,SUM\n\"1\"x,2\n", "строка 2"},
        {"KD,,SUM\n", "пустое имя"},
        {"KD,kd\n", "повторяется"},
        {"", "заголовка"},
        {"KD\n\xFF\n", "UTF-8"},
    };
    for (const auto& c : cases) {
        try {
            ReadCsvDataSet(c.csv);
            ADD_FAILURE() << c.csv;
        } catch (const ESSError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.csv << " -> " << e.what();
        }
    }
}

}  // namespace
}  // namespace tabulon
