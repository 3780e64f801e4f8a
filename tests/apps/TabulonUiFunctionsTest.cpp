/*
 * Checks functions whose values come from an answers file named in the script. The host line loads
 * the answers first; later calls add functions to columns, and the test reads the resulting cell,
 * the function's stored description and a saved template.
 */
#include "ToolRun.h"

namespace tabulon::testing {
namespace {

const QString kSample = QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml");

class TabulonUiFunctions : public ToolFolderTest {};

TEST_F(TabulonUiFunctions, HostCalcAnswersFromTheAnswersFileAndCallsReachTheFunctionOperations) {
    // For ID 12, row 0 gets 111. There is no answer for ID 99, which the script also asks for.
    const QString answers = write("answers.xml", R"(<ANSWERS>
        <ANSWER ID="12"><RESULT><R CALC_VERSION="3"><ROWS><![CDATA[0=111]]></ROWS></R></RESULT></ANSWER>
        </ANSWERS>)");
    const QString script = write("script.txt", "host calc " + answers.toUtf8() +
                                                   "\n"
                                                   "call addMainFunction 3 ID=12\n"
                                                   "show cell main!D1\n"
                                                   "call addMainFunction 5 ID=99\n"
                                                   "call getMainFunction 3\n"
                                                   "call getTotalsSumFormula Лист 27\n"
                                                   "call SaveAsTemplate " +
                                                   path("template.xml").toUtf8() + " Шаблон\n");
    const ToolRun run = runTool({"ui", kSample, script});
    // A function without an answer gives a note in the output and leaves the exit code at 0.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    const auto has = [&](const QString& line) { return lines.contains(line); };
    // Column 3 and row 0 count from zero, so the answer lands in D1. The trailing tab leaves the
    // shown text unchecked.
    EXPECT_TRUE(run.out.contains("cell\tmain!D1\tn\t111\t111\t")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("note\tнет ответа для функции FUNC_NAME_2 (ID=99)"))
        << run.out.toStdString();
    // ID and COLUMN_ID come from the call, and CALC_VERSION matches the one in the answer.
    EXPECT_TRUE(has("= NAME=FUNC_NAME_1,ID=12,CALC_VERSION=3,COLUMN_ID=3")) << run.out.toStdString();
    // Columns 0 to 25 are A to Z, 26 is AA and 27 is AB. The first equals sign marks a result, the
    // second belongs to the formula.
    EXPECT_TRUE(has("= =SUM(Лист!$AB$1:$AB$65536)"));
    QFile saved(path("template.xml"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("ISTEMPLATE=\"1\""));

    // An answers file that cannot be read fails the run, unlike a missing answer.
    const QString missing = write("missing.txt", "host calc " + path("none.xml").toUtf8() + "\n");
    EXPECT_EQ(runTool({"ui", kSample, missing}).exitCode, 1);
}

}  // namespace
}  // namespace tabulon::testing
