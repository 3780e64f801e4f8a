/*
 * Builds small xlsx packages from XML parts written by hand, loads them through BookStream::load
 * and compares the resulting Book with values worked out beforehand. The XML uses forms that the
 * engine's own writer need not produce, so these tests pin down what the reader accepts rather
 * than what a save and a load keep between them. Tests of cached values look at the book straight
 * after loading, while those about tables and other workbooks run Recalc first. Two tests also
 * save the loaded book and load it again, to see that what was read survives the writer. Rows and
 * columns are 0-based in the engine calls and 1-based in the XML.
 */
#include "XlsxTestSupport.h"

#include "engine/Recalc.h"

#include "engine/Evaluator.h"

#include <gtest/gtest.h>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// Hands the book back through a pointer that the caller has to keep, because the tests take
// references to the book, its sheets and its cells, and these end with it. The parts come by value
// and are moved on, so a caller that passes a named map still has its own copy to change and load
// again.
std::unique_ptr<Book> loadParts(std::map<QString, QByteArray> parts, const QStringList& sheets = {"Лист1"}) {
    auto book = std::make_unique<Book>();
    BookStream::load(*book, packageOf(std::move(parts), sheets));
    return book;
}

}  // namespace

// Row by row, the cells cover shared strings, inline strings, booleans, errors, numbers, ISO
// dates, empty cells and cells without a position.
TEST(XlsxForeign, ReadsEveryKindOfCellValueAndStringStorage) {
    // The cells refer to these items by 0-based position. Item 1 is split into formatted runs that
    // have to be joined, and its rPh element is a reading hint whose text must stay out of the
    // value. Item 2 holds escaped characters: _x000D_ stands for a carriage return, and _x005F_
    // for an underscore that keeps the text after it from being read as an escape.
    const QByteArray sst =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>простой</t></si>"
        "<si><r><rPr><b/></rPr><t>жирный </t></r><r><t xml:space=\"preserve\">и обычный</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>подсказка</t></rPh></si>"
        "<si><t>a_x000D_b &amp; _x005F_x0041_</t></si></sst>";
    const QByteArray cells =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" "
        "t=\"s\"><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>строка</t></is></c>"
        "<c r=\"B2\" t=\"inlineStr\"><is><r><t>по</t></r><r><t>частям</t></r></is></c>"
        "<c r=\"C2\" t=\"b\"><v>1</v></c><c r=\"D2\" t=\"e\"><v>#N/A</v></c><c r=\"E2\"><v>-1.5E-3</v></c>"
        "<c r=\"F2\" t=\"d\"><v>2024-03-01T12:00:00</v></c><c r=\"G2\"/><c r=\"H2\" t=\"n\"><v></v></c></row>"
        // rows and cells without positions follow their predecessors
        "<row><c><v>7</v></c><c><v>8</v></c></row>";
    const auto owner =
        loadParts({{"xl/sharedStrings.xml", sst}, {"xl/worksheets/sheet1.xml", sheetXml(cells)}});
    const Book& book = *owner;
    const Sheet& s = book.sheet(0);
    EXPECT_EQ(s.value(0, 0), Value(QString("простой")));
    EXPECT_EQ(s.value(0, 1), Value(QString("жирный и обычный")));
    // Escapes are decoded in one pass: _x005F_x0041_ gives an underscore followed by x0041_, and
    // the result is not decoded again into the letter A.
    EXPECT_EQ(s.value(0, 2), Value(QString("a\rb & _x0041_")));
    EXPECT_EQ(s.value(1, 0), Value(QString("строка")));
    EXPECT_EQ(s.value(1, 1), Value(QString("почастям")));
    EXPECT_EQ(s.value(1, 2), Value::boolean(true));
    EXPECT_EQ(s.value(1, 3), Value::error(ErrorCode::NA));
    EXPECT_EQ(s.value(1, 4), Value(-0.0015));
    // The ISO date becomes a serial day number: 1 March 2024 is day 45352 and noon adds half a
    // day.
    EXPECT_EQ(s.value(1, 5), Value(45352.5));
    // Neither a cell element with nothing in it nor one with an empty v leaves a cell behind, so
    // the lookup gives null rather than a cell with an empty value.
    EXPECT_EQ(s.cell(1, 6), nullptr);
    EXPECT_EQ(s.cell(1, 7), nullptr);
    // The row has no number and comes after row 2, so it is row 3, index 2. Its cells have no
    // references either and fill columns A and B from the left.
    EXPECT_EQ(s.value(2, 0), Value(7.0));
    EXPECT_EQ(s.value(2, 1), Value(8.0));
    EXPECT_EQ(s.rowCount(), 3);
}

// Cached values are chosen so that it shows whether they were read or computed, and the formula
// texts are compared in the user's spelling, with semicolons between arguments.
TEST(XlsxForeign, SharedFormulasGiveShiftedFormulasAndUnknownFunctionsStayAsWritten) {
    // B1 carries the text of shared formula 0 and the range it covers, while B2 and B3 only name
    // its index. Each of them has to take the text from B1 and shift the relative references by
    // its own distance from that cell.
    const QByteArray cells =
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" "
        "si=\"0\">A1*2+$A$1</f><v>3</v></c>"
        "<c r=\"C1\"><f>FOO.BAR(A1,2)</f><v>9</v></c><c r=\"D1\"><f>SUM(A1:A3,Лист2!A1)</f><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>5</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>7</v></c></row>";
    const auto owner =
        loadParts({{"xl/worksheets/sheet1.xml", sheetXml(cells)}, {"xl/worksheets/sheet2.xml", sheetXml("")}},
                  {"Лист1", "Лист2"});
    const Book& book = *owner;
    const Sheet& s = book.sheet(0);
    // B3 lies two rows below B1, so A1 becomes A3, while the absolute $A$1 stays.
    EXPECT_EQ(userText(book, *s.cell(2, 1), 2, 1), "=A3*2+$A$1");
    // The cells hold the same formula object, not two equal ones: references are kept relative to
    // the cell, and the shift appears only when the text is made for a given row and column.
    EXPECT_EQ(s.cell(2, 1)->formula, s.cell(0, 1)->formula);
    EXPECT_EQ(s.value(2, 1), Value(7.0));  // the cached value, not recalculated
    // The comma of the file turns into the semicolon of the user's spelling because this formula
    // was parsed. The unknown function below keeps its comma, since its text is passed through
    // unparsed.
    EXPECT_EQ(userText(book, *s.cell(0, 3), 0, 3), "=SUM(A1:A3;Лист2!A1)");
    const Cell& unknown = *s.cell(0, 2);
    EXPECT_FALSE(unknown.formula->isValid());
    EXPECT_EQ(userText(book, unknown, 0, 2), "=FOO.BAR(A1,2)");  // exactly as the file had it
    BookContext context(book);
    // The evaluator is called directly because nothing has recalculated the book. A formula that
    // did not parse evaluates to the name error, although the cell still has the cached 9 from the
    // file.
    EXPECT_EQ(Evaluator(context).evaluate(*unknown.formula, s.id(), {0, 2}), Value::error(ErrorCode::Name));
}

// One styled page is loaded twice, with and without the flag that switches protection on, and each
// colour notation is followed to the colour the engine stores.
TEST(XlsxForeign, ResolvesThemeIndexedAndRgbColoursAndTakesLocksOnlyOnProtectedPages) {
    // Theme colours are numbered with the light and dark entries of a pair swapped against their
    // order here: number 0 is lt1 and number 1 is dk1. Number 4 is accent1, the fifth entry, in
    // either order.
    const QByteArray theme =
        "<a:theme "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements><a:clrScheme "
        "name=\"x\">"
        "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1><a:lt1><a:sysClr val=\"window\" "
        "lastClr=\"FFFFFF\"/></a:lt1>"
        "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
        "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1></a:clrScheme></a:themeElements></a:theme>";
    // A cell's s attribute picks an xf by position in cellXfs, and the xf picks its font, fill and
    // border by position in their lists. For A1 with s=1 that means the second font, the third
    // fill and the second border, so an entry read from outside these lists would shift or replace
    // what the cells get. The number format is found by its id, 170, not by position.
    const QByteArray styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"0.000&quot;т&quot;\"/></numFmts>"
        "<fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><i val=\"0\"/><u/><sz val=\"14\"/><color theme=\"4\"/><name val=\"Arial\"/></font></fonts>"
        "<fills><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        "patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor theme=\"1\" tint=\"0.5\"/><bgColor "
        "indexed=\"64\"/></patternFill></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF8000\"/></patternFill></fill></fills>"
        "<borders><border/><border><left style=\"thick\"><color indexed=\"10\"/></left><bottom "
        "style=\"hair\"/></border></borders>"
        "<cellXfs><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "<xf numFmtId=\"170\" fontId=\"1\" fillId=\"2\" borderId=\"1\"><alignment "
        "horizontal=\"centerContinuous\" "
        "vertical=\"top\" wrapText=\"1\"/></xf>"
        "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"3\" borderId=\"0\"><protection "
        "locked=\"0\"/></xf></cellXfs>"
        // differential formats have parts of the same names that are not the cells' own
        "<dxfs><dxf><font><b/></font><numFmt numFmtId=\"170\" formatCode=\"0%\"/>"
        "<fill><patternFill><bgColor rgb=\"FFFF0000\"/></patternFill></fill></dxf></dxfs></styleSheet>";
    // A1 and B1 use the second and third xf. C1 names no style and so falls to the first.
    const QByteArray cells =
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"2\"><v>2</v></c><c "
        "r=\"C1\"><v>3</v></c></row>";
    // Both pages have the same cells and share the styles, so a difference in readOnly between
    // them can come only from the protection element.
    const auto owner = loadParts(
        {{"xl/theme/theme1.xml", theme},
         {"xl/styles.xml", styles},
         {"xl/worksheets/sheet1.xml", sheetXml(cells, "<sheetProtection sheet=\"1\" objects=\"1\"/>")},
         {"xl/worksheets/sheet2.xml", sheetXml(cells, "<sheetProtection password=\"CC1A\"/>")}},
        {"Защищён", "Открыт"});
    const Book& book = *owner;
    const Sheet& s = book.sheet(0);
    const Style& a = book.styles().at(s.cell(0, 0)->style);
    EXPECT_EQ(a.font.name, "Arial");
    EXPECT_EQ(a.font.size, 14);
    // An element without val switches its property on, as b and u do here, while i with val="0"
    // switches it off; the presence of the element alone does not decide.
    EXPECT_TRUE(a.font.bold && a.font.underline && !a.font.italic);
    EXPECT_EQ(a.font.color, Color::rgb(0x4F81BD));
    EXPECT_EQ(a.fill.pattern, FillPattern::Solid);
    // Theme colour 1 is black, and a tint of 0.5 moves each channel half of the way to 255: 127.5,
    // rounded to 128, which is 0x80.
    EXPECT_EQ(a.fill.foreground, Color::rgb(0x808080));  // black lightened by half
    // Index 64 is no ordinary palette entry but the system's text colour, which the engine keeps
    // under an index of its own.
    EXPECT_EQ(a.fill.background, Color::indexed(Palette::kWindowText));
    // Indexes in the file are 8 higher than those of the engine's palette, so 10 is read as 2.
    EXPECT_EQ(a.borders.left, (BorderEdge{BorderLine::Thick, Color::indexed(2)}));
    EXPECT_EQ(a.borders.bottom.line, BorderLine::Hair);
    // The differential format gives id 170 the code 0% as well. Were it taken into the list of
    // formats, this cell would show a percentage.
    EXPECT_EQ(a.numberFormat, "0.000\"т\"");
    // The engine's style has plain centring here; centerContinuous is read as that.
    EXPECT_EQ(a.horizontal, HAlign::Center);
    EXPECT_EQ(a.vertical, VAlign::Top);
    EXPECT_TRUE(a.wordWrap);
    // The xf of A1 says nothing about protection, and cells are locked unless told otherwise, so
    // the protected page makes it read-only. B1 has locked="0" and stays open.
    EXPECT_TRUE(a.readOnly);
    const Style& b = book.styles().at(s.cell(0, 1)->style);
    EXPECT_EQ(b.fill.foreground, Color::rgb(0xFF8000));
    EXPECT_FALSE(b.readOnly);
    EXPECT_TRUE(book.styles().at(s.cell(0, 2)->style).readOnly);
    // A protection without its sheet flag protects nothing.
    const Sheet& open = book.sheet(1);
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(book.styles().at(open.cell(0, c)->style).readOnly) << c;
}

// Only the protection element protects: texts and comments that mention it do not, however short.
TEST(XlsxForeign, ProtectionIsAnElementNotAWordInTheText) {
    const QByteArray cells = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    struct Case {
        const char* name;
        QByteArray after;
        bool readOnly;
    };
    // Only the markup handed to sheetXml besides the cell changes between the cases. The last case
    // also shows that the element is known by its local name whatever the prefix, and that "true"
    // counts as much as "1".
    for (const Case& c :
         {Case{"element", "<sheetProtection sheet=\"1\"/>", true},
          Case{"header text", "<headerFooter><oddHeader>x:sheetProtection sheet=1</oddHeader></headerFooter>",
               false},
          Case{"short header text",
               "<headerFooter><oddHeader>:sheetProtection sheet=</oddHeader></headerFooter>", false},
          Case{"comment", "<!-- <sheetProtection sheet=\"1\"/> -->", false},
          Case{"prefixed element", "<x:sheetProtection xmlns:x=\"urn:x\" sheet=\"true\"/>", true}}) {
        const auto book = loadParts({{"xl/worksheets/sheet1.xml", sheetXml(cells, c.after)}});
        EXPECT_EQ(book->styles().at(book->sheet(0).cell(0, 0)->style).readOnly, c.readOnly) << c.name;
    }
}

// The same package is loaded twice, the second time without its styles and with the sheet in
// another encoding.
TEST(XlsxForeign, MovesDatesOfThe1904SystemAndReadsWithoutOptionalParts) {
    // Format 14 is a date and format 4 a plain number with decimals, so of two cells with the same
    // 0.5 only the first is a point in time.
    const QByteArray styles =
        "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf "
        "numFmtId=\"4\"/></cellXfs></styleSheet>";
    const QByteArray cells =
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0.5</v></c><c r=\"B1\" s=\"2\"><v>0.5</v></c></row>";
    // The workbook part is given in full because the date1904 flag stands in it.
    std::map<QString, QByteArray> parts = {
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<workbookPr date1904=\"true\"/><sheets><sheet name=\"Даты\" sheetId=\"1\" "
         "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/styles.xml", styles},
        {"xl/worksheets/sheet1.xml", sheetXml(cells)}};
    // Passes a copy, since the map is changed and loaded again below.
    const auto owner = loadParts(parts);
    const Book& book = *owner;
    // Day 0 of the 1904 system is day 1462 of the 1900 system, so 0.5 becomes 1462.5. The cell
    // beside it has no date format and must not move.
    EXPECT_EQ(book.sheet(0).value(0, 0), Value(1462.5));
    EXPECT_EQ(book.sheet(0).value(0, 1), Value(0.5));

    // No package relationships, no styles, no strings, no dimension: all optional. The sheet
    // comes in UTF-16, which the format allows as well.
    parts.erase("xl/styles.xml");
    const QString utf16 =
        QString::fromUtf8(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ёж</t></is></c></row>"));
    // The byte order mark for little-endian UTF-16, by which the reader can tell the encoding; the
    // low byte of each unit therefore goes first below.
    QByteArray encoded = "\xFF\xFE";
    for (const QChar c : utf16)
        encoded.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
    parts["xl/worksheets/sheet1.xml"] = encoded;
    const auto plainOwner = loadParts(parts);
    const Book& plain = *plainOwner;
    EXPECT_EQ(plain.sheet(0).value(0, 0), Value(QString("ёж")));
    // Without a styles part the cell has to get the default style rather than an index that leads
    // nowhere.
    EXPECT_EQ(plain.styles().at(plain.sheet(0).cell(0, 0)->style), Style{});
}

// The sheet has no cells at all, so sizes, hidden flags and the extent must come from their own
// elements.
TEST(XlsxForeign, ReadsColumnWidthsRowHeightsAndPanesAsTheCommonProgramsWriteThem) {
    // The col elements count columns from 1 and include both ends, so the last one covers indexes
    // 3 to 16383.
    const QByteArray sheet =
        "<worksheet><dimension ref=\"A1:C3\"/><sheetViews><sheetView workbookViewId=\"0\">"
        "<pane xSplit=\"2\" ySplit=\"1\" topLeftCell=\"C2\" state=\"frozen\"/></sheetView></sheetViews>"
        "<cols><col min=\"1\" max=\"2\" width=\"13\" customWidth=\"1\"/><col min=\"3\" max=\"3\" "
        "width=\"9.140625\"/>"
        "<col min=\"4\" max=\"16384\" width=\"20\" hidden=\"1\"/></cols>"
        "<sheetData><row r=\"2\" ht=\"30\" customHeight=\"1\" hidden=\"1\"/></sheetData></worksheet>";
    const auto owner = loadParts({{"xl/worksheets/sheet1.xml", sheet}});
    const Book& book = *owner;
    const Sheet& s = book.sheet(0);
    // Widths are in characters of 7 pixels: 13 gives 91, and 20 further down gives 140.
    EXPECT_EQ(s.columnWidth(0), 91);
    EXPECT_EQ(s.columnWidth(1), 91);
    EXPECT_FALSE(s.isColumnWidthSet(2));  // the default width, not marked custom
    // This range has no customWidth mark either, yet its width is kept, because 20 differs from
    // the default that column C repeats.
    EXPECT_EQ(s.columnWidth(16383), 140);
    EXPECT_TRUE(s.isColumnHidden(16383));
    // Heights are in points, 3 to every 4 pixels, so 30 points are 40 pixels.
    EXPECT_EQ(s.rowHeight(1), 40);
    EXPECT_TRUE(s.isRowHidden(1));
    EXPECT_EQ(s.frozenColumns(), 2);
    // The extent is that of the dimension element, A1:C3. The column settings that reach to index
    // 16383 do not widen it.
    EXPECT_EQ(s.rowCount(), 3);
    EXPECT_EQ(s.columnCount(), 3);
}

// What other writers produce and other readers accept: part names with "\", a central directory
// that disagrees with the local headers, an empty shared-string cell, the string items of a test
// version of the common program, a page without a part, columns given as a bare 0-based number.
TEST(XlsxForeign, LoadsWhatOtherReadersTolerate) {
    // The second page has an empty relationship id and so no part to read, but it still has to
    // appear in the book. In the first page B1 is a shared string with an empty v, which must not
    // be read as string 0, and the cells of row 2 give just a column number and leave the row to
    // their row element.
    QByteArray book =
        packageOf({{"xl/workbook.xml",
                    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                    "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Code\" sheetId=\"2\" "
                    "state=\"veryHidden\" "
                    "r:id=\"\"/></sheets></workbook>"},
                   {"xl/sharedStrings.xml", "<sst><sstItem><t>one</t></sstItem></sst>"},
                   {"xl/worksheets/sheet1.xml",
                    sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v/></c></row>"
                             "<row r=\"2\"><c r=\"0\"><v>7</v></c><c r=\"2\"><v>8</v></c></row>")}},
                  {"S"});
    // The local header of the first part says another time than the directory does.
    ASSERT_TRUE(book.startsWith("PK\x03\x04"));
    // Bytes 10 and 11 of a local header hold the modification time. Flipping two bits gives a
    // different value whatever the time was, and leaves the lengths and checksums as they are.
    book[10] = static_cast<char>(book[10] ^ 0x21);
    Book loaded;
    BookStream::load(loaded, book);
    // Stops the test here if a page is missing, because both pages are used below.
    ASSERT_EQ(loaded.sheetCount(), 2);
    const Sheet& s = loaded.sheet(0);
    EXPECT_EQ(s.value(0, 0), Value(QStringLiteral("one")));
    EXPECT_TRUE(s.value(0, 1).isEmpty());
    EXPECT_EQ(s.value(1, 0), Value(7.0));
    // The reference "2" means index 2, column C, so B2 stays empty between the two values.
    EXPECT_EQ(s.value(1, 2), Value(8.0));
    // The engine has one hidden state, and veryHidden is read as that.
    EXPECT_FALSE(loaded.sheet(1).isVisible());

    // Every part name written with "\" instead of "/".
    ZipWriter zip;
    // Unpacks an ordinary package and packs the same contents again under changed names, so the
    // separator is the only difference that matters to the reader.
    ZipReader original(
        packageOf({{"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>")}}));
    // The names are listed with "/" and looked up that way in the original. A name that the
    // package does not have is skipped.
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                             "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml"})
        if (original.contains(part))
            zip.add(QString::fromLatin1(part).replace(u'/', u'\\'), original.read(part));
    Book backslashed;
    BookStream::load(backslashed, zip.finish());
    EXPECT_EQ(backslashed.sheet(0).value(0, 0), Value(3.0));
}

// Sheets whose few cells lie far apart load whole and are saved whole: a cell in every block of
// rows of two columns, and one in every column at row 1,000,000.
TEST(XlsxForeign, LoadsCellsFarApart) {
    // The rows are built from the engine's own limits, so the test follows them if they change.
    QByteArray rows;
    for (int r = 0; r < kMaxRows; r += Sheet::kBlockRows) {
        rows += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (const char* col : {"A", "B"})
            rows += QByteArray("<c r=\"") + col + QByteArray::number(r + 1) + "\"><v>1</v></c>";
        rows += "</row>";
    }
    // This row comes after rows with higher numbers, so the reader cannot count on rising order.
    // Its cells have no references and fill the row from column A to the last one.
    rows += "<row r=\"1000000\">" + QByteArray("<c><v>2</v></c>").repeated(kMaxColumns) + "</row>";
    Book loaded;
    BookStream::load(loaded, packageOf({{"xl/worksheets/sheet1.xml", sheetXml(rows)}}));
    const Sheet& s = loaded.sheet(0);
    // Two cells for each block and one for each column. The sum holds because index 999999 is not
    // the first row of a block, so no cell is written twice.
    EXPECT_EQ(s.usedCellCount(), 2 * kMaxRows / Sheet::kBlockRows + kMaxColumns);
    EXPECT_EQ(s.value(kMaxRows - Sheet::kBlockRows, 1), Value(1.0));
    EXPECT_EQ(s.value(999999, kMaxColumns - 1), Value(2.0));
    // The last block begins below row 1,000,000, so its first row, not the full one, sets the row
    // count.
    EXPECT_EQ(s.rowCount(), kMaxRows - Sheet::kBlockRows + 1);
    EXPECT_EQ(s.columnCount(), kMaxColumns);

    Book again;
    saveAndLoad(loaded, again);
    const Sheet& back = again.sheet(0);
    EXPECT_EQ(back.usedCellCount(), s.usedCellCount());
    // Position and value are collected together, since equal counts alone would not show a cell
    // that came back in another place.
    std::vector<std::tuple<int, int, Value>> cells, cellsBack;
    s.forEachCell(Area{0, 0, kMaxRows - 1, kMaxColumns - 1},
                  [&](int row, int col, const Cell& c) { cells.emplace_back(row, col, c.value); });
    back.forEachCell(Area{0, 0, kMaxRows - 1, kMaxColumns - 1},
                     [&](int row, int col, const Cell& c) { cellsBack.emplace_back(row, col, c.value); });
    EXPECT_EQ(cellsBack, cells);
}

// Formulas over the tables of other programs' books read their structured references as the cells
// they name: the whole data of a column, the column in the formula's own row, the header and
// totals rows, a span of columns.
TEST(XlsxForeign, StructuredReferencesOfTablesNameTheirCells) {
    // Brackets inside a column name are escaped with an apostrophe in a formula, so '[RUB'] there
    // is [RUB] in the table part and in the header cell. C3 names no table and means the one it
    // stands in.
    const QByteArray rows =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Item</t></is></c><c r=\"B1\" "
        "t=\"inlineStr\"><is><t>Sum "
        "[RUB]</t></is></c><c r=\"C1\" t=\"inlineStr\"><is><t>Twice</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>10</v></c><c r=\"C2\"><f>Sales[[#This Row],[Sum "
        "'[RUB']]]*2</f></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>2</v></c><c r=\"B3\"><v>20</v></c><c r=\"C3\"><f>[@[Sum "
        "'[RUB']]]*2</f></c></row>"
        "<row r=\"4\"><c r=\"B4\"><f>SUBTOTAL(109,Sales[Sum '[RUB']])</f></c></row>"
        "<row r=\"6\"><c r=\"A6\"><f>COUNTA(Sales[#All])</f></c><c r=\"B6\"><f>Sales[[#Totals],[Sum "
        "'[RUB']]]</f></c>"
        "<c r=\"C6\"><f>SUM(Sales[[Item]:[Sum '[RUB']]])</f></c><c "
        "r=\"D6\"><f>Sales[[#Headers],[Twice]]</f></c>"
        "<c r=\"E6\"><f>Other[Item]</f></c></row>";
    Book book;
    // The table is reached from the sheet through its relationships part. Formulas use the
    // displayName, Sales, and not the name Table1. With one totals row, A1:C4 divides into the
    // header in row 1, data in rows 2 and 3 and totals in row 4.
    BookStream::load(
        book,
        packageOf(
            {{"xl/worksheets/sheet1.xml", sheetXml(rows)},
             {"xl/worksheets/_rels/sheet1.xml.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              "relationships/table\" Target=\"../tables/table1.xml\"/></Relationships>"},
             {"xl/tables/table1.xml",
              "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" "
              "name=\"Table1\" displayName=\"Sales\" ref=\"A1:C4\" totalsRowCount=\"1\"><tableColumns "
              "count=\"3\"><tableColumn id=\"1\" name=\"Item\"/><tableColumn id=\"2\" name=\"Sum [RUB]\"/>"
              "<tableColumn id=\"3\" name=\"Twice\"/></tableColumns></table>"}}));
    // The formulas have no cached values, so there is nothing to compare before this call.
    Recalc(book).recalculate();
    const Sheet& s = book.sheet(0);
    EXPECT_EQ(s.value(1, 2), Value(20.0));
    EXPECT_EQ(s.value(2, 2), Value(40.0));
    // The totals cell adds the data rows of its column only, 10 + 20; taking in its own row would
    // make it refer to itself.
    EXPECT_EQ(s.value(3, 1), Value(30.0));
    // Three headers, six cells in the two data rows and the one total in B4.
    EXPECT_EQ(s.value(5, 0), Value(10.0));  // A1:C4 holds ten values
    EXPECT_EQ(s.value(5, 1), Value(30.0));
    // The span takes both columns over the data rows: 1 + 2 + 10 + 20.
    EXPECT_EQ(s.value(5, 2), Value(33.0));
    EXPECT_EQ(s.value(5, 3), Value(QStringLiteral("Twice")));
    EXPECT_FALSE(s.cell(5, 4)->formula->isValid());                     // no such table: kept as written
    EXPECT_EQ(userText(book, *s.cell(2, 2), 2, 2), QString("=$B3*2"));  // the column stays, the row follows
}

// A reference to another workbook keeps the value its cell cached from that book: recalculating
// gives it again, and the formula and the value are written back as they were.
TEST(XlsxForeign, ReferencesToOtherWorkbooksKeepTheirCachedValues) {
    // The cached 42 cannot be computed from anything in this book, so finding it after the
    // recalculation shows that it was kept.
    Book book;
    BookStream::load(
        book, packageOf({{"xl/worksheets/sheet1.xml",
                          sheetXml("<row r=\"1\"><c r=\"A1\" t=\"str\"><f>[1]Other!$A$1</f><v>hello</v></c>"
                                   "<c r=\"B1\"><f>[2]Data!B2*2</f><v>42</v></c></row>")}}));
    Recalc(book).recalculate();
    const Sheet& s = book.sheet(0);
    EXPECT_EQ(s.value(0, 0), Value(QStringLiteral("hello")));
    // The whole formula keeps its result: 42 is not taken as the value of the reference and
    // doubled to 84.
    EXPECT_EQ(s.value(0, 1), Value(42.0));
    Book again;
    saveAndLoad(book, again);
    EXPECT_EQ(userText(again, *again.sheet(0).cell(0, 1), 0, 1), QString("=[2]Data!B2*2"));
    EXPECT_EQ(again.sheet(0).value(0, 1), Value(42.0));
}
