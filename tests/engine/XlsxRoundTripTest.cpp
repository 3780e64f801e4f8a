/*
 * Saves books built in memory, loads them into a fresh Book through saveAndLoad and compares the
 * two, so each test states what a save must not lose: pages, values, formulas, styles, sizes and
 * views. Styles are compared by their contents, looked up in each book's own table, because the
 * same style may have another index after loading. Several tests place data at limits where the
 * writer or the reader changes its way of working, such as the end of a band of rows or of a run
 * of shared formulas. The last test checks values that the writer itself has to supply.
 */
#include "XlsxTestSupport.h"

#include "engine/XlsxGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// A style with nearly every field away from its default, so that a field lost on the way makes the
// whole comparison fail. It mixes palette and RGB colours, and the top edge has a line but no
// colour of its own, which must not come back as some definite colour.
Style styled() {
    Style s;
    s.font.name = "Times New Roman";
    s.font.size = 12.5;
    s.font.color = Color::indexed(2);
    s.font.bold = s.font.italic = s.font.underline = s.font.strikeout = true;
    s.fill = {FillPattern::Solid, Color::indexed(33), Color::rgb(0x123456)};
    s.horizontal = HAlign::Justify;
    s.vertical = VAlign::Center;
    s.wordWrap = true;
    s.numberFormat = "#,##0.00\" руб.\";[Red]-#,##0.00";
    s.borders.left = {BorderLine::Thin, Color::indexed(0)};
    s.borders.bottom = {BorderLine::Double, Color::rgb(0xABCDEF)};
    s.borders.top = {BorderLine::MediumDashDotDot, {}};
    return s;
}

}  // namespace

// The hidden pages stand between and after visible ones, so visibility or the active index would
// end up on a wrong page if hidden pages were moved or left out.
TEST(XlsxRoundTrip, KeepsPagesInOrderWithCaptionsVisibilityAndActivePage) {
    Book book;
    for (const char* caption : {"Лист", "$1_Параметры", "Лист 2", "$Поля"}) book.addSheet(caption);
    book.setSheetVisible(1, false);
    book.setSheetVisible(3, false);
    book.setActiveSheet(2);
    Book loaded;
    saveAndLoad(book, loaded);
    // The loop below reads four pages, so a different count ends the test.
    ASSERT_EQ(loaded.sheetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(loaded.sheet(i).caption(), book.sheet(i).caption());
        EXPECT_EQ(loaded.sheet(i).isVisible(), book.sheet(i).isVisible()) << i;
    }
    EXPECT_EQ(loaded.activeSheet(), 2);
}

TEST(XlsxRoundTrip, KeepsValuesExactly) {
    // The numbers reach both ends of the double range, down to the smallest subnormal 5e-324. The
    // texts hold what XML would change or refuse: spaces at the ends, carriage returns, control
    // characters, half of a surrogate pair, and a literal _x0041_ that looks like an escape.
    const std::vector<Value> values = {Value(0.1),
                                       Value(-0.0),
                                       Value(1e-300),
                                       Value(5e-324),
                                       Value(123456789.123456789),
                                       Value(std::numeric_limits<double>::max()),
                                       Value(-42.0),
                                       Value(1.0 / 3),
                                       Value(QString()),
                                       Value(QString("Текст с \"кавычками\" & <угловыми>")),
                                       Value(QString("  пробелы по краям  ")),
                                       Value(QString("строки\nи\tтабуляция\r\nи возврат")),
                                       Value(QString("_x0041_ не escape")),
                                       Value(QString::fromUtf16(u"управляющий \u0001 и \uFFFF")),
                                       Value(QString::fromUtf16(u"эмодзи \U0001F600")),
                                       Value(QString(QChar(0xD800))),
                                       Value::boolean(true),
                                       Value::boolean(false)};
    Book book;
    Sheet& s = book.addSheet("Значения");
    // Values go to column 1, errors to column 3 and the random numbers to column 5, so the three
    // groups share rows without overwriting each other.
    for (std::size_t i = 0; i < values.size(); ++i) s.setValue(static_cast<int>(i), 1, values[i]);
    const ErrorCode errors[] = {ErrorCode::Null, ErrorCode::Div0, ErrorCode::Value, ErrorCode::Ref,
                                ErrorCode::Name, ErrorCode::Num,  ErrorCode::NA};
    for (int i = 0; i < 7; ++i) s.setValue(i, 3, Value::error(errors[i]));
    // Amounts with few decimals take the reader's fast path, the others the full conversion.
    std::mt19937_64 random(7);
    std::vector<double> numbers;
    for (int i = 0; i < 3000; ++i) {
        // Gives powers of ten from -12 to 17, which together with up to eleven digits spreads the
        // numbers over many orders of magnitude.
        const double scale = std::pow(10.0, static_cast<int>(random() % 30) - 12);
        const double x = static_cast<double>(random() % 100000000000ULL) * scale * (i % 2 ? 1 : -1);
        // Two of every three numbers are rounded to hundredths like amounts of money, and the
        // third keeps all its digits.
        numbers.push_back(i % 3 ? std::round(x * 100) / 100 : x);
        s.setValue(i, 5, numbers.back());
    }
    Book loaded;
    saveAndLoad(book, loaded);
    const Sheet& l = loaded.sheet(0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Value& v = l.value(static_cast<int>(i), 1);
        if (values[i].isNumber()) {
            ASSERT_TRUE(v.isNumber()) << i;
            // Compares bits, so that even the last digit of a double has to survive. Adding 0.0
            // turns -0.0 into 0.0 on both sides, which means that the sign of zero may be lost.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(v.number() + 0.0),
                      std::bit_cast<std::uint64_t>(values[i].number() + 0.0))
                << i;
        } else {
            EXPECT_EQ(v, values[i]) << i << " " << v.text().toStdString();
        }
    }
    for (int i = 0; i < 7; ++i) EXPECT_EQ(l.value(i, 3), Value::error(errors[i]));
    // Stops at the first difference instead of reporting up to 3000 of them.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(l.value(i, 5), Value(numbers[i])) << i;
}

// Both the text and the cached value of each formula have to come back, for formulas that do not
// parse as well.
TEST(XlsxRoundTrip, KeepsFormulasWithCachedValuesAndInvalidTexts) {
    Book book;
    Sheet& s = book.addSheet("Лист");
    Sheet& other = book.addSheet("Лист 2");
    other.setValue(0, 0, 5.0);
    struct Case {
        const char* typed;
        Value cached;
    };
    // The cached values are set by hand and need not fit the cells. A1:A3 and B1 are empty, so
    // computing the first formula would give 0; finding 12 shows that the value was read from the
    // file.
    const Case cases[] = {
        {"=SUM(A1:A3;$B$1)*2", Value(12.0)},         {"=IF(A1>1;\"a,b\";\"c\")", Value(QString("a,b"))},
        {"='Лист 2'!A1+Лист!$A1", Value(6.0)},       {"=A1=1", Value::boolean(true)},
        {"=1/0", Value::error(ErrorCode::Div0)},     {"=НЕИЗВЕСТНАЯ(1;2)", Value::error(ErrorCode::Name)},
        {"=SUM(A1;", Value::error(ErrorCode::Name)},
    };
    // Each formula is parsed for the very cell it is put in, which the relative references depend
    // on, and is turned back into text for the same cell below.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        s.setFormula(i, 4, userFormula(book, cases[i].typed, i, 4), cases[i].cached);
    Book loaded;
    saveAndLoad(book, loaded);
    const Sheet& l = loaded.sheet(0);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Cell* c = l.cell(i, 4);
        // Both pointers are used in the next lines, so a lost cell or formula has to end the test
        // here.
        ASSERT_TRUE(c && c->formula) << i;
        EXPECT_EQ(userText(loaded, *c, i, 4), QString(cases[i].typed)) << i;
        EXPECT_EQ(c->value, cases[i].cached) << i;
    }
    // The last case breaks off inside its argument list, so it must still count as invalid after
    // loading, with its text kept.
    EXPECT_FALSE(l.cell(6, 4)->formula->isValid());
}

TEST(XlsxRoundTrip, ColumnRunsOfOneFormulaComeBackSharingItsParsedObject) {
    Book book;
    Sheet& s = book.addSheet("Лист");
    // Parsed once for B1. All cells below hold this one object, and its relative A1 means column A
    // of whatever row the cell is in.
    const auto f = userFormula(book, "=A1*2+$A$1", 0, 1);
    for (int r = 0; r < 600; ++r) {
        s.setValue(r, 0, static_cast<double>(r));
        s.setFormula(r, 1, f, static_cast<double>(r * 2));
    }
    s.setFormula(700, 1, f);  // a run of one, apart from the others
    Book loaded;
    const QByteArray data = saveAndLoad(book, loaded);
    const Sheet& l = loaded.sheet(0);
    // Compares addresses and not texts: the reader must parse the run once and share the result,
    // where equal texts would also come from 600 separate objects.
    const Formula* first = l.cell(0, 1)->formula.get();
    for (int r = 0; r < 600; ++r) ASSERT_EQ(l.cell(r, 1)->formula.get(), first) << r;
    EXPECT_EQ(userText(loaded, *l.cell(599, 1), 599, 1), "=A600*2+$A$1");
    // The cell outside the run need not share the object, but its reference must still follow its
    // row: index 700 is row 701.
    EXPECT_EQ(userText(loaded, *l.cell(700, 1), 700, 1), "=A701*2+$A$1");
    // The cached value of the last row of the run, 599 * 2.
    EXPECT_EQ(l.value(599, 1), Value(1198.0));
}

TEST(XlsxRoundTrip, KeepsStylesAndReadOnlyCellsOnlyWhereTheyWere) {
    Book book;
    // The style made by styled() refers to entry 33 by index, so the changed colour has to travel
    // with the book for the fill to look the same.
    book.palette().setColor(33, 0xFF112233);
    Sheet& s = book.addSheet("Лист");
    Sheet& plain = book.addSheet("Без защиты");
    const Style rich = styled();
    Style locked;
    locked.readOnly = true;
    locked.fill = {FillPattern::Solid, Color::indexed(14), {}};
    s.setValue(0, 0, 1.0);
    s.setStyle(0, 0, book.styles().intern(rich));
    // There is no value here, so the style alone has to make the writer put the cell in the file.
    s.setStyle(1, 0, book.styles().intern(locked));  // a styled empty cell
    plain.setValue(0, 0, QString("x"));
    Style percent;
    percent.numberFormat = "0.00%";
    plain.setStyle(0, 0, book.styles().intern(percent));

    Book loaded;
    saveAndLoad(book, loaded);
    EXPECT_EQ(loaded.palette().color(33), 0xFF112233u);
    const Sheet& l = loaded.sheet(0);
    // The read-only cell below makes the page a protected one. This style is not read-only and has
    // to come back so, which the comparison of whole styles includes.
    EXPECT_EQ(loaded.styles().at(l.cell(0, 0)->style), rich);
    ASSERT_NE(l.cell(1, 0), nullptr);
    EXPECT_EQ(loaded.styles().at(l.cell(1, 0)->style), locked);
    // The page without read-only cells must not pick up protection from its neighbour.
    EXPECT_EQ(loaded.styles().at(loaded.sheet(1).cell(0, 0)->style), percent);
}

TEST(XlsxRoundTrip, PagesOfManyRowsComeBackWhole) {
    // More rows than the writer puts in one band, with texts, styles, formulas and sized rows
    // around the bands' edges and beyond the last cell.
    Book book;
    Sheet& s = book.addSheet("Лист");
    Style bold;
    bold.font.bold = true;
    const std::uint32_t boldStyle = book.styles().intern(bold);
    constexpr int kRows = 10000;
    // Column 0 is filled in every third row only, with 11 different texts that repeat, while
    // column 1 always has a number and sometimes a style. The formulas are parsed one by one for
    // their own rows, so they are equal in relative terms without being one object.
    for (int r = 0; r < kRows; ++r) {
        if (r % 3 == 0) s.setValue(r, 0, QString("статья %1").arg(r % 11));
        s.setValue(r, 1, r * 0.5);
        if (r % 5 == 0) s.setStyle(r, 1, boldStyle);
        s.setFormula(r, 2, userFormula(book, QString("=B%1*2").arg(r + 1), r, 2), Value(r * 1.0));
    }
    // The first three rows lie next to multiples of 4096, and the last one is beyond every cell,
    // where a writer that stops at the last cell would lose it.
    for (const int r : {4095, 4096, 8191, kRows + 100}) s.setRowHeight(r, 30);

    Book loaded;
    saveAndLoad(book, loaded);
    const Sheet& l = loaded.sheet(0);
    ASSERT_EQ(l.usedCellCount(), s.usedCellCount());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(l.value(r, c), s.value(r, c)) << r << ", " << c;
            // Cells that did not exist must not appear either; column 0 has such gaps in two rows
            // of three.
            ASSERT_EQ(l.cell(r, c) != nullptr, s.cell(r, c) != nullptr) << r << ", " << c;
            if (s.cell(r, c)) {
                ASSERT_EQ(loaded.styles().at(l.cell(r, c)->style), book.styles().at(s.cell(r, c)->style))
                    << r;
            }
        }
    EXPECT_EQ(userText(loaded, *l.cell(kRows - 1, 2), kRows - 1, 2), QString("=B%1*2").arg(kRows));
    for (const int r : {4095, 4096, 8191, kRows + 100}) EXPECT_EQ(l.rowHeight(r), 30) << r;
    // Row 4097 follows a row with a height of its own and must not inherit it.
    EXPECT_FALSE(l.isRowHeightSet(4097));
}

TEST(XlsxRoundTrip, KeepsGeometryFrozenColumnsMergesExtentAndView) {
    // Sizes, hidden flags, extent and view are set independently of the single cell at row 4,
    // column 2, so none of them can be derived from the cells.
    Book book;
    Sheet& s = book.addSheet("Лист");
    // Includes 0, which must stay a width that was set and not turn into the default, and values
    // on both sides of the default 64.
    const int widths[] = {0, 1, 4, 5, 7, 20, 64, 65, 100, 333, 1000};
    for (int i = 0; i < static_cast<int>(std::size(widths)); ++i) s.setColumnWidth(i, widths[i]);
    s.setColumnHidden(3, true);
    s.setColumnHidden(40, true);  // hidden without a width of its own
    const int heights[] = {0, 1, 2, 3, 13, 17, 20, 21, 100, 409};
    // Every third row gets a height, so rows with and without one alternate.
    for (int i = 0; i < static_cast<int>(std::size(heights)); ++i) s.setRowHeight(i * 3, heights[i]);
    s.setRowHidden(5, true);
    s.setRowHidden(2000, true);
    s.setFrozenColumns(3);
    s.addMergedArea({1, 1, 2, 4});
    s.addMergedArea({10, 0, 10, 5});
    s.setValue(4, 2, 1.0);
    // The extent is larger than the used cells but smaller than hidden row 2000 and hidden column
    // 40, and it must come back as given, neither shrunk to the first nor stretched to the second.
    s.setExtent(50, 30);
    s.view().activeCell = {7, 8};
    s.view().selection = {7, 8, 9, 10};
    s.view().topLeft = {3, 4};

    Book loaded;
    saveAndLoad(book, loaded);
    const Sheet& l = loaded.sheet(0);
    // Goes one column past the hidden one, to see that neither the flag nor a width spreads to the
    // next.
    for (int c = 0; c <= 41; ++c) {
        EXPECT_EQ(l.isColumnWidthSet(c), s.isColumnWidthSet(c)) << c;
        EXPECT_EQ(l.columnWidth(c), s.columnWidth(c)) << c;
        EXPECT_EQ(l.isColumnHidden(c), s.isColumnHidden(c)) << c;
    }
    for (int r = 0; r <= 2001; ++r) {
        ASSERT_EQ(l.isRowHeightSet(r), s.isRowHeightSet(r)) << r;
        ASSERT_EQ(l.rowHeight(r), s.rowHeight(r)) << r;
        ASSERT_EQ(l.isRowHidden(r), s.isRowHidden(r)) << r;
    }
    EXPECT_EQ(l.frozenColumns(), 3);
    EXPECT_EQ(l.mergedAreas(), s.mergedAreas());
    EXPECT_EQ(l.rowCount(), 50);
    EXPECT_EQ(l.columnCount(), 30);
    EXPECT_EQ(l.view().activeCell, (CellPos{7, 8}));
    EXPECT_EQ(l.view().selection, (Area{7, 8, 9, 10}));
    EXPECT_EQ(l.view().topLeft, (CellPos{3, 4}));
}

// The file stores characters and points, so every whole pixel size has to return unchanged, or
// sizes would drift with each save.
TEST(XlsxGeometry, EveryPixelSizeSurvivesTheStoredUnits) {
    for (int px = 0; px <= 3000; ++px) {
        ASSERT_EQ(columnPixelsFromWidth(columnWidthFromPixels(px)), px) << px;
        ASSERT_EQ(rowPixelsFromPoints(rowPointsFromPixels(px)), px) << px;
    }
    // 64 / 7 is about 9.1429, and the whole 256ths in it make 2340 / 256 = 9.140625.
    EXPECT_DOUBLE_EQ(columnWidthFromPixels(64), 9.140625);  // the default column of the common programs
    EXPECT_DOUBLE_EQ(rowPointsFromPixels(17), 12.75);
}

TEST(XlsxRoundTrip, EmptyBookAndEmptyPagesLoad) {
    Book book;
    book.addSheet("Пустой");
    Book loaded;
    saveAndLoad(book, loaded);
    ASSERT_EQ(loaded.sheetCount(), 1);
    // The page comes back without a cell or a row: a placeholder written for an empty page must
    // not be read as content.
    EXPECT_EQ(loaded.sheet(0).usedCellCount(), 0);
    EXPECT_EQ(loaded.sheet(0).rowCount(), 0);
}

// Without a recalculator nothing computed the formulas; the written book has their values all the
// same, since other programs show what it caches.
TEST(XlsxRoundTrip, WritesEveryFormulaWithItsValue) {
    // Both formulas are set without a value, and the second depends on the first, so the writer
    // has to work them out in that order: 2 * 3 = 6, then 2 + 6 = 8.
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    sheet.setValue(0, 0, Value(2.0));
    sheet.setFormula(1, 0, userFormula(book, "=A1*3", 1, 0));
    sheet.setFormula(2, 0, userFormula(book, "=SUM(A1:A2)", 2, 0));
    Book loaded;
    saveAndLoad(book, loaded);
    EXPECT_EQ(loaded.sheet(0).value(1, 0), Value(6.0));
    EXPECT_EQ(loaded.sheet(0).value(2, 0), Value(8.0));
    EXPECT_TRUE(sheet.value(1, 0).isEmpty());  // the book itself stays as it was
}
