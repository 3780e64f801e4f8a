/*
 * Plays one script against the sample document to exercise operations on the spreadsheet control,
 * then looks for the expected lines in the output. The script's steps share one session, so a
 * value set by one line shows in the cells printed later.
 */
#include "ToolRun.h"

#include <QImage>

namespace tabulon::testing {
namespace {

const QString kSample = QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml");

using TabulonUiControlOps = ToolFolderTest;

TEST_F(TabulonUiControlOps, ScriptsReachFrozenColumnsMergesPassesAndCellsByMnemonic) {
    const QString script = write("script.txt",
                                 "call getFrozenColumns\n"
                                 "call setFrozenColumns Лист 1\n"
                                 "call getFrozenColumns Лист\n"
                                 "call setFrozenColumns Нет 1\n"
                                 "call SetCellValue Лист!D1 7\n"
                                 "show cell main!E1\n"
                                 "call CheckReadOnlyCells\n"
                                 "call CheckColumnsVisibility\n"
                                 "call SetWordBreakInExtraSheetCells\n"
                                 "call mergeCells\n"
                                 "call unmergeCells Лист\n"
                                 "call getCellsMnemonics\n"
                                 "# a key cell takes nothing typed\n"
                                 "click main!A2\n"
                                 "type 77\n"
                                 "key Enter\n"
                                 "show cell main!A2\n"
                                 "shot " +
                                     path("frame.png").toUtf8() + "\n");
    const ToolRun run = runTool({"ui", kSample, script, "--size", "1000x600"});
    // A refused call, such as the one for the unknown sheet, prints a line starting with an
    // exclamation mark and does not fail the run.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    // Matches a whole line anywhere in the output, so the order of the lines is not checked.
    const auto has = [&](const QString& line) { return lines.contains(line); };
    EXPECT_TRUE(has("= 2"));
    EXPECT_TRUE(has("= 1"));
    EXPECT_TRUE(has("! Лист «Нет» не найден"));
    // The script put 7 into D1, and E1 follows: 15400.5+7=15407.5. The shown text differs from the
    // value by a no-break space between thousands and a decimal comma.
    EXPECT_TRUE(has("cell\tmain!E1\tn\t15407.5\t=C1+D1\tshown=\"15\u00a0407,50\"")) << run.out.toStdString();
    EXPECT_FALSE(lines.filter("Лист!E1=").isEmpty());
    // The 77 typed into this key cell must have left its old code in place.
    EXPECT_TRUE(lines.filter("cell\tmain!A2\t")[0].contains("1010202001")) << run.out.toStdString();
    // An image that fails to load has size 0x0, so this also proves that the frame was written.
    EXPECT_EQ(QImage(path("frame.png")).size(), QSize(1000, 600));
}

}  // namespace
}  // namespace tabulon::testing
