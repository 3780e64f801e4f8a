#include "XlsxTestSupport.h"

#include "engine/Recalc.h"

#include <gtest/gtest.h>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

QByteArray readPart(const QByteArray& book, const char* part) {
    ZipReader zip(book);
    return zip.read(QString::fromLatin1(part));
}

TEST(ArrayFormulas, ArrayConstantsAndElementwiseSumsTravelThroughTheBookStream) {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    const char* formulas[] = {"=SUMPRODUCT((A1:A3>1)*B1:B3)", "=SUM({1;2|3;4}*{10;20})",
                              "=INDEX({\"a\";\"b\"};1;2)", "=SUM({-1.5;TRUE|#N/A;\"x\"\"y\"})"};
    for (int i = 0; i < 3; ++i) {
        sheet.setValue(i, 0, Value(i + 1.0));
        sheet.setValue(i, 1, Value(10.0 * (i + 1)));
    }
    for (int i = 0; i < 4; ++i) sheet.setFormula(i, 3, userFormula(book, formulas[i], i, 3));
    Recalc(book).recalculate();
    Book loaded;
    const QByteArray data = saveAndLoad(book, loaded);
    EXPECT_TRUE(readPart(data, "xl/worksheets/sheet1.xml").contains("SUM({1,2;3,4}*{10,20})"));
    for (int i = 0; i < 4; ++i) {
        const Cell* c = loaded.sheet(0).cell(i, 3);
        ASSERT_TRUE(c && c->formula) << i;
        EXPECT_EQ(userText(loaded, *c, i, 3), QString::fromUtf8(formulas[i]));
    }
    EXPECT_EQ(sheet.value(0, 3), Value(50.0));   // (2>1)*20 + (3>1)*30
    EXPECT_EQ(sheet.value(1, 3), Value(160.0));  // the row {10;20} meets both rows
    EXPECT_EQ(sheet.value(2, 3), Value(QStringLiteral("b")));
    EXPECT_EQ(sheet.value(3, 3), Value::error(ErrorCode::NA));
}

TEST(ArrayFormulas, FormulasEnteredOverARangeComputeElementwiseAndKeepTheirRange) {
    Book book;
    BookStream::load(
        book, packageOf({{"xl/worksheets/sheet1.xml",
                          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<sheetData><row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><v>5</v></c>"
                          "<c r=\"C1\"><f t=\"array\" ref=\"C1:C2\">SUM(A1:A2*B1:B2)</f><v>0</v></c></row>"
                          "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>7</v></c></row>"
                          "</sheetData></worksheet>"}}));
    Recalc(book).recalculate();
    const Cell* c = book.sheet(0).cell(0, 2);
    ASSERT_TRUE(c && c->formula && c->formula->isArrayFormula());
    EXPECT_EQ(c->value, Value(31.0));
    const QByteArray saved = BookStream::save(book);
    EXPECT_TRUE(readPart(saved, "xl/worksheets/sheet1.xml")
                    .contains("<f t=\"array\" ref=\"C1:C2\">SUM(A1:A2*B1:B2)</f>"));
}

TEST(ArrayFormulas, BadArrayConstantsAreRefusedAsTyped) {
    Book book;
    book.addSheet("Лист");
    for (const char* bad : {"={1;2|3}", "={1;A1}", "={1;2", "={}"}) {
        const auto f = userFormula(book, bad, 0, 0);
        EXPECT_FALSE(f->isValid()) << bad;
    }
}

}  // namespace
