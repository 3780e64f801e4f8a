/*
 * Loads books into sheet models, saves them back and checks the pages and settings that result. A
 * typical test puts texts into the fixture's book, calls loadModels, changes the models where
 * needed and calls save; the checks then read the book's pages or load them into a second
 * document. Some tests work on bare TSSSheet objects with no document behind them. Mind the
 * argument order: put and text take the column before the row, while engine::cellinput::setText
 * takes the row first.
 */
#include "DocumentFixture.h"

#include "foundation/SSUtils.h"

using namespace tabulon;
using tabulon::testing::DocumentFixture;

namespace {

class SSSheetTest : public DocumentFixture {
protected:
    // The models of the fixture's book, read as a load reads them.
    TSSSheets& loadModels() {
        document.Sheets().LoadFromBook(book);
        return document.Sheets();
    }
    QString save(TSSSheets& sheets, bool isTemplate = false) {
        QString messages;
        sheets.SaveToBook(book, isTemplate, false, messages);
        return messages;
    }
    void putColumn(const QString& caption, int col, const QStringList& texts) {
        for (int row = 0; row < texts.size(); ++row) put(caption, col, row, texts[row]);
    }
};

TEST_F(SSSheetTest, PageNamesFollowTheSheetName) {
    EXPECT_EQ(TSSSheet::getParametersSheetName("Лист"), "$Лист_Параметры");
    EXPECT_EQ(TSSSheet::getTemplatesSheetName("Лист"), "$Лист_Шаблоны");
    EXPECT_EQ(TSSSheet::getTotalsSheetName("Лист"), "$Лист_Итоги");
    EXPECT_EQ(TSSSheet::getTotalsFunctionsSheetName("Лист"), "$Лист_Итоги_Функции");
    EXPECT_EQ(TSSSheet::getSheetFunctionsSheetName("Лист"), "$Лист_Функции");
    EXPECT_EQ(TSSSheet::getParametersSheetName(kExtraSectionPageName), "$$БК_Параметры");
}

// The old names have # in place of _, and loading renames the pages in the book itself, so the old
// name finds nothing afterwards. The single caption is the Код of the parameters page, which shows
// that the models were read under the new names.
TEST_F(SSSheetTest, EarlierFormatPagesAreRenamedOnLoad) {
    put("Лист", 0, 0, "101");
    put("$Лист#Параметры", 0, 0, "Код");
    put("$Лист#Параметры", 0, 2, "\"KD,KD_ID,KD_ID\"");
    put("$Лист#Шаблоны", 0, 1, "105");
    page("$Лист#Итоги");
    TSSSheets& sheets = loadModels();
    ASSERT_EQ(sheets.Count(), 1);
    EXPECT_EQ(sheets[0].Captions().Count(), 1);
    EXPECT_EQ(sheets[0].CellTemplates().Count(), 2) << "templates read after the key fields";
    for (const char* name : {"$Лист_Параметры", "$Лист_Шаблоны", "$Лист_Итоги"})
        EXPECT_NE(FindPage(book, name), nullptr) << name;
    EXPECT_EQ(FindPage(book, "$Лист#Параметры"), nullptr);
}

// Four pages give two models, since pages whose names begin with $ are left out. Without a mark
// the sheet named Лист is primary even though it stands second; once sheets[0] is marked, both
// qualify. The last flag of GetSheetByName lets the name of a service page lead to the sheet it
// belongs to.
TEST_F(SSSheetTest, PrimarySheetIsMarkedOrNamedListAndServicePagesGetNoModel) {
    put("Первый", 0, 0, "1");
    put("Лист", 0, 0, "1");
    put("$Скрытый", 0, 0, "1");
    put("$$Скрытый_Параметры", 0, 0, "Код");
    TSSSheets& sheets = loadModels();
    ASSERT_EQ(sheets.Count(), 2);
    EXPECT_EQ(sheets.GetPrimarySheet(), &sheets[1]) << "named \"Лист\"";
    sheets[0].SetCustomSettings("PRIMARY_SHEET", "1");
    EXPECT_EQ(sheets.GetPrimarySheet(), &sheets[0]) << "the first in page order wins";
    EXPECT_EQ(sheets.GetSheetByName("$Лист_Итоги", false), nullptr);
    EXPECT_EQ(sheets.GetSheetByName("$Лист_Итоги", true), &sheets[1]);
}

TEST_F(SSSheetTest, FunctionPagesAreWrittenByKindOfSheet) {
    buildBudgetBook();
    put("Свободный", 0, 0, "1");
    // Row 4 of a parameters page names the kind of functions in column 0 and holds the settings in
    // column 1.
    put("$Свободный_Параметры", 0, 4, "CUSTOM FUNCTIONS");
    TSSSheets& sheets = loadModels();
    save(sheets);
    const engine::Sheet* totalsFunctions = FindPage(book, "$Лист_Итоги_Функции");
    ASSERT_NE(totalsFunctions, nullptr);
    EXPECT_FALSE(totalsFunctions->isVisible());
    EXPECT_EQ(FindPage(book, "$Лист_Функции"), nullptr)
        << "a column-function sheet has no sheet functions page";
    EXPECT_NE(FindPage(book, "$Свободный_Итоги_Функции"), nullptr);
    EXPECT_NE(FindPage(book, "$Свободный_Функции"), nullptr);
}

TEST_F(SSSheetTest, ACustomSheetKeepsItsSettingsFromOneSaveToTheNext) {
    put("Свободный", 0, 0, "1");
    put("$Свободный_Параметры", 0, 4, "CUSTOM FUNCTIONS");
    TSSSheets& sheets = loadModels();
    sheets[0].SetCustomSettings("PRIMARY_SHEET", "1");
    sheets[0].SetCustomSettings("SOLVER", "цель");
    sheets[0].SetFrozenColumns(1);
    save(sheets);

    TSpreadSheet reloaded(nullptr, true);
    reloaded.Book()->swapContent(book);
    reloaded.Sheets().LoadFromBook(*reloaded.Book());
    const TSSSheet& custom = reloaded.Sheets()[0];
    EXPECT_EQ(reloaded.Sheets().GetPrimarySheet(), &custom);
    EXPECT_EQ(custom.GetCustomSettings("SOLVER"), "цель");
    EXPECT_EQ(custom.FrozenColumns(), 1);
    EXPECT_EQ(custom.Functions().FunctionsType(), TSSFunctionsType::ftNone);
}

TEST_F(SSSheetTest, ParametersPageHoldsExactlyWhatTheStructuresWrite) {
    buildBudgetBook();
    put("$Лист_Параметры", 7, 9, "мусор");
    TSSSheets& sheets = loadModels();
    sheets[0].SetCustomSettings("SOLVER", "x");
    save(sheets);
    EXPECT_EQ(text("$Лист_Параметры", 7, 9), "");
    EXPECT_EQ(text("$Лист_Параметры", 0, 0), "Код");
    EXPECT_EQ(text("$Лист_Параметры", 0, 2), "\"KD,KD_ID,KD_ID\"");
    EXPECT_EQ(text("$Лист_Параметры", 1, 3), "SUMMA");
    EXPECT_EQ(text("$Лист_Параметры", 0, 4), "COLUMN FUNCTIONS");
    EXPECT_EQ(TStringList::FromCommaText(text("$Лист_Параметры", 1, 4)).Values("SOLVER"), "x");
}

TEST_F(SSSheetTest, RowTemplateKeepsOnlyColumnsWhoseRowsAgree) {
    buildBudgetBook();
    // Formulas agree when they match relative to their own rows: =B1*2 and =B2*2 are one formula,
    // but =B1 in both rows means the same row in the first and one row up in the second. Column D
    // is therefore emptied and named in the messages, while the differing plain values 10 and 20
    // are emptied without a message.
    putColumn("Лист", 2, {"=B1*2", "=B2*2"});
    putColumn("Лист", 3, {"=B1", "=B1"});
    putColumn("Лист", 4, {"руб.", "руб."});
    TSSSheets& sheets = loadModels();
    const QString messages = save(sheets);
    EXPECT_EQ(text("$Лист_Шаблоны", 0, 0), "") << "key columns are emptied";
    EXPECT_EQ(text("$Лист_Шаблоны", 1, 0), "") << "10 and 20 differ";
    EXPECT_EQ(text("$Лист_Шаблоны", 2, 0), "=B1*2");
    EXPECT_EQ(text("$Лист_Шаблоны", 3, 0), "");
    EXPECT_EQ(text("$Лист_Шаблоны", 4, 0), "руб.");
    EXPECT_EQ(messages, "10=Лист!D");
}

TEST_F(SSSheetTest, RowTemplateIsNotAnalysedBeyondAThousandRowsOrWithoutRows) {
    buildBudgetBook();
    putColumn("Лист", 2, {"=B1", "=B1"});
    // Text at row 1000 makes 1001 rows, one past the limit. Column C repeats =B1, which in a short
    // sheet gives a message, so the empty result shows that the analysis did not run.
    put("Лист", 2, 1000, "=B1");
    TSSSheets& sheets = loadModels();
    EXPECT_EQ(save(sheets), "") << "no analysis, no messages";
    EXPECT_EQ(text("$Лист_Шаблоны", 2, 0), "");

    TSpreadSheet empty(nullptr, true);
    engine::Book& other = *empty.Book();
    other.addSheet("Лист");
    engine::cellinput::setText(other.addSheet("$Лист_Шаблоны"), 0, 0, "шаблон");
    empty.Sheets().LoadFromBook(other);
    QString messages;
    empty.Sheets().SaveToBook(other, false, false, messages);
    EXPECT_EQ(GetCellText(*FindPage(other, "$Лист_Шаблоны"), 0, 0), "шаблон") << "a sheet without rows";
}

TEST_F(SSSheetTest, ColumnsAreClassifiedByTheirFormAtRowZero) {
    using enum TSSAnalyseResult;
    struct Case {
        QStringList column;
        QStringList templates;
        TSSAnalyseResult expected;
    };
    // Each formula is compared as if it stood at row 0: =A2 in row 1 becomes =A1 and agrees with
    // =A1 above it, =A2 in both rows gives =A2 and =A1 and does not agree, and $A$1 does not
    // shift. In the last three cases row 1 has a template of its own: a cell that matches it does
    // not count against the column, whatever the case of its letters, but =A2*2 against =A2*3
    // does.
    const std::vector<Case> cases = {
        {{"=A1", "=A2", "=A3"}, {}, arSingleFormula},
        {{"=A2", "=A2"}, {}, arDifferentFormulas},
        {{"=$A$1", "=$A$1"}, {}, arSingleFormula},
        {{"", "", ""}, {}, arBlankValue},
        {{"5", "5"}, {}, arSingleValue},
        {{"5", "7"}, {}, arDifferentValues},
        {{"5", "7"}, {"", "7"}, arSingleValue},
        {{"=A1", "=a2*2"}, {"", "=A2*2"}, arSingleFormula},
        {{"=A1", "=A2*2"}, {"", "=A2*3"}, arDifferentFormulas},
    };
    for (const Case& c : cases) {
        engine::Book cases;
        engine::Sheet& mainPage = cases.addSheet("Лист");
        engine::Sheet& templates = cases.addSheet("$Лист_Шаблоны");
        for (int row = 0; row < c.column.size(); ++row)
            engine::cellinput::setText(mainPage, row, 1, c.column[row]);
        for (int row = 0; row < c.templates.size(); ++row)
            engine::cellinput::setText(templates, row, 1, c.templates[row]);
        // Row 0 of the templates page repeats the first cell of the column. It is written after
        // the loop, which would otherwise put the empty text of templates[0] over it.
        engine::cellinput::setText(templates, 0, 1, c.column[0]);
        TSSSheet sheet(nullptr);
        EXPECT_EQ(sheet.AnalyseFormulaCorrelations(mainPage, templates, 1), c.expected)
            << c.column.join('|').toStdString();
        EXPECT_EQ(GetCellText(mainPage, 1, 0), c.column[0]) << "nothing is changed";
    }
}

TEST_F(SSSheetTest, SettingsAndFrozenColumns) {
    TSSSheet detached(nullptr);
    detached.SetFrozenColumns(3);
    EXPECT_EQ(detached.FrozenColumns(), 0) << "no page to freeze yet";
    EXPECT_EQ(detached.GetCustomSettings("FROZEN"), "0");
    detached.SetCustomSettings("SOLVER", "");
    EXPECT_EQ(detached.GetCustomSettings(), "FROZEN=0");

    buildBudgetBook();
    TSSSheets& sheets = loadModels();
    sheets[0].SetFrozenColumns(2);
    EXPECT_EQ(book.sheet(0).frozenColumns(), 2);
    save(sheets);
    TSpreadSheet reloaded(nullptr, true);
    reloaded.Book()->swapContent(book);
    reloaded.Sheets().LoadFromBook(*reloaded.Book());
    EXPECT_EQ(reloaded.Sheets()[0].FrozenColumns(), 2);

    // A book whose parameters page stands before the main page keeps its frozen columns too.
    TSpreadSheet reordered(nullptr, true);
    engine::Book& pages = *reordered.Book();
    // The parameters page is sheet 0 and the main page sheet 1, so FROZEN=2 stands ahead of the
    // page it applies to and must still reach sheet 1.
    engine::cellinput::setText(pages.addSheet("$Лист_Параметры"), 4, 0, "COLUMN FUNCTIONS");
    engine::cellinput::setText(pages.sheet(0), 4, 1, "FROZEN=2");
    engine::cellinput::setText(pages.addSheet("Лист"), 0, 0, "1");
    reordered.Sheets().LoadFromBook(pages);
    EXPECT_EQ(reordered.Sheets()[0].FrozenColumns(), 2);
    EXPECT_EQ(reordered.Sheets()[0].GetCustomSettings("FROZEN"), "2");
    EXPECT_EQ(pages.sheet(1).frozenColumns(), 2);
}

// Answers "<kind>:<value>" as the caption of a key value.
class CaptionOwner : public TSpreadSheetOwner {
public:
    void GetCallbackCustomValues(const QString&, QString&) override {}
    void GetCallbackCustomParams(const QString&, QString&) override {}
    void OnParamFieldsLoaded(QString&, QString&, QString&, QString&) override {}
    THostServices* HostServices() override { return nullptr; }
};

TEST_F(SSSheetTest, KeyColumnsShowCaptionsAndGiveBackTheirValues) {
    buildBudgetBook();
    TSSSheets& sheets = loadModels();
    TSSSheet& sheet = sheets[0];
    // LoadKeyCaptions caches the key values of the two rows before any caption goes into the
    // cells. The key rows therefore still give 101 and 102 after RestoreKeyCaptions has filled the
    // key cells with captions and made them read-only.
    sheet.LoadKeyCaptions();
    EXPECT_EQ(sheet.getKeyValue(0, 1), "102");
    EXPECT_EQ(sheet.getKeyValue(0, 2), "") << "beyond the cached rows";
    EXPECT_EQ(sheet.getKeyValue(1, 0), "") << "no second key field";
    sheet.RestoreKeyCaptions();
    const engine::Cell* key = book.sheet(0).cell(0, 0);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(book.styles().at(key->style).readOnly);
    EXPECT_EQ(GetCellText(book.sheet(0), 0, 0), "101") << "without a host a value is its own caption";
    EXPECT_EQ(sheet.getKeyRows(), "KD=101,KD=102");
}

TEST_F(SSSheetTest, KeyFieldsOfOneKindKeepTheirOwnColumns) {
    put("Лист", 0, 0, "'11");
    put("Лист", 1, 0, "'22");
    // Both fields share the kind NAME_KD, so the kind alone cannot tell which column a value
    // belongs to; a lookup by it would give both columns the same value. The leading apostrophe
    // enters 11 and 22 as text and is not part of the value.
    put("$Лист_Параметры", 0, 2, "\"NAME_KD,KD_FROM,KD_FROM\"");
    put("$Лист_Параметры", 1, 2, "\"NAME_KD,KD_TO,KD_TO\"");
    TSSSheet& sheet = loadModels()[0];
    sheet.LoadKeyCaptions();
    sheet.RestoreKeyCaptions();
    sheet.RestoreKeyValues();
    EXPECT_EQ(text("Лист", 0, 0), "11");
    EXPECT_EQ(text("Лист", 1, 0), "22");
}

TEST_F(SSSheetTest, ColumnIdentifiersFollowMovesInsertsAndDeletes) {
    struct Case {
        int from, to;
        std::vector<int> captions;
        QString functionColumns;  // of a function of the columns 1,3,6
    };
    // Captions keep their place in the list and only their numbers change. For 2->5 column 2
    // becomes 5 and columns 3 to 5 go down by one, so the function's 1,3,6 becomes 1,2,6. A from
    // past the last column inserts: 7->2 raises columns 2 to 6 by one. A to of -1 drops the
    // caption and its number in the function, and equal ends or a number below -1 change nothing.
    for (const Case& c :
         {Case{2, 5, {0, 1, 5, 2, 3, 4, 6}, "1,2,6"}, Case{5, 2, {0, 1, 3, 4, 5, 2, 6}, "1,4,6"},
          Case{3, -1, {0, 1, 2, 3, 4, 5}, "1,5"}, Case{7, 2, {0, 1, 3, 4, 5, 6, 7}, "1,4,7"},
          Case{3, 3, {0, 1, 2, 3, 4, 5, 6}, "1,3,6"}, Case{-2, 1, {0, 1, 2, 3, 4, 5, 6}, "1,3,6"}}) {
        TSSSheet sheet(nullptr);
        for (int col = 0; col < 7; ++col) sheet.Captions().Add().SetColumnID(col);
        sheet.Functions().Add().SetColumnID("1,3,6");
        sheet.changeColumnID(c.from, c.to);
        std::vector<int> columns;
        for (const TSSCaption& caption : sheet.Captions()) columns.push_back(caption.ColumnID());
        EXPECT_EQ(columns, c.captions) << c.from << "->" << c.to;
        EXPECT_EQ(sheet.Functions()[0].ColumnID(), c.functionColumns) << c.from << "->" << c.to;
    }
    TSSSheet sheet(nullptr);
    sheet.Functions().Add().SetColumnID("3");
    sheet.changeColumnID(3, -1);
    EXPECT_TRUE(sheet.Functions().IsEmpty()) << "a function of the deleted column only goes with it";
}

TEST_F(SSSheetTest, KeyRowsGiveEachKeyFieldItsOwnValuesWhereverItsColumnGoes) {
    for (int row = 0; row < 2; ++row) {
        put("Лист", 0, row, "'10" + QString::number(row + 1));
        put("Лист", 1, row, "'0" + QString::number(row + 1) + "00");
    }
    put("$Лист_Параметры", 0, 4, "COLUMN FUNCTIONS");
    put("$Лист_Параметры", 0, 2, "\"KD,KD_ID,KD_ID\"");
    put("$Лист_Параметры", 1, 2, "\"KFSR,KFSR_ID,KFSR_ID\"");
    TSSSheet& sheet = loadModels()[0];
    sheet.LoadKeyCaptions();
    // Each row's record has a comma of its own, so the list has to quote it; building the expected
    // text with TStringList gives the same quoting.
    const auto rows = [](const QString& first, const QString& second) {
        TStringList expected;
        expected.Add(first);
        expected.Add(second);
        return expected.CommaText();
    };
    // LoadKeyCaptions is not called again below, so the values loaded above have to follow their
    // fields through both changes. The pairs stand in column order, which puts KFSR first after
    // the swap.
    EXPECT_EQ(sheet.getKeyRows(), rows("KD=101,KFSR=0100", "KD=102,KFSR=0200"));
    sheet.changeColumnID(1, 0);  // the key columns trade places
    EXPECT_EQ(sheet.getKeyRows(), rows("KFSR=0100,KD=101", "KFSR=0200,KD=102"));
    sheet.changeColumnID(1, -1);  // KD goes, and its values with it
    EXPECT_EQ(sheet.getKeyRows(), rows("KFSR=0100", "KFSR=0200"));
}

TEST_F(SSSheetTest, KeyRowsOfACustomSheetAreEmpty) {
    put("Лист", 0, 0, "1");
    put("$Лист_Параметры", 0, 2, "\"KD,KD_ID,KD_ID\"");
    put("$Лист_Параметры", 0, 4, "CUSTOM FUNCTIONS");
    TSSSheets& sheets = loadModels();
    sheets[0].LoadKeyCaptions();
    EXPECT_EQ(sheets[0].getKeyRows(), "");
}

TEST_F(SSSheetTest, KeyRowsOfARowFunctionSheetAreOnePerColumnAfterTheFirst) {
    put("Лист", 1, 0, "7");
    // Captions К0 to К2 make three columns. Column 0 gives no record, which leaves one for column
    // 1 and one for column 2, each closed by its number as COLUMN_ID.
    for (int col = 0; col < 3; ++col) put("$Лист_Параметры", col, 0, QString("К%1").arg(col));
    put("$Лист_Параметры", 1, 2, "\"KD,KD_ID,KD_ID,5\"");
    put("$Лист_Параметры", 0, 4, "ROW FUNCTIONS");
    TSSSheets& sheets = loadModels();
    sheets[0].LoadKeyCaptions();
    TStringList expected;
    expected.Add("KD=5,COLUMN_ID=1");  // a key with a value of its own answers that value
    expected.Add("COLUMN_ID=2");
    EXPECT_EQ(sheets[0].getKeyRows(), expected.CommaText());
}

TEST_F(SSSheetTest, TemplatesGetPropertyIdentifiersNumberedAfterTheLargest) {
    buildBudgetBook();
    // Column 0 keeps its 4 and column 1 takes the largest plus one, 5, which is then the new
    // maximum. TEMPLATE_PROPERTY_ID is simply the column number, 0 and 1.
    put("$Лист_Параметры", 0, 1, "PROPERTY_ID=4");
    TSSSheets& sheets = loadModels();
    QString messages;
    sheets.SaveToBook(book, true, true, messages);
    const TSSStdCustomProperties& properties = sheets[0].getProperties();
    EXPECT_EQ(properties.getPropertyValue(0, "PROPERTY_ID"), "4");
    EXPECT_EQ(properties.getPropertyValue(1, "PROPERTY_ID"), "5");
    EXPECT_EQ(properties.getPropertyValue(0, "TEMPLATE_PROPERTY_ID"), "0");
    EXPECT_EQ(properties.getPropertyValue(1, "TEMPLATE_PROPERTY_ID"), "1");
    EXPECT_EQ(sheets[0].getMaxPropertyId(), 5);
}

}  // namespace
