/*
 * Fills the captions, key fields, amount fields, functions and column properties of one sheet,
 * saves them all to a single parameters page, loads that page into a second set and saves it again
 * to a new page. The two pages must then match cell by cell, which shows that the structures do
 * not overwrite each other and that loading loses nothing. Clearing has to come before saving, and
 * the load order matters because captions take their key columns from the key fields.
 */
#include "document/SSCustomProperty_Object.h"
#include "structures/SSCaption_Object.h"
#include "structures/SSField_Object.h"
#include "structures/SSFunction_Object.h"

#include "structures/ServicePageFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace tabulon;

namespace {

// Everything a parameters page of a main sheet keeps.
struct SheetStructures {
    // Must stay declared before functions, which takes its address: members are built in
    // declaration order and destroyed in reverse.
    tabulon::testing::SettingsOwner settings;
    TSSKeyFields keys;
    TSSAmountFields amounts;
    TSSCaptions captions;
    TSSFunctions functions{&settings, TSSFunctionsType::ftByColumn};
    TSSCustomProperties properties;

    // In the order the sheet model reads them: key fields before the captions derive key columns.
    void load(const engine::Sheet& page) {
        keys.LoadFromSheet(page);
        amounts.LoadFromSheet(page);
        captions.LoadFromSheet(page);
        functions.LoadFromSheet(page);
        properties.LoadFromSheet(page);
    }
    void save(engine::Sheet& page) const {
        // The structures write side by side on the same page, so a clear at a later point would
        // erase what an earlier one had just saved.
        ClearPage(page);
        captions.SaveToSheet(page);
        keys.SaveToSheet(page);
        amounts.SaveToSheet(page);
        functions.SaveToSheet(page);
        properties.SaveToSheet(page);
    }
};

// Keyed by column and then row, while the callback receives the row first. Comparing maps makes
// the order in which cells are visited irrelevant.
std::map<std::pair<int, int>, QString> textsOf(const engine::Sheet& page) {
    std::map<std::pair<int, int>, QString> texts;
    page.forEachCell({0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1},
                     [&](int row, int col, const engine::Cell&) {
                         texts[{col, row}] = GetCellText(page, col, row);
                     });
    return texts;
}

}  // namespace

using ParametersPage = tabulon::testing::ServicePageFixture;

TEST_F(ParametersPage, StructuresShareThePageAndSurviveLoadAndSave) {
    SheetStructures original;
    for (const char* caption : {"Код", "Наименование", "Сумма, руб.", ""}) {
        TSSCaption& c = original.captions.Add();
        c.SetColumnID(static_cast<int>(original.captions.Count()) - 1);
        c.SetCaption(caption);
    }
    TSSKeyField& key = original.keys.Add();
    key.SetColumnID(0);
    key.SetCaption("KD");
    key.SetFieldName("KD_ID");
    key.SetDBFieldName("KD_ID");
    TSSAmountField& amount = original.amounts.Add();
    amount.SetColumnID(2);
    amount.SetFieldName("SUMMA");
    TSSFunction& function = original.functions.Add();
    function.SetColumnID("3");
    function.SetName("Остаток");
    function.SetFuncParams("\"PERIOD=2024 01\",KIND=1");
    // The settings text shares row 4 with the title of the function block, one column to its
    // right.
    original.settings.SetCustomSettings("PRIMARY_SHEET=1,FROZEN=1");
    original.properties.Add(1, "READONLY=1,PROPERTY_ID=4");
    original.properties.Add(3, "VISIBLE=0");
    original.save(page);

    EXPECT_EQ(text(0, 4), "COLUMN FUNCTIONS");
    EXPECT_EQ(text(1, 4), "PRIMARY_SHEET=1,FROZEN=1");

    SheetStructures loaded;
    loaded.load(page);
    EXPECT_EQ(loaded.captions.Count(), 4);
    // Nothing marked this caption as a key; it follows from the key field with column 0. Caption 2
    // has only an amount field and stays an ordinary column.
    EXPECT_TRUE(loaded.captions[0].IsKeyColumn());
    EXPECT_FALSE(loaded.captions[2].IsKeyColumn());
    EXPECT_EQ(loaded.keys.getCaptions(), "KD");
    // No database field name was set for the amount field, so the field name is used in its place.
    EXPECT_EQ(loaded.amounts.getByColumnID(2)->DBFieldName(), "SUMMA");
    EXPECT_EQ(loaded.functions.GetByColumnID(3)->FuncParams(), "\"PERIOD=2024 01\",KIND=1");
    EXPECT_EQ(loaded.settings.frozen, 1);
    // Only columns 1 and 3 were given properties, but loading makes one for each of the four
    // columns of the page.
    EXPECT_EQ(loaded.properties.Count(), 4);
    EXPECT_TRUE(loaded.properties.IsReadOnly(1));
    EXPECT_FALSE(loaded.properties.IsVisible(3));

    engine::Sheet& again = book.addSheet("$Лист 2_Параметры");
    loaded.save(again);
    EXPECT_EQ(textsOf(again), textsOf(page));
}
