/*
 * Loads the two sample documents from the source tree and checks what the document model makes of
 * them. The template test reads captions, sheets, column properties, functions and the extra
 * section; the document test looks at what a derived document takes over from its template. The
 * last test sends both samples through two saves and reloads and compares the text of their
 * service pages. Documents are created without an owner, so no host takes part.
 */
#include "DocumentFixture.h"

#include "foundation/SSUtils.h"

#include <QFile>

using namespace tabulon;

namespace {

// The checks here only record a failure and do not stop the test, so an unreadable sample still
// yields an empty document to the caller.
QDomDocument readSample(const QString& name) {
    QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QDomDocument xml;
    EXPECT_TRUE(xml.setContent(file.readAll()));
    return xml;
}

std::unique_ptr<TSpreadSheet> loadSample(const QString& name) {
    auto document = std::make_unique<TSpreadSheet>(nullptr, true);
    document->LoadFromXML(readSample(name).documentElement());
    return document;
}

// Every cell text of every service page, page by page.
QString servicePages(const engine::Book& book) {
    // Each line reads "column,row=text", although forEachCell hands over the row first. Visible
    // pages are skipped, so a comparison of two dumps says nothing about them. GetCellText gives a
    // formula as its text, so formulas are compared rather than their results.
    QString dump;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const engine::Sheet& page = book.sheet(i);
        if (IsVisibleSheet(page.caption())) continue;
        dump += page.caption() + ":\n";
        page.forEachCell({0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1},
                         [&](int row, int col, const engine::Cell&) {
                             dump += QString("%1,%2=%3\n").arg(col).arg(row).arg(GetCellText(page, col, row));
                         });
    }
    return dump;
}

TEST(SamplesTest, TheBudgetTemplateAnswersItsStructure) {
    const auto document = loadSample("budget-template.xml");
    EXPECT_TRUE(document->IsStdTemplate());
    // BUDGET has no value in the template, so the second line ends after the colon; the derived
    // document shows 7 there.
    EXPECT_EQ(document->getCaption(), "Бюджетный план на 2026 год\r\nБюджет: ");
    EXPECT_EQ(document->getParams(), "YEAR=2026,BUDGET=,VARIANT=1");

    ASSERT_EQ(document->Sheets().Count(), 2);
    const TSSSheet& sheet = *document->Sheets().GetPrimarySheet();
    EXPECT_EQ(sheet.SheetName(), "Лист");
    EXPECT_EQ(sheet.Functions().FunctionsType(), TSSFunctionsType::ftByColumn);
    EXPECT_EQ(sheet.getKeyFields(), "KD,KFSR");
    EXPECT_EQ(sheet.getKeyFieldNames(), "NAME_KD,NAME_KFSR");
    // The trailing comma stands for a sixth column without a field name. That is column 5, which
    // is hidden, and it makes the column count 6 although only five names appear.
    EXPECT_EQ(sheet.getFields(), "KD,KFSR,PLAN,CORRECTION,TOTAL,");
    EXPECT_EQ(sheet.GetColumnCount(), 6);
    EXPECT_EQ(sheet.FrozenColumns(), 2);
    EXPECT_EQ(sheet.CellTemplates().Count(), 2);
    EXPECT_EQ(sheet.TotalsFunctions().Count(), 2);
    EXPECT_TRUE(sheet.getProperties().IsReadOnly(0));
    EXPECT_FALSE(sheet.getProperties().IsVisible(5));
    EXPECT_EQ(sheet.getProperties().getPropertyValue(4, "TOTALS_FIELDNAME"), "TOTAL_SUM");
    EXPECT_EQ(sheet.getProperties().getPropertyValue(5, "PROPERTY_ID"), "5");
    EXPECT_EQ(sheet.getProperties().getPropertyValue(5, "TEMPLATE_PROPERTY_ID"), "5");

    const engine::Sheet& templates = *document->getPageByName("$Лист_Шаблоны");
    EXPECT_EQ(GetCellText(templates, 0, 0), "") << "key cells of the row template are empty";
    EXPECT_EQ(GetCellText(templates, 2, 0), "") << "plans differ from row to row";
    // Fields map to columns in order, so PLAN is C, CORRECTION is D and TOTAL is E: the formula
    // adds plan and correction of its own row.
    EXPECT_EQ(GetCellText(templates, 4, 0), "=C1+D1") << "the doubled row follows its own cell template";

    const TSSSheet& calc = *document->Sheets().GetSheetByName("Расчёт", false);
    EXPECT_EQ(calc.Functions().FunctionsType(), TSSFunctionsType::ftNone);
    ASSERT_EQ(calc.SheetFunctions().Count(), 1);
    EXPECT_EQ(calc.SheetFunctions()[0].RowID(), "2");

    const TSSExtraSection& extra = document->ExtraSection();
    EXPECT_EQ(extra.ExtraSectionWidth(), 300);
    EXPECT_EQ(extra.ExtraSectionState(), TExtraSectionState::essVisible);
    EXPECT_EQ(extra.Functions().Count(), 2);
    EXPECT_EQ(extra.AmountFields().getByColumnID(1)->FieldName(), "CPI");
    EXPECT_EQ(extra.GetRowCount(), 3);
    for (const char* hidden : {"$Поля", "$БК", "$Лист_Итоги", "$$БК_Параметры"})
        EXPECT_FALSE(document->getPageByName(hidden)->isVisible()) << hidden;
}

TEST(SamplesTest, TheBudgetDocumentDerivesFromTheTemplate) {
    const auto document = loadSample("budget-document.xml");
    EXPECT_FALSE(document->IsTemplate());
    EXPECT_EQ(document->ParentTemplate(), "Бюджетный план");
    EXPECT_EQ(document->getCaption(), "Бюджетный план на 2026 год\r\nБюджет: 7");
    const TSSSheet& sheet = *document->Sheets().GetPrimarySheet();
    EXPECT_EQ(sheet.GetRowCount(), 6);
    // Column 1, row 3 holds a KFSR code; its leading zero shows that keys are kept as texts, not
    // numbers.
    EXPECT_EQ(sheet.getKeyValue(1, 3), "0400");
    EXPECT_EQ(sheet.getProperties().getPropertyValue(2, "PROPERTY_ID"), "2")
        << "identifiers come with the template";
}

// Comparing the second document with the third shows that a save of a reloaded document is stable.
// Comparing the first with the third shows that nothing was lost on the way from the sample. Both
// saves share one messages string, so a message from either of them fails the test.
TEST(SamplesTest, SavingAndReloadingKeepsEveryStructure) {
    for (const char* name : {"budget-template.xml", "budget-document.xml"}) {
        const auto first = loadSample(name);
        QDomDocument xml;
        QDomElement once = xml.createElement("DOCUMENT");
        QString messages;
        first->SaveToXML(once, messages);
        TSpreadSheet second(nullptr, true);
        second.LoadFromXML(once);
        QDomElement twice = xml.createElement("DOCUMENT");
        second.SaveToXML(twice, messages);
        TSpreadSheet third(nullptr, true);
        third.LoadFromXML(twice);
        EXPECT_EQ(servicePages(*second.Book()), servicePages(*third.Book())) << name;
        EXPECT_EQ(servicePages(*first->Book()), servicePages(*third.Book())) << name;
        EXPECT_EQ(messages, "") << name;
    }
}

}  // namespace
