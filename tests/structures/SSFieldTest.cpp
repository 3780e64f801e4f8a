/*
 * Checks how key, amount and parameter fields are written to service pages and read back. Key
 * fields live in row 2 and amount fields in row 3 of their column, as comma-separated parts, while
 * each parameter takes a row on a page of its own. Most tests save a list, look at the raw cell
 * text, and load it into a second list to compare. The helpers put(), text(), GetCellText() and
 * SetCellText() take the column before the row, while value() and cell() take the row first.
 */
#include "foundation/SSErrors.h"
#include "structures/SSField_Object.h"

#include "structures/ServicePageFixture.h"

#include <gtest/gtest.h>

using namespace tabulon;
using tabulon::testing::ServicePageFixture;

namespace {

TSSKeyField& addKey(TSSKeyFields& keys, int column, const QString& caption, const QString& field,
                    const QString& dbField, const QString& value = {}) {
    TSSKeyField& key = keys.Add();
    key.SetColumnID(column);
    key.SetCaption(caption);
    key.SetFieldName(field);
    key.SetDBFieldName(dbField);
    key.SetValue(value);
    return key;
}

// Holds the parts of one key as plain values, so that whole lists can be compared with a single
// equality check.
struct KeyParts {
    int column;
    QString caption, field, dbField, value;
    bool operator==(const KeyParts&) const = default;
};

std::vector<KeyParts> partsOf(const TSSKeyFields& keys) {
    std::vector<KeyParts> parts;
    for (const TSSKeyField& k : keys)
        parts.push_back({k.ColumnID(), k.Caption(), k.FieldName(), k.DBFieldName(), k.Value()});
    return parts;
}

}  // namespace

using KeyFieldsPage = ServicePageFixture;

TEST_F(KeyFieldsPage, KeyFieldsOfOneColumnShareItsCellInTheirOrderAndLoadBack) {
    TSSKeyFields keys;
    addKey(keys, 4, "KD", "KD_ID", "KD_ID");
    addKey(keys, 1, "PERIOD", "PERIOD_ID", "PERIOD_DB", "2024");
    addKey(keys, 4, "KFSR", "KFSR_ID", "KFSR_DB");
    keys.SaveToSheet(page);

    // Each key is one quoted item whose parts are separated by commas, and the items are again
    // joined by commas. A value, where there is one, follows as the fourth part.
    EXPECT_EQ(text(4, 2), "\"KD,KD_ID,KD_ID\",\"KFSR,KFSR_ID,KFSR_DB\"");
    EXPECT_EQ(text(1, 2), "\"PERIOD,PERIOD_ID,PERIOD_DB,2024\"");

    TSSKeyFields loaded;
    loaded.LoadFromSheet(page);
    // Loading walks the columns, so the column 1 key comes first.
    const std::vector<KeyParts> expected = {{1, "PERIOD", "PERIOD_ID", "PERIOD_DB", "2024"},
                                            {4, "KD", "KD_ID", "KD_ID", ""},
                                            {4, "KFSR", "KFSR_ID", "KFSR_DB", ""}};
    EXPECT_EQ(partsOf(loaded), expected);
    EXPECT_EQ(loaded.getAllByColumnID(4).size(), 2u);
    // Where several keys share a column, the first in order is returned.
    EXPECT_EQ(loaded.getByColumnID(4)->Caption(), "KD");
    EXPECT_EQ(loaded.getByCaption("KFSR")->DBFieldName(), "KFSR_DB");
    // Captions are matched exactly, including case.
    EXPECT_EQ(loaded.getByCaption("kfsr"), nullptr);
    EXPECT_EQ(loaded.getCaptions(), "PERIOD,KD,KFSR");
    // The count reaches up to the highest column used: column 4 gives 5, although only two columns
    // hold keys.
    EXPECT_EQ(loaded.getColumnCount(), 5);
}

TEST_F(KeyFieldsPage, SavingAppendsToWhatTheCellHolds) {
    put(0, 2, "\"KD,KD_ID,KD_ID\"");
    TSSKeyFields keys;
    addKey(keys, 0, "KFSR", "KFSR_ID", "KFSR_ID");
    // Saving adds to the text already there, so saving to a page that still holds the same keys
    // would double them.
    keys.SaveToSheet(page);
    EXPECT_EQ(text(0, 2), "\"KD,KD_ID,KD_ID\",\"KFSR,KFSR_ID,KFSR_ID\"");
}

TEST_F(KeyFieldsPage, ReadsCellsOfTheEarlierFormat) {
    put(0, 2, "KD,KD_ID");
    put(2, 2, "KFSR,KFSR_ID,KFSR_DB");
    TSSKeyFields keys;
    keys.LoadFromSheet(page);
    // Without quotes the whole cell is a single key. With only two parts the database name is
    // taken from the field name, so KD_ID appears twice.
    const std::vector<KeyParts> expected = {{0, "KD", "KD_ID", "KD_ID", ""},
                                            {2, "KFSR", "KFSR_ID", "KFSR_DB", ""}};
    EXPECT_EQ(partsOf(keys), expected);
}

TEST_F(KeyFieldsPage, AnIncompleteCellIsRefusedAndTheKeysStayAsTheyWere) {
    // A bare caption, a quoted key of two parts, and a complete key followed by an incomplete one.
    // The last shows that one bad item refuses the whole cell.
    for (const char* cell : {"KD", "\"KD,KD_ID\"", "\"KD,KD_ID,KD_ID\",\"KFSR,KFSR_ID\""}) {
        TSSKeyFields keys;
        addKey(keys, 7, "OLD", "OLD_ID", "OLD_ID");
        put(3, 2, cell);
        EXPECT_THROW(keys.LoadFromSheet(page), EListIndexError) << cell;
        // The old key survives, so loading must not touch the list before every cell has been
        // read.
        ASSERT_EQ(keys.Count(), 1) << cell;
        EXPECT_EQ(keys[0].Caption(), "OLD");
    }
}

using AmountFieldsPage = ServicePageFixture;

TEST_F(AmountFieldsPage, StoresTheDatabaseNameOnlyWhereItDiffers) {
    struct Case {
        QString field, dbField, cell;
    };
    // Equal names are stored once, different ones as two parts, and a name with a blank is quoted.
    const Case cases[] = {
        {"SUMMA", "SUMMA", "SUMMA"},
        {"SUMMA", "SUMMA_DB", "SUMMA,SUMMA_DB"},
        {"С ПРОБЕЛОМ", "С ПРОБЕЛОМ", "\"С ПРОБЕЛОМ\""},
        {"", "", ""},
    };
    TSSAmountFields amounts;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        TSSAmountField& field = amounts.Add();
        field.SetColumnID(i);
        field.SetFieldName(cases[i].field);
        field.SetDBFieldName(cases[i].dbField);
    }
    amounts.SaveToSheet(page);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) EXPECT_EQ(text(i, 3), cases[i].cell) << i;

    TSSAmountFields loaded;
    loaded.LoadFromSheet(page);
    ASSERT_EQ(loaded.Count(), 3);  // the empty field leaves no cell
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded[i].ColumnID(), i);
        EXPECT_EQ(loaded[i].FieldName(), cases[i].field);
        EXPECT_EQ(loaded[i].DBFieldName(), cases[i].dbField);
    }
    EXPECT_EQ(loaded.getByColumnID(1)->DBFieldName(), "SUMMA_DB");
    // The empty field left no cell, so nothing is found for its column after loading.
    EXPECT_EQ(loaded.getByColumnID(3), nullptr);
}

TEST(AmountField, DatabaseNameFollowsTheFieldNameUntilSetApart) {
    TSSAmountField field;
    field.SetFieldName("A");
    EXPECT_EQ(field.DBFieldName(), "A");
    field.SetFieldName("B");
    EXPECT_EQ(field.DBFieldName(), "B");
    // From here on the database name is a value of its own, so the next change of the field name
    // no longer carries over.
    field.SetDBFieldName("B_DB");
    field.SetFieldName("C");
    EXPECT_EQ(field.FieldName(), "C");
    EXPECT_EQ(field.DBFieldName(), "B_DB");
}

TEST(ParamFields, AddFieldKeepsTheFirstOfOneName) {
    TSSParamFields params;
    params.addField("Год", "YEAR", "YEAR_F", "2024");
    // The second argument is the name that must be unique. It repeats here, so the whole call is
    // ignored, including its caption and value.
    params.addField("Другой", "YEAR", "OTHER", "1999");
    ASSERT_EQ(params.Count(), 1);
    EXPECT_EQ(params[0].Caption(), "Год");
    EXPECT_EQ(params[0].Value(), "2024");
}

TEST(ParamFields, NamesWithValuesDecideWhichParametersRemain) {
    TSSParamFields params;
    for (const char* name : {"A", "B", "C", "D"}) params.addField(name, name, name, "old");
    // A takes its new value, B is kept but emptied by the marker, D keeps its old value because
    // none is given, and C is dropped because it is not named.
    params.setNamesWithValues("A=1,B=%UNDEFINED%,D=");
    ASSERT_EQ(params.Count(), 3);
    EXPECT_EQ(params.getNamesWithValues(), "A=1,B=,D=old");
}

// Starts with an empty book, so each test decides whether the page of parameters exists.
class ParamFieldsBook : public ::testing::Test {
protected:
    engine::Book book;
};

TEST_F(ParamFieldsBook, RoundTripOnTheFieldsPage) {
    engine::Sheet& page = book.addSheet(TSSParamFields::kPageName);
    TSSParamFields params;
    params.addField("Год", "YEAR", "YEAR_F", "2024");
    params.addField("Регион, код", "REGION", "REGION_F", "");
    params.SaveToBook(book);

    EXPECT_EQ(page.rowCount(), 2);
    EXPECT_EQ(GetCellText(page, 3, 0), "");  // same database name as the field name
    EXPECT_EQ(book.styles().at(page.cell(0, 4)->style).numberFormat, "@");
    // The value is stored as text, so 2024 does not come back as a number.
    EXPECT_EQ(page.value(0, 4), engine::Value(QString("2024")));

    TSSParamFields loaded;
    loaded.LoadFromBook(book);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded[1].Caption(), "Регион, код");
    EXPECT_EQ(loaded[1].FieldName(), "REGION_F");
    EXPECT_EQ(loaded.getNamesWithValues(), "YEAR=2024,REGION=");

    // Saving with no parameters leaves the rows; they load again.
    TSSParamFields().SaveToBook(book);
    loaded.LoadFromBook(book);
    EXPECT_EQ(loaded.Count(), 2);

    // Rows that hold nothing are no parameters, however far the page reaches.
    SetCellText(page, 1, engine::kMaxRows - 1, "FAR");
    loaded.LoadFromBook(book);
    // The far row loads as the third parameter, right after the two at the top.
    EXPECT_EQ(loaded.getNamesWithValues(), "YEAR=2024,REGION=,FAR=");
    loaded.SaveToBook(book);
    // Saving writes the parameters to consecutive rows from the top and drops the rest, so FAR
    // moves up to row 2 and the page shrinks to three rows.
    EXPECT_EQ(page.rowCount(), 3);
    EXPECT_EQ(GetCellText(page, 1, 2), "FAR");
}

TEST_F(ParamFieldsBook, WithoutThePageNothingIsReadOrWritten) {
    book.addSheet("$поля");  // captions of service pages are compared exactly
    TSSParamFields params;
    params.addField("Год", "YEAR", "YEAR_F", "2024");
    params.SaveToBook(book);
    EXPECT_EQ(book.sheet(0).usedCellCount(), 0);
    params.LoadFromBook(book);
    // The parameter added above is gone, so loading clears the list even when the page does not
    // exist.
    EXPECT_TRUE(params.IsEmpty());
}
