/*
 * Drives modal dialogs and the waiting window from scripts and checks what they show and return. A
 * line that opens a dialog is followed by dialog lines that act in it, until a button or Escape
 * closes it. The first script ends in a deliberate error; the second must run through.
 */
#include "ToolRun.h"

namespace tabulon::testing {
namespace {

// Adds nothing to its base; it gives these tests a suite name of their own.
class TabulonUiDialogs : public ToolFolderTest {};

TEST_F(TabulonUiDialogs, ScriptsReachTheFormatDialogTheInputQueryAndTheWaitingWindow) {
    const QString script =
        write("script.txt",
              "click main!C2\n"
              "key Ctrl+1\n"
              "dialog click Процентный\n"
              "show dialog\n"
              "dialog click ОК\n"
              "show cell main!C2\n"
              "call InputQueryEx \"Новая страница\" \"Название:\" \"Расходы учреждения\" 7 bsSizeable\n"
              "show dialog\n"
              "dialog key End\n"
              "dialog type X\n"
              "dialog click ОК\n"
              "call InputQueryEx Ввод Код: 12 5\n"
              "dialog key Escape\n"
              "call InputQueryEx Ввод Код: 12 5 bsRound\n");
    const ToolRun run =
        runTool({"ui", QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml"), script});
    ASSERT_EQ(run.exitCode, 1) << run.err.toStdString();  // the unknown border style stops the script
    // The number counts script lines from one, so adding a line to the script above changes it.
    // Argument 5 is the border style, after caption, prompt, initial text and length limit.
    EXPECT_TRUE(run.err.contains(":14: аргумент 5 «bsRound»")) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    const auto has = [&](const QString& line) { return lines.contains(line); };
    EXPECT_TRUE(has("dialog\tФормат ячеек"));
    EXPECT_TRUE(has("label\tЧисло десятичных знаков:"));
    EXPECT_TRUE(has("label\t980000%"));
    // The percent format changes the look alone: 9800 is shown as 980000%, while value and text
    // stay 9800.
    EXPECT_TRUE(has("cell\tmain!C2\tn\t9800\t9800\tshown=\"980000%\""));
    EXPECT_TRUE(has("dialog\tНовая страница"));
    EXPECT_TRUE(has("edit\tРасходы"));   // cut to seven characters
    EXPECT_TRUE(has("= true Расходы"));  // and nothing more could be typed
    // Escape gives false along with the initial text 12.
    EXPECT_TRUE(has("= false 12"));

    const QString waiting = write("waiting.txt",
                                  "call WaitOn\n"
                                  "call SetMainText \"Идет расчёт\"\n"
                                  "call GetClosed\n"
                                  "call WaitOn\n"
                                  "call WaitOff\n"
                                  "call GetClosed\n");
    const ToolRun wait =
        runTool({"ui", QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml"), waiting});
    ASSERT_EQ(wait.exitCode, 0) << wait.err.toStdString();
    EXPECT_TRUE(wait.err.isEmpty()) << wait.err.toStdString();  // its program started beside the tool
    // Six calls give six lines, matched as one block, so their order counts. The second WaitOn is
    // refused because the window is already open, yet the script goes on and WaitOff still closes
    // it.
    EXPECT_TRUE(
        wait.out.contains("= true\n=\n= false\n! Произошел недопустимый запуск двух диалогов ожидания "
                          "одновременно!\n= true\n= true\n"))
        << wait.out.toStdString();
}

}  // namespace
}  // namespace tabulon::testing
