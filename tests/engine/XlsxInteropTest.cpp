/*
 * Compares the engine with independent programs in both directions. One test saves a Book and has
 * a Python helper describe the file as JSON, one loads workbooks that the helper wrote, and one
 * gives a container from ZipWriter to Python's zipfile and, where it is installed, to unzip. Such
 * checks catch an error that the engine's reader and writer share and that a round trip would
 * hide. The programs run as separate processes, so files are closed before they start and their
 * exit codes are checked before their output is used.
 */
#include "XlsxTestSupport.h"

#include "engine/XlsxGeometry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// The helper runs under the system's Python, where the distribution's openpyxl is installed.
QString python() {
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// Runs the script with the given arguments and returns what it printed. A failed exit is recorded
// together with the script's error output but does not end the test, so the caller goes on with
// whatever was printed, possibly nothing.
QByteArray runHelper(const QStringList& args) {
    QProcess process;
    process.start(python(), QStringList{TABULON_SOURCE_DIR "/tests/engine/xlsx_interop.py"} + args);
    // Waits at most a minute, so that a helper that hangs does not hold up the whole run.
    process.waitForFinished(60000);
    const QByteArray out = process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return out;
}

// Each test gets a fixture and with it a temporary directory of its own, which is removed with its
// files when the test ends. Tests can therefore use the same file names without meeting.
class XlsxInterop : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(XlsxInterop, AnIndependentReaderSeesPagesValuesFormulasAndStylesOfOurWorkbooks) {
    // The book has an ordinary page, a hidden one that formulas refer to and one with a read-only
    // cell, so that visibility, references between pages and protection are all seen from outside.
    Book book;
    // The references to the first two pages are used after more pages were added, so the book must
    // not move its sheets when it grows.
    Sheet& main = book.addSheet("Бюджет");
    Sheet& fields = book.addSheet("$Поля");
    Sheet& locked = book.addSheet("Защита");
    book.setSheetVisible(1, false);
    fields.setValue(0, 0, 3.0);
    main.setValue(0, 0, QString("Статья"));
    main.setValue(1, 0, 1234.5);
    main.setValue(2, 0, Value::boolean(true));
    main.setValue(3, 0, Value::error(ErrorCode::NA));
    // The text is parsed each time as if it stood in C2, so all three cells get the same relative
    // formula; in C4 it means B4. Each cached value fits its row: for r = 2 it is 20 * 2 + 3 = 43.
    for (int r = 1; r <= 3; ++r) {
        main.setValue(r, 1, r * 10.0);
        main.setFormula(r, 2, userFormula(book, "=B2*2+'$Поля'!$A$1", 1, 2), Value(r * 20.0 + 3));
    }
    // Typed with the user's semicolons; the file must have commas, which is checked on cell C5
    // below.
    main.setFormula(4, 2, userFormula(book, "=IF(SUM(C2:C4;1)>0;\"да\";\"нет\")", 4, 2),
                    Value(QString("да")));
    Style heading;
    heading.font.bold = true;
    heading.font.color = Color::indexed(2);
    heading.fill = {FillPattern::Solid, Color::indexed(14), {}};
    heading.numberFormat = "#,##0.0\" т\"";
    heading.horizontal = HAlign::Center;
    heading.wordWrap = true;
    main.setStyle(0, 0, book.styles().intern(heading));
    main.setColumnWidth(0, 100);
    main.setColumnHidden(3, true);
    main.setRowHeight(1, 30);
    main.setRowHidden(2, true);
    main.setFrozenColumns(2);
    main.addMergedArea({6, 0, 7, 2});
    // Only A1 of this page is read-only. B1 next to it has the default style and has to arrive
    // unlocked, although a file treats cells as locked unless they say otherwise.
    Style readOnly;
    readOnly.readOnly = true;
    locked.setValue(0, 0, QString("закрыто"));
    locked.setStyle(0, 0, book.styles().intern(readOnly));
    locked.setValue(0, 1, QString("открыто"));
    QFile file(path("ours.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    BookStream::save(book, file);
    // Everything must be on disk before the helper opens the file by its name.
    file.close();

    const QJsonObject seen = QJsonDocument::fromJson(runHelper({"read", file.fileName()})).object();
    const QJsonArray sheets = seen["sheets"].toArray();
    // Ends the test if the helper gave no usable JSON, in which case the array is empty.
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0]["title"].toString(), "Бюджет");
    EXPECT_EQ(sheets[1]["title"].toString(), "$Поля");
    EXPECT_EQ(sheets[1]["state"].toString(), "hidden");
    EXPECT_EQ(sheets[0]["state"].toString(), "visible");
    const QJsonObject cells = sheets[0]["cells"].toObject();
    EXPECT_EQ(cells["A1"]["value"].toString(), "Статья");
    EXPECT_EQ(cells["A2"]["value"].toDouble(), 1234.5);
    EXPECT_EQ(cells["A3"]["value"].toBool(), true);
    EXPECT_EQ(cells["A4"]["value"].toString(), "#N/A");
    // Shared formulas of ours arrive shifted to every cell of the run.
    EXPECT_EQ(cells["C2"]["value"].toString(), "=B2*2+'$Поля'!$A$1");
    EXPECT_EQ(cells["C4"]["value"].toString(), "=B4*2+'$Поля'!$A$1");
    EXPECT_EQ(cells["C5"]["value"].toString(), "=IF(SUM(C2:C4,1)>0,\"да\",\"нет\")");
    const QJsonObject a1 = cells["A1"].toObject();
    EXPECT_TRUE(a1["bold"].toBool());
    // The file's palette indexes are 8 higher than the engine's: 2 is written as 10, and the
    // fill's 14 as 22.
    EXPECT_EQ(a1["color"]["indexed"].toInt(), 10);
    EXPECT_EQ(a1["fill"].toString(), "solid");
    EXPECT_EQ(a1["fg"]["indexed"].toInt(), 22);
    EXPECT_EQ(a1["format"].toString(), "#,##0.0\" т\"");
    EXPECT_EQ(a1["horizontal"].toString(), "center");
    EXPECT_TRUE(a1["wrap"].toBool());
    // The file stores widths in characters, so the expected number comes from the same conversion
    // that turns pixels into them.
    EXPECT_EQ(sheets[0]["columns"]["A"]["width"].toDouble(), columnWidthFromPixels(100));
    EXPECT_TRUE(sheets[0]["columns"]["D"]["hidden"].toBool());
    // 30 pixels at 0.75 points each.
    EXPECT_EQ(sheets[0]["rows"]["2"]["height"].toDouble(), 22.5);
    EXPECT_TRUE(sheets[0]["rows"]["3"]["hidden"].toBool());
    // Frozen panes are named by the first cell that still scrolls, which after two columns is C1.
    EXPECT_EQ(sheets[0]["freeze"].toString(), "C1");
    EXPECT_EQ(sheets[0]["merged"].toArray().first().toString(), "A7:C8");
    EXPECT_FALSE(sheets[0]["protected"].toBool());
    // Protection belongs to the page in the file, and one read-only cell is enough to switch it
    // on. The first page has none and stays unprotected.
    EXPECT_TRUE(sheets[2]["protected"].toBool());
    EXPECT_TRUE(sheets[2]["cells"]["A1"]["locked"].toBool());
    EXPECT_FALSE(sheets[2]["cells"]["B1"]["locked"].toBool());
}

TEST_F(XlsxInterop, LoadsWorkbooksThatAnIndependentWriterMade) {
    // Puts both workbooks that this test opens into the temporary directory.
    runHelper({"write", dir_.path()});
    Book book;
    QFile basic(path("basic.xlsx"));
    ASSERT_TRUE(basic.open(QIODevice::ReadOnly));
    BookStream::load(book, basic);
    ASSERT_EQ(book.sheetCount(), 3);
    const Sheet& s = book.sheet(0);
    EXPECT_EQ(s.caption(), "Данные");
    EXPECT_FALSE(book.sheet(1).isVisible());
    EXPECT_EQ(s.value(0, 0), Value(QString("Текст")));
    EXPECT_EQ(s.value(0, 1), Value(1.5));
    EXPECT_EQ(s.value(0, 2), Value::boolean(true));
    EXPECT_EQ(s.value(0, 3), Value(45352.5));
    EXPECT_EQ(userText(book, *s.cell(1, 1), 1, 1), "=SUM(A1:A2;B1)*2");
    // This formula could not be parsed, but the cell still holds a formula object rather than only
    // a value.
    EXPECT_FALSE(s.cell(1, 2)->formula->isValid());
    EXPECT_EQ(userText(book, *s.cell(1, 3), 1, 3), "=IF(A2>5;\"да\";\"нет\")");
    const Style& a1 = book.styles().at(s.cell(0, 0)->style);
    EXPECT_TRUE(a1.font.bold);
    EXPECT_EQ(a1.font.size, 14);
    // Only the kind is checked: the theme reference has been resolved to a colour of its own by
    // the time the book is loaded.
    EXPECT_EQ(a1.font.color.kind, Color::Kind::Rgb);  // a theme colour, lightened
    const Style& b1 = book.styles().at(s.cell(0, 1)->style);
    EXPECT_EQ(b1.fill.foreground, Color::rgb(0x00FF00));
    EXPECT_EQ(b1.numberFormat, "0.000");
    EXPECT_EQ(b1.horizontal, HAlign::Center);
    EXPECT_EQ(b1.borders.left, (BorderEdge{BorderLine::Thin, Color::rgb(0xFF0000)}));
    EXPECT_EQ(s.columnWidth(0), columnPixelsFromWidth(20));
    EXPECT_TRUE(s.isColumnHidden(2));
    EXPECT_EQ(s.rowHeight(1), 40);
    EXPECT_EQ(s.frozenColumns(), 2);
    // Areas are given as first row, first column, last row, last column, so this is A4:C5.
    EXPECT_EQ(s.mergedAreas(), (std::vector<Area>{{3, 0, 4, 2}}));
    const Sheet& locked = book.sheet(2);
    EXPECT_TRUE(book.styles().at(locked.cell(0, 0)->style).readOnly);
    EXPECT_FALSE(book.styles().at(locked.cell(0, 1)->style).readOnly);
    EXPECT_FALSE(book.styles().at(s.cell(0, 0)->style).readOnly);

    Book mac;
    QFile macFile(path("mac1904.xlsx"));
    ASSERT_TRUE(macFile.open(QIODevice::ReadOnly));
    BookStream::load(mac, macFile);
    // Counted from 1904 the day is 43890, and the 1462 days between the two systems bring it to
    // 45352. The 100 beside it is a plain number and must stay.
    EXPECT_EQ(mac.sheet(0).value(0, 0), Value(45352.0));  // 2024-03-01, counted from 1900
    EXPECT_EQ(mac.sheet(0).value(0, 1), Value(100.0));
}

TEST_F(XlsxInterop, OtherReadersOpenContainersWhosePartsWereDeflatedInPieces) {
    // Pieces far smaller than the writer's own, so that every part but the empty one has several.
    ZipWriter zip(1, 1000);
    // The rows differ from each other, so the data does not shrink to almost nothing as the run of
    // one letter below does.
    QByteArray big;
    for (int r = 1; r <= 3000; ++r)
        big += "<row r=\"" + QByteArray::number(r) + "\"><v>" + QByteArray::number(r * 0.5) + "</v></row>";
    zip.add("xl/worksheets/sheet1.xml", big);
    // An empty part has no piece at all, and its name also checks that letters outside ASCII
    // arrive as UTF-8.
    zip.add("xl/пустая.xml", QByteArray());
    zip.add("docProps/app.xml", QByteArray(2500, 'x'));
    QFile file(path("pieces.zip"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(zip.finish());
    file.close();

    QProcess python3;
    // testzip reads every member, compares its checksum and returns the name of the first bad one,
    // or None. The sizes printed after it set the length in the directory against the number of
    // bytes really unpacked.
    python3.start(python(), {"-c",
                             "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "assert z.testzip() is None\n"
                             "for i in z.infolist(): print(i.filename, i.file_size, len(z.read(i)))\n",
                             file.fileName()});
    python3.waitForFinished(60000);
    EXPECT_EQ(python3.exitCode(), 0) << python3.readAllStandardError().toStdString();
    // Both places marked %1 take the same size, and the order of the lines is the order in which
    // the parts were added.
    EXPECT_EQ(
        QString::fromUtf8(python3.readAllStandardOutput()),
        QStringLiteral("xl/worksheets/sheet1.xml %1 %1\nxl/пустая.xml 0 0\ndocProps/app.xml 2500 2500\n")
            .arg(big.size()));

    // A second reader, used only where it is installed. It tests the archive without unpacking it
    // to disk.
    if (QFile::exists("/usr/bin/unzip")) {
        QProcess unzip;
        unzip.start("/usr/bin/unzip", {"-tq", file.fileName()});
        unzip.waitForFinished(60000);
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    }
}
