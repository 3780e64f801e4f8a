/*
 * Pins down the comma-text form of a single function record, how its identifier lists are matched,
 * and where function lists store their records on a service page. The page tests save a list,
 * check cells by (column, row) and load the page into a second list, so both directions are held
 * to the same layout. Typed lists have a kind marker at (0,4), settings at (1,4) and records from
 * row 5 on; plain lists use the page as a grid shifted by one. Positions are checked before a save
 * touches the page.
 */
#include "foundation/SSErrors.h"
#include "structures/SSFunction_Object.h"

#include "structures/ServicePageFixture.h"

#include <gtest/gtest.h>

using namespace tabulon;
using tabulon::testing::ServicePageFixture;
using tabulon::testing::SettingsOwner;

namespace {

// Returns the reference that Add gives, so a caller can go on setting fields of the stored
// function, as SetFuncParams does below. An empty column or row means that the function names no
// position there.
TSSFunction& addFunction(TSSFunctions& functions, const QString& column, const QString& row,
                         const QString& name) {
    TSSFunction& function = functions.Add();
    function.SetColumnID(column);
    function.SetRowID(row);
    function.SetName(name);
    return function;
}

// Returns only the name; the length asked for is that of the whole saved record. The fixed parts
// take 5 + 16 = 21 characters, so a record of 31736 needs a name of 31715. This holds while
// CALC_VERSION is -1 and the other fields are empty, and the length must be at least 21.
QString recordOfLength(int length) {
    // "NAME=" + name + ",CALC_VERSION=-1"
    return QString(length - 21, u'x');
}

}  // namespace

TEST(Function, TextFormRoundTrip) {
    TSSFunction function;
    function.SetName("F1");
    function.SetFunctionID("12");
    function.SetFuncParams("A=1,B=2");
    function.SetCalcVersion(3);
    function.SetColumnID("2");
    const QString text = function.SaveToString();
    // The PARAMS pair contains a comma, so the whole name=value item is quoted, not just its
    // value. The empty caption and row leave no item at all.
    EXPECT_EQ(text, "NAME=F1,ID=12,\"PARAMS=A=1,B=2\",CALC_VERSION=3,COLUMN_ID=2");

    TSSFunction loaded;
    loaded.LoadFromString(text);
    EXPECT_EQ(loaded.Name(), "F1");
    EXPECT_EQ(loaded.Caption(), "");
    EXPECT_EQ(loaded.FunctionID(), "12");
    EXPECT_EQ(loaded.FuncParams(), "A=1,B=2");
    EXPECT_EQ(loaded.CalcVersion(), 3);
    EXPECT_EQ(loaded.ColumnID(), "2");
    EXPECT_EQ(loaded.RowID(), "");
    EXPECT_EQ(loaded.SaveToString(), text);

    TSSFunction copy;
    copy.Assign(loaded);
    EXPECT_EQ(copy.SaveToString(), text);
}

TEST(Function, LoadingKeepsPositionsTheTextDoesNotName) {
    TSSFunction function;
    function.SetColumnID("4");
    function.SetRowID("9");
    function.SetCalcVersion(7);
    // x is no number, so the version falls to -1 and does not stay at 7. COLUMN_ID is not named,
    // so 4 survives.
    function.LoadFromString("ROW_ID=1,CALC_VERSION=x");
    EXPECT_EQ(function.ColumnID(), "4");
    EXPECT_EQ(function.RowID(), "1");
    EXPECT_EQ(function.CalcVersion(), -1);
    // A name given with an empty value differs from a name left out: it clears the column.
    function.LoadFromString("COLUMN_ID=");
    EXPECT_EQ(function.ColumnID(), "");
}

TEST(Function, TextFormsOverTheLimitAreRefused) {
    TSSFunction function;
    function.SetName(recordOfLength(TSSFunction::kMaxTextLength));
    EXPECT_EQ(function.SaveToString().size(), TSSFunction::kMaxTextLength);

    // One character more, 31737 against 31736, is enough for the refusal, and the error carries
    // the actual length as its data.
    function.SetName(recordOfLength(TSSFunction::kMaxTextLength + 1));
    try {
        function.SaveToString();
        FAIL() << "no error";
    } catch (const TSSException& e) {
        EXPECT_EQ(e.ErrorType(), TErrorType::etError);
        EXPECT_EQ(e.ErrorCode(), 1211);
        EXPECT_EQ(e.Data(), "31737");
        EXPECT_EQ(e.Text(),
                  "Выбрано слишком много параметров. Превышена допустимая длина хранения параметров функции "
                  "[31737/31736].");
    }
}

TEST(Function, IdentifierListsMatchWholeItems) {
    struct Case {
        QString identifiers;
        bool containsThree;
    };
    // A blank identifier stands for every position, so it contains 3. 13 must not match, as it
    // would in a substring search. Blanks and quotes around an item drop out, and a blank between
    // items separates them, so 3 is the first item of "3 4".
    const Case cases[] = {{"3", true},  {"1,3", true},   {"", true},      {"13", false},
                          {" 3", true}, {"\"3\"", true}, {"1, 2", false}, {"3 4", true}};
    for (const Case& c : cases) {
        TSSFunction function;
        function.SetColumnID(c.identifiers);
        function.SetRowID(c.identifiers);
        // Columns are asked for by number and rows by text; the same list must give the same
        // answer both ways.
        EXPECT_EQ(function.containsColumnId(3), c.containsThree) << c.identifiers.toStdString();
        EXPECT_EQ(function.containsRowId("3"), c.containsThree) << c.identifiers.toStdString();
    }
}

TEST(Function, ReplaceChangesEveryEqualItemOrTheWholeIdentifier) {
    struct Case {
        QString before, after;
    };
    // In a list only the items equal to 2 change, but all of them do: 1,2,2 becomes 1,5,5. A
    // single or empty identifier is replaced whole whether or not it equals 2, so 7 becomes 5 as
    // well.
    const Case cases[] = {{"1,2,2", "1,5,5"}, {"7", "5"}, {"", "5"}, {"2", "5"}};
    for (const Case& c : cases) {
        TSSFunction function;
        function.SetColumnID(c.before);
        function.replaceColumnID("2", "5");
        EXPECT_EQ(function.ColumnID(), c.after) << c.before.toStdString();
        function.SetRowID(c.before);
        function.replaceRowID("2", "5");
        EXPECT_EQ(function.RowID(), c.after) << c.before.toStdString();
    }
}

TEST(Functions, LookUpsByNumberAndByText) {
    TSSFunctions functions(nullptr, TSSFunctionsType::ftByColumn);
    addFunction(functions, "", "", "everywhere");
    addFunction(functions, "1,3", "", "columns 1 and 3");
    addFunction(functions, "3", "2", "column 3 row 2");
    // A number is looked for among the items of each identifier list, and the first function added
    // wins, here the one with 1,3. A text is compared with the whole identifier, so "3" passes
    // over 1,3 and finds the third function.
    EXPECT_EQ(functions.GetByColumnID(3)->Name(), "columns 1 and 3");
    EXPECT_EQ(functions.GetByColumnID("3")->Name(), "column 3 row 2");
    EXPECT_EQ(functions.GetByColumnID(5), nullptr);  // a function without column is not that column's
    EXPECT_EQ(functions.GetByRowID(2)->Name(), "column 3 row 2");
    EXPECT_EQ(functions.GetByRowID("")->Name(), "everywhere");
    // Here a blank position does cover the cell: no function names column 5, yet the one without
    // column and row applies. The text form compares both identifiers exactly, so column 3 with an
    // empty row finds nothing.
    EXPECT_EQ(functions.Get(5, 0)->Name(), "everywhere");
    EXPECT_EQ(functions.Get("3", "2")->Name(), "column 3 row 2");
    EXPECT_EQ(functions.Get("3", ""), nullptr);
    EXPECT_EQ(functions.getByName("column 3 row 2")->ColumnID(), "3");
    EXPECT_EQ(functions.getByName("EVERYWHERE"), nullptr);
}

using FunctionsPage = ServicePageFixture;

TEST_F(FunctionsPage, ColumnFunctionsTravelWithTheSettings) {
    SettingsOwner owner;
    owner.settings.SetCommaText("FROZEN=2,\"SOLVER=a b\"");
    TSSFunctions functions(&owner, TSSFunctionsType::ftByColumn);
    addFunction(functions, "1", "", "F1").SetFuncParams("A=1");
    addFunction(functions, "4", "", "F4");
    functions.SaveToSheet(page);
    EXPECT_EQ(text(0, 4), "COLUMN FUNCTIONS");
    EXPECT_EQ(text(1, 4), "FROZEN=2,\"SOLVER=a b\"");
    // Column functions share page row 5, each in the cell of its own column.
    EXPECT_EQ(text(1, 5), "NAME=F1,PARAMS=A=1,CALC_VERSION=-1,COLUMN_ID=1");

    SettingsOwner loadedOwner;
    // Built with the other type, so that the by-column result below can only come from the marker
    // on the page.
    TSSFunctions loaded(&loadedOwner, TSSFunctionsType::ftByRow);
    loaded.LoadFromSheet(page);
    EXPECT_EQ(loaded.FunctionsType(), TSSFunctionsType::ftByColumn);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded[1].Name(), "F4");
    EXPECT_EQ(loaded[1].ColumnID(), "4");
    EXPECT_EQ(loadedOwner.GetCustomSettings(), owner.GetCustomSettings());
    // FROZEN=2 reaches the owner in two ways: inside the settings text, and as a number through
    // SetFrozenColumns.
    EXPECT_EQ(loadedOwner.frozen, 2);
}

TEST_F(FunctionsPage, AColumnFunctionWithoutStoredColumnTakesItsCell) {
    put(0, 4, "COLUMN FUNCTIONS");
    // F names no column, so page column 3 becomes its identifier. G stands in page column 4, but
    // its stored 9 wins.
    put(3, 5, "NAME=F");
    put(4, 5, "NAME=G,COLUMN_ID=9");
    SettingsOwner owner;
    TSSFunctions functions(&owner, TSSFunctionsType::ftByColumn);
    functions.LoadFromSheet(page);
    ASSERT_EQ(functions.Count(), 2);
    EXPECT_EQ(functions[0].ColumnID(), "3");
    EXPECT_EQ(functions[1].ColumnID(), "9");
    // The page has no settings text, and still the frozen count is set, to 0 in place of the
    // owner's initial -1.
    EXPECT_EQ(owner.frozen, 0);
}

TEST_F(FunctionsPage, RowFunctionsRoundTrip) {
    SettingsOwner owner;
    TSSFunctions functions(&owner, TSSFunctionsType::ftByRow);
    addFunction(functions, "", "0", "R0");
    addFunction(functions, "", "3", "R3");
    functions.SaveToSheet(page);
    EXPECT_EQ(text(0, 4), "ROW FUNCTIONS");
    // Row functions stand below one another in page column 0, row r at page row 5 + r, so row 3
    // lands at 8.
    EXPECT_EQ(text(0, 8), "NAME=R3,CALC_VERSION=-1,ROW_ID=3");

    // Any marker but the column and custom ones, the empty one included, means row functions.
    put(0, 4, "");
    TSSFunctions loaded(&owner, TSSFunctionsType::ftByColumn);
    loaded.LoadFromSheet(page);
    EXPECT_EQ(loaded.FunctionsType(), TSSFunctionsType::ftByRow);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded[1].RowID(), "3");
}

TEST_F(FunctionsPage, ACustomSheetLoadsNeitherFunctionsNorSettings) {
    put(0, 4, "CUSTOM FUNCTIONS");
    put(1, 4, "FROZEN=3");
    put(0, 5, "NAME=F");
    SettingsOwner owner;
    TSSFunctions functions(&owner, TSSFunctionsType::ftByColumn);
    // Loading must drop what the list held even when it reads nothing from the page.
    addFunction(functions, "1", "", "old");
    functions.LoadFromSheet(page);
    EXPECT_EQ(functions.FunctionsType(), TSSFunctionsType::ftNone);
    EXPECT_TRUE(functions.IsEmpty());
    // -1 is the owner's initial value: the setter was not called, although the page holds
    // FROZEN=3.
    EXPECT_EQ(owner.frozen, -1);
    EXPECT_TRUE(owner.settings.IsEmpty());
}

TEST_F(FunctionsPage, APositionThatIsNoSingleCellIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        TSSFunctionsType type;
        QString column, row;
    };
    const Case cases[] = {
        {TSSFunctionsType::ftByColumn, "1,2", ""},
        {TSSFunctionsType::ftByColumn, "", "1"},
        {TSSFunctionsType::ftByRow, "", "x"},
        {TSSFunctionsType::ftByRow, "", "-1"},  // would land on the kind marker
    };
    put(0, 4, "old marker");
    put(6, 6, "old cell");
    for (const Case& c : cases) {
        TSSFunctions functions(nullptr, c.type);
        // A valid function comes first, so a save that cleared the page or wrote while still
        // checking would already have destroyed the old cells.
        addFunction(functions, "0", "0", "fine");
        addFunction(functions, c.column, c.row, "F");
        EXPECT_THROW(functions.SaveToSheet(page), EConversionError)
            << c.column.toStdString() << c.row.toStdString();
    }
    TSSPlainFunctions plain;
    // A plain function goes to page column + 1, so -2 would mean page column -1.
    addFunction(plain, "-2", "", "F");
    EXPECT_THROW(plain.SaveToSheet(page), EConversionError);
    EXPECT_EQ(text(0, 4), "old marker");
    EXPECT_EQ(text(6, 6), "old cell");
}

TEST_F(FunctionsPage, PlainFunctionsArePlacedByColumnAndRow) {
    TSSPlainFunctions functions;
    // The shift by one leaves page column 0 and page row 0 for functions that name no column or no
    // row: column 3 without a row goes to (4,0), column 0 with row 1 to (1,2).
    addFunction(functions, "3", "", "column 3");
    addFunction(functions, "", "", "anywhere");
    addFunction(functions, "0", "1", "A2");
    // Takes the same cell as the function before and overwrites it, so four functions fill three
    // cells.
    addFunction(functions, "0", "1", "A2 again");
    put(9, 9, "left from before");
    functions.SaveToSheet(page);
    EXPECT_EQ(text(4, 0), "\"NAME=column 3\",CALC_VERSION=-1,COLUMN_ID=3");
    EXPECT_EQ(text(0, 0), "NAME=anywhere,CALC_VERSION=-1");
    EXPECT_EQ(text(1, 2), "\"NAME=A2 again\",CALC_VERSION=-1,COLUMN_ID=0,ROW_ID=1");
    // Saving clears the page, so cells of an earlier state do not come back as functions on the
    // next load.
    EXPECT_EQ(text(9, 9), "");

    // The column comes from the text, 7, and the missing row from the cell: page row 2 less one is
    // 1.
    put(2, 2, "NAME=G,COLUMN_ID=7");
    TSSPlainFunctions loaded;
    loaded.LoadFromSheet(page);
    ASSERT_EQ(loaded.Count(), 4);
    // Row by row, left to right.
    const char* names[] = {"anywhere", "column 3", "A2 again", "G"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loaded[i].Name(), names[i]);
    EXPECT_EQ(loaded[1].ColumnID(), "3");
    // Page row 0 stands for no row, so the identifier is empty and not -1.
    EXPECT_EQ(loaded[1].RowID(), "");
    EXPECT_EQ(loaded[3].ColumnID(), "7");
    EXPECT_EQ(loaded[3].RowID(), "1");
    EXPECT_EQ(loaded.FunctionsType(), TSSFunctionsType::ftNone);
}
