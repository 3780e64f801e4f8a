/*
 * Tests the synchronizer that rebuilds a page from a row list. The records decide which rows exist
 * and in what order, and their values are laid over rows taken from the old page or from a
 * templates page. A key already on the page brings its row with formulas and styles; a new key
 * takes the template that covers it, if there is one. Formulas are moved to the row they land in.
 * Refused input has to leave the page as it was.
 */
#include "sync/SSSynchronizer_Object.h"

#include "engine/Book.h"
#include "engine/CellInput.h"
#include "foundation/SSErrors.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tabulon {
namespace {

using engine::cellinput::setText;
using engine::cellinput::text;

// A main page with the columns KD, SUM, TOTAL and its templates page: row 0 the default template,
// row 1 a template for the key 555 only.
class PageSync : public ::testing::Test {
protected:
    engine::Book book;
    engine::Sheet& page = book.addSheet(QStringLiteral("Лист"));
    engine::Sheet& templates = book.addSheet(QStringLiteral("$Лист_Шаблоны"));
    const QString keyFields = QStringLiteral("KD");
    const QString fields = QStringLiteral("KD,SUM,TOTAL");
    std::uint32_t style101 = 0, style102 = 0, templateStyle = 0, special = 0;

    // Interning gives each distinct style its own id, so a size used for one row only lets a test
    // tell by the style where a result row came from.
    std::uint32_t boldStyle(int size) {
        engine::Style style;
        style.font.bold = true;
        style.font.size = size;
        return book.styles().intern(style);
    }

    // The page's formulas multiply by 10 and the default template's by 2, so the formula also
    // tells the source of a row.
    void SetUp() override {
        style101 = boldStyle(11);
        style102 = boldStyle(12);
        templateStyle = boldStyle(13);
        special = boldStyle(14);
        fillRow(page, 0, {"101", "1", "=B1*10"}, style101);
        fillRow(page, 1, {"102", "2", "=B2*10"}, style102);
        fillRow(templates, 0, {"", "", "=B1*2"}, templateStyle);
        fillRow(templates, 1, {"555", "", ""}, special);
    }

    static void fillRow(engine::Sheet& sheet, int row, const QStringList& texts, std::uint32_t style) {
        for (int col = 0; col < texts.size(); ++col) {
            // Keys are stored directly as texts, since typed input would read 101 as a number. The
            // other texts go through the input parser, so =B1*10 becomes a formula.
            if (col == 0 && !texts[col].isEmpty())
                sheet.setValue(row, col, engine::Value(texts[col]));
            else
                setText(sheet, row, col, texts[col]);
            // Empty cells get the style too, so a template row can pass on its format without a
            // value.
            sheet.setStyle(row, col, style);
        }
    }

    // A row-list text of records KD, SUM, NOTE.
    QString records(const QString& csvLines) {
        // syncFromCSV expects the text form of a row list, not bare CSV lines, so the lines pass
        // through a list with the same key fields.
        TSSSyncRows rows(keyFields);
        rows.LoadFromCSV(csvLines);
        return rows.GetAsString();
    }

    // Texts as they stand, without the apostrophe that marks a text looking like a number.
    QStringList pageRow(int row) {
        QStringList texts;
        for (int col = 0; col < page.columnCount(); ++col) {
            const engine::Cell* cell = page.cell(row, col);
            texts << (cell && cell->value.isText() ? cell->value.text() : text(page, row, col));
        }
        return texts;
    }
    // A missing cell reads as 0, just like a cell that has no style of its own.
    std::uint32_t styleAt(int row, int col) {
        const engine::Cell* cell = page.cell(row, col);
        return cell ? cell->style : 0;
    }
};

TEST_F(PageSync, ExistingKeysKeepTheirRowsNewKeysTakeTheTemplateOldKeysGo) {
    TSSSynchronizer sync;
    sync.syncFromCSV(&page, keyFields, fields, &templates,
                     records(QStringLiteral("\"KD,SUM\",\"102,20\",\"103,30\"")));
    ASSERT_EQ(page.rowCount(), 2);
    // Key 102 stood in row 1 and moves up to row 0, so its =B2*10 becomes =B1*10. 101 has no
    // record and disappears.
    EXPECT_EQ(pageRow(0), QStringList({"102", "20", "=B1*10"}));
    EXPECT_EQ(styleAt(0, 1), style102);
    EXPECT_EQ(styleAt(0, 2), style102);
    // 103 is new and takes the default template, whose B1 in template row 0 becomes B2 in page row
    // 1.
    EXPECT_EQ(pageRow(1), QStringList({"103", "30", "=B2*2"}));
    EXPECT_EQ(styleAt(1, 2), templateStyle);
    EXPECT_EQ(page.cell(2, 0), nullptr);
}

TEST_F(PageSync, AKeyTypedAsARoundNumberFindsItsRecord) {
    // A number like this can be turned into the text 1e+05, which would not match the record's
    // 100000. The row would then count as new and get the template's formula and style.
    page.setValue(0, 0, engine::Value(100000.0));
    TSSSynchronizer sync;
    sync.syncFromCSV(&page, keyFields, fields, &templates,
                     records(QStringLiteral("\"KD,SUM\",\"100000,20\"")));
    EXPECT_EQ(pageRow(0), QStringList({"100000", "20", "=B1*10"}));
    EXPECT_EQ(styleAt(0, 2), style101);
}

TEST_F(PageSync, TheMostSpecificCoveringTemplateWinsAndMergesTheDefaultsFormulas) {
    TSSSynchronizer sync;
    sync.syncFromCSV(&page, keyFields, fields, &templates, records(QStringLiteral("\"KD,SUM\",\"555,5\"")));
    // Both templates cover 555. The one that names the key wins and gives the style, and its empty
    // TOTAL is filled with the default's =B1*2.
    EXPECT_EQ(pageRow(0), QStringList({"555", "5", "=B1*2"}));
    EXPECT_EQ(styleAt(0, 1), special);
}

TEST_F(PageSync, TextsThatLookLikeNumbersStayTextsInRowsTheRecordsDoNotReach) {
    // 0400 belongs to the existing key 102, and the 1,5 below to the template that the new key 103
    // takes. No record names TOTAL, so both are carried over and must not become numbers on the
    // way.
    page.setValue(1, 2, engine::Value(QStringLiteral("0400")));
    templates.setValue(0, 2, engine::Value(QStringLiteral("1,5")));
    TSSSynchronizer sync;
    sync.syncFromCSV(&page, keyFields, fields, &templates,
                     records(QStringLiteral("\"KD,SUM\",\"102,20\",\"103,30\",\"104,0400\"")));
    for (const auto& [row, col, kept] : {std::tuple{0, 2, "0400"}, std::tuple{1, 2, "1,5"}}) {
        const engine::Cell* cell = page.cell(row, col);
        ASSERT_TRUE(cell && cell->value.isText()) << kept;
        EXPECT_EQ(cell->value.text(), QString::fromUtf8(kept));
    }
    EXPECT_EQ(page.value(2, 1), engine::Value(400.0)) << "a record's value is taken as typed";
}

TEST_F(PageSync, ATemplateMergedForTheFirstRowServesLaterRowsAsWell) {
    // A second default template without a formula of its own takes the first one's.
    fillRow(templates, 2, {"", "", ""}, special);
    TSSSynchronizer sync;
    sync.syncFromCSV(&page, keyFields, fields, &templates,
                     records(QStringLiteral("\"KD,SUM\",\"103,1\",\"104,2\",\"105,3\"")));
    for (int row = 0; row < 3; ++row) {
        // The formula comes from template row 0, the style from template row 2. Were the formula
        // moved as if written in row 2, page row 1 would get B1 and not B2.
        EXPECT_EQ(text(page, row, 2), QStringLiteral("=B%1*2").arg(row + 1));
        EXPECT_EQ(styleAt(row, 2), special);
    }
}

TEST_F(PageSync, ANewKeyWithoutTemplateGetsExactlyTheRecord) {
    // With the key 999 the default template no longer covers 103, and neither does the one for
    // 555.
    templates.setValue(0, 0, engine::Value(QStringLiteral("999")));
    TSSSynchronizer sync;
    sync.syncFromCSV(&page, keyFields, fields, &templates,
                     records(QStringLiteral("\"KD,NOTE,SUM\",\"103,abc,0101\"")));
    // The values follow the record's own order, so NOTE stands in the second column. 0101 is taken
    // as typed input and becomes 101.
    EXPECT_EQ(pageRow(0), QStringList({"103", "abc", "101"}));
    EXPECT_EQ(styleAt(0, 1), 0u);
    EXPECT_EQ(text(page, 0, 0), QStringLiteral("'103")) << "keys are written as texts";
}

TEST_F(PageSync, TemplateFormulasMoveToTheirRows) {
    QString lines = QStringLiteral("\"KD,SUM\"");
    for (int i = 0; i < 7; ++i) lines += QStringLiteral(",\"%1,%2\"").arg(200 + i).arg(i);
    setText(templates, 0, 2, QStringLiteral("=B1*2+$B$1+B100"));
    TSSSynchronizer sync;
    sync.syncFromCSV(&page, keyFields, fields, &templates, records(lines));
    ASSERT_EQ(page.rowCount(), 7);
    // B1 moves by five rows to B6, $B$1 stays, and B100 would lie beyond the seven rows written,
    // so it becomes B7.
    EXPECT_EQ(text(page, 5, 2), QStringLiteral("=B6*2+$B$1+B7"));
}

TEST_F(PageSync, AnEmptyRowListEmptiesThePage) {
    TSSSynchronizer sync;
    // A list without rows is still a valid row-list text, unlike the x in the next test, so it is
    // carried out: no records, no rows, and no formatted cells left either.
    sync.syncFromCSV(&page, keyFields, fields, &templates, TSSSyncRows(keyFields).GetAsString());
    EXPECT_EQ(page.rowCount(), 0);
    EXPECT_EQ(page.usedCellCount(), 0);
}

TEST_F(PageSync, BadRowTextsChangeNothing) {
    TSSSynchronizer sync;
    const auto unchanged = [&] {
        EXPECT_EQ(page.rowCount(), 2);
        EXPECT_EQ(pageRow(0), QStringList({"101", "1", "=B1*10"}));
    };
    EXPECT_THROW(sync.syncFromCSV(&page, keyFields, fields, &templates, QStringLiteral("x")), ESSError);
    unchanged();
    // KFSR alone lacks the page's key field KD, while KD,KFSR has one too many. The message has to
    // name the field that does not fit.
    for (const auto& [keys, named] : {std::pair{"KFSR", "KD"}, std::pair{"KD,KFSR", "KFSR"}}) {
        TSSSyncRows otherKeys{QString::fromUtf8(keys)};
        try {
            sync.syncFromCSV(&page, keyFields, fields, &templates, otherKeys.GetAsString());
            ADD_FAILURE() << keys;
        } catch (const EListIndexError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(named))) << e.what();
        }
        unchanged();
    }  // Keys wider or narrower than the sheet's key fields.
    // The page has one key field, so a key of two elements and a key of none are refused. The
    // accepted key stands last because it changes the page, and unchanged() would fail after it.
    for (const char* key : {"\"102\",\"7\"", "", "\"\""}) {
        TSSSyncRows rows(keyFields);
        TSSSyncRow& row = rows.Add();
        row.SetRowKey(QString::fromUtf8(key));
        row.Columns().Add(QStringLiteral("SUM=5"));
        if (QString::fromUtf8(key) == "\"\"") {
            // One empty value is a key of one field: it is no refusal.
            EXPECT_NO_THROW(sync.syncFromCSV(&page, keyFields, fields, &templates, rows.GetAsString()));
            continue;
        }
        try {
            sync.syncFromCSV(&page, keyFields, fields, &templates, rows.GetAsString());
            ADD_FAILURE() << key;
        } catch (const EListIndexError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(key))) << e.what();
        }
        unchanged();
    }
}

TEST_F(PageSync, RowsWiderThanThePageChangeNothing) {
    TSSSyncRows rows(keyFields);
    TSSSyncRow& row = rows.Add();
    row.SetRowKey(QStringLiteral("\"102\""));
    // The key takes a column of its own, so this row needs kMaxColumns + 1 columns.
    for (int i = 0; i < engine::kMaxColumns; ++i) row.Columns().Add(QStringLiteral("C%1=1").arg(i));
    TSSSynchronizer sync;
    EXPECT_THROW(sync.SaveRowsToSheet(page, rows), ESSError);
    EXPECT_EQ(pageRow(0), QStringList({"101", "1", "=B1*10"}));
    // The book must not be left in its updating state when the save ends by an exception.
    EXPECT_FALSE(book.isUpdating());
}

TEST_F(PageSync, WritingLeavesNoUndoStepsAndNoExtraPages) {
    // The sync runs inside an open action, so a cell change that it recorded would show up as an
    // undo step once the action ends.
    book.history().beginAction(QStringLiteral("sync"));
    TSSSynchronizer sync;
    sync.syncFromCSV(&page, keyFields, fields, &templates, records(QStringLiteral("\"KD,SUM\",\"102,20\"")));
    book.history().endAction();
    EXPECT_FALSE(book.history().canUndo());
    // Just the page and its templates remain; a helper page, if one is added on the way, has to be
    // gone again.
    EXPECT_EQ(book.sheetCount(), 2);
    EXPECT_FALSE(book.isUpdating());
}

TEST_F(PageSync, UndoAfterASyncKeepsTheSyncedValues) {
    {
        // The action ends with this scope, so the typed 5 is a finished undo step before the sync
        // starts.
        engine::UndoAction typing(book.history(), QStringLiteral("Ввод"));
        setText(page, 1, 1, QStringLiteral("5"));
    }
    TSSSynchronizer sync;
    sync.syncFromCSV(&page, keyFields, fields, &templates,
                     records(QStringLiteral("\"KD,SUM\",\"101,1\",\"102,20\"")));
    book.history().undo();
    // Undoing the typing would otherwise bring back the old 2, and redoing it the typed 5. The
    // synced 20 has to stand in both directions.
    EXPECT_EQ(pageRow(1), QStringList({"102", "20", "=B2*10"}));
    book.history().redo();
    EXPECT_EQ(pageRow(1), QStringList({"102", "20", "=B2*10"}));
}

TEST_F(PageSync, SheetTextKeepsFormulas) {
    TSSSynchronizer sync;
    const auto rows = TSSSyncRows::CreateFromString(sync.getSheetAsString(&page, keyFields, fields));
    ASSERT_EQ(rows->Count(), 2);
    EXPECT_EQ(rows->SheetID(), QStringLiteral("Лист"));
    // The first = ends the name and the second begins the formula, so a formula can be told from
    // its value in the text.
    EXPECT_EQ((*rows)[1].Columns().CommaText(), QStringLiteral("SUM=2,TOTAL==B2*10"));
    const auto fictive = TSSSyncRows::CreateFromString(sync.getFictiveDataSetAsString(QStringLiteral("A,B")));
    ASSERT_EQ(fictive->Count(), 1);
    EXPECT_EQ((*fictive)[0].RowKey(), QStringLiteral("\"0\",\"0\""));
}

}  // namespace
}  // namespace tabulon
