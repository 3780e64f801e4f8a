/*
 * Covers loading, saving and row moves of the extra section, which sits on a page of its own with
 * a parameters page beside it. State and width may come from two plain cells of the earlier
 * format, but saving puts them into the settings text of the function block. Amount fields,
 * functions and properties here belong to rows, so an amount field's ColumnID holds a row number.
 * Saved content is checked first as cell texts and then by loading it into a second document.
 */
#include "DocumentFixture.h"

#include "foundation/SSUtils.h"

using namespace tabulon;
using tabulon::testing::DocumentFixture;

namespace {

class SSExtraSectionTest : public DocumentFixture {
protected:
    const QString parameters = TSSSheet::getParametersSheetName(kExtraSectionPageName);

    TSSExtraSection& load() {
        page(kExtraSectionPageName);
        document.ExtraSection().LoadFromBook(book);
        return document.ExtraSection();
    }
};

TEST_F(SSExtraSectionTest, EarlierFormatKeptStateAndWidthInCells) {
    struct Case {
        QString visible, width;
        TExtraSectionState state;
        int expectedWidth;
    };
    // Among these texts only "1" makes the section visible. A width that is empty or no number
    // gives 320.
    for (const Case& c : {Case{"1", "250", TExtraSectionState::essVisible, 250},
                          Case{"", "", TExtraSectionState::essHidden, 320},
                          Case{"0", "широко", TExtraSectionState::essHidden, 320}}) {
        // Each case has its own document, so neither state nor width can carry over from the case
        // before.
        TSpreadSheet doc(nullptr, true);
        engine::Book& own = *doc.Book();
        own.addSheet(kExtraSectionPageName);
        engine::Sheet& page = own.addSheet(parameters);
        engine::cellinput::setText(page, 1, 0, c.visible);
        engine::cellinput::setText(page, 1, 1, c.width);
        doc.ExtraSection().LoadFromBook(own);
        EXPECT_EQ(doc.ExtraSection().ExtraSectionState(), c.state) << c.visible.toStdString();
        EXPECT_EQ(doc.ExtraSection().ExtraSectionWidth(), c.expectedWidth);
    }
}

TEST_F(SSExtraSectionTest, SaveWritesStateWidthAndRowRecordsThatLoadBack) {
    // Puts a state cell of the earlier format on the page, so that the check after saving can show
    // it is gone.
    put(parameters, 0, 1, "1");
    put(kExtraSectionPageName, 0, 0, "Доходы");
    put(kExtraSectionPageName, 1, 0, "=1+1");
    TSSExtraSection& section = load();
    section.SetExtraSectionState(TExtraSectionState::essHidden);
    section.SetExtraSectionWidth(280);
    TSSAmountField& same = section.AmountFields().Add();
    // This is the row of the section, not a column: identifier 0 is saved in row 5 and identifier
    // 2 in row 7.
    same.SetColumnID(0);
    same.SetFieldName("INCOME");
    TSSAmountField& other = section.AmountFields().Add();
    other.SetColumnID(2);
    other.SetFieldName("COSTS");
    other.SetDBFieldName("COSTS_DB");
    TSSFunction& function = section.Functions().Add();
    function.SetRowID("1");
    function.SetName("F");
    section.getProperties().setPropertyValue(0, "READONLY", "1");
    QString messages;
    section.SaveToBook(book, false, false, messages);

    EXPECT_EQ(text(parameters, 0, 1), "") << "the earlier cells are not written";
    EXPECT_EQ(text(parameters, 0, 4), "ROW FUNCTIONS");
    const TStringList settings = TStringList::FromCommaText(text(parameters, 1, 4));
    EXPECT_EQ(settings.Values("EXTRASECTION_VISIBLE"), "0");
    EXPECT_EQ(settings.Values("EXTRASECTION_WIDTH"), "280");
    // Without a database field name only the field name is written, and loading uses it for both.
    // The record two rows down has two differing names and writes both.
    EXPECT_EQ(text(parameters, 2, 5), "INCOME");
    EXPECT_EQ(text(parameters, 2, 7), "COSTS,COSTS_DB");
    EXPECT_EQ(FindPage(book, "$$БК_Итоги_Функции"), nullptr) << "the extra section has no function pages";

    TSpreadSheet reloaded(nullptr, true);
    // Moves the saved pages into a new document, so what is read next can come only from the
    // cells. All checks on book have to precede this, as its content is swapped away.
    reloaded.Book()->swapContent(book);
    TSSExtraSection& back = reloaded.ExtraSection();
    back.LoadFromBook(*reloaded.Book());
    EXPECT_EQ(back.ExtraSectionState(), TExtraSectionState::essHidden);
    EXPECT_EQ(back.ExtraSectionWidth(), 280);
    ASSERT_EQ(back.AmountFields().Count(), 2);
    EXPECT_EQ(back.AmountFields()[0].DBFieldName(), "INCOME");
    EXPECT_EQ(back.AmountFields()[1].ColumnID(), 2);
    EXPECT_EQ(back.AmountFields()[1].DBFieldName(), "COSTS_DB");
    // Checked with ASSERT because the following line dereferences the result.
    ASSERT_NE(back.Functions().GetByRowID(1), nullptr);
    EXPECT_EQ(back.Functions().GetByRowID(1)->Name(), "F");
    EXPECT_TRUE(back.getProperties().IsReadOnly(0));
    EXPECT_EQ(back.Functions().FunctionsType(), TSSFunctionsType::ftByRow);
}

TEST_F(SSExtraSectionTest, TheRowTemplateKeepsEveryCopiedCell) {
    put(kExtraSectionPageName, 0, 0, "Доходы");
    put(kExtraSectionPageName, 1, 0, "=B2*2");
    put(kExtraSectionPageName, 0, 1, "Расходы");
    put(kExtraSectionPageName, 1, 1, "7");
    page(parameters);
    const QString templates = TSSSheet::getTemplatesSheetName(kExtraSectionPageName);
    // A template text that differs from the section's first cell must simply be overwritten,
    // without a message about the difference.
    put(templates, 0, 0, "старый");
    TSSExtraSection& section = load();
    QString messages;
    section.SaveToBook(book, false, false, messages);
    EXPECT_EQ(text(templates, 0, 0), "Доходы") << "rows of the extra section are not compared";
    EXPECT_EQ(text(templates, 1, 0), "=B2*2");
    EXPECT_EQ(messages, "");
}

TEST_F(SSExtraSectionTest, RowMovesRenumberAmountFieldsAndFunctions) {
    TSSExtraSection& section = document.ExtraSection();
    // Gives rows 0 to 2 one amount field and one function each, with the row in the field name so
    // that a field can be recognised after the move.
    for (int row : {0, 1, 2}) {
        TSSAmountField& amount = section.AmountFields().Add();
        amount.SetColumnID(row);
        amount.SetFieldName(QString("A%1").arg(row));
        section.Functions().Add().SetRowID(QString::number(row));
    }
    section.changeRowID(0, 2);
    EXPECT_EQ(section.AmountFields().getByColumnID(2)->FieldName(), "A0");
    // The moved function keeps its place in the list; index 0 now carries row 2.
    EXPECT_EQ(section.Functions()[0].RowID(), "2");
    // A target of -1 deletes the row's entries, leaving two of the three in each list.
    section.changeRowID(1, -1);
    EXPECT_EQ(section.AmountFields().Count(), 2);
    EXPECT_EQ(section.Functions().Count(), 2);
}

}  // namespace
