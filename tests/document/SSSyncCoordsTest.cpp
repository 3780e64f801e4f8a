/*
 * Fills sets of coordinates, passes them as text to syncCoords of a sheet or of the extra section,
 * and checks what changes in the models and in the book's pages. The sheet tests first call
 * loadTemplate, because syncCoords works on loaded models. Its last two arguments say whether the
 * target is a template and whether it is a standard one. In a standard template a coordinate names
 * a column, outside it a property identifier, and in the extra section a row. Misplaced key fields
 * are refused before any change, while a bad property identifier stops the work part way.
 */
#include "DocumentFixture.h"

#include "document/SSCoord_Object.h"
#include "foundation/SSErrors.h"
#include "foundation/SSUtils.h"

using namespace tabulon;
using tabulon::testing::DocumentFixture;

namespace {

// A template sheet with captions in columns 0 to 4, a key column 0 and a templates page whose row 1
// is the cell template of the key "A".
class SSSyncCoordsTest : public DocumentFixture {
protected:
    // The texts go in page by page in this order, and a later test takes the templates page as
    // sheet 2. The totals page starts empty, so the sums found there come from syncCoords.
    TSSSheet& loadTemplate() {
        for (int col = 0; col < 5; ++col) put("$Лист_Параметры", col, 0, QString("К%1").arg(col));
        put("$Лист_Параметры", 0, 2, "\"NAME_KD,KD,KD\"");
        put("$Лист_Параметры", 0, 4, "COLUMN FUNCTIONS");
        put("Лист", 0, 0, "'A");
        put("$Лист_Шаблоны", 0, 1, "'A");
        page("$Лист_Итоги");
        document.Sheets().LoadFromBook(book);
        return document.Sheets()[0];
    }
};

TEST_F(SSSyncCoordsTest, ANewColumnGoesAfterTheLastAndFormulasNameItsLetters) {
    TSSSheet& sheet = loadTemplate();
    TSSCoords coords;
    TSSCoord& added = coords.Add(-1);
    added.SetCaption("Новая");
    added.SetAmountField("NEW");
    // %ROW_INDEX% becomes the row number counted from 1, and %-1% the letter of the column that
    // coordinate -1 adds. Columns 0 to 4 are taken, so that is column 5, F, and =%-1%1+1 in column
    // 2 reads =F1+1.
    added.SetFormula("=B%ROW_INDEX%*2");
    coords.Add(2).SetFormula("=%-1%1+1");
    sheet.syncCoords(coords.SaveToString(), true, true);

    ASSERT_NE(sheet.Captions().GetByColumnID(5), nullptr);
    EXPECT_EQ(sheet.Captions().GetByColumnID(5)->Caption(), "Новая");
    EXPECT_EQ(sheet.AmountFields().getByColumnID(5)->FieldName(), "NEW");
    EXPECT_EQ(text("$Лист_Шаблоны", 5, 0), "=B1*2");
    EXPECT_EQ(text("$Лист_Шаблоны", 2, 0), "=F1+1");
    EXPECT_EQ(text("$Лист_Итоги", 5, 0), "=SUM(Лист!$F$1:$F$65536)");
    const TSSStdCustomProperties& properties = sheet.getProperties();
    EXPECT_EQ(properties.getPropertyValue(5, "PROPERTY_ID"), "5") << "numbered after the largest";
    EXPECT_EQ(properties.getPropertyValue(5, "TEMPLATE_PROPERTY_ID"), "5");
}

TEST_F(SSSyncCoordsTest, TotalsCellsThatHoldAFormulaStayAsTheyAre) {
    TSSSheet& sheet = loadTemplate();
    put("$Лист_Итоги", 1, 0, "=1+1");
    TSSCoords coords;
    coords.Add(1).SetCaption("Сумма");
    coords.Add(3).SetTotalsFormula("=42");
    sheet.syncCoords(coords.SaveToString(), true, true);
    EXPECT_EQ(text("$Лист_Итоги", 1, 0), "=1+1");
    EXPECT_EQ(text("$Лист_Итоги", 3, 0), "=42");
    EXPECT_EQ(sheet.Captions().GetByColumnID(1)->Caption(), "Сумма");
}

TEST_F(SSSyncCoordsTest, TemplateRowsAreFoundByTheirKeysOrAppended) {
    TSSSheet& sheet = loadTemplate();
    engine::Style bold;
    bold.font.bold = true;
    book.sheet(2).setStyle(0, 3, book.styles().intern(bold));  // row 0 of the templates page
    TSSCoords coords;
    TStringList rows;
    // An entry splits at its first equals sign into keys and formula, so A== leaves a formula that
    // starts with =. For key A, template row 1 has the number 2 and would get =C2*3, but the entry
    // without keys comes later and makes it =C2*9.
    rows.Add("A==C%ROW_INDEX%*3");
    rows.Add("0700==C%ROW_INDEX%*4");
    rows.Add("==C%ROW_INDEX%*9");  // no keys: every row
    coords.Add(3).SetRowFormulas(rows.CommaText());
    TStringList styles;
    // These are the keys 0700 again, so both coordinates must share one appended row, and the page
    // ends with rows 0 to 2. Of row 0's cells only column 3 was made bold, hence the new cell in
    // column 4 is not.
    styles.Add("0700=STYLE_FONT_COLOR=10,STYLE_FONT_STYLE=STYLE_FONT_STYLE_ITALIC");
    coords.Add(4).SetCellStyle(styles.CommaText());
    sheet.syncCoords(coords.SaveToString(), true, true);

    EXPECT_EQ(text("$Лист_Шаблоны", 3, 1), "=C2*9") << "the later entry for a row replaces the earlier";
    EXPECT_EQ(text("$Лист_Шаблоны", 0, 2), "0700") << "a row for keys no row has, its key kept as text";
    EXPECT_EQ(text("$Лист_Шаблоны", 3, 2), "=C3*9");
    const engine::Sheet& templates = *FindPage(book, "$Лист_Шаблоны");
    ASSERT_NE(templates.cell(2, 3), nullptr);
    ASSERT_NE(templates.cell(2, 4), nullptr);
    EXPECT_EQ(templates.rowCount(), 3) << "one new row, for the keys 0700";
    EXPECT_TRUE(book.styles().at(templates.cell(2, 3)->style).font.bold) << "new rows take row 0's styles";
    const engine::Style& styled = book.styles().at(templates.cell(2, 4)->style);
    EXPECT_TRUE(styled.font.italic);
    EXPECT_FALSE(styled.font.bold);
    EXPECT_EQ(styled.font.color, engine::Color::indexed(10));
}

TEST_F(SSSyncCoordsTest, OutsideAStandardTemplateColumnsAreNamedByPropertyIdentifiers) {
    TSSSheet& sheet = loadTemplate();
    // The identifier differs from the column number, so the checks on column 3 pass only when 30
    // is looked up and not taken as a column. The one used cell on the templates page is the
    // fixture's key A.
    sheet.getProperties().setPropertyValue(3, "PROPERTY_ID", "30");
    TSSCoords coords;
    TSSCoord& known = coords.Add(30);
    known.SetCaption("По идентификатору");
    known.SetReadOnly(true);
    known.SetTotalsFieldName("T30");
    TSSCoord& unknown = coords.Add(77);
    unknown.SetCaption("Нигде");
    unknown.SetFormula("=1");
    sheet.syncCoords(coords.SaveToString(), true, false);
    EXPECT_EQ(sheet.Captions().GetByColumnID(3)->Caption(), "По идентификатору");
    EXPECT_TRUE(sheet.getProperties().IsReadOnly(3));
    EXPECT_EQ(sheet.getProperties().getPropertyValue(3, "TOTALS_FIELDNAME"), "T30");
    EXPECT_EQ(text("$Лист_Итоги", 3, 0), "=SUM(Лист!$D$1:$D$65536)") << "the sum of the column found";
    EXPECT_EQ(FindPage(book, "$Лист_Шаблоны")->usedCellCount(), 1) << "no formula for an unknown identifier";
}

TEST_F(SSSyncCoordsTest, APropertyIdentifierThatIsNoNumberStopsAtItsCoordinate) {
    TSSSheet& sheet = loadTemplate();
    TSSCoords coords;
    // Coordinates are applied in turn and nothing is rolled back: column 1 keeps its new caption,
    // the conversion fails at два, and column 3 is not reached. A caller that catches the error
    // holds a partly changed sheet.
    coords.Add(1).SetCaption("Раньше");
    coords.Add(2).SetPropertyId("два");
    coords.Add(3).SetCaption("Позже");
    EXPECT_THROW(sheet.syncCoords(coords.SaveToString(), true, true), EConversionError);
    EXPECT_EQ(sheet.Captions().GetByColumnID(1)->Caption(), "Раньше") << "applied before the bad one";
    EXPECT_EQ(sheet.Captions().GetByColumnID(3)->Caption(), "К3");
}

// Everything the sheet keeps, as a save writes it into the book.
QString savedBook(TSpreadSheet& document, engine::Book& book, bool isStdTemplate) {
    QString messages;
    document.Sheets().SaveToBook(book, true, isStdTemplate, messages);
    QString dump;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const engine::Sheet& page = book.sheet(i);
        dump += page.caption() + u'\n';
        page.forEachCell({0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1}, [&](int row, int col,
                                                                                    const engine::Cell&
                                                                                        cell) {
            dump +=
                QString("%1,%2=%3 #%4\n").arg(col).arg(row).arg(GetCellText(page, col, row)).arg(cell.style);
        });
    }
    return dump;
}

struct MisplacedKey {
    const char* what;
    bool isStdTemplate;
    int column;
    const char* message;
};

class SSSyncCoordsKeyTest : public SSSyncCoordsTest, public ::testing::WithParamInterface<MisplacedKey> {};

TEST_P(SSSyncCoordsKeyTest, IsRefusedBeforeAnythingChanges) {
    const MisplacedKey& c = GetParam();
    TSSSheet& sheet = loadTemplate();
    sheet.getProperties().setPropertyValue(0, "TEMPLATE_PROPERTY_ID", "50");
    const QString before = savedBook(document, book, c.isStdTemplate);
    TSSCoords coords;
    TSSCoord& caption = coords.Add(2);  // would be applied before the key field
    caption.SetCaption("Раньше");
    caption.SetFormula("=1");
    TSSCoord& key = coords.Add(c.column);
    key.SetKeyName("NAME_KFSR");
    key.SetKeyField("KFSR");
    key.SetCaption("КФСР");
    try {
        sheet.syncCoords(coords.SaveToString(), true, c.isStdTemplate);
        ADD_FAILURE() << "accepted";
    } catch (const ESSError& error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(savedBook(document, book, c.isStdTemplate), before);
    EXPECT_EQ(sheet.getFields(), "KD,,,,");
}

// The first two messages name column B, the first gap, although C has no key either. In the second
// case -1 has already become column 5 when the message is made, hence coordinate 5 and column F.
INSTANTIATE_TEST_SUITE_P(
    KeyFields, SSSyncCoordsKeyTest,
    ::testing::Values(
        MisplacedKey{"AfterColumnsWithoutAKey", true, 3,
                     "Координата 3 ставит ключевое поле «KFSR» в столбец D листа «Лист»: ключевые столбцы "
                     "стоят первыми, а столбец B перед ним без ключа"},
        MisplacedKey{"InANewColumnAfterTheLast", true, -1,
                     "Координата 5 ставит ключевое поле «KFSR» в столбец F листа «Лист»: ключевые столбцы "
                     "стоят первыми, а столбец B перед ним без ключа"},
        // Outside a standard template the coordinate names a property identifier that no column
        // has, and the new key field would take the identifier for its column.
        MisplacedKey{"IntoTheKeyColumn", false, 0,
                     "Координата 0 ставит ключевое поле «KFSR» в столбец A листа «Лист»: в этом столбце уже "
                     "стоит ключевое поле «KD», а у каждого ключевого поля столбец свой"}),
    [](const ::testing::TestParamInfo<MisplacedKey>& info) { return std::string(info.param.what); });

TEST_F(SSSyncCoordsTest, KeyFieldsThatEndInPlaceAreTakenInAnyOrder) {
    TSSSheet& sheet = loadTemplate();
    TSSCoords coords;
    // With this coordinate alone, column 2 would hold a key while column 1 had none, and that is
    // refused. The pair is accepted because the columns are judged as they stand once all
    // coordinates are in.
    coords.Add(2).SetKeyField("KCSR");
    coords.Add(1).SetKeyField("KFSR");
    sheet.syncCoords(coords.SaveToString(), true, true);
    EXPECT_EQ(sheet.getKeyFields(), "KD,KFSR,KCSR");
}

TEST_F(SSSyncCoordsTest, ExtraSectionCoordinatesDescribeRows) {
    put("$БК", 0, 0, "Население");
    put("$БК", 0, 1, "Цены");
    page("$$БК_Параметры");
    TSSExtraSection& section = document.ExtraSection();
    section.LoadFromBook(book);
    TSSCoords coords;
    coords.Add(0).SetKeyField("NOT_FOR_ROW_0");
    TSSCoord& prices = coords.Add(1);
    prices.SetKeyField("CPI_KEY");
    prices.SetFormula("=2*3");
    TSSFunction record;
    record.SetCaption("Индекс цен");
    prices.SetFunc(record.SaveToString());
    // With both flags false neither the formula nor the key field is taken; the same text passed
    // again as a template brings both. Coordinate 0 still gives no key field, and the ColumnID of
    // the one for coordinate 1 holds its row number.
    section.syncCoords(coords.SaveToString(), false, false);
    EXPECT_EQ(text("$БК", 1, 1), "") << "not a template: no formula";
    EXPECT_TRUE(section.KeyFields().IsEmpty());

    section.syncCoords(coords.SaveToString(), true, true);
    EXPECT_EQ(section.KeyFields().Count(), 1) << "rows from 1 only";
    EXPECT_EQ(section.KeyFields()[0].ColumnID(), 1);
    EXPECT_EQ(text("$БК", 1, 1), "=2*3");
    EXPECT_EQ(text("$БК", 0, 1), "Индекс цен");
    EXPECT_EQ(section.getProperties().getPropertyValue(1, "PROPERTY_ID"), "1");

    TStringList withoutRow, set;
    // The set is put together by hand as nested comma texts, since Add takes a number for each
    // coordinate. This entry has a FUNCTION but no row, so the count stays at the one function of
    // row 1.
    withoutRow.Add("FUNCTION=" + record.SaveToString());
    set.Add("5=" + withoutRow.CommaText());
    section.syncCoords(set.CommaText(), true, true);
    EXPECT_EQ(section.Functions().Count(), 1) << "no row, no function";
    QString messages;
    EXPECT_NO_THROW(section.SaveToBook(book, true, true, messages));
}

}  // namespace
