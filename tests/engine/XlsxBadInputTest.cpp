/*
 * Feeds damaged, contradictory and oversized workbooks to the loader and checks that they are
 * refused with EngineError while the target book stays as it was. Inputs come from a table of
 * handmade cases, from packages that exceed limits lowered for the test, and from seeded random
 * edits to the parts of a saved book. The random edits may also leave a loadable workbook, so
 * there both outcomes are accepted.
 */
#include "XlsxTestSupport.h"

#include "engine/EngineError.h"

#include <QBuffer>

#include <cstring>
#include <random>

#include <gtest/gtest.h>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// Two thousand distinct strings give the package enough bytes for the truncated and corrupt cases
// to cut into.
QByteArray validWorkbook() {
    Book book;
    Sheet& s = book.addSheet("Данные");
    for (int r = 0; r < 2000; ++r) s.setValue(r, 0, QString("строка %1").arg(r));
    return BookStream::save(book);
}

QByteArray oneSheet(const QByteArray& sheetData, const QByteArray& after = {}) {
    return packageOf({{"xl/worksheets/sheet1.xml", sheetXml(sheetData, after)}});
}

struct BadCase {
    const char* name;
    QByteArray data;
    // Held as UTF-8 and decoded before the search; a case passes when the error message contains
    // it anywhere, in the same letter case.
    const char* message;  // a part of the message that names the problem
};

std::vector<BadCase> badCases() {
    const QByteArray valid = validWorkbook();
    QByteArray corrupt = valid;
    // Inverting all bits makes each of the 64 bytes differ from what it was. The length stays the
    // same, which sets this case apart from the truncated one.
    for (qsizetype i = corrupt.size() / 3; i < corrupt.size() / 3 + 64; ++i)
        corrupt[i] = static_cast<char>(~corrupt[i]);
    // Several cases sit just past a boundary: XFE follows XFD, the last of 16384 columns, and row
    // 1048577 follows the last row, 1048576. The merges A1:B2 and B2:C3 share only B2, and the
    // duplicate captions differ only in letter case.
    return {
        {"empty", QByteArray(), "не архив zip"},
        {"text", "просто текст, не книга", "не архив zip"},
        {"truncated", valid.left(valid.size() * 2 / 3), "zip"},
        {"corrupt", corrupt, "поврежд"},
        {"no workbook", packageOf({{"xl/workbook.xml", QByteArray()}, {"readme.txt", "x"}}), "нет книги"},
        {"no sheet part", packageOf({}), "sheet1.xml"},
        {"no sheets", packageOf({{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}), "нет листов"},
        {"duplicate captions",
         packageOf({{"xl/worksheets/sheet1.xml", sheetXml("")}, {"xl/worksheets/sheet2.xml", sheetXml("")}},
                   {"Лист", "ЛИСТ"}),
         "уже есть"},
        {"unclosed element", oneSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c>"), "не соответствует"},
        {"broken markup", oneSheet("<row r=\"1\"><c r=A1/></row>"), "без кавычек"},
        {"cut off", packageOf({{"xl/worksheets/sheet1.xml", sheetXml("").left(60)}}), "повреждена"},
        {"entity declaration",
         packageOf({{"xl/worksheets/sheet1.xml", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>" + sheetXml("")}}),
         "типа документа"},
        {"unknown entity", oneSheet("<row><c t=\"inlineStr\"><is><t>&a;</t></is></c></row>"), "&a;"},
        {"column off the sheet", oneSheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), "XFE1"},
        {"row off the sheet", oneSheet("<row r=\"1048577\"><c><v>1</v></c></row>"), "строки"},
        {"bad number", oneSheet("<row><c><v>1,5</v></c></row>"), "1,5"},
        {"missing shared string", oneSheet("<row><c t=\"s\"><v>3</v></c></row>"), "строку"},
        {"bad column range",
         packageOf({{"xl/worksheets/sheet1.xml",
                     "<worksheet><cols><col min=\"5\" max=\"20000\" "
                     "width=\"3\"/></cols><sheetData/></worksheet>"}}),
         "столбцов"},
        {"endlessly overlapping column ranges",
         packageOf({{"xl/worksheets/sheet1.xml",
                     "<worksheet><cols>" +
                         QByteArray("<col min=\"1\" max=\"16384\" width=\"3\"/>").repeated(100000) +
                         "</cols><sheetData/></worksheet>"}}),
         "пересекаются"},
        {"overlapping merges",
         oneSheet("", "<mergeCells><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"B2:C3\"/></mergeCells>"),
         "пересекаются"},
    };
}

}  // namespace

TEST(XlsxBadInput, IsRefusedWithAClearMessageAndTheBookStaysAsItWas) {
    for (const BadCase& c : badCases()) {
        Book book;
        Sheet& kept = book.addSheet("Прежний");
        kept.setValue(0, 0, 42.0);
        kept.setColumnWidth(0, 99);
        try {
            BookStream::load(book, c.data);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.name << ": " << e.what();
        }
        // Fatal, because the next lines need sheet 0; a failure here also ends the test before the
        // remaining cases.
        ASSERT_EQ(book.sheetCount(), 1) << c.name;
        // Comparing addresses shows that the very same sheet object survived, not an equal copy
        // put in its place, so references to it stay good.
        EXPECT_EQ(&book.sheet(0), &kept) << c.name;
        EXPECT_EQ(kept.value(0, 0), Value(42.0)) << c.name;
        EXPECT_EQ(kept.columnWidth(0), 99) << c.name;
    }
}

TEST(XlsxBadInput, PartsThatInflateBeyondTheLimitAreRefusedByTheBytesInflated) {
    // Highly compressible cells: a small file that inflates to several megabytes.
    QByteArray rows;
    // The rows come to about 2.8 million bytes: over the first limit of 1 MiB and under the later
    // one of 8 MiB.
    for (int r = 1; r <= 60000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                "\"><v>0</v></c></row>";
    const QByteArray data = oneSheet(rows);
    // The packed file must itself be under 1 MiB, so that only its inflated size can exceed the
    // limit.
    ASSERT_LT(data.size(), 1 << 20);
    ZipLimits limits;
    limits.maxInflatedBytes = 1 << 20;
    Book book;
    try {
        BookStream::load(book, data, limits);
        ADD_FAILURE() << "loaded";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains("1048576")) << e.what();
    }
    EXPECT_EQ(book.sheetCount(), 0);
    // The same bytes now load, which shows that the limit, not the content, caused the refusal.
    limits.maxInflatedBytes = 8 << 20;
    BookStream::load(book, data, limits);
    EXPECT_EQ(book.sheet(0).usedCellCount(), 60000);
}

TEST(XlsxBadInput, StreamsBeyondTheInputLimitAreRefusedBeforeTheyAreRead) {
    QByteArray big(3 << 20, 'P');
    QBuffer buffer(&big);
    buffer.open(QIODevice::ReadOnly);
    ZipLimits limits;
    limits.maxInputBytes = 1 << 20;
    Book book;
    EXPECT_THROW(BookStream::load(book, buffer, limits), EngineError);
    // The bytes are no zip archive and would fail anyway once read; the untouched position is what
    // shows that the size was checked first.
    EXPECT_EQ(buffer.pos(), 0);
}

TEST(XlsxBadInput, ThePartSizesAContainerDeclaresAreNotTrusted) {
    ZipWriter writer;
    writer.add("xl/worksheets/sheet1.xml", QByteArray(3 << 20, ' '));
    QByteArray zip = writer.finish();
    // Make both headers of the entry claim 100 bytes.
    const QByteArray name = "xl/worksheets/sheet1.xml";
    const std::uint32_t claimed = 100;
    int patched = 0;
    // The bound keeps the fixed fields of the longer, 46-byte central header inside the buffer; a
    // local header has 30.
    for (qsizetype i = 0; i + 46 < zip.size(); ++i) {
        std::uint32_t signature;
        std::memcpy(&signature, zip.constData() + i, 4);
        const bool local = signature == 0x04034b50, central = signature == 0x02014b50;
        if (!local && !central) continue;
        std::uint16_t length;
        // The two header kinds hold the same fields at different offsets, so name length, name and
        // inflated size are each picked by kind. Comparing the name skips headers of other
        // entries.
        std::memcpy(&length, zip.constData() + i + (local ? 26 : 28), 2);
        if (QByteArray(zip.constData() + i + (local ? 30 : 46), length) != name) continue;
        std::memcpy(zip.data() + i + (local ? 22 : 24), &claimed, 4);
        ++patched;
    }
    // One local and one central header; with fewer, one of them would still state the true size.
    ASSERT_EQ(patched, 2);
    ZipLimits limits;
    limits.maxInflatedBytes = 1 << 20;
    ZipReader reader(zip, limits);
    // The claimed 100 bytes fit the limit while the content is 3 MiB, so comparing the claim with
    // the limit could not cause this refusal.
    EXPECT_THROW(reader.read(QString::fromLatin1(name)), EngineError);
    EXPECT_LE(reader.inflatedBytes(), limits.maxInflatedBytes);
}

TEST(XlsxBadInput, MangledPartsLoadOrFailCleanly) {
    Book book;
    Sheet& s = book.addSheet("Лист");
    Sheet& other = book.addSheet("Другой");
    Style style;
    style.font.bold = true;
    style.readOnly = true;
    for (int r = 0; r < 40; ++r) {
        s.setValue(r, 0, r * 1.5);
        s.setValue(r, 1, QString("текст %1").arg(r % 7));
        // The formula refers to the second sheet, so loading it involves more than one sheet.
        s.setFormula(r, 2, userFormula(book, "=A1*2+Другой!B1", r, 2), Value(1.0));
        s.setStyle(r, 3, book.styles().intern(style));
    }
    s.addMergedArea({50, 0, 51, 3});
    s.setColumnWidth(2, 90);
    other.setValue(0, 1, 1.0);
    const QByteArray valid = BookStream::save(book);
    const QStringList names = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                               "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"};
    std::map<QString, QByteArray> parts;
    ZipReader reader(valid);
    for (const QString& name : names) parts[name] = reader.read(name);
    // Kept apart from names, so this part goes into each package unedited.
    parts["xl/worksheets/sheet2.xml"] = reader.read("xl/worksheets/sheet2.xml");

    // The fixed seed repeats the same edits on each run of a build, so a failing round can be
    // reproduced.
    std::mt19937 random(11);
    const char noise[] = "<>/\"'&;=:# x0-9AZ\n";
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        auto mangled = parts;
        QByteArray& part = mangled[names[random() % names.size()]];
        // One to four edits. The emptiness check comes before each, since truncating at 0 leaves
        // nothing and the modulo by size would then divide by zero.
        for (int edit = 0, edits = 1 + random() % 4; edit < edits && !part.isEmpty(); ++edit) {
            const qsizetype at = random() % part.size();
            switch (random() % 4) {
                case 0:
                    part.truncate(at);
                    break;
                case 1:
                    part.remove(at, 1 + random() % 20);
                    break;
                case 2:
                    // The minus one leaves out the terminating zero of the literal.
                    part.insert(at, noise[random() % (sizeof noise - 1)]);
                    break;
                case 3:
                    // Copies 1 to 40 bytes of the part to another place, which can duplicate or
                    // misnest elements; mid() stops at the end of the part.
                    part.insert(at, part.mid(random() % part.size(), 1 + random() % 40));
                    break;
            }
        }
        Book target;
        try {
            BookStream::load(target, packageOf(mangled, {}));
        } catch (const EngineError&) {
            ++refused;
            // A refusal midway must leave no sheets behind in the new book.
            EXPECT_EQ(target.sheetCount(), 0);
        }
    }
    // Guards the test itself: if nearly all 400 rounds loaded, the edits would hardly exercise the
    // refusals.
    EXPECT_GT(refused, 100);
}
