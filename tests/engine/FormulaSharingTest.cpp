#include "XlsxTestSupport.h"

#include "engine/CellInput.h"
#include "engine/ClipRecord.h"
#include "engine/SheetStructure.h"
#include "engine/XlsxFormulas.h"

#include <gtest/gtest.h>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// A column B of "=A{r}*2+$A$1" for rows 1..rows, typed one cell at a time.
void typeColumn(Sheet& sheet, int rows) {
    for (int r = 0; r < rows; ++r) cellinput::setText(sheet, r, 1, QString("=A%1*2+$A$1").arg(r + 1));
}

}  // namespace

TEST(FormulaSharing, FormulasAlikeInRelativeFormAreOneObjectHoweverWritten) {
    Book book;
    book.addSheet("Лист");
    const struct {
        const char* text;
        int row, col;
        Dialect dialect;
        const char* sameAs;  // the same formula written at C3
        bool shared;
    } cases[] = {
        {"B2+1", 5, 7, Dialect::Ooxml, "=B2+1", false},  // relative: other cell, other formula
        {"=A1+1", 1, 1, Dialect::User, "=B2+1", true},   // one up and left of its cell both times
        {"SUM(A1:A2,1)", 0, 0, Dialect::Ooxml, "=SUM(C3:C4;1)", true},
        {"=$A$1*2", 40, 9, Dialect::User, "=$A$1*2", true},  // absolute: the same wherever it is
        {"=$A41*2", 40, 9, Dialect::User, "=$A3*2", true},
        {"=\"x\"&B2", 0, 0, Dialect::User, "=\"y\"&D4", false},          // texts count
        {"=НЕТ.ТАКОЙ(1)", 0, 0, Dialect::User, "=НЕТ.ТАКОЙ(1)", false},  // an invalid text is its cell's own
    };
    const BookContext names(book);
    for (const auto& c : cases) {
        const auto formula = FormulaParser::parse(c.text, c.dialect, {c.row, c.col}, names).formula;
        const auto other = FormulaParser::parse(c.sameAs, Dialect::User, {2, 2}, names).formula;
        EXPECT_EQ(formula == other, c.shared) << c.text << " / " << c.sameAs;
    }
}

TEST(FormulaSharing, EveryLivingFormulaIsFoundAgainWhileTheSharedOnesComeAndGo) {
    Book book;
    book.addSheet("Лист");
    const BookContext names(book);
    // Offsets that differ only in their row, far more formulas than the first table holds.
    const auto parse = [&](int i) {
        return FormulaParser::parse(QString("=A%1*2").arg(i + 1), Dialect::User, {0, 0}, names).formula;
    };
    constexpr int kFormulas = 20000;
    std::vector<std::shared_ptr<const Formula>> kept;
    for (int i = 0; i < kFormulas; ++i) kept.push_back(parse(i));
    for (int i = 0; i < kFormulas; i += 2) kept[i].reset();    // gone: their entries are free
    for (int i = kFormulas; i < 3 * kFormulas; ++i) parse(i);  // made and gone again at once
    for (int i = 0; i < kFormulas; ++i) {
        const auto again = parse(i);
        ASSERT_EQ(again->tokens()[0].first.row, i);
        ASSERT_EQ(again, kept[i] ? kept[i] : parse(i)) << i;
    }
}

TEST(FormulaSharing, TypedFilledPastedShiftedAndLoadedCellsShareAndAnEditedCellGetsItsOwn) {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    typeColumn(sheet, 10);
    const auto group = sheet.cell(0, 1)->formula;
    for (int r = 1; r < 10; ++r) EXPECT_EQ(sheet.cell(r, 1)->formula, group) << r;

    ClipRecord::copy(sheet, Area{2, 1, 2, 1}).paste(sheet, {20, 1});
    EXPECT_EQ(sheet.cell(20, 1)->formula, group);

    // Rows inserted inside the column move the cells below with their references.
    SheetStructure::apply(sheet, LineShift::insert(Axis::Rows, 4, 3));
    for (int r : {0, 3, 7, 12}) EXPECT_EQ(sheet.cell(r, 1)->formula, group) << r;

    cellinput::setText(sheet, 5 + 3, 1, "=A9*3+$A$1");
    EXPECT_NE(sheet.cell(8, 1)->formula, group);
    EXPECT_EQ(sheet.cell(7, 1)->formula, group);
    EXPECT_EQ(sheet.cell(9, 1)->formula, group);
    EXPECT_EQ(cellinput::text(sheet, 9, 1), "=A10*2+$A$1");

    // A file that writes every formula out in full loads as one group, and is written back compact.
    QByteArray rows;
    for (int r = 1; r <= 50; ++r)
        rows += QString("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c><c r=\"B%1\"><f>A%1*2+$A$1</f></c></row>")
                    .arg(r)
                    .toUtf8();
    Book loaded;
    BookStream::load(loaded, packageOf({{"xl/worksheets/sheet1.xml", sheetXml(rows)}}));
    const Sheet& page = loaded.sheet(0);
    for (int r = 0; r < 50; ++r) ASSERT_EQ(page.cell(r, 1)->formula, group) << r;
    const QByteArray written = ZipReader(BookStream::save(loaded)).read("xl/worksheets/sheet1.xml");
    EXPECT_EQ(written.count(">A1*2+$A$1</f>"), 1);
    EXPECT_EQ(written.count("t=\"shared\""), 50);
}

TEST(FormulaSharing, FormulasReadFromAFileKeepTheirTextsWhateverTheyName) {
    // Texts alike but for what their cells' positions account for share; texts whose words only look
    // like cells, whole lines (relative too) and other pages must still come back as written.
    const char* texts[][2] = {
        {"A1*2", "B1*2"},
        {"SUM(A:A)", "SUM(A:A)"},
        {"SUM(1:1)", "SUM(1:1)"},
        {"LOG10(A3)", "LOG10(B3)"},
        {"\"A4\"&A4", "\"A4\"&B4"},
        {"Лист2!A5+A5", "Лист2!A5+B5"},
        {"$A$6+A6", "$A$6+B6"},
        {"SUM(A$1:A7)", "SUM(B$1:B7)"},
        {"a8+1", "b8+1"},
        {"IF(A9>1,A9-1,0)", "IF(B9>1,B9-1,0)"},
        {"SUM(A10:A11)-A10", "SUM(B10:B11)-B10"},
    };
    QByteArray rows;
    for (int r = 0; r < static_cast<int>(std::size(texts)); ++r) {
        rows += QString("<row r=\"%1\">").arg(r + 1).toUtf8();
        for (int c = 0; c < 2; ++c)
            rows += QString("<c r=\"%1%2\"><f>%3</f></c>")
                        .arg(QChar('B' + c))
                        .arg(r + 1)
                        .arg(QString::fromUtf8(texts[r][c]).toHtmlEscaped())
                        .toUtf8();
        rows += "</row>";
    }
    Book book;
    BookStream::load(book, packageOf({{"xl/worksheets/sheet1.xml", sheetXml(rows)},
                                      {"xl/worksheets/sheet2.xml", sheetXml("")}},
                                     {"Лист1", "Лист2"}));
    const Sheet& sheet = book.sheet(0);
    const XlsxFormulas formulas(book);
    for (int r = 0; r < static_cast<int>(std::size(texts)); ++r)
        for (int c = 0; c < 2; ++c) {
            const Cell* cell = sheet.cell(r, 1 + c);
            ASSERT_TRUE(cell && cell->formula && cell->formula->isValid()) << texts[r][c];
            EXPECT_EQ(formulas.render(*cell->formula, {r, 1 + c}),
                      QString::fromUtf8(texts[r][c]).toUpper().replace("ЛИСТ", "Лист"))
                << texts[r][c];
        }
    EXPECT_EQ(sheet.cell(0, 1)->formula, sheet.cell(0, 2)->formula);
    EXPECT_EQ(sheet.cell(9, 1)->formula, sheet.cell(9, 2)->formula);
    EXPECT_NE(sheet.cell(1, 1)->formula, sheet.cell(1, 2)->formula);
}
