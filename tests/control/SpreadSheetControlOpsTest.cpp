/*
 * Runs structural edits on a spreadsheet control and checks that its book pages, its document
 * model and its captions grid still agree afterwards. Each test starts from a freshly loaded
 * sample document, calls the control or sends it keys, and then reads cells, formula texts and
 * model lists back. A text snapshot of pages and models serves the undo, refusal and rollback
 * tests, which compare it before and after an operation. Computed numbers are checked separately,
 * because the snapshot holds formula texts and not their results. Rows and columns count from 0,
 * and a target of -1 in a change call means deletion.
 */
#include "control/SpreadSheet_Control.h"
#include "document/SpreadSheet_Object.h"
#include "engine/CellInput.h"
#include "engine/UndoHistory.h"
#include "foundation/SSErrors.h"
#include "foundation/StringList.h"
#include "sheetview/EntryReports.h"
#include "sheetview/HeaderGrid.h"
#include "sheetview/TestApp.h"

#include "SampleDocument.h"

#include <QDomDocument>
#include <QTest>

#include <gtest/gtest.h>

using namespace tabulon;
using tabulon::engine::Sheet;

namespace {

// Gives what a user would edit: the formula text such as "=C1+D1" for a formula cell, the entered
// content otherwise. Comparing it shows whether references were rewritten, which a computed value
// would not.
QString text(const Sheet& sheet, int row, int col) {
    return engine::cellinput::text(sheet, row, col);
}

// A position without a cell record is judged by style 0, so blank positions can be asked too. The
// fill must be solid and its foreground must be the given palette index; another pattern in the
// same colour does not count.
bool shaded(const Sheet& sheet, int row, int col, int shade) {
    const engine::Cell* cell = sheet.cell(row, col);
    const engine::Style& style = sheet.book().styles().at(cell ? cell->style : 0);
    return style.fill.pattern == engine::FillPattern::Solid &&
           style.fill.foreground == engine::Color::indexed(shade);
}
// A position without a cell record counts as editable here. This reads the flag in the cell's
// style, not the READONLY property of the model, which the tests ask for separately.
bool readOnly(const Sheet& sheet, int row, int col) {
    const engine::Cell* cell = sheet.cell(row, col);
    return cell && sheet.book().styles().at(cell->style).readOnly;
}

// The sample budget document in the control: "Лист" with key columns A and B, amounts C and D,
// E = C + D (read-only), F hidden; its totals sum C, D and E; "Расчёт" and the extra section read E.
class ControlOpsTest : public sheetview::test::WidgetTest {
protected:
    // Members are built before this body runs, so the parsed document is ready for the load.
    // Showing the control and draining the event queue lets pending layout work finish before a
    // test sends keys or reads widths.
    ControlOpsTest() {
        control.resize(1100, 700);
        control.LoadFromXML(dom.documentElement());
        control.show();
        QApplication::processEvents();
    }
    // These accessors look their object up again at each call instead of keeping a pointer. The
    // lambdas in the operation tables rely on that: they ask for the sheet when they run, not when
    // the table is built.
    TSpreadSheet& document() { return *control.SpreadSheet(); }
    TSSSheet& model() { return *control.getSheetByName("Лист"); }
    Sheet& page(const QString& caption) { return *control.getBookSheetByName(caption); }
    Sheet& main() { return page("Лист"); }
    Sheet& totals() { return page("$Лист_Итоги"); }
    Sheet& extra() { return page("$БК"); }
    engine::UndoHistory& history() { return control.Book().history(); }
    // The save needs a root element to write into, so one is made first. Its messages are dropped;
    // callers look at the resulting XML alone.
    QDomDocument saved() {
        QDomDocument xml;
        QDomElement root = xml.createElement("DOCUMENT");
        xml.appendChild(root);
        QString messages;
        control.SaveToXML(root, messages);
        return xml;
    }

    // Everything that must stay in step: every page's cells, widths, hidden lines and extent, and
    // every model's structures.
    QString structures() {
        // One line per fact, joined at the end, so that a failed comparison prints readable text.
        // The same order of pages, cells and lists is used each time, which makes plain string
        // equality enough.
        QStringList out;
        engine::Book& book = control.Book();
        for (int i = 0; i < book.sheetCount(); ++i) {
            const Sheet& s = book.sheet(i);
            out << QStringLiteral("%1 %2x%3 frozen %4")
                       .arg(s.caption())
                       .arg(s.rowCount())
                       .arg(s.columnCount())
                       .arg(s.frozenColumns());
            // The style goes in as its index in the book's style table, so an undo has to bring
            // back the very same index and not merely a style that looks alike.
            s.forEachCell({0, 0, s.rowCount(), s.columnCount()}, [&](int r, int c, const engine::Cell& cell) {
                out << QStringLiteral("%1,%2 %3 %4").arg(r).arg(c).arg(text(s, r, c)).arg(cell.style);
            });
            for (int c = 0; c < s.columnCount(); ++c)
                out << QStringLiteral("col %1 %2 %3").arg(c).arg(s.columnWidth(c)).arg(s.isColumnHidden(c));
            for (const engine::Area& m : s.mergedAreas())
                out << QStringLiteral("merged %1,%2:%3,%4").arg(m.top).arg(m.left).arg(m.bottom).arg(m.right);
        }
        // Takes the base sheet type, so the extra section goes through the same description as the
        // ordinary sheets.
        const auto describe = [&](const TSSSheet& m) {
            out << m.SheetName() << m.getKeyFields() << m.getFields() << QString::number(m.FrozenColumns());
            for (const TSSCaption& c : m.Captions()) out << QString::number(c.ColumnID()) + c.Caption();
            for (const TSSStdCustomProperty& p : m.getProperties())
                out << QString::number(p.ID()) + p.Properties();
            // Functions live in three separate lists per sheet. All three are written, since an
            // operation that renumbers one list and forgets another would otherwise go unnoticed.
            for (const TSSFunctions* list : std::initializer_list<const TSSFunctions*>{
                     &m.Functions(), &m.TotalsFunctions(), &m.SheetFunctions()})
                for (const TSSFunction& f : *list) out << f.SaveToString();
        };
        for (const TSSSheet& m : document().Sheets()) describe(m);
        describe(document().ExtraSection());
        return out.join('\n');
    }

    // Declared ahead of the control, hence built before it and destroyed after it. Swapping the
    // two members would let the document go while the control still exists.
    QDomDocument dom = tabulon::control::test::sampleDocument();
    TSpreadSheetControl control;
};

// --- columns --------------------------------------------------------------------------------------

TEST_F(ControlOpsTest, MovedColumnsKeepEveryFormulaOfTheBookOnItsCells) {
    // These three results depend on the moved columns through totals, a custom sheet and the extra
    // section. The move may change their formula texts but must leave the numbers alone, so they
    // are noted first.
    const double total = totals().value(0, 4).number();
    const double payroll = page("Расчёт").value(0, 1).number();
    const double perHead = extra().value(2, 1).number();
    const int planWidth = main().columnWidth(2);

    // План (C) goes right behind Итого: E = C + D now stands in D and reads E and C.
    control.changeColumnID(model(), 2, 4);
    // The order A B C D E F becomes A B D E C F. The old C is now E and the old D is now C, so
    // "=C1+D1" moves to index 3 and reads "=E1+C1".
    EXPECT_EQ(text(main(), 0, 3), "=E1+C1");
    EXPECT_EQ(text(main(), 0, 4), "15400.5");
    // The width belongs to the column and has to travel with it, not stay at the old index.
    EXPECT_EQ(main().columnWidth(4), planWidth);
    EXPECT_EQ(text(totals(), 0, 4), "=SUM(Лист!$E$1:$E$65536)");
    EXPECT_EQ(text(totals(), 0, 3), "=SUM(Лист!$D$1:$D$65536)");
    // The grand total sat at index 4 and is now read at 3, because the totals page is rearranged
    // together with its sheet.
    EXPECT_DOUBLE_EQ(totals().value(0, 3).number(), total);
    EXPECT_EQ(text(page("Расчёт"), 0, 1), "=SUM(Лист!$D$1:$D$65536)*0.3");
    EXPECT_DOUBLE_EQ(page("Расчёт").value(0, 1).number(), payroll);
    EXPECT_DOUBLE_EQ(extra().value(2, 1).number(), perHead);
    // The row templates follow the columns they stand under.
    EXPECT_EQ(text(page("$Лист_Шаблоны"), 1, 3), "=E2*2");
    // The model's columns went the same way.
    EXPECT_EQ(control.getColumnCaption("Лист", 4), "План");
    EXPECT_EQ(control.getColumnCaption("Лист", 3), "Итого");
    EXPECT_TRUE(model().getProperties().IsReadOnly(3));
    EXPECT_EQ(model().Functions().GetByColumnID(4)->Name(), "PLAN_FACT");
    // The captions grid has a leading column of its own, so model column 4 is grid column 5.
    EXPECT_EQ(control.CaptionsGrid().column(5).title, "План");

    // And back to the left.
    control.changeColumnID(model(), 4, 2);
    // Moving 4 to 2 is the exact inverse of 2 to 4, so formulas, widths and totals return to their
    // first state.
    EXPECT_EQ(text(main(), 0, 4), "=C1+D1");
    EXPECT_EQ(main().columnWidth(2), planWidth);
    EXPECT_EQ(text(totals(), 0, 2), "=SUM(Лист!$C$1:$C$65536)");
}

TEST_F(ControlOpsTest, AFormulaReadingTheTotalsFollowsTheMovedColumnAndItsChanges) {
    // G1 reads the total of Уточнение (D); План goes behind Итого, so that total moves to C.
    engine::cellinput::setText(main(), 0, 6, "='$Лист_Итоги'!D1*2");
    control.changeColumnID(model(), 2, 4);
    EXPECT_EQ(text(main(), 0, 6), "='$Лист_Итоги'!C1*2");
    // Index 2 now holds the former column D. The edit has to pass through its total and on to G1,
    // which proves that the dependency was rewired along with the text.
    engine::cellinput::setText(main(), 1, 2, "7");
    EXPECT_DOUBLE_EQ(main().value(0, 6).number(), 2 * totals().value(0, 2).number());
}

TEST_F(ControlOpsTest, DeletingAColumnTakesItFromThePageTheTotalsAndTheModel) {
    const int columns = main().columnCount();
    control.changeColumnID(model(), 3, -1);  // Уточнение
    EXPECT_EQ(main().columnCount(), columns - 1);
    // The deleted D leaves a broken reference in the sum, which itself moves from E to D. The
    // reference to C stays valid.
    EXPECT_EQ(text(main(), 0, 3), "=C1+#REF!");
    // Each total to the right of the gap shifts along with the column it sums: the total over E at
    // index 4 becomes the total over D at index 3.
    EXPECT_EQ(text(totals(), 0, 3), "=SUM(Лист!$D$1:$D$65536)");
    EXPECT_EQ(control.getColumnCaption("Лист", 3), "Итого");
    // Итого's read-only property moved to 3 with its column, the hidden one's to 4.
    EXPECT_TRUE(model().getProperties().IsReadOnly(3));
    EXPECT_FALSE(model().getProperties().IsVisible(4));
    // The totals functions are renumbered like the columns. The one of the following column
    // arrives at 3, while TOTAL_REST disappears with the deleted column.
    EXPECT_EQ(model().TotalsFunctions().GetByColumnID(3)->Name(), "TOTAL_LIMIT");
    EXPECT_EQ(model().TotalsFunctions().getByName("TOTAL_REST"), nullptr);
    EXPECT_EQ(control.GetColumnCount(), 5);
}

TEST_F(ControlOpsTest, InsertingAColumnOpensAnEmptyOneInThePageAndItsTotals) {
    const int columns = main().columnCount();
    control.insertColumn(model(), 2);
    EXPECT_EQ(main().columnCount(), columns + 1);
    // A null pointer is expected, not an empty value: an inserted column creates no cell records,
    // in the page or in its totals.
    EXPECT_EQ(main().cell(0, 2), nullptr);
    EXPECT_EQ(totals().cell(0, 2), nullptr);
    // Everything from index 2 on moves one to the right, so the sum goes from 4 to 5 and its
    // operands C and D become D and E.
    EXPECT_EQ(text(main(), 0, 5), "=D1+E1");
    EXPECT_EQ(text(totals(), 0, 3), "=SUM(Лист!$D$1:$D$65536)");
    EXPECT_EQ(control.getColumnCaption("Лист", 3), "План");
    EXPECT_TRUE(model().getProperties().IsReadOnly(5));
    EXPECT_EQ(control.GetColumnCount(), 7);

    // One more at the end, with neither title nor cells, is still there after a save and a load.
    control.insertColumn(model(), 7);
    // An index equal to the current count, here 7, is accepted and appends. The count then goes
    // from 7 to 8.
    EXPECT_EQ(control.GetColumnCount(), 8);
    // With no title and no cell to hint at the last column, the count of 8 has to come from the
    // saved structure itself.
    control.LoadFromXML(saved().documentElement());
    EXPECT_EQ(control.GetColumnCount(), 8);
    EXPECT_EQ(control.getColumnCaption("Лист", 7), "");
    EXPECT_EQ(control.getColumnCaption("Лист", 6), "Служебная отметка");
}

// --- rows -----------------------------------------------------------------------------------------

TEST_F(ControlOpsTest, RowsMoveInsertAndDeleteWithTheirFormulasAndKeys) {
    const double total = totals().value(0, 4).number();
    const QString firstKey = text(main(), 0, 0);
    // Row 0 goes to index 3 and rows 1 to 3 each move up by one. The sum of a column does not
    // depend on row order, so the total stays equal.
    control.changeRowID(model(), 0, 3);
    EXPECT_EQ(text(main(), 3, 0), firstKey);
    EXPECT_EQ(text(main(), 3, 4), "=C4+D4");
    EXPECT_DOUBLE_EQ(totals().value(0, 4).number(), total);

    control.insertRow(model(), 1);
    EXPECT_TRUE(main().value(1, 0).isEmpty());
    // The first key stood in row 3 and the row inserted at 1 pushes it to 4; the deletion below
    // brings it back to 3.
    EXPECT_EQ(text(main(), 4, 0), firstKey);
    EXPECT_EQ(main().rowCount(), 7);
    // The new row is shaded as a load shades it: read-only under the keys and Итого.
    for (int col : {0, 1, 4}) EXPECT_TRUE(shaded(main(), 1, col, 14) && readOnly(main(), 1, col)) << col;
    EXPECT_FALSE(readOnly(main(), 1, 2));

    control.changeRowID(model(), 1, -1);
    EXPECT_EQ(text(main(), 3, 0), firstKey);
    EXPECT_EQ(main().rowCount(), 6);

    // The stored key values went with their rows: a save writes each back where it belongs.
    QStringList keys;
    // Both key columns are joined into one string per row, so a row whose two keys came from
    // different rows would also be noticed.
    for (int row = 0; row < 6; ++row) keys << text(main(), row, 0) + text(main(), row, 1);
    QDomDocument saved;
    QDomElement xml = saved.createElement("DOCUMENT");
    saved.appendChild(xml);
    QString messages;
    control.SaveToXML(xml, messages);
    // A second document is loaded from the saved XML without the control, so the check reads what
    // was written and not what the control still holds in memory.
    TSpreadSheet reloaded(nullptr, true);
    reloaded.LoadFromXML(xml);
    const Sheet& page = *reloaded.getPageByName("Лист");
    for (int row = 0; row < 6; ++row) {
        // Two checks per row: saving must not disturb the open page, and the reloaded page must
        // list the same keys in the same order.
        EXPECT_EQ(text(main(), row, 0) + text(main(), row, 1), keys[row]) << row;
        EXPECT_EQ(text(page, row, 0) + text(page, row, 1), keys[row]) << row;
    }
}

TEST_F(ControlOpsTest, ExtraSectionRowsMoveWithTheirPropertiesAndFormulas) {
    TSpreadSheetExtraSection& canvas = *control.getExtraSectionBookSheet();
    QAction& down = control.ExtraSectionMoveRowDownAction();
    QAction& up = control.ExtraSectionMoveRowUpAction();
    // The enabled state of both actions depends on the active row, so the cell is set before they
    // are asked. In row 0 there is nothing above to swap with.
    canvas.setActiveCell({0, 1});
    EXPECT_TRUE(down.isEnabled());
    EXPECT_FALSE(up.isEnabled());
    const QString before = structures();
    up.trigger();  // the first row cannot go up
    EXPECT_EQ(structures(), before);

    down.trigger();
    // The active cell follows the moved row, so triggering the action again would carry the same
    // row further.
    EXPECT_EQ(canvas.activeCell(), (engine::CellPos{1, 1}));
    EXPECT_EQ(text(extra(), 1, 1), "12500");
    // The divisor stood in B1 and went down to B2, so the formula in the third row now reads B2.
    EXPECT_EQ(text(extra(), 2, 1), "=SUM(Лист!$E$1:$E$65536)/B2");
    // The amount field and the function of the moved row are both renumbered from 0 to 1; a change
    // to one list alone would part them.
    EXPECT_EQ(document().ExtraSection().AmountFields().getByColumnID(1)->FieldName(), "POPULATION");
    EXPECT_EQ(document().ExtraSection().Functions().getByName("POPULATION")->RowID(), "1");

    // Row 2 is the last of the three, so now the other direction is closed.
    canvas.setActiveCell({2, 1});
    EXPECT_FALSE(down.isEnabled());
    EXPECT_TRUE(up.isEnabled());
    up.trigger();
    // The read-only row went up with its property.
    EXPECT_TRUE(document().ExtraSection().getProperties().IsReadOnly(1));
    EXPECT_FALSE(document().ExtraSection().getProperties().IsReadOnly(2));

    // The row could still go up by its position, so a disabled action here comes from the lock.
    control.SetLocked(true);
    EXPECT_FALSE(up.isEnabled());
    EXPECT_FALSE(down.isEnabled());
}

// --- undo and refusals ----------------------------------------------------------------------------

TEST_F(ControlOpsTest, EachOperationIsOneUndoStepOfBookAndModel) {
    // Covers columns, rows, extra-section rows and layout. Swapping the two key columns is allowed
    // because both stay inside the key block, and inserting a row at 6 appends to the six existing
    // ones.
    const std::vector<std::pair<const char*, std::function<void()>>> operations{
        {"move column", [&] { control.changeColumnID(model(), 4, 2); }},
        {"delete column", [&] { control.changeColumnID(model(), 1, -1); }},
        {"insert column", [&] { control.insertColumn(model(), 2); }},
        {"swap the key columns", [&] { control.changeColumnID(model(), 1, 0); }},
        {"move row", [&] { control.changeRowID(model(), 5, 0); }},
        {"delete row", [&] { control.changeRowID(model(), 2, -1); }},
        {"insert row", [&] { control.insertRow(model(), 6); }},
        {"move extra-section row", [&] { control.changeExtraSectionRowID(0, 2); }},
        {"delete extra-section row", [&] { control.changeExtraSectionRowID(1, -1); }},
        {"freeze", [&] { control.setFrozenColumns(model(), 4); }},
        {"merge",
         [&] {
             // The merge call receives just the sheet, so its area has to be put into the view's
             // selection first: rows 1 to 2, columns C to D.
             main().view().selection = {1, 2, 2, 3};
             control.mergeCells(model());
         }},
    };
    const auto keyColumns = [](const Sheet& page) {
        QStringList keys;
        for (int row = 0; row < page.rowCount(); ++row) keys << text(page, row, 0) + text(page, row, 1);
        return keys;
    };
    // Taken before the first operation and compared at the very end with a reloaded save, since
    // the snapshot shows page cells and not the key values kept for saving.
    const QStringList keys = keyColumns(main());
    for (const auto& [name, operation] : operations) {
        const QString before = structures();
        // An empty history makes the next checks exact: a step found afterwards comes from this
        // operation, and one undo must use up everything.
        history().clear();
        operation();
        const QString after = structures();
        // Guards the rest of the loop: an operation that did nothing would pass the undo and redo
        // comparisons without proving anything.
        ASSERT_NE(after, before) << name;
        ASSERT_TRUE(history().canUndo()) << name;
        history().undo();
        // A second remaining step would mean that pages and model were recorded apart, and the
        // user could undo one without the other.
        EXPECT_FALSE(history().canUndo()) << name;
        EXPECT_EQ(structures(), before) << name;
        EXPECT_EQ(control.GetColumnCount(), document().Sheets()[0].Captions().Count()) << name;
        history().redo();
        EXPECT_EQ(structures(), after) << name;
        // Leaves the document as loaded, so the next operation in the table starts from the same
        // state and its indices keep their meaning.
        history().undo();
    }
    // Undo took the stored key values back to their rows as well.
    QDomDocument saved;
    QDomElement xml = saved.createElement("DOCUMENT");
    saved.appendChild(xml);
    QString messages;
    control.SaveToXML(xml, messages);
    TSpreadSheet reloaded(nullptr, true);
    reloaded.LoadFromXML(xml);
    EXPECT_EQ(keyColumns(*reloaded.getPageByName("Лист")), keys);
}

TEST_F(ControlOpsTest, RefusedOperationsChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> operation;
        // Separates calls that raise an error from calls that are silently ignored. Both kinds
        // must leave the document and the history alone.
        bool raises;
    };
    // With six columns and six rows, index 6 is already off the sheet for a row move. The key
    // cases turn on columns 0 and 1: inserting at 1, for instance, would push the second key to 2,
    // behind a column that is no key.
    const std::vector<Case> cases{
        {"column off the sheet", [&] { control.changeColumnID(model(), 40, 1); }, true},
        {"target off the sheet", [&] { control.changeColumnID(model(), 3, 40); }, true},
        {"insert past the end", [&] { control.insertColumn(model(), 9); }, true},
        {"row off the sheet", [&] { control.changeRowID(model(), 6, 0); }, true},
        {"row target off the sheet", [&] { control.changeRowID(model(), 0, 6); }, true},
        {"extra-section row off the sheet", [&] { control.changeExtraSectionRowID(7, -1); }, true},
        {"move onto itself", [&] { control.changeColumnID(model(), 3, 3); }, false},
        {"index below -1", [&] { control.changeRowID(model(), -2, 1); }, false},
        {"no sheet of that name", [&] { control.changeColumnID("Нет", 2, 3); }, false},
        {"insert into the extra section", [&] { control.changeExtraSectionRowID(-1, 0); }, false},
        // Key columns stand first: the synchronizer writes the keys there.
        {"key column behind an amount", [&] { control.changeColumnID(model(), 1, 2); }, true},
        {"amount among the key columns", [&] { control.changeColumnID(model(), 3, 1); }, true},
        {"insert before the key columns", [&] { control.insertColumn(model(), 1); }, true},
    };
    for (const Case& c : cases) {
        const QString before = structures();
        history().clear();
        if (c.raises)
            EXPECT_THROW(c.operation(), ESSError) << c.name;
        else
            EXPECT_NO_THROW(c.operation()) << c.name;
        EXPECT_EQ(structures(), before) << c.name;
        // A refused call must not leave an empty step, which the user would meet as an undo that
        // does nothing.
        EXPECT_FALSE(history().canUndo()) << c.name;
    }

    // Of two key columns one may go, the last one stays.
    control.changeColumnID(model(), 1, -1);
    const QString before = structures();
    // Written out as try and catch because the message is examined too: it has to mention the key
    // column, so an unrelated error of the same type does not pass.
    try {
        control.changeColumnID(model(), 0, -1);
        ADD_FAILURE() << "the last key column was deleted";
    } catch (const ESSError& e) {
        EXPECT_TRUE(e.message().contains("ключевой")) << e.message().toStdString();
    }
    EXPECT_EQ(structures(), before);
}

// An operation that fails after its first page changed (a document behind the view refusing a
// later notice) is taken back whole: pages, models and captions as before, no step.
TEST_F(ControlOpsTest, OperationsThatFailHalfwayChangeNothing) {
    // Lets the first shift through and throws on the next notice of whatever kind. By then one
    // page has changed, so the operation has something to take back.
    struct FailsAfterFirstShift : engine::BookListener {
        bool shifted = false;
        bool refused = false;
        void refuse() {
            // The order of the conditions matters: before the first shift the flag is not touched,
            // and afterwards the exchange lets the throw happen once. Notices sent while the
            // operation is being taken back therefore pass, and the rollback can finish.
            if (shifted && !std::exchange(refused, true)) throw ESSError(QStringLiteral("Отказ документа"));
        }
        void structureChanged(Sheet&, const engine::LineShift&) override {
            // Asked before the flag is set, so the first shift passes and a second one is refused.
            refuse();
            shifted = true;
        }
        void cellsChanged(Sheet&, const engine::Area&) override { refuse(); }
        void layoutChanged(Sheet&) override { refuse(); }
    };
    const std::vector<std::pair<const char*, std::function<void()>>> operations{
        {"move column", [&] { control.changeColumnID(model(), 4, 2); }},
        {"delete column", [&] { control.changeColumnID(model(), 3, -1); }},
        {"insert column", [&] { control.insertColumn(model(), 2); }},
        {"move row", [&] { control.changeRowID(model(), 5, 0); }},
        {"insert row", [&] { control.insertRow(model(), 2); }},
    };
    // The snapshot covers the captions of the model but not the titles shown in the grid, so those
    // are collected separately.
    const auto captions = [&] {
        QStringList titles;
        for (int c = 0; c < control.CaptionsGrid().columnCount(); ++c)
            titles << control.CaptionsGrid().column(c).title;
        return titles;
    };
    history().clear();
    {
        // Puts one ordinary step into the history; the scope closes it before any operation runs.
        // A failing operation must neither add to this step nor replace it.
        const engine::UndoAction typing(history(), "Ввод");
        engine::cellinput::setText(main(), 1, 2, "777");
    }
    const QString before = structures();
    const QStringList titlesBefore = captions();
    const double total = totals().value(0, 4).number();
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // A fresh listener for each operation, because its flags are used up after one refusal. It
        // is declared outside the inner block so that it outlives its registration.
        FailsAfterFirstShift failing;
        {
            const engine::ListenerRegistration listening = control.Book().listen(&failing);
            EXPECT_THROW(operation(), ESSError);
        }
        EXPECT_EQ(structures(), before);
        EXPECT_EQ(captions(), titlesBefore);
        // Equal formula texts do not prove equal results, so the grand total shows that the
        // recalculation was brought back as well.
        EXPECT_DOUBLE_EQ(totals().value(0, 4).number(), total);
        EXPECT_EQ(history().undoName(), "Ввод");
        // An operation that was taken back must not be offered as a redo.
        EXPECT_FALSE(history().canRedo());
    }
    // The earlier typing step has to be still usable, not just present by name.
    history().undo();
    EXPECT_NE(text(main(), 1, 2), "777");
}

// --- editing rules --------------------------------------------------------------------------------

TEST_F(ControlOpsTest, KeyReadOnlyAndOutsideCellsRefuseEditing) {
    // The extra section has its own editing handler, the other pages share one. The flag starts as
    // true, so a refusal must come from the handler. Note the order here: column first, then row.
    const auto allowed = [&](Sheet& sheet, int col, int row) {
        bool allow = true;
        if (&sheet == &extra())
            control.FOnExtraSectionEditing(sheet, col, row, allow);
        else
            control.FOnEditing(sheet, col, row, allow);
        return allow;
    };
    struct Case {
        Sheet* sheet;
        int col, row;
        bool allow;
    };
    // The valid range is rows 0 to 5 and columns 0 to 5, so row 6 and column 6 are the first
    // positions outside it.
    const std::vector<Case> cases{
        {&main(), 2, 0, true},          {&main(), 0, 0, false},   // key column
        {&main(), 1, 5, false},         {&main(), 4, 2, false},   // key; read-only by property
        {&main(), 2, 6, false},         {&main(), 6, 0, false},   // past the rows and the columns
        {&extra(), 1, 0, true},         {&extra(), 0, 0, false},  // the captions of the extra section
        {&extra(), 1, 2, false},        {&extra(), 2, 0, false},  // read-only row; past the columns
        {&totals(), 4, 0, false},       {&totals(), 2, 0, true},  // under Итого (read-only); under План
        {&page("Расчёт"), 1, 10, true},                           // a custom sheet has no extent rules
    };
    for (const Case& c : cases)
        EXPECT_EQ(allowed(*c.sheet, c.col, c.row), c.allow)
            << c.sheet->caption().toStdString() << " " << c.col << "," << c.row;

    // The lock overrides every rule above: cells that were just allowed are refused too, and so is
    // a page that is not in the table.
    control.SetLocked(true);
    for (const Case& c : cases) EXPECT_FALSE(allowed(*c.sheet, c.col, c.row));
    EXPECT_FALSE(allowed(page("$Поля"), 0, 0));
}

TEST_F(ControlOpsTest, TypingAndDeleteLeaveKeyCellsAndALockedControlAlone) {
    sheetview::SheetCanvas& canvas = control.MainBook();
    const QString key = text(main(), 0, 0);
    canvas.setFocus();
    // A1 is a key cell, so neither typed digits nor the Delete key may reach it.
    canvas.setActiveCell({0, 0});
    QTest::keyClicks(&canvas, "999");
    QTest::keyClick(&canvas, Qt::Key_Return);
    QTest::keyClick(&canvas, Qt::Key_Delete);
    EXPECT_EQ(text(main(), 0, 0), key);

    // A mixed selection from A1 to E6 holds key, editable and read-only cells. The deletion skips
    // the protected ones and clears the others instead of refusing the whole area.
    canvas.selectArea({0, 0, 5, 4});
    QTest::keyClick(&canvas, Qt::Key_Delete);
    EXPECT_EQ(text(main(), 0, 0), key);
    EXPECT_TRUE(main().value(0, 2).isEmpty());  // editable cells of the selection were cleared
    EXPECT_EQ(text(main(), 0, 4), "=C1+D1");

    // Pasting over a key cell leaves it too; a refusal is reported, not shown in a box here.
    const sheetview::test::RecordedEntryFailures reports;
    canvas.setActiveCell({1, 3});
    QTest::keyClick(&canvas, Qt::Key_C, Qt::ControlModifier);
    canvas.setActiveCell({2, 0});
    const QString thirdKey = text(main(), 2, 0);
    QTest::keyClick(&canvas, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(main(), 2, 0), thirdKey);
    // Exactly one message is expected, so a paste is reported once and the earlier skipped
    // deletions are not counted here.
    EXPECT_EQ(reports.refusals(), QStringList{"Ячейки защищены от изменения."});

    control.SetLocked(true);
    canvas.setActiveCell({1, 3});
    const QString correction = text(main(), 1, 3);
    QTest::keyClicks(&canvas, "5");
    QTest::keyClick(&canvas, Qt::Key_Return);
    QTest::keyClick(&canvas, Qt::Key_Delete);
    EXPECT_EQ(text(main(), 1, 3), correction);
    canvas.setActiveCell({2, 3});
    const QString other = text(main(), 2, 3);
    QTest::keyClick(&canvas, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(main(), 2, 3), other);
    // The paste would have written: unlocked, it does.
    control.SetLocked(false);
    QTest::keyClick(&canvas, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(main(), 2, 3), correction);
}

// --- shades and visibility ------------------------------------------------------------------------

TEST_F(ControlOpsTest, ReadOnlyCellsAreShadedAndThePassNeverUnlocks) {
    // As loaded: key columns and Итого shaded and read-only, also under them in the totals.
    for (int row = 0; row < 6; ++row) {
        EXPECT_TRUE(shaded(main(), row, 0, 14) && readOnly(main(), row, 0));
        EXPECT_TRUE(shaded(main(), row, 4, 14) && readOnly(main(), row, 4));
        EXPECT_FALSE(shaded(main(), row, 2, 14) || readOnly(main(), row, 2));
    }
    EXPECT_TRUE(shaded(totals(), 0, 4, 14) && readOnly(totals(), 0, 4));
    EXPECT_TRUE(shaded(extra(), 2, 1, 14) && readOnly(extra(), 0, 0) && !readOnly(extra(), 1, 1));

    // Column A stops being a key column, Итого stops being read-only.
    model().KeyFields().Delete(0);
    model().getProperties().setPropertyValue(0, "READONLY", "");
    model().getProperties().SetReadOnly(4, false);
    // A cell read-only of its own marks only itself.
    engine::Style locked = control.Book().styles().at(main().cell(2, 3)->style);
    locked.readOnly = true;
    main().setStyle(2, 3, control.Book().styles().intern(locked));
    control.CheckReadOnlyCells();
    // The pass reads the flag in the cell as well as the model, so a cell already marked read-only
    // keeps both flag and shade after its column rule is gone.
    EXPECT_TRUE(shaded(main(), 0, 0, 14) && readOnly(main(), 0, 0));  // never unlocked
    EXPECT_TRUE(readOnly(main(), 0, 4));
    EXPECT_TRUE(shaded(totals(), 0, 4, 57));  // the totals cell was only shaded by its column
    EXPECT_TRUE(shaded(main(), 2, 3, 14));
    EXPECT_FALSE(shaded(main(), 3, 3, 14) || readOnly(main(), 3, 3));
    // Starts as false, the reverse of the other editing checks, so the handler itself has to grant
    // the permission.
    bool allow = false;
    control.FOnEditing(main(), 3, 3, allow);
    EXPECT_TRUE(allow);
}

TEST_F(ControlOpsTest, HiddenColumnsAndAnEmptyKeyColumnDisappearFromPageAndTotals) {
    EXPECT_TRUE(main().isColumnHidden(5));
    EXPECT_TRUE(totals().isColumnHidden(5));
    EXPECT_FALSE(control.CaptionsGrid().column(6).visible);
    // The hidden column goes left and back, in the page and in its totals, which hold fewer columns.
    for (const auto& [from, to] : {std::pair(5, 2), std::pair(2, 5)}) {
        control.changeColumnID(model(), from, to);
        for (int col = 0; col < 7; ++col) {
            EXPECT_EQ(main().isColumnHidden(col), col == to) << from << "->" << to << " " << col;
            EXPECT_EQ(totals().isColumnHidden(col), col == to) << from << "->" << to << " " << col;
        }
    }

    // Empties the second key column in every row while its captions and its place in the model
    // stay. The visibility check then has to judge it by its cells.
    for (int row = 0; row < main().rowCount(); ++row) main().clearCell(row, 1);
    control.CheckColumnsVisibility();
    EXPECT_TRUE(main().isColumnHidden(1));
    EXPECT_TRUE(totals().isColumnHidden(1));
    EXPECT_FALSE(control.CaptionsGrid().column(2).visible);

    // One filled row out of six is enough to show the column again. The value is text, so its
    // leading zero is kept.
    main().setValue(4, 1, engine::Value(QStringLiteral("0100")));
    control.CheckColumnsVisibility();
    EXPECT_FALSE(main().isColumnHidden(1));
    EXPECT_FALSE(totals().isColumnHidden(1));
}

// --- frozen columns -------------------------------------------------------------------------------

TEST_F(ControlOpsTest, TheTotalsFreezeTheColumnsOfTheirSheet) {
    EXPECT_EQ(main().frozenColumns(), 2);
    EXPECT_EQ(totals().frozenColumns(), 2);  // so the totals stay under their columns when scrolled
    EXPECT_EQ(control.getFrozenColumns(), 2);

    // A negative count is taken as zero. The captions grid still freezes one column, its own
    // leading one, which is why its number is always the sheet's plus one: 0 gives 1 and 3 gives
    // 4.
    control.setFrozenColumns(-2);
    EXPECT_EQ(main().frozenColumns(), 0);
    EXPECT_EQ(totals().frozenColumns(), 0);
    EXPECT_EQ(control.CaptionsGrid().frozenColumns(), 1);
    EXPECT_EQ(control.getFrozenColumns(), 0);

    control.setFrozenColumns(3);
    EXPECT_EQ(totals().frozenColumns(), 3);
    EXPECT_EQ(control.CaptionsGrid().frozenColumns(), 4);
    control.setFrozenColumns(50);  // the last column and the filler always scroll
    EXPECT_EQ(control.CaptionsGrid().frozenColumns(), control.CaptionsGrid().columnCount() - 2);
}

// --- mnemonics and helpers ------------------------------------------------------------------------

TEST_F(ControlOpsTest, MnemonicsNameFormulaCellsAndTheCellsTheyRead) {
    // The answer is a comma-separated list of name=value entries: the name is a formula cell and
    // the value lists the cells it reads, again separated by commas.
    const TStringList entries = TStringList::FromCommaText(control.getCellsMnemonics());
    EXPECT_EQ(entries.Values("Лист!E1"), "Лист!C1,Лист!D1");
    EXPECT_EQ(entries.Values("Лист!E3"), "Лист!C3");
    // Areas are cut to the used rows of their page.
    EXPECT_EQ(entries.Values("'$Лист_Итоги'!C1"), "Лист!C1,Лист!C2,Лист!C3,Лист!C4,Лист!C5,Лист!C6");
    // Six cells from the summed column and then the divisor B1, in the order in which the formula
    // reads them.
    EXPECT_EQ(entries.Values("'$БК'!B3"), "Лист!E1,Лист!E2,Лист!E3,Лист!E4,Лист!E5,Лист!E6,'$БК'!B1");
    EXPECT_TRUE(entries.Values("Расчёт!B1").startsWith("Лист!E1,"));

    Sheet* sheet = nullptr;
    int col = -1;
    int row = -1;
    // Absolute markers and a quoted page name are accepted. The result comes back through the
    // three arguments, so they start with values that a hit cannot produce.
    ASSERT_TRUE(control.getCellByMnemonic("'$Лист_Итоги'!$C$1", sheet, col, row));
    EXPECT_EQ(sheet, &totals());
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 0);
    // A mnemonic is one cell with its page: an unknown page, a missing page, an area, a missing
    // cell, a formula and an empty text are all turned down.
    for (const char* bad : {"Нет!A1", "C1", "Лист!A1:B2", "Лист!", "=Лист!A1+1", ""})
        EXPECT_FALSE(control.getCellByMnemonic(bad, sheet, col, row)) << bad;

    const double total = totals().value(0, 2).number();
    control.SetCellValue("Лист!C1", "100.5");
    // C1 held 15400.5, so the total must fall by that amount and rise by 100.5, which shows that
    // the text was stored as a number and the totals recalculated.
    EXPECT_DOUBLE_EQ(totals().value(0, 2).number(), total - 15400.5 + 100.5);
    const QString before = structures();
    // An unknown page and a name without the separator are ignored without an error, and nothing
    // is written.
    control.SetCellValue("Нет!C1", "1");
    control.SetCellValue("Лист C1", "1");
    EXPECT_EQ(structures(), before);
}

TEST_F(ControlOpsTest, DataHelpersAnswerFromTheDocument) {
    // Pages whose captions begin with a dollar sign, such as the totals, are not listed among the
    // sheet names.
    EXPECT_EQ(control.getSheetNames(), "Лист,Расчёт");
    EXPECT_EQ(control.getActiveSheetName(), "Лист");
    EXPECT_EQ(control.getActiveSheet(), &model());
    EXPECT_EQ(control.getPrimarySheetName(), "Лист");
    EXPECT_EQ(control.getPrimaryBookSheet(), &main());
    EXPECT_EQ(control.getTotalsSheet(), &totals());
    EXPECT_EQ(control.getTotalsSheet("Расчёт"), nullptr);
    EXPECT_EQ(control.getKeyFields(), "KD,KFSR");
    EXPECT_TRUE(TSpreadSheetControl::IsCustomSheet(*control.getSheetByName("Расчёт")));
    EXPECT_FALSE(TSpreadSheetControl::IsCustomSheet(model()));

    EXPECT_EQ(control.getNewFunctionName(), "FUNC_NAME_1");
    model().SheetFunctions().Add().SetName("FUNC_NAME_1");
    model().TotalsFunctions().Add().SetName("FUNC_NAME_3");
    // The number is the lowest one free across the function lists, not the highest plus one: 1 is
    // taken among the sheet functions and 3 among the totals functions, so 2 is offered.
    EXPECT_EQ(control.getNewFunctionName(), "FUNC_NAME_2");

    // Reaches the functions of the sheets and those of the extra section alike.
    control.clearFunctionsCalcVersion();
    EXPECT_EQ(model().Functions()[0].CalcVersion(), 0);
    EXPECT_EQ(document().ExtraSection().Functions()[1].CalcVersion(), 0);

    const QString params = control.getParamFields();
    const TStringList known = TStringList::FromCommaText(params);
    // Stops the test here if the list is empty, since the first name is read next.
    ASSERT_GT(known.Count(), 0);
    const QString name = known.Names(0);
    // Three cases in one list: a known name has its value replaced, an unknown one is added, and
    // an entry with a caption but no name is dropped. That is why the count grows by one and not
    // by two.
    control.updateParamFields(
        TStringList::FromCommaText("").CommaText() + "\"NAME=" + name +
        ",VALUE=77\",\"CAPTION=Новый,NAME=NEWPARAM,FIELD=NEW_F,VALUE=5\",\"CAPTION=Без имени\"");
    const TStringList updated = TStringList::FromCommaText(control.getParamFields());
    EXPECT_EQ(updated.Values(name), "77");
    EXPECT_EQ(updated.Values("NEWPARAM"), "5");
    EXPECT_EQ(updated.Count(), known.Count() + 1);
}

}  // namespace
