/*
 * Drives the functions whose values the host calculates: main functions fill a column, totals
 * functions and sheet functions fill single cells, and those of the extra section fill a row. A
 * call builds a request from the function record, rows and parameters, passes it to the callback,
 * and parses the XML answer into a version and lines of name=value that go into cells. The fixture
 * sets the answer and records the requests, so tests check both directions. Much of the care goes
 * into what must stay unchanged when an answer or a cell position cannot be used.
 */
#include "DocumentFixture.h"

#include "document/SSHostFunctions.h"
#include "foundation/SSErrors.h"

using namespace tabulon;

namespace {

// The sample budget document, whose host answers what a test sets and keeps every request it got.
class HostFunctionsTest : public tabulon::testing::SampleDocumentTest {
protected:
    HostFunctionsTest() : functions(document) {
        // The handler reads answer at the moment of the call, so a test can change it between
        // calculations. It is set in the constructor body, when answer and requests, declared
        // after functions, already exist.
        functions.SetOnFastCalculate(
            [this](const QString& func, const QString& rows, const QString& params, QString& resultData) {
                requests.push_back({func, rows, params});
                resultData = answer;
            });
    }

    // Every cell text of the page, to see that nothing changed.
    QString dump(const QString& caption) {
        QString all;
        // Rows and columns beyond these bounds are not compared, so a test that relies on this
        // must keep its writes inside them.
        page(caption).forEachCell({0, 0, 1000, 100}, [&](int row, int col, const engine::Cell&) {
            // The cell text is filled in last, because a later arg call would replace a %1 or
            // similar inside it.
            all += QString("%1,%2=%3;").arg(col).arg(row).arg(text(caption, col, row));
        });
        return all;
    }
    static QString rowsAnswer(int version, const QString& lines) {
        // CDATA lets the lines hold markup characters unescaped. They are filled in after the
        // version for the same reason as the cell text in dump.
        return QString("<RESULT CALC_VERSION=\"%1\"><ROWS><![CDATA[%2]]></ROWS></RESULT>")
            .arg(version)
            .arg(lines);
    }

    TSSHostFunctions functions;
    QString answer;
    std::vector<TSSCalcRequest> requests;
};

TEST_F(HostFunctionsTest, AMainFunctionSendsItsRecordKeyRowsAndParametersAndWritesTheAnsweredRows) {
    answer = rowsAnswer(3, "0=150\r\n2=75");
    // The COLUMN_ID and ROW_ID in this text are discarded: the request below names column 3, the
    // target of the call, and has no row at all. The -1 in it is the version of a function not yet
    // calculated.
    const int index = functions.addMainFunction(sheet(), 3, "ID=55,PARAMS=YEAR=%YEAR%,COLUMN_ID=9,ROW_ID=4");

    ASSERT_EQ(requests.size(), 1u);
    const TSSFunction& func = sheet().Functions()[index];
    EXPECT_EQ(func.Name(), "FUNC_NAME_1");
    EXPECT_EQ(requests[0].FuncAsString,
              "NAME=FUNC_NAME_1,ID=55,PARAMS=YEAR=%YEAR%,CALC_VERSION=-1,COLUMN_ID=3");
    // One line for each key row, made of key captions and their values, each line closed by a line
    // break.
    EXPECT_TRUE(requests[0].Rows.startsWith("NAME_KD=1010201001,NAME_KFSR=0100\r\n"));
    EXPECT_EQ(requests[0].Rows.count("\r\n"), 6);
    EXPECT_EQ(requests[0].Params, "YEAR=2026\r\nBUDGET=7\r\nVARIANT=1\r\n");

    EXPECT_EQ(func.CalcVersion(), 3);
    EXPECT_EQ(text("Лист", 3, 0), "150");
    // The answer names rows 0 and 2 only, so row 1 keeps its value and also gets no function
    // colour.
    EXPECT_EQ(text("Лист", 3, 1), "-250");
    EXPECT_EQ(text("Лист", 3, 2), "75");
    EXPECT_EQ(background("Лист", 3, 0), engine::Color::indexed(33));
    EXPECT_TRUE(background("Лист", 3, 1).isAuto());
}

// Answers a main function of column D gets; what is left of the column afterwards and the version.
struct AnswerCase {
    const char* name;
    QString resultData;
    QString columnAfter;  // rows 0 to 5 of column D, "|"-separated
    int versionAfter;
    // The default lets the cases that raise nothing leave out their last entry.
    enum Failure { None, Interface, Conversion } failure = None;
};

TEST_F(HostFunctionsTest, AnswersThatAreUnusableChangeNothingAndTheOthersWriteOnlyRowsThatExist) {
    const QString unchanged = "120|-250|0|1000|0|80";
    // An answer that cannot be parsed or has no valid version is ignored in silence, while a
    // well-formed one whose ROWS lacks its CDATA, or has text before it, raises an interface
    // error. Lines that name no existing row are skipped without rejecting the rest: of x, -1, 6,
    // 99, noequals and 5, only 5 is one of the rows 0 to 5, so just the last value changes and
    // version 4 is accepted.
    const std::vector<AnswerCase> cases = {
        {"empty", "", unchanged, -1},
        {"not XML", "0=150", unchanged, -1},
        {"unclosed", "<RESULT CALC_VERSION=\"2\"><ROWS><![CDATA[0=1]]></ROWS>", unchanged, -1},
        {"nested absurdly deep",
         rowsAnswer(2, "0=1").replace("<ROWS>", QString("<a>").repeated(300) + "<ROWS>"), unchanged, -1},
        {"no version", "<RESULT><ROWS><![CDATA[0=1]]></ROWS></RESULT>", unchanged, -1},
        {"negative version", rowsAnswer(-2, "0=1"), unchanged, -1},
        {"version no number", "<R CALC_VERSION=\"x\"><ROWS><![CDATA[0=1]]></ROWS></R>", unchanged, -1},
        {"laid out on lines", "<R CALC_VERSION=\"7\">\n  <ROWS>\n    <![CDATA[0=9]]>\n  </ROWS>\n</R>\n",
         "9|-250|0|1000|0|80", 7},
        {"no ROWS", "<R CALC_VERSION=\"2\"><OTHER/></R>", unchanged, 2},
        {"text before ROWS", "<R CALC_VERSION=\"2\">x<ROWS><![CDATA[0=1]]></ROWS></R>", unchanged, -1,
         AnswerCase::Interface},
        {"ROWS without CDATA", "<R CALC_VERSION=\"2\"><ROWS>0=1</ROWS></R>", unchanged, -1,
         AnswerCase::Interface},
        {"empty ROWS", "<R CALC_VERSION=\"2\"><ROWS/></R>", unchanged, -1, AnswerCase::Interface},
        {"names that are no rows", rowsAnswer(4, "x=1\r\n-1=2\r\n6=3\r\n99=4\r\nnoequals\r\n5=5"),
         "120|-250|0|1000|0|5", 4},
        {"more lines than rows", rowsAnswer(5, "0=1\r\n1=2\r\n2=3\r\n3=4\r\n4=5\r\n5=6\r\n6=7\r\n7=8"),
         "1|2|3|4|5|6", 5},
        {"a formula text stays a text", rowsAnswer(6, "0==A1*2\r\n1=abc\r\n2="), "=A1*2|abc||1000|0|80", 6},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, since an accepted answer changes both the cells and the
        // function's version.
        TSpreadSheet fresh(nullptr, true);
        QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QDomDocument xml;
        ASSERT_TRUE(xml.setContent(file.readAll()));
        fresh.LoadFromXML(xml.documentElement());
        TSSHostFunctions calc(fresh);
        calc.SetOnFastCalculate([&](const QString&, const QString&, const QString&, QString& resultData) {
            resultData = c.resultData;
        });
        TSSSheet& main = *fresh.Sheets().GetSheetByName("Лист", false);
        TSSFunction& func = main.Functions().Add();
        func.SetFunctionID("55");
        func.SetColumnID("3");
        // The two flags select the target: both false for a main column, the first for the totals
        // page, the second for a single cell of a sheet function.
        const auto run = [&] { calc.fastCalculate(main, "3", {}, func, false, false); };
        switch (c.failure) {
            case AnswerCase::None:
                run();
                break;
            case AnswerCase::Interface:
                EXPECT_THROW(run(), EInterfaceError);
                break;
            case AnswerCase::Conversion:
                EXPECT_THROW(run(), EConversionError);
                break;
        }
        // Runs after the exceptions as well: a failed calculation must leave the column and the
        // version as they were.
        QStringList column;
        for (int row = 0; row < 6; ++row) {
            column << GetCellText(*main.Sheet(), 3, row);
            const engine::Cell* cell = main.Sheet()->cell(row, 3);
            EXPECT_FALSE(cell && cell->hasFormula()) << row;
        }
        EXPECT_EQ(column.join('|'), c.columnAfter);
        EXPECT_EQ(func.CalcVersion(), c.versionAfter);
    }
}

TEST_F(HostFunctionsTest, IdentifiersThatAreNoCellPositionFailBeforeAnythingIsWritten) {
    // A usable answer, so that the failure can come only from the identifiers.
    answer = rowsAnswer(2, "0=1\r\n1=2");
    const QString before = dump("Лист");
    for (const char* column : {"x", "-1", "99999"}) {
        SCOPED_TRACE(column);
        TSSFunction& func = sheet().Functions().Add();
        func.SetColumnID(column);
        EXPECT_THROW(functions.fastCalculate(sheet(), column, {}, func, false, false), EConversionError);
        EXPECT_EQ(func.CalcVersion(), -1);
    }
    TSSFunction& cellFunc = sheet().SheetFunctions().Add();
    cellFunc.SetColumnID("1");
    // Here the column is valid and the row alone is out of range, which must fail in the same way.
    cellFunc.SetRowID("2000000");
    EXPECT_THROW(functions.fastCalculate(sheet(), "1", "2000000", cellFunc, false, true), EConversionError);
    EXPECT_EQ(dump("Лист"), before);
}

TEST_F(HostFunctionsTest, WholeColumnSelectionsCountOnlyTheRowsThePageHolds) {
    TSSSheet& calcSheet = *document.Sheets().GetSheetByName("Расчёт", false);
    engine::Sheet& book = page("Расчёт");
    const qsizetype before = calcSheet.SheetFunctions().Count();
    // The function identifiers matter here and not the values, so one short answer serves all
    // cells.
    answer = rowsAnswer(1, "x=1");
    functions.addSheetFunctions(calcSheet, book, engine::Area::columns(3, 3), "ID=31");
    // A whole-column area spans every possible row, but functions are made only for the rows the
    // page has. Otherwise a single click on a column header would create one for each row up to
    // the limit.
    EXPECT_EQ(calcSheet.SheetFunctions().Count(), before + book.rowCount());
    EXPECT_TRUE(functions.hasSheetFunctions(calcSheet, engine::Area::columns(0, engine::kMaxColumns - 1)));
    functions.deleteSheetFunctions(calcSheet, book, engine::Area::columns(3, 3));
    EXPECT_EQ(calcSheet.SheetFunctions().Count(), before);
    // The result is the index of the new function. It is appended, so that equals the count from
    // before.
    EXPECT_EQ(functions.addSheetFunction(calcSheet, book, 2, 1, "ID=31"), static_cast<int>(before))
        << "a single cell inside the page";
}

TEST_F(HostFunctionsTest, AFormulaInATargetCellIsNeverOverwritten) {
    engine::cellinput::setText(page("Лист"), 1, 3, "=A1*2");
    answer = rowsAnswer(1, "0=7\r\n1=8");
    functions.addMainFunction(sheet(), 3, "ID=55");
    EXPECT_EQ(text("Лист", 3, 0), "7");
    EXPECT_EQ(engine::cellinput::text(page("Лист"), 1, 3), "=A1*2");
}

TEST_F(HostFunctionsTest, TotalsFunctionsGoBelowTheSumRowIntoNonKeyColumnsAndSendTheColumnsParameters) {
    engine::Sheet& totals = page("$Лист_Итоги");
    engine::cellinput::setText(totals, 2, 0, " ");  // the totals page gets rows 1 and 2
    answer = rowsAnswer(1, "x=42");

    // Areas are given as top, left, bottom, right. This one covers row 0 only, and the 6 is the
    // number of columns.
    EXPECT_EQ(functions.addTotalsFunction(sheet(), {0, 0, 0, 5}, 6, "ID=21"), -1) << "row 0 holds the sums";
    EXPECT_EQ(functions.addTotalsFunction(sheet(), {1, 0, 2, 1}, 6, "ID=21"), -1) << "key columns";
    // The refused calls must not have bothered the host either.
    EXPECT_TRUE(requests.empty());

    const int before = static_cast<int>(sheet().TotalsFunctions().Count());
    // Rows 1 and 2 of columns 1 and 2 are selected, but column 1 is a key column, so two functions
    // are made in column 2. The result is the index of the last one.
    EXPECT_EQ(functions.addTotalsFunction(sheet(), {1, 1, 2, 2}, 6, "ID=21"), before + 1);
    ASSERT_EQ(requests.size(), 2u);
    // The parameters of the column come first. COLUMN_ID carries the row of the target cell, 1 and
    // then 2, as both functions sit in column 2.
    EXPECT_EQ(requests[0].Rows, "YEAR=%YEAR%,KIND=FACT,COLUMN_ID=1\r\n");
    EXPECT_EQ(requests[1].Rows, "YEAR=%YEAR%,KIND=FACT,COLUMN_ID=2\r\n");
    EXPECT_EQ(GetCellText(totals, 2, 1), "42");
    EXPECT_EQ(background("$Лист_Итоги", 2, 2), engine::Color::indexed(33));
    EXPECT_TRUE(functions.hasTotalsFunctions(sheet(), {2, 2, 2, 2}));

    answer = rowsAnswer(2, "");
    functions.fastCalculate(sheet(), "2", "2", *sheet().TotalsFunctions().Get(2, 2), true, false);
    EXPECT_EQ(GetCellText(totals, 2, 2), "") << "an empty answer empties the cell";

    // Only row 2 lies in the area, so the function in row 1 stays together with its value of 42.
    functions.deleteTotalsFunctions(sheet(), {2, 2, 2, 2});
    EXPECT_EQ(static_cast<int>(sheet().TotalsFunctions().Count()), before + 1);
    EXPECT_EQ(GetCellText(totals, 2, 1), "42");
    EXPECT_EQ(background("$Лист_Итоги", 2, 2), engine::Color::indexed(1));
}

TEST_F(HostFunctionsTest, ParameterSheetFunctionsAreTextCellsCentredAndWrappedOthersOnlyColoured) {
    TSSSheet& calcSheet = *document.Sheets().GetSheetByName("Расчёт", false);
    engine::Sheet& book = page("Расчёт");
    // The answer names its line x, which is no row; for a function of a single cell the name has
    // no influence on where the value goes.
    answer = rowsAnswer(1, "x=0101");
    // The two functions differ in their ID alone, and that decides between the parameter look and
    // the plain colouring.
    EXPECT_GE(functions.addSheetFunction(calcSheet, book, 1, 5, "ID=FUNC_p_budget"), 0);
    EXPECT_GE(functions.addSheetFunction(calcSheet, book, 2, 5, "ID=31"), 0);
    EXPECT_EQ(functions.addSheetFunction(calcSheet, book, 2, 5, "ID=31"), -1) << "the cell holds one";
    EXPECT_EQ(requests.back().Rows, "COLUMN_ID=5\r\n");

    const engine::Style& parameter = style("Расчёт", 1, 5);
    EXPECT_EQ(parameter.fill.foreground, engine::Color::indexed(14));
    EXPECT_EQ(parameter.numberFormat, "@");
    EXPECT_EQ(parameter.horizontal, engine::HAlign::Center);
    EXPECT_EQ(parameter.vertical, engine::VAlign::Center);
    EXPECT_TRUE(parameter.wordWrap);
    // The text format is what preserves the leading zero: the same answer becomes the number 101
    // in the General cell below.
    EXPECT_EQ(book.value(5, 1), engine::Value(QString("0101"))) << "a text cell keeps the code as typed";

    const engine::Style& other = style("Расчёт", 2, 5);
    EXPECT_EQ(other.fill.foreground, engine::Color::indexed(33));
    EXPECT_EQ(other.numberFormat, "General");
    EXPECT_EQ(book.value(5, 2), engine::Value(101.0));

    // Deleting takes the value and the colour with it, which returns to index 1.
    functions.deleteSheetFunctions(calcSheet, book, {0, 0, 10, 10});
    EXPECT_FALSE(functions.hasSheetFunctions(calcSheet, {0, 0, 10, 10}));
    EXPECT_EQ(GetCellText(book, 1, 5), "");
    EXPECT_EQ(background("Расчёт", 1, 5), engine::Color::indexed(1));
}

TEST_F(HostFunctionsTest, ASelectionTakesASheetFunctionPerCellAndAnsweredIndexesFollowItsShape) {
    TSSSheet& calcSheet = *document.Sheets().GetSheetByName("Расчёт", false);
    engine::Sheet& book = page("Расчёт");
    const int before = static_cast<int>(calcSheet.SheetFunctions().Count());
    // Occupies row 12 of column 4, the last cell of the selection used next.
    functions.addSheetFunction(calcSheet, book, 4, 12, "ID=31");
    EXPECT_EQ(functions.addSheetFunctions(calcSheet, book, {10, 3, 12, 4}, "ID=31"), -1);
    // The selection has 3 rows and 2 columns, so 6 cells. One is taken already, so 5 are added,
    // and the earlier one makes up the 6. The call returns -1, its last cell being the occupied
    // one.
    EXPECT_EQ(static_cast<int>(calcSheet.SheetFunctions().Count()), before + 6);

    // The index moves down from the top left cell for a single cell or a column, and to the right
    // for a row. In a block it moves both ways at once: index 2 from row 4, column 2 gives row 6,
    // column 4, which lies outside the selection.
    const engine::Area c5 = {4, 2, 4, 2}, c5f5 = {4, 2, 4, 5}, c5c9 = {4, 2, 8, 2}, c5d6 = {4, 2, 5, 3};
    EXPECT_EQ(TSSHostFunctions::sheetFunctionCell(c5, 2), (engine::CellPos{6, 2}));
    EXPECT_EQ(TSSHostFunctions::sheetFunctionCell(c5f5, 2), (engine::CellPos{4, 4}));
    EXPECT_EQ(TSSHostFunctions::sheetFunctionCell(c5c9, 2), (engine::CellPos{6, 2}));
    EXPECT_EQ(TSSHostFunctions::sheetFunctionCell(c5d6, 2), (engine::CellPos{6, 4}));
}

TEST_F(HostFunctionsTest, ExtraSectionLinesNameColumnsAfterTheCaptionAndABadNameWritesNothing) {
    TSSFunction& func = *document.ExtraSection().Functions().GetByRowID(1);
    // Names count from the first column after the caption, so 0 is column 1 and 1 is column 2. The
    // name 7 reaches past the columns and is skipped, and the decimal comma of 12,5 is read as a
    // number.
    answer = rowsAnswer(2, "0=12,5\r\n1=99\r\n7=1");
    functions.fastCalculateExtraSection(func.ColumnID(), func.RowID(), func);
    EXPECT_EQ(requests[0].Rows, "COLUMN_ID=1\r\nCOLUMN_ID=2\r\n");
    EXPECT_EQ(text("$БК", 1, 1), "12.5");
    EXPECT_EQ(text("$БК", 2, 1), "99");
    EXPECT_EQ(func.CalcVersion(), 2);

    const QString before = dump("$БК");
    // The first line alone would be valid. Names are therefore checked before any cell is written,
    // or the row would be left half updated with the old version.
    answer = rowsAnswer(3, "0=1\r\nvalue=2");
    EXPECT_THROW(functions.fastCalculateExtraSection(func.ColumnID(), func.RowID(), func), EConversionError);
    EXPECT_EQ(dump("$БК"), before);
    EXPECT_EQ(func.CalcVersion(), 2);
}

TEST_F(HostFunctionsTest, NamesAndSumsOfTheTotalsPage) {
    TSSSheet& main = sheet();
    // Names are taken in two different lists, 1 among the sheet functions and 3 among the totals
    // functions, and the first free number across both is 2.
    main.SheetFunctions().Add().SetName("FUNC_NAME_1");
    main.TotalsFunctions().Add().SetName("FUNC_NAME_3");
    EXPECT_EQ(TSSHostFunctions::getNewFunctionName(main), "FUNC_NAME_2");

    // Column indexes count from 0, so 2 is C and 27 is AB. A sheet name with a blank has to be put
    // in apostrophes.
    EXPECT_EQ(TSSHostFunctions::getTotalsSumFormula("Лист", 2), "=SUM(Лист!$C$1:$C$65536)");
    EXPECT_TRUE(TSSHostFunctions::getTotalsSumFormula("План 2", 27).endsWith("'План 2'!$AB$1:$AB$65536)"));

    // Rows 0 to 3 and columns 3 to 9 are requested, but with 6 columns only 3, 4 and 5 exist, and
    // a sum is written to row 0 alone.
    functions.setTotalsSumFormulas(main, {0, 3, 3, 9}, true, 6);
    EXPECT_EQ(text("$Лист_Итоги", 3, 0), "=SUM(Лист!$D$1:$D$65536)");
    EXPECT_EQ(text("$Лист_Итоги", 5, 0), "=SUM(Лист!$F$1:$F$65536)");
    EXPECT_EQ(text("$Лист_Итоги", 6, 0), "") << "beyond the columns";
    EXPECT_EQ(text("$Лист_Итоги", 3, 1), "") << "beyond the rows";
}

}  // namespace
