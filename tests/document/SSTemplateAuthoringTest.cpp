/*
 * Checks the functions that save a document as a template and edit its columns, extra section and
 * sheet names. The tests start from the document prepared by the base fixture, call the authoring
 * functions and read the outcome back from the XML element, the pages and the models. An edit such
 * as a new column or a read-only mark touches both page cells and model data, so the tests look at
 * both sides.
 */
#include "DocumentFixture.h"

#include "document/SSTemplateAuthoring.h"

using namespace tabulon;

namespace {

class TemplateAuthoringTest : public tabulon::testing::SampleDocumentTest {
protected:
    // The lambda holds parentTemplate by reference, so it is valid only while this constructor's
    // argument is alive.
    explicit TemplateAuthoringTest(const QString& parentTemplate = "Бюджетный план")
        : SampleDocumentTest(
              [&](QDomElement& element) { element.setAttribute("PARENTTEMPLATE", parentTemplate); }) {}
    // VERSION is set before the save so that its absence afterwards proves it was removed.
    // setTemplateAttributes has to come last, because the save itself writes NAME, ISTEMPLATE and
    // PARENTTEMPLATE.
    QDomElement saveAsTemplate(const QString& name) {
        QDomElement element = saved.createElement("DOCUMENT");
        element.setAttribute("VERSION", "5");
        saved.appendChild(element);
        QString messages;
        document.SaveToXML(element, messages);
        setTemplateAttributes(element, document, name);
        return element;
    }

    QDomDocument saved;
};

class TemplateWithoutParentTest : public TemplateAuthoringTest {
protected:
    TemplateWithoutParentTest() : TemplateAuthoringTest("") {}
};

TEST_F(TemplateAuthoringTest, ATemplateNamesItsParentTemplate) {
    const QDomElement element = saveAsTemplate("Новый шаблон");
    EXPECT_EQ(element.attribute("NAME"), "Новый шаблон");
    EXPECT_EQ(element.attribute("ISTEMPLATE"), "1");
    EXPECT_EQ(element.attribute("PARENTTEMPLATE"), "Бюджетный план");
    EXPECT_FALSE(element.hasAttribute("VERSION"));
    EXPECT_FALSE(element.firstChildElement("SPREADSHEET").isNull());
}

TEST_F(TemplateWithoutParentTest, ATemplateOfADocumentWithoutParentNamesTheDocument) {
    const QDomElement element = saveAsTemplate("Новый шаблон");
    EXPECT_EQ(element.attribute("PARENTTEMPLATE"), "Бюджетный план: Центральный район");
    EXPECT_EQ(element.attribute("ISTEMPLATE"), "1");
    EXPECT_FALSE(element.hasAttribute("VERSION"));
}

// Addresses come in two orders: value() takes row then column, while text() and style() take
// column then row. Column 6 is G, hence the G range in the totals formula. Only the first row gets
// the blank text, but the number format reaches row 5 too.
TEST_F(TemplateAuthoringTest, ANewColumnGetsABlankTwoDecimalCellsItsColumnSumAndACaption) {
    addMainColumn(document, sheet(), 6, "Прогноз");
    EXPECT_EQ(page("Лист").value(0, 6), engine::Value(QString(" ")));
    EXPECT_TRUE(page("Лист").value(1, 6).isEmpty());
    EXPECT_EQ(style("Лист", 6, 5).numberFormat, "0.00");
    EXPECT_EQ(text("$Лист_Итоги", 6, 0), "=SUM(Лист!$G$1:$G$65536)");
    EXPECT_EQ(style("$Лист_Итоги", 6, 0).numberFormat, "0.00");
    ASSERT_NE(sheet().Captions().GetByColumnID(6), nullptr);
    EXPECT_EQ(sheet().Captions().GetByColumnID(6)->Caption(), "Прогноз");
    EXPECT_FALSE(sheet().Captions().GetByColumnID(6)->IsKeyColumn());
}

TEST_F(TemplateAuthoringTest, ReadOnlyMarksGoIntoThePropertiesAndEveryRow) {
    SetReadOnlyColumn(sheet(), page("Лист"), 2, true);
    EXPECT_TRUE(sheet().getProperties().IsReadOnly(2));
    for (int row = 0; row < 6; ++row) {
        EXPECT_TRUE(style("Лист", 2, row).readOnly) << row;
        EXPECT_EQ(style("Лист", 2, row).fill.foreground, engine::Color::indexed(14)) << row;
    }
    // Clearing the mark must also restore the fill: the cells go from colour index 14 back to 57.
    SetReadOnlyColumn(sheet(), page("Лист"), 2, false);
    EXPECT_FALSE(sheet().getProperties().IsReadOnly(2));
    EXPECT_FALSE(style("Лист", 2, 3).readOnly);
    EXPECT_EQ(style("Лист", 2, 3).fill.foreground, engine::Color::indexed(57));

    TSSExtraSection& extra = document.ExtraSection();
    SetExtraSectionReadOnly(extra, page("$БК"), 1, true);
    EXPECT_TRUE(extra.getProperties().IsReadOnly(1));
    EXPECT_TRUE(style("$БК", 1, 1).readOnly);
    EXPECT_NE(style("$БК", 0, 1).fill.foreground, engine::Color::indexed(14))
        << "the caption column is not touched";
}

TEST_F(TemplateAuthoringTest, ExtraSectionItemsAndFormulasFilledDown) {
    const int row = addExtraSectionItem(page("$БК"), 3, "Площадь");
    EXPECT_EQ(row, 3);
    EXPECT_EQ(text("$БК", 0, 3), "Площадь");
    EXPECT_TRUE(style("$БК", 0, 3).readOnly);
    EXPECT_TRUE(style("$БК", 0, 3).wordWrap);
    EXPECT_EQ(style("$БК", 0, 3).fill.foreground, engine::Color::indexed(14));
    EXPECT_EQ(text("$БК", 2, 3), " ");
    EXPECT_EQ(style("$БК", 1, 3).numberFormat, "0.00");

    // Row 0, column 5 is F1. Filling down shifts the relative reference with the row, so A1
    // becomes A2 in row 1 and A6 in row 5.
    engine::cellinput::setText(page("Лист"), 0, 5, "=A1*2");
    expandFormula(page("Лист"), 0, 5);
    EXPECT_EQ(engine::cellinput::text(page("Лист"), 1, 5), "=A2*2");
    EXPECT_EQ(engine::cellinput::text(page("Лист"), 5, 5), "=A6*2");
}

TEST_F(TemplateAuthoringTest, NewSheetNamesAreNumberedAndCutToElevenCharacters) {
    EXPECT_EQ(getNewSheetName(document.Sheets(), "План"), "План_1");
    // The limit covers the suffix too: the nine letters of "Бюджетный" and "_1" make eleven
    // characters.
    EXPECT_EQ(getNewSheetName(document.Sheets(), "Бюджетный_план"), "Бюджетный_1");
    EXPECT_EQ(getNewSheetName(document.Sheets(), "Расчё"), "Расчё_1");
    // Once a sheet is called "План_1", the next free number is 2.
    document.Sheets().Add(&document).setNewSheetName("План_1");
    EXPECT_EQ(getNewSheetName(document.Sheets(), "План"), "План_2");
}

}  // namespace
