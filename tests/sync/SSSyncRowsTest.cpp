/*
 * Tests row lists that hold a key, a row number and the remaining columns as name=value items,
 * filled from a page, from CSV text or from their own text form. The key fields given to the
 * constructor decide which columns form the key and in what order; the others stay in Columns. A
 * formula keeps its leading =, which gives items such as SUM==3*2.
 */
#include "sync/SSSynchronizer_Object.h"

#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Recalc.h"
#include "foundation/SSErrors.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

using engine::cellinput::setText;

TEST(SSSyncRows, PageRowsCarryTheirKeysInKeyOrderAndFormulasOnRequest) {
    engine::Book book;
    engine::Recalc recalc{book};
    engine::Sheet& page = book.addSheet(QStringLiteral("Лист"));
    // Columns: KFSR, SUM, KD; the key order is KD, KFSR.
    page.setValue(0, 0, engine::Value(QStringLiteral("0102")));
    setText(page, 0, 1, QStringLiteral("=3*2"));
    setText(page, 0, 2, QStringLiteral("101"));
    // Set directly as a text, since typed input would turn 0103 into a number and the key would
    // lose its zero.
    page.setValue(1, 0, engine::Value(QStringLiteral("0103")));
    setText(page, 1, 1, QStringLiteral("2.5"));

    TSSSyncRows withFormulas(QStringLiteral("KD,KFSR"));
    withFormulas.LoadFromSheet(&page, QStringLiteral("KFSR,SUM,KD"), true);
    ASSERT_EQ(withFormulas.Count(), 2);
    EXPECT_EQ(withFormulas.SheetID(), QStringLiteral("Лист"));
    // KD leads the key although it is the last column of the page.
    EXPECT_EQ(withFormulas[0].RowKey(), QStringLiteral("\"101\",\"0102\""));
    EXPECT_EQ(withFormulas[0].Columns().CommaText(), QStringLiteral("SUM==3*2"));
    // The second row has no KD cell. Its element stays in the key as an empty one, so the key
    // still has two.
    EXPECT_EQ(withFormulas[1].RowKey(), QStringLiteral("\"\",\"0103\""));
    EXPECT_EQ(withFormulas[1].Columns().CommaText(), QStringLiteral("SUM=2.5"));
    EXPECT_EQ(withFormulas.GetCoincidence(QStringLiteral("\"101\",\"0102\"")), &withFormulas[0]);

    TSSSyncRows values(QStringLiteral("KD,KFSR"));
    values.LoadFromSheet(&page, QStringLiteral("KFSR,SUM,KD"), false);
    // Without formulas the computed value is taken, 6 for 3*2.
    EXPECT_EQ(values[0].Columns().CommaText(), QStringLiteral("SUM=6"));

    // A key field that the fields do not list contributes nothing: the key stays without elements.
    TSSSyncRows missing(QStringLiteral("KD,KCSR"));
    missing.LoadFromSheet(&page, QStringLiteral("KFSR,SUM,KD"), true);
    EXPECT_EQ(missing[0].RowKey(), QStringLiteral("\"101\""));
    // A key of one element does not fit a query of two, so nothing is found although 101 agrees.
    EXPECT_TRUE(missing.GetContained(QStringLiteral("\"101\",\"1\"")).empty());
}

TEST(SSSyncRows, CsvTextIsACommaListOfLines) {
    TSSSyncRows rows(QStringLiteral("KD"));
    rows.LoadFromCSV(QStringLiteral("\"KD,SUM\""));
    EXPECT_EQ(rows.Count(), 0) << "a header alone gives no rows";

    // Each item of the outer list is a line that is split again: the last one is first unquoted to
    // "a b",102 and then split into a b and 102.
    rows.LoadFromCSV(QStringLiteral("\"SUM,KD\",\"15.5,101\",\"\"\"a b\"\",102\""));
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows[0].RowID(), 1);
    EXPECT_EQ(rows[0].RowKey(), QStringLiteral("\"101\""));
    EXPECT_EQ(rows[0].Columns().CommaText(), QStringLiteral("SUM=15.5"));
    EXPECT_EQ(rows[1].Columns().Strings(0), QStringLiteral("SUM=a b"));

    // Three values do not fit a header of two fields.
    EXPECT_THROW(rows.LoadFromCSV(QStringLiteral("\"KD,SUM\",\"1,2,3\"")), EListIndexError);
    try {
        // These are two lines of one field each, SUM and 15; the header lacks the key field, which
        // the message has to name.
        rows.LoadFromCSV(QStringLiteral("SUM,15"));
        FAIL();
    } catch (const EListIndexError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("KD")));
    }
}

TEST(SSSyncRows, FictiveDataSetIsOneAllZeroKey) {
    TSSSyncRows rows(QStringLiteral("KD,KFSR"));
    rows.LoadFromFictiveDataSet();
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows[0].RowKey(), QStringLiteral("\"0\",\"0\""));
    EXPECT_EQ(rows[0].RowID(), 0);
    EXPECT_EQ(rows[0].Columns().Count(), 0);
}

TEST(SSSyncRow, UpdateValuesFromReplacesAFormulaOnlyByAFormula) {
    // A formula gives way only to another formula, a plain value to either. The fourth case shows
    // that items are matched by name: OTHER is not added, and SUM, which the source lacks, stays.
    const struct {
        const char* own;
        const char* source;
        const char* result;
    } cases[] = {
        {"SUM==B1", "SUM=5", "SUM==B1"},
        {"SUM==B1", "SUM==C1", "SUM==C1"},
        {"SUM=3", "SUM=5", "SUM=5"},
        {"SUM=3,NOTE=a", "OTHER=1,NOTE=b", "SUM=3,NOTE=b"},
    };
    for (const auto& c : cases) {
        TSSSyncRows rows(QStringLiteral("KD"));
        TSSSyncRow& own = rows.Add();
        // own is still used after this second Add, so the list must not move its rows when it
        // grows.
        TSSSyncRow& source = rows.Add();
        own.Columns().SetCommaText(QString::fromUtf8(c.own));
        source.Columns().SetCommaText(QString::fromUtf8(c.source));
        source.SetRowKey(QStringLiteral("\"9\""));
        // An empty key argument leaves the row's key alone even though the source has one; a key
        // that is given replaces it.
        own.UpdateValuesFrom(source, QString());
        EXPECT_EQ(own.Columns().CommaText(), QString::fromUtf8(c.result)) << c.own;
        EXPECT_TRUE(own.RowKey().isEmpty());
        own.UpdateValuesFrom(source, source.RowKey());
        EXPECT_EQ(own.RowKey(), QStringLiteral("\"9\""));
    }
}

TEST(SSSyncRows, TextFormRestoresRowsKeysAndOrder) {
    TSSSyncRows rows(QStringLiteral("KD,KFSR"));
    // The second record has an empty KFSR and a comma and a blank inside SUM, which the nested
    // quoting must carry through the text form.
    rows.LoadFromCSV(QStringLiteral("\"KD,KFSR,SUM,F\",\"1,2,3,\"\"=A1*2\"\"\",\"4,,\"\"a, b\"\",x\""));
    rows.SetSheetID(QStringLiteral("Лист 1"));
    const QString text = rows.GetAsString();

    const std::unique_ptr<TSSSyncRows> restored = TSSSyncRows::CreateFromString(text);
    EXPECT_EQ(restored->GetAsString(), text);
    EXPECT_EQ(restored->GetKeyFields(), QStringLiteral("KD,KFSR"));
    ASSERT_EQ(restored->Count(), 2);
    EXPECT_EQ(restored->SheetID(), QStringLiteral("Лист 1"));
    EXPECT_EQ(restored->GetCoincidence(QStringLiteral("\"4\",\"\"")), &(*restored)[1]);
    EXPECT_EQ((*restored)[0].Columns().CommaText(), QStringLiteral("SUM=3,F==A1*2"));
    // The key with 4 and an empty second element covers 4,7, so the restored list can be searched
    // by covering too.
    EXPECT_EQ(restored->GetContained(QStringLiteral("\"4\",\"7\"")).size(), 1u);

    TSSSyncRows broken(QStringLiteral("KD"));
    EXPECT_FALSE(broken.SetAsString(QStringLiteral("a,b")));
    EXPECT_EQ(broken.Count(), 0);
    TSSSyncRow row;
    // Two parts are too few and leave the number at -1 without an error. With four parts the text
    // is read, and a part that has to be a number but is not raises the conversion error.
    row.SetAsString(QStringLiteral("a,b"));
    EXPECT_EQ(row.RowID(), -1);
    EXPECT_THROW(row.SetAsString(QStringLiteral("a,x,k,c")), EConversionError);
}

}  // namespace
}  // namespace tabulon
