/*
 * Runs the tool's `doc calc` command on the sample document with an answers file, and checks the
 * cells it fills, the requests it reports and its exit code. The saved out.xml is read back
 * through a second run, `doc cells`, so the checks see the stored document. Refused input must
 * leave no out.xml behind.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "ToolRun.h"

using tabulon::testing::runTool;
using tabulon::testing::ToolRun;

namespace {

const QString kDocument = QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml");

QByteArray answers(const QByteArray& entries) {
    return "<ANSWERS>" + entries + "</ANSWERS>";
}

class TabulonDocCalc : public tabulon::testing::ToolFolderTest {
protected:
    // CELL<TAB>TEXT of the cells of `doc cells` whose name begins with `prefix`.
    QStringList cells(const QString& document, const QString& prefix) const {
        const ToolRun run = runTool({"doc", "cells", document});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList lines;
        for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(u'\t');
            // The name is the first tab-separated part and the text is the last; anything between
            // them is dropped. A prefix may match several cells, so comparing with a one-item list
            // also proves that no other name starts the same way, such as B30 beside B3.
            if (parts[0].startsWith(prefix)) lines << parts[0] + u' ' + parts.last();
        }
        return lines;
    }
};

TEST_F(TabulonDocCalc, AnswersByIdentifierAndRowsFillTheirCellsAndUnansweredRequestsAreReported) {
    // The ROWS keys of ID 12 count from 0: key 0 lands in C1 and key 5 in C6. ID 31 is answered
    // twice, for COLUMN_ID=9 and then for COLUMN_ID=2; B3 must become 4200, so the identifier
    // alone does not pick the answer.
    const QString file = write("answers.xml", answers(R"(
        <ANSWER ID="12"><RESULT><R CALC_VERSION="3"><ROWS><![CDATA[0=15000
5=5100]]></ROWS></R></RESULT></ANSWER>
        <ANSWER ID="31"><REQUEST_ROWS>COLUMN_ID=9</REQUEST_ROWS>
            <RESULT><R CALC_VERSION="1"><ROWS><![CDATA[x=1]]></ROWS></R></RESULT></ANSWER>
        <ANSWER ID="31"><REQUEST_ROWS>COLUMN_ID=2</REQUEST_ROWS>
            <RESULT><R CALC_VERSION="1"><ROWS><![CDATA[x=4200]]></ROWS></R></RESULT></ANSWER>
        <ANSWER ID="41"><RESULT><R CALC_VERSION="2"><ROWS><![CDATA[0=250000]]></ROWS></R></RESULT></ANSWER>)"));
    const ToolRun run = runTool({"doc", "calc", kDocument, "--answers", file, "-o", path("out.xml")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QStringList plan = cells(path("out.xml"), "Лист!C");
    EXPECT_EQ(plan.first(), "Лист!C1 15000");
    EXPECT_EQ(plan[1], "Лист!C2 9800") << "a row the answer leaves out keeps its value";
    EXPECT_EQ(plan.last(), "Лист!C6 5100");
    EXPECT_EQ(cells(path("out.xml"), "Расчёт!B3"), QStringList{"Расчёт!B3 4200"});
    EXPECT_EQ(cells(path("out.xml"), "$БК!B1"), QStringList{"$БК!B1 250000"});
    EXPECT_EQ(cells(path("out.xml"), "$Лист_Итоги!C1"),
              QStringList{"$Лист_Итоги!C1 =SUM(Лист!$C$1:$C$65536)"});

    EXPECT_TRUE(run.err.contains("TOTAL_LIMIT (ID=21)")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("CPI (ID=42)")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("ID=12")) << run.err.toStdString();
    EXPECT_EQ(cells(path("out.xml"), "$БК!B2"), QStringList{"$БК!B2 1.045"}) << "unanswered: as it was";
}

TEST_F(TabulonDocCalc, AnUnusableAnswerOrAnswersFileWritesNothing) {
    // In the second case RESULT holds its XML as text in an outer CDATA section. The inner closing
    // mark would end that section early, so it is split across two neighbouring sections, which
    // the parser joins again.
    const struct {
        const char* name;
        QByteArray file;
        const char* message;
    } cases[] = {
        {"ROWS without CDATA",
         answers(R"(<ANSWER ID="12"><RESULT><R CALC_VERSION="1"><ROWS>0=1</ROWS></R></RESULT></ANSWER>)"),
         "PLAN_FACT (ID=12)"},
        {"extra-section line that is no number",
         answers(
             R"(<ANSWER ID="41"><RESULT><![CDATA[<R CALC_VERSION="1"><ROWS><![CDATA[x=1]]]]><![CDATA[></ROWS></R>]]></RESULT></ANSWER>)"),
         "POPULATION (ID=41)"},
        {"no answers file", "<OTHER/>", "ANSWERS"},
        {"not XML", "<ANSWERS>", "answers.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write("answers.xml", c.file);
        const ToolRun run = runTool({"doc", "calc", kDocument, "--answers", file, "-o", path("out.xml")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.xml")));
    }
    // Without --answers the command line itself is wrong, which gives 2; an answers file that
    // cannot be used gives 1.
    EXPECT_EQ(runTool({"doc", "calc", kDocument, "-o", path("out.xml")}).exitCode, 2);
}

}  // namespace
