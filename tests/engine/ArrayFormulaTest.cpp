/*
 * Enters array constants and array formulas, recalculates, and checks both the values and the XML
 * they are saved as. Formulas come in by two ways: parsed from user text with userFormula, or
 * loaded from a small worksheet part written out in the test. A range formula is held by its first
 * cell, and the other cells of the range show their elements of its result. Several tests save and
 * load again, so that a formula must survive the trip with its text, its range and its links to
 * the cells it reads.
 */
#include "FormulaTestBook.h"
#include "XlsxTestSupport.h"

#include "engine/CellInput.h"
#include "engine/Recalc.h"

#include <gtest/gtest.h>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// Gives the raw bytes of one part of a saved package, so a test can check the XML as written and
// not only what a reload makes of it.
QByteArray readPart(const QByteArray& book, const char* part) {
    ZipReader zip(book);
    return zip.read(QString::fromLatin1(part));
}

TEST(ArrayFormulas, ArrayConstantsAndElementwiseSumsTravelThroughTheBookStream) {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    // In user text a semicolon parts the columns of a constant and a bar its rows; the saved XML
    // has a comma and a semicolon there, so {1;2|3;4} is stored as {1,2;3,4}.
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
        // The loaded formula must turn back into the text as it was typed, user separators and
        // doubled quotes included.
        EXPECT_EQ(userText(loaded, *c, i, 3), QString::fromUtf8(formulas[i]));
    }
    EXPECT_EQ(sheet.value(0, 3), Value(50.0));   // (2>1)*20 + (3>1)*30
    // First row 1*10 + 2*20 = 50, second row 3*10 + 4*20 = 110.
    EXPECT_EQ(sheet.value(1, 3), Value(160.0));  // the row {10;20} meets both rows
    EXPECT_EQ(sheet.value(2, 3), Value(QStringLiteral("b")));
    // The error is an element of the constant itself and becomes the result of SUM.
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
    // 2*5 + 3*7 = 31, taken pair by pair, in place of the cached 0 from the file.
    EXPECT_EQ(c->value, Value(31.0));
    const QByteArray saved = BookStream::save(book);
    EXPECT_TRUE(readPart(saved, "xl/worksheets/sheet1.xml")
                    .contains("<f t=\"array\" ref=\"C1:C2\">SUM(A1:A2*B1:B2)</f>"));
}

// Leaves worksheet and sheetData open; the text appended to it has to close both.
constexpr const char* kSheetStart =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";

// The other cells of an array formula's range come from a file with their cached values only.
TEST(ArrayFormulas, EveryCellOfTheRangeShowsItsElementRecomputedWithTheBook) {
    // The cached -1, -1 and x differ from the right results, so a cell that was not recomputed is
    // noticed. The range is four rows high while its operands have three, which leaves C4 without
    // an element.
    Book book;
    BookStream::load(
        book, packageOf({{"xl/worksheets/sheet1.xml",
                          QByteArray(kSheetStart) +
                              "<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><v>5</v></c>"
                              "<c r=\"C1\"><f t=\"array\" ref=\"C1:C4\">A1:A3*B1:B3</f><v>-1</v></c></row>"
                              "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>7</v></c>"
                              "<c r=\"C2\"><v>-1</v></c></row>"
                              "<row r=\"3\"><c r=\"A3\"><v>4</v></c><c r=\"B3\"><v>1</v></c>"
                              "<c r=\"C3\" t=\"str\"><v>x</v></c></row>"
                              "</sheetData></worksheet>"}}));
    Recalc recalc(book);
    book.setAutoRecalc(true);
    // Replaces the cached values once; after that an edit alone must bring the range up to date.
    recalc.recalculate();
    Sheet& sheet = book.sheet(0);
    auto column = [&](int col) {
        std::vector<Value> values;
        for (int row = 0; row < 4; ++row) values.push_back(sheet.value(row, col));
        return values;
    };
    // C4 was not in the file: the range names it, and the result has no fourth element.
    const std::vector<Value> expected{Value(10.0), Value(21.0), Value(4.0), Value::error(ErrorCode::NA)};
    EXPECT_EQ(column(2), expected);
    // A2 becomes 10, so C2 must turn to 10*7 = 70 although the formula sits in C1.
    sheet.setValue(1, 0, Value(10.0));
    EXPECT_EQ(sheet.value(1, 2), Value(70.0));
    EXPECT_EQ(cellinput::text(sheet, 2, 2), QStringLiteral("=A1:A3*B1:B3"));  // the text of the range

    // Written back as it came: the formula in its first cell with the range, the others values.
    const QByteArray saved = BookStream::save(book);
    const QByteArray part = readPart(saved, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(part.contains("<c r=\"C1\"><f t=\"array\" ref=\"C1:C4\">A1:A3*B1:B3</f><v>10</v></c>"));
    EXPECT_TRUE(part.contains("<c r=\"C2\"><v>70</v></c>"));
    // C4 had no cell in the source, but it is written now, with its error as the value.
    EXPECT_TRUE(part.contains("<c r=\"C4\" t=\"e\"><v>#N/A</v></c>"));
    Book loaded;
    BookStream::load(loaded, saved);
    Recalc again(loaded);
    loaded.setAutoRecalc(true);
    // No full recalculation is asked for on this copy: the edit of B3 alone must reach C3, giving
    // 4*2 = 8.
    loaded.sheet(0).setValue(2, 1, Value(2.0));
    EXPECT_EQ(loaded.sheet(0).value(2, 2), Value(8.0));
}

TEST(ArrayFormulas, ARangeWhoseFirstCellLostItsArrayFormulaShowsNoElements) {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    sheet.setValue(0, 0, Value(1.0));
    sheet.setValue(1, 0, Value(2.0));
    Recalc recalc(book);
    book.setAutoRecalc(true);
    // The last two arguments are the height and width of the range: here B1:B2, so B2 shows the
    // second element, 2*3 = 6.
    enterArrayFormula(sheet, 0, 1, *userFormula(book, "=A1:A2*3", 0, 1), 2, 1);
    EXPECT_EQ(sheet.value(1, 1), Value(6.0));
    // Only B1 is replaced. B2 still belongs to the old range but finds no array formula in its
    // first cell, so it shows #N/A and not a stale 6.
    sheet.setFormula(0, 1, userFormula(book, "=A1:A2*3", 0, 1));  // typed again: no array any more
    EXPECT_EQ(sheet.value(1, 1), Value::error(ErrorCode::NA));
    // The formula reads the range it fills, a circle that gives #REF! in both cells and not just
    // in the first.
    enterArrayFormula(sheet, 0, 1, *userFormula(book, "=B1:B2", 0, 1), 2, 1);  // reads itself
    EXPECT_EQ(sheet.value(0, 1), Value::error(ErrorCode::Ref));
    EXPECT_EQ(sheet.value(1, 1), Value::error(ErrorCode::Ref));
}

// Array formulas alike down a column are no shared formula: each keeps its own, with its range.
TEST(ArrayFormulas, ArrayFormulasAlikeDownAColumnTravelEachWithItsRange) {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    for (int row = 0; row < 3; ++row) {
        sheet.setValue(row, 0, Value(row + 1.0));
        // arg() fills both places, so the second row gets =SUM(A2:A2*2). Relative to its own row
        // each formula is the same, and the expected results are 2, 4 and 6.
        const QString text = QStringLiteral("=SUM(A%1:A%1*2)").arg(row + 1);
        enterArrayFormula(sheet, row, 1, *userFormula(book, text, row, 1), 1, 1);
    }
    Recalc(book).recalculate();
    Book loaded;
    saveAndLoad(book, loaded);
    // Computes the loaded copy anew, so the values checked below come from its formulas and not
    // from the cached numbers.
    Recalc(loaded).recalculate();
    for (int row = 0; row < 3; ++row) {
        const Cell* c = loaded.sheet(0).cell(row, 1);
        ASSERT_TRUE(c && c->formula && c->formula->isArrayFormula()) << row;
        EXPECT_EQ(c->value, Value(2.0 * (row + 1))) << row;
    }
}

// Outside array contexts a range where one value is wanted meets the formula's row or column.
TEST(ArrayFormulas, FunctionsOfOneValueComputeElementsOnlyWhereArraysAreComputed) {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    const char* words[] = {"a", "bb", "ccc"};
    for (int row = 0; row < 3; ++row) sheet.setValue(row, 0, Value(QString::fromUtf8(words[row])));
    // The row is zero-based and decides the plain cases: LEN(A1:A3) in row index 1 meets A2 and
    // gives 2, while row index 5 meets nothing and gives #VALUE!. SUM alone does not switch to
    // arrays, so in row index 2 it sees only "ccc" and gives 3; inside SUMPRODUCT the same
    // expression gives 1+2+3 = 6.
    const struct {
        const char* formula;
        int row;
        Value expected;
    } cases[] = {
        {"=LEN(A1:A3)", 1, Value(2.0)},
        {"=LEN(A1:A3)", 5, Value::error(ErrorCode::Value)},
        {"=SUM(LEN(A1:A3))", 2, Value(3.0)},
        {"=SUMPRODUCT(LEN(A1:A3))", 5, Value(6.0)},
        {"=SUMPRODUCT(SUM(LEN(A1:A3)))", 5, Value(6.0)},  // nested inside SUMPRODUCT's argument
        {"=IF(LEN(A1:A3)>1;\"long\";\"short\")", 0, Value(QStringLiteral("short"))},
    };
    for (const auto& c : cases) {
        sheet.setFormula(c.row, 1, userFormula(book, QString::fromUtf8(c.formula), c.row, 1));
        Recalc(book).recalculate();
        EXPECT_EQ(sheet.value(c.row, 1), c.expected) << c.formula << " in row " << c.row + 1;
        // Removes the formula so that the next case does not run beside a leftover one.
        sheet.clearCell(c.row, 1);
    }
}

TEST(ArrayFormulas, BadArrayConstantsAreRefusedAsTyped) {
    Book book;
    book.addSheet("Лист");
    // In turn: rows of unequal length, a cell reference as an element, a missing closing brace,
    // and no elements. userFormula still returns an object, and the refusal shows in isValid().
    for (const char* bad : {"={1;2|3}", "={1;A1}", "={1;2", "={}"}) {
        const auto f = userFormula(book, bad, 0, 0);
        EXPECT_FALSE(f->isValid()) << bad;
    }
}

}  // namespace
