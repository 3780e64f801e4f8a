/*
 * Drives a sample spreadsheet document through loading, database synchronisation, function
 * calculation, saving and the parameter panel, once per database backend. The fixture puts a
 * second host over the database that the base fixture has already filled, then a frame, then a
 * session that ties the two together. The tests change the session and read the result back from
 * the sheet cells, from SQL or from the files on disk. Expected sums come from the CSV data files,
 * so they do not depend on the queries under test. A test calls SyncFromDatabase before it looks
 * for a row by its key captions.
 */
#include "DemoHostFixture.h"

#include "DemoParameterPanel.h"
#include "foundation/SSHostContract.h"

#include "control/SpreadSheet_Control.h"
#include "dialogs/SSWaitingDialog_Object.h"
#include "engine/Sheet.h"
#include "foundation/SSErrors.h"
#include "frame/SpreadSheet_Frame.h"
#include "host/DemoDocument.h"
#include "host/DemoHost.h"
#include "host/DemoSql.h"
#include "sheetview/SheetCanvas.h"
#include "sheetview/TestApp.h"

#include <QFileInfo>

namespace tabulon::demo::testing {
namespace {

const QString kSample = QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml");

// The sample on a frame with the demo's host over the test's database, as the demo window has it.
class DemoDocumentTest : public DemoHost {
protected:
    // GTEST_SKIP in the base SetUp returns only from that function, so IsSkipped has to be asked
    // here; otherwise the host would be built although no test database exists.
    void SetUp() override {
        DemoHost::SetUp();
        if (IsSkipped()) return;
        sheetview::test::ensureApp();
        TSSWaitingDialog::SetHelperProgram(QStringLiteral(TABULON_BINARY_DIR "/apps/tabulon-wait"));
        // The base fixture keeps its own connection to the same place, so this host opens a
        // database that already has its tables.
        host = std::make_unique<TDemoHost>(where, SourceDataFolder());
        frame = std::make_unique<TSpreadSheetFrame>();
        session = std::make_unique<TDemoDocument>(*frame, *host);
        session->Load(kSample);
    }
    // The session was built over references to the frame and the host, so it goes first. After a
    // skipped SetUp the pointers are still null and the resets do nothing.
    void TearDown() override {
        session.reset();
        frame.reset();
        host.reset();
        DemoHost::TearDown();
    }

    // Looked up on each call, so it can also be used after a test has loaded another document into
    // the frame. The sheet has to exist there, as the result is dereferenced.
    engine::Sheet& page() { return *frame->SpreadSheetControl().Document()->SpreadSheet()->getPageByName("Лист"); }
    // The row whose key columns show these captions; -1 when none does.
    int rowOf(const QString& kd, const QString& kfsr) {
        // Compares the shown text of columns 0 and 1, so the arguments carry the spaces of the
        // code masks. The first match wins, and the row is zero-based.
        for (int r = 0; r < page().rowCount(); ++r)
            if (page().value(r, 0).text() == kd && page().value(r, 1).text() == kfsr) return r;
        return -1;
    }

    std::unique_ptr<TDemoHost> host;
    std::unique_ptr<TSpreadSheetFrame> frame;
    std::unique_ptr<TDemoDocument> session;
};

// Works out the expected amount straight from the CSV rows. The codes are given as stored, without
// mask spaces: "1010201001" here is the row captioned "1 01 02010 01" in the sheet.
double factSum(const QString& kd, const QString& kfsr) {
    const auto amounts = DataFile("F_AMOUNTS");
    double sum = 0;
    for (qsizetype r = 0; r < amounts->RecordCount(); ++r) {
        const QStringList& v = amounts->RecordValues(r);
        // The first five columns form the key and the sixth holds the amount; several rows may
        // match, so they are added up.
        if (v[0] == "7" && v[1] == "2025" && v[2] == "FACT" && v[3] == kd && v[4] == kfsr) sum += v[5].toDouble();
    }
    return sum;
}

TEST_P(DemoDocumentTest, FunctionsAreComputedThroughTheFrameFromTheDatabase) {
    // The result is the number of rows read, which has to match the data file's record count.
    EXPECT_EQ(session->SyncFromDatabase(), DataFile("F_BUDGET_PLAN")->RecordCount());
    const int row = rowOf("1 01 02010 01", "01 04");
    ASSERT_GE(row, 0) << "the key captions come from the host's code masks";
    session->CalculateFunctions();
    // The plan column's function: last year's actual amount of the row's codes.
    EXPECT_NEAR(page().value(row, 2).number(), factSum("1010201001", "0104"), 0.005);
    // The extra section's functions: the budget's indicators of the year.
    const engine::Sheet& extra = *frame->SpreadSheetControl().Document()->SpreadSheet()->getPageByName("$БК");
    // These are the figures for budget 7, with which the document starts; for budget 8 the first
    // of them is 2310, as the parameter test below shows.
    EXPECT_EQ(extra.value(0, 1).number(), 12500);
    EXPECT_EQ(extra.value(1, 1).number(), 1.045);

    // What is saved reads back with the computed values.
    const QString saved = dir.filePath("saved.xml");
    session->Save(saved);
    // The row is searched for again after this, because its position is taken from the newly
    // loaded document.
    session->Load(saved);
    EXPECT_NEAR(page().value(rowOf("1 01 02010 01", "01 04"), 2).number(), factSum("1010201001", "0104"), 0.005);
}

TEST_P(DemoDocumentTest, RowsGoBackToTheFactTableAndOtherValuesToTheDocumentsValues) {
    session->SyncFromDatabase();
    const int row = rowOf("1 01 02010 01", "01 06");
    ASSERT_GE(row, 0);
    // Rows count from 0 in the engine and from 1 in a cell address, so row 5 is written as D6.
    // Column D is index 3, next to the plan column at index 2.
    frame->SetCellValue(QStringLiteral("Лист!D%1").arg(row + 1), "100.5");
    session->SyncToDatabase();
    const QVariant total = QueryValue(host->database.database(),
                                      "SELECT TOTAL FROM F_BUDGET_PLAN WHERE KD = '1010201001' AND KFSR = '0106'");
    // The stored total is the plan in column 2 plus the 100.5 just entered, compared to within
    // half a hundredth.
    EXPECT_NEAR(total.toDouble(), page().value(row, 2).number() + 100.5, 0.005);
    // Checks only that a value was stored under this name, not how large it is.
    EXPECT_TRUE(QueryValue(host->database.database(), "SELECT VALUE FROM DOCUMENT_VALUES WHERE NAME = 'TOTAL_SUM'").isValid());
}

TEST_P(DemoDocumentTest, AFailedSaveLeavesNoFileAndKeepsTheOldOne) {
    const QString old = dir.filePath("old.xml");
    session->Save(old);
    // Taken before the failing saves, to compare with at the end.
    const qint64 size = QFileInfo(old).size();
    EXPECT_THROW(session->Save(dir.filePath("no-such-folder/doc.xml")), ESSError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no-such-folder/doc.xml")));
    // A directory in the file's place: the rename fails, the directory stays.
    EXPECT_THROW(session->Save(dir.path()), ESSError);
    EXPECT_EQ(QFileInfo(old).size(), size);
    // The path still names the last save that succeeded, so neither failure has redirected the
    // session.
    EXPECT_EQ(session->Path(), old);
    EXPECT_THROW(session->Load(dir.filePath("no-such-file.xml")), ESSError);
}

TEST_P(DemoDocumentTest, TheParameterControlsFeedTheFunctions) {
    TDemoParameterPanel panel(*frame, *host);
    panel.ShowDocumentParams();
    ASSERT_EQ(panel.Controls().size(), 3u);
    // Control 0 holds the year and control 1 the budget.
    EXPECT_EQ(panel.Controls()[0]->Get_ControlValue(), "2026");
    // A list control's value is the position in its list, not the identifier: "0" stands for
    // budget 7 and "1" for budget 8.
    EXPECT_EQ(panel.Controls()[1]->Get_ControlValue(), "0") << "budget 7, the first of the list";

    panel.Controls()[1]->Set_ControlValue("1");  // the second budget: 8
    // Turns the position into the identifier, so choosing "1" puts BUDGET=8 into the frame's
    // parameter fields, which the next calculation uses.
    panel.ApplyToDocument();
    EXPECT_TRUE(frame->getParamFields().contains("BUDGET=8")) << frame->getParamFields().toStdString();
    session->CalculateFunctions();
    const engine::Sheet& extra = *frame->SpreadSheetControl().Document()->SpreadSheet()->getPageByName("$БК");
    EXPECT_EQ(extra.value(0, 1).number(), 2310);

    // A year that is not a number has to be refused, with the earlier YEAR=2026 left in the
    // fields.
    panel.Controls()[0]->Set_ControlValue("две тысячи");
    EXPECT_THROW(panel.ApplyToDocument(), ESSError);
    EXPECT_TRUE(frame->getParamFields().contains("YEAR=2026"));
}

TABULON_DEMO_BACKENDS(DemoDocumentTest);

}  // namespace
}  // namespace tabulon::demo::testing
