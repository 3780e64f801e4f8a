/*
 * Checks the frame's main, totals and sheet functions, its columns, templates and cell references
 * on the loaded sample. The fixture plays the host: it records each calculation request and
 * replies with whatever the test has put in `answer`, so that must be set before the call that
 * computes. Results are read back from the engine's cells, the document's function lists and the
 * frame's getters. The totals of a sheet are in a sheet of their own, named here $Лист_Итоги.
 */
#include "FrameFixture.h"

#include "control/SpreadSheet_Canvas.h"
#include "document/SpreadSheet_Object.h"
#include "engine/CellInput.h"
#include "foundation/SSErrors.h"
#include "structures/SSPageCells.h"

namespace tabulon::frame::test {
namespace {

// The sample in a frame whose host answers what a test sets and keeps every request.
class FrameFunctionsTest : public FrameTest {
protected:
    FrameFunctionsTest() {
        frame.OnFastCalculate = [this](TSpreadSheetFrame& sender, const QString& func, const QString& rows,
                                       const QString& params, QString& resultData) {
            EXPECT_EQ(&sender, &frame);
            requests.push_back({func, rows, params});
            resultData = answer;
        };
    }
    TSpreadSheet& document() { return *control().Document()->SpreadSheet(); }
    engine::Sheet& page(const QString& caption) { return *document().getPageByName(caption); }
    // Takes the column first, unlike the engine's own calls, which take the row first:
    // text(caption, 5, 2) reads row 2, column 5.
    QString text(const QString& caption, int col, int row) { return GetCellText(page(caption), col, row); }
    engine::Color background(const QString& caption, int col, int row) {
        const engine::Cell* cell = page(caption).cell(row, col);
        // A cell that does not exist has the look of style 0.
        return document().Book()->styles().at(cell ? cell->style : 0).fill.foreground;
    }
    // Builds a reply with one key=value pair per line. CDATA lets the lines hold any markup
    // characters.
    static QString rowsAnswer(int version, const QString& lines) {
        return QString("<R CALC_VERSION=\"%1\"><ROWS><![CDATA[%2]]></ROWS></R>").arg(version).arg(lines);
    }

    QString answer;
    std::vector<TSSCalcRequest> requests;
};

TEST_F(FrameFunctionsTest, AMainFunctionOfTheActiveSheetIsComputedThroughTheFramesEvent) {
    answer = rowsAnswer(4, "1=55\r\n4=66");
    const int index = frame.addMainFunction(3, "ID=55");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Params, "YEAR=2026\r\nBUDGET=7\r\nVARIANT=1\r\n");
    EXPECT_EQ(text("Лист", 3, 1), "55");
    EXPECT_EQ(text("Лист", 3, 4), "66");
    TSSSheet& sheet = *document().Sheets().GetSheetByName("Лист", false);
    EXPECT_EQ(sheet.Functions()[index].CalcVersion(), 4);
    // Compares addresses: the getter must return the entry of the sheet's own list, not a copy.
    EXPECT_EQ(frame.getMainFunction(sheet, 3), &sheet.Functions()[index]);
    EXPECT_EQ(frame.getFunctionByName(sheet.Functions()[index].Name()),
              sheet.Functions()[index].SaveToString());

    // This reply is refused with an exception, and its 1=0 must not reach the cell, which keeps
    // the 55 of the first calculation.
    answer = "<R CALC_VERSION=\"5\"><ROWS>1=0</ROWS></R>";
    EXPECT_THROW(frame.fastCalculate("3", "", sheet.Functions()[index]), EInterfaceError);
    EXPECT_EQ(text("Лист", 3, 1), "55");

    frame.deleteMainFunction(sheet.Functions()[index]);
    EXPECT_EQ(frame.getMainFunction(sheet, 3), nullptr);
}

TEST_F(FrameFunctionsTest, TotalsRowsGrowAndTakeFunctionsAlongTheCurrentRow) {
    // The growth is measured against the sample's own row count, so the test does not depend on
    // that number.
    const int before = page("$Лист_Итоги").rowCount();
    frame.changeTotalsRows(2);
    ASSERT_EQ(page("$Лист_Итоги").rowCount(), before + 2);

    // Row 2, column 2 of the totals; the calls that follow work from this current cell.
    control().TotalsCanvas()->setActiveCell({2, 2});
    EXPECT_TRUE(frame.CheckAddFunctionToCurrentTotalsRow());
    EXPECT_FALSE(frame.IsTotalsMultiselected());
    answer = rowsAnswer(1, "x=7");
    // Taken before the four functions are added. Deleting two of them later must leave count + 2.
    const int count =
        static_cast<int>(document().Sheets().GetSheetByName("Лист", false)->TotalsFunctions().Count());
    EXPECT_GE(frame.addTotalsFunction("ID=21", true), 0);
    EXPECT_EQ(requests.size(), 4u) << "one per column that is no key column: C to F";
    // Column 5 is F, the last of the four columns, so the function was carried along the whole
    // row.
    EXPECT_EQ(text("$Лист_Итоги", 5, 2), "7");
    EXPECT_EQ(background("$Лист_Итоги", 2, 2), engine::Color::indexed(33));
    EXPECT_TRUE(frame.hasTotalsFunctionsInRow());
    EXPECT_NE(frame.getTotalsFunction(), nullptr);

    control().TotalsCanvas()->selectArea({2, 2, 2, 3});
    EXPECT_TRUE(frame.IsTotalsMultiselected());
    // Returns -1 for a selection of several cells, although the functions in both selected columns
    // are removed; the count below shows it.
    EXPECT_EQ(frame.deleteTotalsFunction(), -1);
    EXPECT_EQ(static_cast<int>(document().Sheets().GetSheetByName("Лист", false)->TotalsFunctions().Count()),
              count + 2);
    // Deleting a function also takes back the background colour that adding it gave the cell, and
    // its value.
    EXPECT_EQ(background("$Лист_Итоги", 2, 2), engine::Color::indexed(1));
    EXPECT_EQ(text("$Лист_Итоги", 2, 2), "");
}

TEST_F(FrameFunctionsTest, SheetFunctionsGoIntoTheSelectedCellsOfTheActiveSheet) {
    ASSERT_TRUE(main().setActivePage(1));
    ASSERT_EQ(frame.getActiveSheetName(), "Расчёт");
    main().selectArea({4, 2, 4, 5});  // C5:F5
    // Set only after the page switch and the selection, so it serves the sheet function alone.
    answer = rowsAnswer(1, "x=12");
    EXPECT_GE(frame.addSheetFunction("ID=FUNC_P_RATE", 2), 0);
    // The last request names column 4, and the result lands in that same column of the selected
    // row.
    EXPECT_EQ(requests.back().Rows, "COLUMN_ID=4\r\n");
    EXPECT_EQ(text("Расчёт", 4, 4), "12") << "E5";
    EXPECT_EQ(background("Расчёт", 4, 4), engine::Color::indexed(14));
    EXPECT_TRUE(frame.hasSheetFunctionsInSelection());
    EXPECT_TRUE(frame.CheckAddFunctionToSheetSelection());
    frame.deleteSheetFunction();
    EXPECT_FALSE(frame.hasSheetFunctionsInSelection());
}

TEST_F(FrameFunctionsTest, TemplatesNameTheirParentAndColumnsAreAddedAndProtected) {
    // The new column gets index 6, which is G, and the totals row receives a sum over the whole of
    // that column.
    EXPECT_EQ(frame.addMainColumn("Прогноз"), 6);
    EXPECT_EQ(frame.getColumnName(6), "Прогноз");
    EXPECT_EQ(text("$Лист_Итоги", 6, 0), "=SUM(Лист!$G$1:$G$65536)");
    frame.SetReadOnlyColumn(2, true);
    EXPECT_TRUE(frame.IsReadOnlyColumn(2));
    EXPECT_FALSE(frame.IsReadOnlyColumn(3));
    EXPECT_TRUE(frame.IsExtraSectionReadOnly(0, 1));
    EXPECT_EQ(frame.getNewSheetName("Лист"), "Лист_1");
    EXPECT_FALSE(frame.IsCustomSheet());
    EXPECT_TRUE(frame.IsCustomSheet("Расчёт"));

    QDomDocument saved;
    QDomElement element = saved.createElement("DOCUMENT");
    saved.appendChild(element);
    QString messages;
    // The saved copy takes the new name, while the name of the loaded document goes into
    // PARENTTEMPLATE.
    frame.SaveAsTemplate(element, "Шаблон района", messages);
    EXPECT_EQ(element.attribute("NAME"), "Шаблон района");
    EXPECT_EQ(element.attribute("ISTEMPLATE"), "1");
    EXPECT_EQ(element.attribute("PARENTTEMPLATE"), "Бюджетный план");
}

TEST_F(FrameFunctionsTest, CellReferencesAndKeyValuesOfTheActiveRow) {
    EXPECT_TRUE(frame.ValidateCell("Лист!C2"));
    // The reference is well formed, but its row lies outside the sheet.
    EXPECT_FALSE(frame.ValidateCell("Лист!C200"));
    EXPECT_FALSE(frame.ValidateCell("нет такого"));
    EXPECT_TRUE(frame.IsKeyCell("Лист!B3"));
    EXPECT_FALSE(frame.IsKeyCell("Лист!C3"));
    // Text that names no cell counts as a key cell, so true alone does not mean that the cell
    // exists; ValidateCell answers that.
    EXPECT_TRUE(frame.IsKeyCell("нет такого"));
    EXPECT_TRUE(frame.IsReadOnlyCell("Лист!E1"));
    EXPECT_EQ(frame.getTotalsValue(2, 0), "56810.75");
    // The second equals sign belongs to the formula. Only the beginning is compared, as further
    // parameters follow it.
    EXPECT_TRUE(frame.getTotalsParams(2, "не читается")
                    .startsWith("AMOUNT=56810.75,FORMULA==SUM(Лист!$C$1:$C$65536),"));

    // The key values are taken from the active row, here row 2.
    main().setActiveCell({2, 3});
    EXPECT_EQ(frame.getDrillDownKeyFields(true), "NAME_KD=1050101101,NAME_KFSR=0300");
    control().TotalsCanvas()->setActiveCell({0, 2});
    EXPECT_EQ(frame.getDrillDownKeyFields(true), "NAME_KD=1050101101,NAME_KFSR=0300")
        << "a cell of the totals keeps the sheet's current row";
    // With false the text opens with a quote: the key fields are packed as one quoted item of an
    // outer comma list.
    EXPECT_TRUE(frame.getDrillDownKeyFields(false).startsWith("\"NAME_KD=1010201001,"));
    EXPECT_EQ(frame.getClientObjectByFuncName("PLAN_FACT"), "") << "no host services";
}

}  // namespace
}  // namespace tabulon::frame::test
