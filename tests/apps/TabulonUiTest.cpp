/*
 * Plays scripts of clicks, keys and calls against the sample document and reads the session back
 * as text. The show lines print the state of an editor, cell, dialog or selection at that moment,
 * so their place in a script decides what is tested. Calls print their result after an equals sign
 * or a refusal after an exclamation mark, and events appear as lines of their own. Further tests
 * fix how problems are told: a refused edit lets the play go on, a line that cannot run stops it,
 * and wrong usage gives exit code 2.
 */
#include "ToolRun.h"

#include <QImage>
#include <QRegularExpression>

namespace tabulon::testing {
namespace {

const QString kSample = QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml");

class TabulonUi : public ToolFolderTest {
protected:
    // Writes the script under the same name each time, so a later play in one test replaces the
    // earlier script, and messages can be compared with that fixed path. Extra arguments go after
    // the two files.
    ToolRun play(const QByteArray& script, QStringList extra = {}) {
        const QString file = write("script.txt", script);
        return runTool(QStringList{"ui", kSample, file} + extra);
    }
};

TEST_F(TabulonUi, EditsAFormulaInTheBarAndSavesTheDocument) {
    const ToolRun run = play(
        "# a formula typed over the sheet, written with Enter\n"
        "click main!C2\n"
        "show editor\n"
        "type \"=C1 + D2*2\"\n"
        "show editor\n"
        "key Enter\n"
        "show cell main!C2\n"
        "show active\n"
        "call GetMainCellBySelection\n"
        "call getColumnsCount Лист\n"
        "call getColumnsCount \"Нет листа\"\n"
        "call setActiveCell Лист 1,0,2,3\n"
        "show active\n"
        "call LockSpreadSheet\n"
        "shot " +
            path("frame.png").toUtf8() + "\n",
        {"-o", path("out.xml"), "--size", "1000x600"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    const auto has = [&](const QString& line) { return lines.contains(line); };
    EXPECT_TRUE(has("event\tOnParamFieldsLoaded\tYEAR\tГод\tYEAR_ID\t2026"));
    // The numbers are column and row, counted from zero: C2 is 2,1.
    EXPECT_TRUE(has("event\tOnActiveCellChanged\tЛист\tЛист!C2\t2,1"));
    // The editor sits in the bar: 37 from its left, 45 narrower than the window.
    const QStringList editors = lines.filter(QRegularExpression("^editor "));
    // One line from before the typing and one from after it; the indexes below depend on this
    // count.
    ASSERT_EQ(editors.size(), 2);
    // The window is 1000 wide, so the width is 1000-45=955. The vertical position is left open.
    EXPECT_TRUE(editors[0].contains(QRegularExpression(" x=37 y=\\d+ w=955 h=24 editing=0 ")));
    EXPECT_TRUE(editors[0].endsWith("text=\"9800\"")) << editors[0].toStdString();
    // The typed text has 10 characters, so the caret stands at its end with nothing selected.
    EXPECT_TRUE(editors[1].contains("editing=1 selection=10,0 text=\"=C1 + D2*2\""));
    EXPECT_TRUE(has("event\tOnBeginChangeCellEditor"));
    EXPECT_TRUE(has("event\tOnEndChangeCellEditor"));
    // The stored formula loses the typed spaces. With C1 at 15400.5 and D2 at -250, it gives
    // 15400.5-500=14900.5.
    EXPECT_TRUE(has("cell\tmain!C2\tn\t14900.5\t=C1+D2*2\tshown=\"14\u00a0900,50\""));
    // Enter has moved the selection one row down, from C2 to C3.
    EXPECT_TRUE(has("active main Лист!C3 C3"));
    EXPECT_TRUE(has("= Лист!C3"));
    EXPECT_TRUE(has("= 6"));
    EXPECT_TRUE(has("! Лист «Нет листа» не найден"));
    // A call that returns nothing prints the bare equals sign.
    EXPECT_TRUE(has("="));
    // The call passed left, top, right and bottom from zero: columns 1 to 2 and rows 0 to 3 make
    // B1:C4.
    EXPECT_TRUE(has("active main Лист!B1 B1:C4"));
    EXPECT_EQ(QImage(path("frame.png")).size(), QSize(1000, 600));

    // Reads the saved file with a separate command, so the edit must have reached the document and
    // not just the screen.
    const ToolRun cells = runTool({"doc", "cells", path("out.xml"), "--sheet", "Лист"});
    ASSERT_EQ(cells.exitCode, 0) << cells.err.toStdString();
    EXPECT_TRUE(cells.out.contains("Лист!C2\tn\t14900.5\t=C1+D2*2"));
}

TEST_F(TabulonUi, ShowsTheStretchesThatTheFormulaEditorHighlights) {
    const ToolRun run = play(
        "click main!C2\n"
        "type =SUM(1\n"
        "show editor\n"
        "type )\n"
        "key Left\n"
        "show editor\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // An unpaired bracket, then the pair at the caret; the rest keeps the editor's look.
    EXPECT_TRUE(run.out.contains("text=\"=SUM(1\"\nspan 4 1 #ff0000 plain\neditor "));
    // Positions count from zero: in =SUM(1) the brackets stand at 4 and 6. Matching the end of the
    // output also rules out further spans after these two.
    EXPECT_TRUE(run.out.endsWith("text=\"=SUM(1)\"\nspan 4 1 #0000ff bold\nspan 6 1 #0000ff bold\n"))
        << run.out.toStdString();
}

TEST_F(TabulonUi, TheEditorShowsItsParenthesesAndTakesPickedReferences) {
    // Home and five steps right put the caret at position 5, right before the inner bracket.
    // Later, the click on the other sheet comes while a formula is being edited, so it inserts a
    // reference and does not move the selection.
    const ToolRun run = play(
        "click main!D4\n"
        "type =SUM((C1+C2)*2\n"
        "key Home\n"
        "key Right\n"
        "key Right\n"
        "key Right\n"
        "key Right\n"
        "key Right\n"
        "show editor\n"
        "key End\n"
        "type +\n"
        "click extra!B1\n"
        "type )\n"
        "show editor\n"
        "key Enter\n"
        "show cell main!D4\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    // The caret before the inner "(": it and its partner bold and blue, the unpaired one red.
    const qsizetype first = lines.indexOf(QRegularExpression("^editor .*text=\"=SUM\\(\\(C1\\+C2\\)\\*2\"$"));
    // A missing line gives -1, which would make the slice below start at the wrong place, so the
    // test has to stop here.
    ASSERT_GE(first, 0) << run.out.toStdString();
    // In =SUM((C1+C2)*2 the outer bracket is at 4 and the inner pair at 5 and 11.
    EXPECT_EQ(lines.mid(first + 1, 3),
              QStringList({"span 4 1 #ff0000 plain", "span 5 1 #0000ff bold", "span 11 1 #0000ff bold"}));
    // The picked cell arrives as an absolute reference with its sheet name in quotes. If there is
    // no second editor line, value(1) gives an empty string and the check simply fails.
    EXPECT_TRUE(lines.filter(QRegularExpression("^editor "))
                    .value(1)
                    .endsWith("text=\"=SUM((C1+C2)*2+'$БК'!$B$1)\""));
    // (15400.5+9800)*2 is 50401, and the picked cell adds 12500 to make 62901.
    EXPECT_TRUE(
        lines.contains("cell\tmain!D4\tn\t62901\t=SUM((C1+C2)*2+'$БК'!$B$1)\tshown=\"62\u00a0901,00\""))
        << run.out.toStdString();
}

TEST_F(TabulonUi, LinesAfterOneThatOpensAModalWindowActInsideIt) {
    // Each quoted item describes one function; the picker shows its name and alternative name as a
    // row.
    const QString functions = write("functions.txt",
                                    "\"NAME=SUM,ALT_NAME=СУММ,EXAMPLE=SUM(A1:A3)\","
                                    "\"NAME=LARGE,ALT_NAME=НАИБОЛЬШИЙ,EXAMPLE=LARGE(A1:A9;2)\"");
    const ToolRun run = play("host functions " + functions.toUtf8() +
                             "\n"
                             "click main!C2\n"
                             "type =SUM(A1)\n"
                             "key Left\nkey Left\nkey Left\nkey Left\n"
                             "click button:functions\n"
                             "show dialog\n"
                             "dialog select LARGE\n"
                             "dialog click ОК\n"
                             "show editor\n"
                             "click button:functions\n"
                             "dialog key Escape\n"
                             "show editor\n"
                             "click button:functions\n"
                             "show active\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    // One event for each of the three clicks on the button: the list is asked for anew whenever
    // the picker opens.
    EXPECT_EQ(lines.filter("event\tOnGetFormulaFunctions").size(), 3);
    EXPECT_TRUE(lines.contains("dialog\tВыбор функции"));
    EXPECT_TRUE(lines.contains("row\tLARGE\tНАИБОЛЬШИЙ"));
    EXPECT_TRUE(lines.contains("button\tОК"));
    // Chosen, the function goes in at the caret; cancelled, nothing changes.
    const QStringList editors = lines.filter(QRegularExpression("^editor "));
    ASSERT_EQ(editors.size(), 2);
    // Four steps left from the end of =SUM(A1) put the caret at 4. LARGE() goes in there, and the
    // caret ends between its brackets: 4+6=10.
    EXPECT_TRUE(editors[0].endsWith("editing=1 selection=10,0 text=\"=SUMLARGE()(A1)\""))
        << editors[0].toStdString();
    EXPECT_TRUE(editors[1].endsWith("editing=1 selection=10,0 text=\"=SUMLARGE()(A1)\""));
    // The script ends with the picker open: the player closes it, and the line that opened it ends.
    EXPECT_TRUE(lines.contains("active main Лист!C2 C2"));
}

TEST_F(TabulonUi, ARefusalIsALineOnStderrAndThePlayGoesOn) {
    // Nobody could click a message box away: the refused formula is told on stderr, naming the
    // line, and the editing goes on.
    const ToolRun run = play(
        "click main!C2\n"
        "type =SUM((1)\n"
        "key Enter\n"
        "type )\n"
        "key Enter\n"
        "show cell main!C2\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Comparing the whole of standard error proves that there was one refusal: the second Enter,
    // after the missing bracket was typed, is accepted.
    EXPECT_EQ(
        run.err,
        QStringLiteral("tabulon: %1:3: В формуле неверно расставлены скобки!\n").arg(path("script.txt")));
    EXPECT_TRUE(run.out.contains("cell\tmain!C2\tn\t1\t=SUM((1))")) << run.out.toStdString();
}

TEST_F(TabulonUi, ALineThatCannotRunStopsThePlayerNamingTheLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each case pairs a script line with the start of its message. They cover unknown commands,
    // places, operations and keys, wrong arguments, a dialog line with no dialog open, and an
    // unclosed quote.
    for (const Case& c :
         {Case{"wave hand", "неизвестная команда «wave»"},
          Case{"click tab:Нет", "место «tab:Нет» не найдено"},
          Case{"click main!A9999", "место «main!A9999» не найдено"},
          Case{"click header:main:7x", "место «header:main:7x» не найдено"},
          Case{"click grid:side:1", "место «grid:side:1» не найдено"},
          Case{"dialog click ОК", "нет открытого окна"},
          Case{"call getColumnsMany", "неизвестная операция «getColumnsMany»"},
          Case{"call getColumns Лист maybe true true", "аргумент 2 «maybe»: ожидается true или false"},
          Case{"call getColumnsCount a b c", "у операции «getColumnsCount» нет варианта с 3 аргументами"},
          Case{"key Ctrl+Flub", "неизвестные клавиши"}, Case{"type \"open", "кавычка не закрыта"}}) {
        // The line under test is the third, after a call and a blank line, so the expected number
        // 3 also shows that blank lines are counted.
        const ToolRun run =
            play(QByteArray("call getPrimarySheetName\n\n") + c.line + "\ncall getSheetNames\n");
        EXPECT_EQ(run.exitCode, 1) << c.line;
        const QString prefix = "tabulon: " + path("script.txt") + ":3: ";
        // Only the start is compared, so a message may go on after the expected words.
        EXPECT_TRUE(run.err.startsWith(prefix + c.message)) << c.line << ": " << run.err.toStdString();
        // What ran before the line is printed; nothing after it runs.
        EXPECT_EQ(run.out.contains("= Лист\n"), !QByteArray(c.line).startsWith("type")) << c.line;
        // This is what the call after the bad line would have printed.
        EXPECT_FALSE(run.out.contains("= Лист,Расчёт")) << c.line;
    }
}

TEST_F(TabulonUi, RefusesBadUsageAndUnreadableFiles) {
    const QString script = write("empty.txt", "");
    EXPECT_EQ(runTool({"ui", kSample}).exitCode, 2);
    EXPECT_EQ(runTool({"ui", kSample, script, "--size"}).exitCode, 2);
    EXPECT_EQ(runTool({"ui", kSample, script, "--colour", "red"}).exitCode, 2);
    const ToolRun missing = runTool({"ui", path("missing.xml"), script});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.startsWith("tabulon: ")) << missing.err.toStdString();
    // An empty script is valid and succeeds, so the failures above come from the changed arguments
    // and not from the script.
    EXPECT_EQ(runTool({"ui", kSample, script}).exitCode, 0);
}

}  // namespace
}  // namespace tabulon::testing
