/*
 * Checks how column captions and row templates are read from a service page, and how captions are
 * saved and reordered. The expected lists are written as short strings by describe(), so one
 * comparison covers text, column and key mark. The page helper put() takes the column before the
 * row, while the page's own value() and cell() take the row first.
 */
#include "structures/SSCaption_Object.h"
#include "structures/SSCellTemplate_Object.h"

#include "structures/ServicePageFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tabulon;
using tabulon::testing::ServicePageFixture;

namespace {

void addCaptions(TSSCaptions& captions, const QStringList& texts) {
    for (const QString& text : texts) {
        TSSCaption& caption = captions.Add();
        // Add() has already counted the new item, so the count less one is its own index.
        caption.SetColumnID(static_cast<int>(captions.Count()) - 1);
        caption.SetCaption(text);
    }
}

// Each caption as text:column.
QStringList describe(const TSSCaptions& captions) {
    QStringList items;
    for (const TSSCaption& c : captions)
        items << QStringLiteral("%1:%2%3").arg(c.Caption()).arg(c.ColumnID()).arg(c.IsKeyColumn() ? "*" : "");
    return items;
}

}  // namespace

using CaptionsPage = ServicePageFixture;

TEST_F(CaptionsPage, ColumnsCountUpToTheLastDescribedOne) {
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, QString>> cells;  // column, row, text
        QStringList captions;
    };
    // The last column that holds something decides the count. With cells in columns 0 and 2 there
    // are three captions, and column 1 gets an empty one.
    const Case cases[] = {
        {"a gap between captions", {{0, 0, "A"}, {2, 0, "C"}}, {"A:0", ":1", "C:2"}},
        {"a column function after them", {{0, 0, "A"}, {1, 0, "B"}, {2, 5, "NAME=F"}}, {"A:0", "B:1", ":2"}},
        {"a key field without caption", {{0, 0, "A"}, {1, 2, "\"KD,KD_ID,KD_ID\""}}, {"A:0", ":1*"}},
        {"custom properties and an amount field",
         {{1, 1, "READONLY=1"}, {3, 3, "SUMMA"}},
         {":0", ":1", ":2", ":3"}},
        {"the page-wide row 4 does not count", {{0, 0, "A"}, {1, 4, "FROZEN=2"}, {3, 4, "x"}}, {"A:0"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        // All cases share one page, so cells left by the previous case would add columns to the
        // next.
        ClearPage(page);
        for (const auto& [col, row, value] : c.cells) put(col, row, value);
        page.setExtent(10, 20);  // empty columns at the right end do not count
        TSSCaptions captions;
        captions.LoadFromSheet(page);
        EXPECT_EQ(describe(captions), c.captions) << c.name;
    }
}

TEST_F(CaptionsPage, SavedCaptionsAreTextCellsAndLoadBack) {
    TSSCaptions captions;
    addCaptions(captions, {"Код", "", "1.5", "=A1", ""});  // the last one an inserted column
    captions.SaveToSheet(page);
    // Captions are stored as texts, so 1.5 does not turn into a number nor =A1 into a formula.
    EXPECT_EQ(page.value(0, 2), engine::Value(QString("1.5")));
    EXPECT_EQ(page.value(0, 3), engine::Value(QString("=A1")));
    // Column 1 has an empty caption, yet its cell exists and carries the text format. Such a cell
    // lets the empty last caption count when the page is loaded.
    EXPECT_EQ(book.styles().at(page.cell(0, 1)->style).numberFormat, "@");

    TSSCaptions loaded;
    loaded.LoadFromSheet(page);
    EXPECT_EQ(describe(loaded), describe(captions));
}

TEST(Captions, ShiftMovesAnItemAndKeepsItsColumn) {
    struct Case {
        qsizetype from, to;
        QStringList result;
    };
    // The item is taken out and put in at the target index: moving A from 0 to 2 gives B, C, A. An
    // index outside the list, such as 3 or -1, changes nothing.
    const Case cases[] = {
        {0, 2, {"B:1", "C:2", "A:0"}}, {2, 0, {"C:2", "A:0", "B:1"}},  {1, 1, {"A:0", "B:1", "C:2"}},
        {0, 3, {"A:0", "B:1", "C:2"}}, {-1, 1, {"A:0", "B:1", "C:2"}},
    };
    for (const Case& c : cases) {
        TSSCaptions captions;
        addCaptions(captions, {"A", "B", "C"});
        captions.Shift(c.from, c.to);
        EXPECT_EQ(describe(captions), c.result) << c.from << "->" << c.to;
    }
}

TEST(Captions, ExchangeSwapsTheWholeItems) {
    TSSCaptions captions;
    addCaptions(captions, {"A", "B"});
    captions[1].SetIsKeyColumn(true);
    captions.Exchange(0, 1);
    EXPECT_EQ(describe(captions), (QStringList{"B:1*", "A:0"}));
    // The search goes by the stored column and not by position, so column 0 is found at index 1
    // after the swap.
    EXPECT_EQ(captions.GetByColumnID(0)->Caption(), "A");
}

using TemplatesPage = ServicePageFixture;

TEST_F(TemplatesPage, EachRowThatHoldsACellIsATemplateKnownByItsKeyColumns) {
    put(0, 0, "");
    put(2, 0, "=B1*2");
    put(0, 1, "KD 1");
    put(1, 1, "10");
    page.setValue(2, 0, 100.0);
    page.setValue(2, 1, 1.5);
    put(2, 2, "ignored");
    put(4, engine::kMaxRows - 1, "far");
    TSSCellTemplates templates;
    // The first two columns form the key. Text in column 2 or 4 makes its row a template but
    // leaves the key values empty, which are then joined as a lone comma.
    templates.LoadFromSheet(&page, 2);
    ASSERT_EQ(templates.Count(), 4) << "rows that hold nothing are no templates";
    EXPECT_EQ(templates[0].RowID(), 0);
    EXPECT_EQ(templates[0].KeyValues(), ",");
    // A value with a blank is quoted and a plain number is not.
    EXPECT_EQ(templates[1].KeyValues(), "\"KD 1\",10");
    EXPECT_EQ(templates[2].KeyValues(), "100,1.5");
    EXPECT_EQ(templates[2].RowID(), 2);
    EXPECT_EQ(templates[3].RowID(), engine::kMaxRows - 1);
    EXPECT_EQ(templates[3].KeyValues(), ",");

    templates.LoadFromSheet(nullptr, 2);
    // A null page leaves the list as it was instead of clearing it.
    EXPECT_EQ(templates.Count(), 4);

    engine::Sheet& defaultOnly = book.addSheet("$Другой_Шаблоны");
    // The page gets an extent but no cells, so its other rows are no templates.
    defaultOnly.setExtent(3, 2);
    templates.LoadFromSheet(&defaultOnly, 2);
    ASSERT_EQ(templates.Count(), 1) << "row 0, the default row template, even without a cell";
    EXPECT_EQ(templates[0].KeyValues(), ",");
}
