/*
 * Loads the sample budget document into the control and checks that the two stay in step. The
 * fixture loads and shows the control once for each test; the tests then compare its canvases,
 * header grids and panes with the document, edit cells, move columns, and send the document
 * through XML or a stream into a second control. The remaining tests cover a load that fails, and
 * data and functions that reach the sheets through the package.
 */
#include "control/SpreadSheet_Control.h"
#include "data/MemoryDataSet.h"
#include "document/SpreadSheet_Object.h"
#include "engine/CellInput.h"
#include "foundation/SSErrors.h"
#include "sheetview/HeaderGrid.h"
#include "sheetview/TestApp.h"

#include "SampleDocument.h"

#include <QBuffer>
#include <QDomDocument>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace tabulon;
using tabulon::engine::Sheet;

namespace {

// The sample budget document in the control: the package's own document behind the layout.
class ControlDocumentTest : public sheetview::test::WidgetTest {
protected:
    ControlDocumentTest() {
        control.resize(1100, 700);
        control.LoadFromXML(dom.documentElement());
        control.show();
        // The panes get their sizes as pending events are handled, and the tests read those
        // widths.
        QApplication::processEvents();
    }
    // Looked up at each call, so it follows whichever sheet is active at that time.
    Sheet& mainSheet() { return *control.MainBook().activeSheet(); }

    QDomDocument dom = tabulon::control::test::sampleDocument();
    TSpreadSheetControl control;
};

TEST_F(ControlDocumentTest, LoadsWithExtraSectionTotalsAndHeaderGrid) {
    ASSERT_NE(control.Document()->SpreadSheet(), nullptr);
    EXPECT_EQ(mainSheet().caption(), "Лист");
    EXPECT_EQ(control.MainBook().pageCount(), 2);  // "Лист" and "Расчёт"; service pages stay hidden
    ASSERT_NE(control.ExtraSectionCanvas(), nullptr);
    EXPECT_EQ(control.ExtraSectionCanvas()->activeSheet()->caption(), "$БК");
    ASSERT_NE(control.TotalsCanvas(), nullptr);
    EXPECT_EQ(control.TotalsCanvas()->activeSheet()->caption(), "$Лист_Итоги");
    EXPECT_EQ(control.ExtraSectionState(), TExtraSectionState::essVisible);
    EXPECT_EQ(control.ExtraSectionPanel().width(), 300);

    const sheetview::HeaderGrid& grid = control.CaptionsGrid();
    ASSERT_EQ(grid.columnCount(), 8);
    EXPECT_EQ(control.GetColumnCount(), 6);
    EXPECT_EQ(grid.column(1).title, "Код дохода");
    // Grid column 0 stands over the row headers, so grid column n heads sheet column n - 1. The
    // grid's column is one pixel narrower than the sheet's.
    EXPECT_EQ(grid.column(1).width, mainSheet().columnWidth(0) - 1);
    EXPECT_EQ(grid.column(6).title, "Служебная отметка");
    // Two key columns are frozen in the sample: the grid freezes them after its row-header column.
    EXPECT_EQ(grid.frozenColumns(), 3);
    EXPECT_EQ(control.ESCaptionsGrid().column(2).title, "Значение");
    EXPECT_EQ(control.ScrollBarVer().maximum(), mainSheet().rowCount());
}

TEST_F(ControlDocumentTest, FormulasOfTheShownTotalsAndExtraSectionFollowTheMainSheet) {
    Sheet& totals = *control.TotalsCanvas()->activeSheet();
    Sheet& extra = *control.ExtraSectionCanvas()->activeSheet();
    const double total = totals.value(0, 2).number();
    const double perHead = extra.value(2, 1).number();
    // The edit raises one addend by 1250, so the total must rise by exactly that much. The results
    // are read right after the call, with no events processed, so the recalculation has to be done
    // by then.
    engine::cellinput::setText(mainSheet(), 0, 2, QString::number(mainSheet().value(0, 2).number() + 1250));
    EXPECT_DOUBLE_EQ(totals.value(0, 2).number(), total + 1250);
    EXPECT_GT(extra.value(2, 1).number(), perHead);
}

TEST_F(ControlDocumentTest, KeyColumnsOfTheDocumentCannotBeDraggedAndOtherColumnsMove) {
    sheetview::HeaderGrid& grid = control.CaptionsGrid();
    // The arguments are grid columns, where the two keys are 1 and 2. Moving 4 to 2 would land
    // among the keys and moving 1 would take a key away; 3 is the first free place.
    EXPECT_FALSE(grid.columnDragAllowed(4, 2));
    EXPECT_FALSE(grid.columnDragAllowed(1, 4));
    EXPECT_TRUE(grid.columnDragAllowed(4, 3));
    const QString moved = engine::cellinput::text(mainSheet(), 0, 3);
    // These are sheet columns, one less than in the grid: column 3 goes to 2 and pushes "План" to
    // 3, and the grid shows the moved title at its column 3.
    control.changeColumnID("Лист", 3, 2);
    EXPECT_EQ(engine::cellinput::text(mainSheet(), 0, 2), moved);
    EXPECT_EQ(control.getColumnCaption("Лист", 2), "Уточнение");
    EXPECT_EQ(control.getColumnCaption("Лист", 3), "План");
    EXPECT_EQ(grid.column(3).title, "Уточнение");
}

TEST_F(ControlDocumentTest, CollapsedExtraSectionKeepsItsWidthThroughTheDocument) {
    control.ReverseExtraSectionState();
    QDomDocument saved;
    QDomElement xml = saved.createElement("DOCUMENT");
    saved.appendChild(xml);
    QString messages;
    control.SaveToXML(xml, messages);
    // Read after the save, because saving is what this test relies on to carry the pane's state
    // into the document. The width kept is the open one, 300, not that of the collapsed strip.
    const TSSExtraSection& section = control.Document()->SpreadSheet()->ExtraSection();
    EXPECT_EQ(section.ExtraSectionState(), TExtraSectionState::essHidden);
    EXPECT_EQ(section.ExtraSectionWidth(), 300);

    TSpreadSheetControl reloaded;
    reloaded.resize(1100, 700);
    reloaded.LoadFromXML(xml);
    reloaded.show();
    QApplication::processEvents();
    // A collapsed pane is 20 wide and has no splitter. Opening it again must bring back the stored
    // 300.
    EXPECT_EQ(reloaded.ExtraSectionPanel().width(), 20);
    EXPECT_FALSE(reloaded.isSplitterShown());
    reloaded.ReverseExtraSectionState();
    QApplication::processEvents();
    EXPECT_EQ(reloaded.ExtraSectionPanel().width(), 300);
}

TEST_F(ControlDocumentTest, StreamsCarryTheDocumentWithItsPaneState) {
    control.ReverseExtraSectionState();
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    QString messages;
    control.SaveToStream(stream, messages);
    stream.close();
    ASSERT_GT(stream.size(), 0);

    TSpreadSheetControl reloaded;
    reloaded.resize(1100, 700);
    // Closing and reopening the buffer puts the reading position back at its start.
    stream.open(QIODevice::ReadOnly);
    reloaded.LoadFromStream(stream);
    // This control is not shown, so the state, width and columns must come from the load itself.
    EXPECT_EQ(reloaded.ExtraSectionState(), TExtraSectionState::essHidden);
    EXPECT_EQ(reloaded.ExtraSectionWidth(), 300);
    EXPECT_EQ(reloaded.CaptionsGrid().columnCount(), 8);
    ASSERT_NE(reloaded.TotalsCanvas(), nullptr);
}

TEST_F(ControlDocumentTest, DamagedDocumentLeavesTheLoadedOneInPlace) {
    // Kept for the comparison after the failed load: the control must still hold the same document
    // object, not an equal one.
    ControlDocument* before = control.Document();
    QDomDocument damaged;
    QDomElement xml = damaged.createElement("DOCUMENT");
    QDomElement content = damaged.createElement("SPREADSHEET");
    content.appendChild(damaged.createCDATASection("bm90IGEgYm9vaw=="));
    xml.appendChild(content);
    damaged.appendChild(xml);
    EXPECT_THROW(control.LoadFromXML(xml), ESSError);
    EXPECT_EQ(control.Document(), before);
    EXPECT_EQ(mainSheet().caption(), "Лист");
    ASSERT_NE(control.TotalsCanvas(), nullptr);
    EXPECT_EQ(control.CaptionsGrid().columnCount(), 8);
}

}  // namespace

TEST_F(ControlDocumentTest, TheControlRegistersThePackageSoDocumentsExchangeData) {
    TSpreadSheet& document = *control.Document()->SpreadSheet();
    // The synchronizer came with the control: the dataset's records become the primary sheet's rows.
    TMemoryDataSet data({{"KD", TFieldType::Text}, {"KFSR", TFieldType::Text}, {"PLAN", TFieldType::Float}});
    // The field values are given as text; PLAN is a Float field, so its "10" arrives in sheet
    // column 2 as the number 10. The single record replaces the rows loaded from the sample.
    data.AppendRecord({"1090000000", "0600", "10"});
    document.syncFromDataSet(data);
    EXPECT_EQ(mainSheet().rowCount(), 1);
    EXPECT_EQ(mainSheet().value(0, 2), engine::Value(10.0));
    // So did the package's functions.
    engine::cellinput::setText(mainSheet(), 0, 7, "=CONST_GEQUAL()");
    // The formula can give 1 only if the engine knows the function by this name.
    EXPECT_EQ(mainSheet().value(0, 7), engine::Value(1.0));
}
