/*
 * Turns CSV bytes into an in-memory dataset in two stages. parseRecords walks the decoded text
 * once, character by character, and cuts it into records; ReadCsvDataSet then takes the first
 * record as the field names and appends the others. The list of line numbers grows in step with
 * the records, so one index serves both when a message has to name a line. The dataset is handed
 * out only after the last record has passed, with the cursor on the first one.
 */
#include "data/CsvDataSet.h"

#include "foundation/SSErrors.h"

#include <QSet>
#include <QStringDecoder>

namespace tabulon {

namespace {

// Splits the text into records of fields; `lines` gets the line on which each record starts. Blank
// lines hold no record.
std::vector<QStringList> parseRecords(const QString& text, std::vector<int>& lines) {
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    // `line` is where the reader stands, `recordLine` where the current record began; they part
    // when a quoted field runs over several lines.
    int line = 1;
    int recordLine = 1;
    bool quoted = false;
    bool afterQuote = false;  // a quoted field has closed: only a delimiter may follow
    bool inRecord = false;
    const auto fail = [&](const QString& why) {
        return ESSError(QStringLiteral("CSV, строка %1: %2").arg(line).arg(why));
    };
    const auto endField = [&] {
        record << field;
        field.clear();
        afterQuote = false;
    };
    const auto endRecord = [&] {
        // A line holding just "" is not blank: afterQuote is still set, so it gives a record with
        // one empty field. A lone comma gives two.
        const bool blankLine = record.isEmpty() && field.isEmpty() && !afterQuote;
        endField();
        if (!blankLine) {
            records.push_back(std::move(record));
            lines.push_back(recordLine);
        }
        record = QStringList();
        inRecord = false;
    };
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // A doubled quote stands for one and leaves the field open: "a""b" is read as a"b.
                if (i + 1 < length && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == u'\n') ++line;
                field += c;
            }
            continue;
        }
        if (!inRecord) {
            inRecord = true;
            recordLine = line;
        }
        if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // The pair \r\n is taken as one break, otherwise the line would be counted twice.
            if (c == u'\r' && i + 1 < length && text[i + 1] == u'\n') ++i;
            endRecord();
            ++line;
        } else if (afterQuote) {
            throw fail(QStringLiteral("после закрывающей кавычки ожидается запятая или конец строки"));
        } else if (c == u'"') {
            if (!field.isEmpty()) throw fail(QStringLiteral("кавычка внутри поля без кавычек"));
            quoted = true;
        } else {
            field += c;
        }
    }
    if (quoted) throw fail(QStringLiteral("не закрыта кавычка"));
    // Closes a last record that has no line break after it. After a final break inRecord is false,
    // so no extra record appears.
    if (inRecord) endRecord();
    return records;
}

}  // namespace

std::unique_ptr<TMemoryDataSet> ReadCsvDataSet(const QByteArray& utf8) {
    // The whole input is decoded in one call, so a character cut off at the end is an error and
    // not the start of a next portion.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(utf8);
    if (decoder.hasError()) throw ESSError(QStringLiteral("CSV: текст не в кодировке UTF-8"));
    // A byte order mark left in the text would become part of the first field's name.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    std::vector<int> lines;
    const std::vector<QStringList> records = parseRecords(text, lines);
    if (records.empty()) throw ESSError(QStringLiteral("CSV: нет строки заголовка"));

    QList<TMemoryDataSet::TFieldDef> fields;
    QSet<QString> names;
    for (const QString& name : records[0]) {
        if (name.trimmed().isEmpty()) throw ESSError(QStringLiteral("CSV, строка 1: пустое имя поля"));
        // Names are compared without regard to case: Name and NAME fold to one entry, and the set
        // ends up smaller than the field list.
        names.insert(name.toCaseFolded());
        fields.append({name, TFieldType::Text});
    }
    if (names.size() != fields.size()) throw ESSError(QStringLiteral("CSV, строка 1: имя поля повторяется"));
    auto dataSet = std::make_unique<TMemoryDataSet>(fields);
    for (std::size_t r = 1; r < records.size(); ++r) {
        if (records[r].size() != fields.size())
            throw ESSError(QStringLiteral("CSV, строка %1: полей %2, а в заголовке %3")
                               .arg(lines[r])
                               .arg(records[r].size())
                               .arg(fields.size()));
        dataSet->AppendRecord(records[r]);
    }
    dataSet->First();
    return dataSet;
}

}  // namespace tabulon
