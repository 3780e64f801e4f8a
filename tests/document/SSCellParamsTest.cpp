/*
 * Checks the comma-separated text that describes a cell by its amount, formula, number format,
 * font, alignment and interior, and the rules that decide whether a cell is a key or read-only.
 * The tests work on the sample document, restyle or refill single cells, and compare the text as a
 * whole or by its start or end. Key and read-only status matter to the text as well: they change
 * the format part and drop the interior part.
 */
#include "DocumentFixture.h"

#include "document/SSCellParams.h"

using namespace tabulon;

namespace {

class CellParamsTest : public tabulon::testing::SampleDocumentTest {
protected:
    void restyle(const QString& caption, int col, int row,
                 const std::function<void(engine::Style&)>& change) {
        engine::Sheet& p = page(caption);
        const engine::Cell* cell = p.cell(row, col);
        // Works on a copy and interns the result, because cells share styles by id. A position
        // without a cell starts from style 0.
        engine::Style style = document.Book()->styles().at(cell ? cell->style : 0);
        change(style);
        p.setStyle(row, col, document.Book()->styles().intern(style));
    }
    QString params(const QString& caption, int col, int row) {
        // Passes the model of "Лист" for any page, so a difference between pages in the same
        // column comes from the page itself.
        return GetFormatParamsByCell(page(caption), col, row, &sheet());
    }
};

const QString kPlainFont = "FONT_NAME=Arial,FONT_SIZE=10,FONT_COLOR=-1,FONT_STYLE=0,H_ALIGN=0,V_ALIGN=2";
// Kept apart from the font part because the text of a read-only cell ends before the interior.
const QString kPlainLook = kPlainFont + ",INTERIOR_COLORINDEX=-1,INTERIOR_PATTERNCOLORINDEX=-1";

TEST_F(CellParamsTest, NumberFormatsGiveTheirKindAndDecimalsInTheListsOrder) {
    // Kind comes first, then decimals: "0.0%" gives 4;1;0. General has 9 in the decimals' place,
    // and a date code is passed on as it stands.
    const struct {
        const char* code;
        const char* format;
    } cases[] = {
        {"General", "1;9;0"},   {"0.00", "1;2;0"},        {"#,##0", "1;0;0"},           {"0.0%", "4;1;0"},
        {"$#,##0.00", "2;2;0"}, {"#,##0.00\\$", "2;2;0"}, {"dd.mm.yyyy", "dd.mm.yyyy"}, {"\"нет\"", "0;0;0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        restyle("Лист", 3, 0, [&](engine::Style& s) { s.numberFormat = c.code; });
        EXPECT_EQ(params("Лист", 3, 0), QString("AMOUNT=120,FORMAT=%1,").arg(c.format) + kPlainLook);
    }
    // The first equals sign ends the name, the second belongs to the formula.
    EXPECT_EQ(params("Лист", 4, 1), "AMOUNT=9550,FORMULA==C2+D2,FORMAT=1;2;0," + kPlainLook);
}

TEST_F(CellParamsTest, KeyColumnsGiveTheirTextOnMainSheetsButNotOnTheExtraSectionsPage) {
    EXPECT_EQ(params("Лист", 1, 2), "AMOUNT=0300,FORMAT=3;0;0," + kPlainFont) << "a read-only key cell";
    // The leading zero is lost on this page, where 0101 becomes the number 101, while the key cell
    // above keeps 0300 as text.
    engine::cellinput::setText(page("$БК"), 2, 1, "0101");
    EXPECT_TRUE(params("$БК", 1, 2).startsWith("AMOUNT=101,FORMAT=1;2;0,"))
        << params("$БК", 1, 2).toStdString();
    engine::cellinput::setText(page("Лист"), 7, 1, "");
    EXPECT_TRUE(params("Лист", 1, 7).startsWith("AMOUNT=,FORMAT=3;0;0,")) << "an empty key keeps AMOUNT";
}

TEST_F(CellParamsTest, ColoursAreIndexesFromOneAndReadOnlyCellsHaveNoInterior) {
    restyle("Лист", 2, 0, [](engine::Style& s) {
        s.font.color = engine::Color::indexed(0);
        s.font.bold = s.font.underline = true;
        s.horizontal = engine::HAlign::Right;
        // In a solid fill the foreground is the interior colour, 33 giving 34, and the background
        // is not reported. Bold and underline add up to font style 5.
        s.fill = {engine::FillPattern::Solid, engine::Color::indexed(33), engine::Color::indexed(57)};
    });
    EXPECT_EQ(params("Лист", 2, 0),
              "AMOUNT=15400.5,FORMAT=1;2;0,FONT_NAME=Arial,FONT_SIZE=10,FONT_COLOR=1,FONT_STYLE=5,H_ALIGN=3,"
              "V_ALIGN=2,INTERIOR_COLORINDEX=34,INTERIOR_PATTERNCOLORINDEX=-1");
    restyle("Лист", 2, 0, [](engine::Style& s) {
        // With a pattern the roles swap: the foreground, red, becomes pattern colour 3, and the
        // background, which matches no palette entry, gives -1.
        s.fill = {engine::FillPattern::LightGrid, engine::Color::rgb(0xFF0000), engine::Color::rgb(0x123456)};
    });
    EXPECT_TRUE(params("Лист", 2, 0)
                    .endsWith("INTERIOR_COLORINDEX=-1,INTERIOR_PATTERNCOLORINDEX=3,INTERIOR_PATTERN=15"))
        << params("Лист", 2, 0).toStdString();
    restyle("Лист", 2, 0, [](engine::Style& s) { s.readOnly = true; });
    EXPECT_FALSE(params("Лист", 2, 0).contains("INTERIOR"));
    EXPECT_EQ(getColorIndex(56), "56");
    EXPECT_EQ(getColorIndex(57), "-1");
}

TEST_F(CellParamsTest, KeyAndReadOnlyCellsByTheirSheetModel) {
    const TSSSheets& sheets = document.Sheets();
    EXPECT_TRUE(IsKeyCell(sheets, nullptr, 3)) << "a reference that does not resolve";
    EXPECT_TRUE(IsKeyCell(sheets, &page("Лист"), 1));
    EXPECT_FALSE(IsKeyCell(sheets, &page("Лист"), 2));
    EXPECT_TRUE(IsKeyCell(sheets, &page("$Лист_Итоги"), 0)) << "by the totals page's name";
    EXPECT_TRUE(IsKeyCell(sheets, &page("$Поля"), 0)) << "no model: column A";
    EXPECT_FALSE(IsKeyCell(sheets, &page("$Поля"), 1));

    EXPECT_TRUE(IsReadOnlyCell(sheets, nullptr, 2, 0));
    EXPECT_TRUE(IsReadOnlyCell(sheets, &page("Лист"), 4, 0)) << "its properties";
    EXPECT_FALSE(IsReadOnlyCell(sheets, &page("Лист"), 2, 0));
    // Column 2 is editable by its properties, as the check above shows, so the style flag alone
    // makes this cell read-only.
    restyle("Лист", 2, 3, [](engine::Style& s) { s.readOnly = true; });
    EXPECT_TRUE(IsReadOnlyCell(sheets, &page("Лист"), 2, 3)) << "its style";
}

}  // namespace
