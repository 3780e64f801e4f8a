/*
 * Checks the comma text of a single column coordinate and of the list that holds such coordinates.
 * Values go in through setters, are saved and compared literally, then the text is loaded into
 * another object that must save the same text again. This fixes which entries are written, their
 * order and their quoting, and how an absent value differs from an empty or zero one. The list
 * tests add lookup, reuse of the coordinate a column already has, and storing the whole list as
 * one entry under a key of a larger list.
 */
#include "document/SSCoord_Object.h"
#include "foundation/StringList.h"

#include "structures/ServicePageFixture.h"

#include <gtest/gtest.h>

using namespace tabulon;

TEST(Coord, WritesOnlyPresentValuesAndAlwaysTheKeyColumnFlag) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must stay without captures.
        void (*fill)(TSSCoord&);
        QString text;
    };
    const Case cases[] = {
        {"column only", [](TSSCoord& c) { c.SetColumn(3); }, "COLUMN=3,ISKEYCOLUMN=0"},
        {"nothing", [](TSSCoord&) {}, "ISKEYCOLUMN=0"},
        {"empty caption", [](TSSCoord& c) { c.SetCaption(""); }, "CAPTION=,ISKEYCOLUMN=0"},
        {"caption \"-\" is absent", [](TSSCoord& c) { c.SetCaption("-"); }, "ISKEYCOLUMN=0"},
        {"key value makes a key column", [](TSSCoord& c) { c.SetKeyValue("7"); },
         "KEY_VALUE=7,ISKEYCOLUMN=1"},
        {"explicit key column", [](TSSCoord& c) { c.SetIsKeyColumn(true); }, "ISKEYCOLUMN=1"},
        {"a value with blanks and commas quotes its entry",
         [](TSSCoord& c) { c.SetFormula("=SUM(A1;B1) * 2"); }, "\"FORMULA==SUM(A1;B1) * 2\",ISKEYCOLUMN=0"},
        {"other negative columns are present", [](TSSCoord& c) { c.SetColumn(-2); },
         "COLUMN=-2,ISKEYCOLUMN=0"},
        {"flags and numbers in their order",
         [](TSSCoord& c) {
             // The setters run in a different order from the expected text, which shows that the
             // writer fixes the order of the entries and the calls do not.
             c.SetVisible(false);
             c.SetHideFooter(true);
             c.SetPropertyType(4);
             c.SetReadOnly(true);
             c.SetCellStyle("STYLE_FONT_SIZE=9");
         },
         "READONLY=1,PROPERTY_TYPE=4,HIDEFOOTER=1,CELL_STYLE=STYLE_FONT_SIZE=9,VISIBLE=0,ISKEYCOLUMN=0"},
    };
    for (const Case& c : cases) {
        TSSCoord coord;
        c.fill(coord);
        EXPECT_EQ(coord.SaveToString(), c.text) << c.name;
    }
}

// Uses values that are easily lost: an empty text, a false flag and a zero all count as present,
// and commas, blanks and quotes inside a value must survive the quoting.
TEST(Coord, EveryValueRoundTrips) {
    TSSCoord coord;
    coord.SetColumn(2);
    coord.SetCaption("Сумма, руб.");
    coord.SetFormula("=A1+%-1%");
    coord.SetTotalsFormula("=SUM(C1:C9)");
    coord.SetReadOnly(false);
    coord.SetKeyName("KD");
    coord.SetKeyField("KD_ID");
    coord.SetKeyDBField("KD_DB");
    coord.SetKeyValue("");
    coord.SetAmountField("SUMMA");
    coord.SetAmountDBField("SUMMA_DB");
    coord.SetPropertyType(0);
    coord.SetHideFooter(false);
    coord.SetFunc("NAME=F,CALC_VERSION=-1");
    coord.SetTotalsFieldName("TOTAL");
    coord.SetPropertyId("5");
    coord.SetTemplatePropertyId("6");
    coord.SetRowFormulas("\"\"\"A\"\"=x\"");
    coord.SetRowStyle("STYLE_FONT_NAME=Arial");
    coord.SetCellStyle("");
    coord.SetVisible(true);
    const QString text = coord.SaveToString();

    TSSCoord loaded;
    // A caption set beforehand must be replaced by the loaded one, so loading cannot merely fill
    // gaps.
    loaded.SetCaption("old");
    loaded.LoadFromString(text);
    EXPECT_EQ(loaded.SaveToString(), text);
    EXPECT_EQ(loaded.Caption(), "Сумма, руб.");
    EXPECT_EQ(loaded.RowFormulas(), coord.RowFormulas());
    EXPECT_TRUE(loaded.IsReadOnlyAssigned());
    EXPECT_FALSE(loaded.ReadOnly());
    // SetIsKeyColumn was never called; the key entries alone make this a key column, although the
    // key value is an empty text.
    EXPECT_TRUE(loaded.IsKeyColumn());
}

TEST(Coord, ReadsValuesByTheirKind) {
    struct Case {
        QString text;
        int column, readOnly;  // readOnly: -1 absent, else the flag
    };
    // Of the flag texts, "yes" and "1" read true while "0" and an empty text read false. A column
    // that is no number stays -1, entry names ignore case, and of two COLUMN entries the first
    // wins.
    const Case cases[] = {
        {"READONLY=yes", -1, 1},       {"READONLY=0", -1, 0},  {"READONLY=", -1, 0},
        {"readonly=1,COLUMN=4", 4, 1}, {"COLUMN=abc", -1, -1}, {"COLUMN=-3", -3, -1},
        {"COLUMN=1,COLUMN=2", 1, -1},  {"CAPTION=x", -1, -1},
    };
    for (const Case& c : cases) {
        TSSCoord coord;
        // The flag is set before loading so that a text without READONLY has to reset it to
        // absent, not just leave it alone.
        coord.SetReadOnly(true);
        coord.LoadFromString(c.text);
        EXPECT_EQ(coord.Column(), c.column) << c.text.toStdString();
        EXPECT_EQ(coord.IsReadOnlyAssigned(), c.readOnly >= 0) << c.text.toStdString();
        if (c.readOnly >= 0) {
            EXPECT_EQ(coord.ReadOnly(), c.readOnly == 1) << c.text.toStdString();
        }
    }
    TSSCoord coord;
    coord.LoadFromString("CAPTION=-,ISKEYCOLUMN=1,UNKNOWN=1");
    EXPECT_FALSE(TSSCoord::IsValueAssigned(coord.Caption()));
    EXPECT_TRUE(coord.IsKeyColumn());
    EXPECT_FALSE(coord.IsVisibleAssigned());
    EXPECT_TRUE(coord.Visible());  // an absent flag reads true
}

TEST(Coords, AddReusesTheCoordinateOfAColumn) {
    TSSCoords coords;
    coords.Add(1, "Первая");
    coords.Add(2, true);
    // Column 1 already has a coordinate, so no third one is added. The reused one is emptied
    // first: its caption from the first call is missing from the text below.
    TSSCoord& again = coords.Add(1, "=A1", false, "SUMMA");
    EXPECT_EQ(coords.Count(), 2);
    EXPECT_EQ(&again, coords.getByIndex(0));
    EXPECT_EQ(again.SaveToString(), "COLUMN=1,FORMULA==A1,READONLY=0,AMOUNT_FIELD=SUMMA,ISKEYCOLUMN=0");
    EXPECT_EQ(coords.Add(3, "Кап", "F", "F_DB").SaveToString(),
              "COLUMN=3,CAPTION=Кап,AMOUNT_FIELD=F,AMOUNT_DBFIELD=F_DB,ISKEYCOLUMN=0");
    EXPECT_EQ(coords.getByColumn(2)->ReadOnly(), true);
    EXPECT_EQ(coords.getByColumn(5), nullptr);
    EXPECT_EQ(coords.getByIndex(-1), nullptr);
    EXPECT_EQ(coords.getByIndex(coords.Count()), nullptr);
}

TEST(Coords, SetTextRoundTrip) {
    TSSCoords coords;
    coords.Add(0, "Код");
    coords.Add(4, "Сумма", "SUMMA", "SUMMA");
    const QString text = coords.SaveToString();
    // Each coordinate becomes one entry named after its column, and the entry is quoted as a whole
    // because its own text contains commas.
    EXPECT_EQ(text,
              "\"0=COLUMN=0,CAPTION=Код,ISKEYCOLUMN=0\","
              "\"4=COLUMN=4,CAPTION=Сумма,AMOUNT_FIELD=SUMMA,AMOUNT_DBFIELD=SUMMA,ISKEYCOLUMN=0\"");
    TSSCoords loaded;
    loaded.LoadFromString(text);
    EXPECT_EQ(loaded.SaveToString(), text);
}

TEST(Coords, TheInnerColumnDecidesAndTheEntryNameReuses) {
    TSSCoords coords;
    // The second entry named 3 replaces the first, so three entries give two coordinates. The
    // entry named 5 has no COLUMN inside, and its name does not stand in for it, so that column
    // stays -1.
    coords.LoadFromString("\"3=COLUMN=3,CAPTION=A\",\"3=COLUMN=3,CAPTION=B\",\"5=CAPTION=C\"");
    ASSERT_EQ(coords.Count(), 2);
    EXPECT_EQ(coords[0].Caption(), "B");
    EXPECT_EQ(coords[1].Column(), -1);
    EXPECT_EQ(coords[1].Caption(), "C");

    // A name that is no number reuses the coordinate whose text had no column.
    coords.LoadFromString("\"5=CAPTION=C\",\"x=COLUMN=2\",\"7=COLUMN=7\"");
    ASSERT_EQ(coords.Count(), 2);
    EXPECT_EQ(coords[0].Column(), 2);
    // Reuse drops the old content here too: the caption C went when COLUMN=2 was loaded into the
    // same coordinate.
    EXPECT_FALSE(TSSCoord::IsValueAssigned(coords[0].Caption()));
    EXPECT_EQ(coords[1].Column(), 7);
}

TEST(Coords, UnderAKeyOfAList) {
    TSSCoords coords;
    coords.Add(1, "Код");
    const QString alone = coords.SaveToString("CELL_TEMPLATES");
    // Nesting under a key doubles the inner quotes once more, so the reader has to unquote level
    // by level.
    EXPECT_EQ(alone, "\"CELL_TEMPLATES=\"\"1=COLUMN=1,CAPTION=Код,ISKEYCOLUMN=0\"\"\"");

    TStringList list = TStringList::FromCommaText("EXTRASECTION_TEMPLATES=x");
    // The entry is added to the passed list itself, which then has two entries, and the returned
    // text is that of the whole list. A null list gives an empty text.
    const QString both = coords.SaveToString(&list, "CELL_TEMPLATES");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(coords.SaveToString(nullptr, "CELL_TEMPLATES"), "");

    TSSCoords loaded;
    loaded.LoadFromString(both, "CELL_TEMPLATES");
    EXPECT_EQ(loaded.SaveToString(), coords.SaveToString());
    // A null source leaves the loaded coordinates untouched, whereas a text that lacks the key
    // empties them.
    loaded.LoadFromString(nullptr, "CELL_TEMPLATES");
    EXPECT_EQ(loaded.Count(), 1);
    loaded.LoadFromString(both, "OTHER");
    EXPECT_EQ(loaded.Count(), 0);
}
