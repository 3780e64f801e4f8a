/*
 * Runs the tool's doc commands on two sample documents and on files the tests write, then judges
 * them by exit code, standard output and standard error. The result of one command is often fed to
 * another: a saved, new or changed document goes back through doc info or doc cells, so the checks
 * see it as the tool reads it. Two kinds of failure are kept apart, exit code 1 for input that
 * cannot be used and 2 for a malformed command line.
 */
#include "document/SSCoord_Object.h"
#include "foundation/StringList.h"

#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ToolRun.h"

using tabulon::testing::runTool;
using tabulon::testing::ToolRun;

namespace {

const QString kTemplate = QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-template.xml");
const QString kDocument = QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml");

// A failed run is recorded but does not stop the test, because gtest's ASSERT macros need a void
// function. Output that is not JSON then parses to a null document with an empty object, and the
// caller's lookups give empty strings, zeros and false.
QJsonObject info(const QString& path) {
    const ToolRun run = runTool({"doc", "info", path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

using TabulonDoc = tabulon::testing::ToolFolderTest;

TEST_F(TabulonDoc, InfoDescribesTheDocumentAndItsSheets) {
    const QJsonObject doc = info(kTemplate);
    EXPECT_EQ(doc["attributes"].toObject()["NAME"].toString(), "Бюджетный план");
    EXPECT_TRUE(doc["isStdTemplate"].toBool());
    EXPECT_EQ(doc["params"].toString(), "YEAR=2026,BUDGET=,VARIANT=1");
    EXPECT_EQ(doc["pages"].toArray().first().toObject()["name"].toString(), "Лист");
    const QJsonObject sheet = doc["sheets"].toArray().first().toObject();
    EXPECT_EQ(sheet["functionsType"].toString(), "ftByColumn");
    EXPECT_EQ(sheet["keyFields"].toString(), "KD,KFSR");
    // Entry 1 is the second key, so it pairs with KFSR in the list above.
    EXPECT_EQ(sheet["keyFieldList"].toArray()[1].toObject()["dbFieldName"].toString(), "KFSR_ID");
    EXPECT_EQ(sheet["captions"].toArray().size(), 6);
    EXPECT_EQ(doc["sheets"].toArray()[1].toObject()["functionsType"].toString(), "ftNone");
    EXPECT_EQ(doc["extraSection"].toObject()["width"].toInt(), 300);
    EXPECT_EQ(doc["extraSection"].toObject()["state"].toString(), "essVisible");
}

TEST_F(TabulonDoc, CellsAddTheTextOfEachCell) {
    const ToolRun run = runTool({"doc", "cells", kDocument, "--sheet", "Лист"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 30);
    EXPECT_EQ(lines[4], "Лист!E1\tn\t15520.5\t=C1+D1");
    EXPECT_EQ(lines[1], "Лист!B1\ts\t0100\t'0100");
    // The command line is well formed, so an unknown sheet name gives 1, not 2.
    EXPECT_EQ(runTool({"doc", "cells", kDocument, "--sheet", "Нет"}).exitCode, 1);
}

TEST_F(TabulonDoc, SaveWritesOneContentElementAndKeepsTheStructures) {
    const ToolRun run = runTool({"doc", "save", kTemplate, path("out.xml")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(path("out.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(&file));
    EXPECT_EQ(xml.documentElement().tagName(), "DOCUMENT");
    // The search covers all descendants of the root, so a second content element would be counted
    // at whatever depth it stood.
    EXPECT_EQ(xml.documentElement().elementsByTagName("SPREADSHEET").size(), 1);
    // Comparing two info results ignores differences in XML layout. Two failed runs would also
    // give equal, empty values, but info() reports their exit codes itself.
    const QJsonObject before = info(kTemplate);
    const QJsonObject after = info(path("out.xml"));
    EXPECT_EQ(before["sheets"], after["sheets"]);
    EXPECT_EQ(before["extraSection"], after["extraSection"]);
}

TEST_F(TabulonDoc, BookAndNewMakeAWorkbookAndADocumentOfIt) {
    ASSERT_EQ(runTool({"doc", "book", kDocument, path("book.xlsx")}).exitCode, 0);
    const ToolRun eval = runTool({"eval", path("book.xlsx")});
    // The value is all digits, yet its type is s: it must stay text in the workbook and not turn
    // into a number.
    EXPECT_TRUE(eval.out.startsWith("Лист!A1\ts\t1010201001\n")) << eval.out.left(80).toStdString();
    const ToolRun made = runTool(
        {"doc", "new", path("book.xlsx"), path("new.xml"), "--attr", "NAME=Новый", "--attr", "ISTEMPLATE=1"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QJsonObject doc = info(path("new.xml"));
    EXPECT_TRUE(doc["isStdTemplate"].toBool());
    EXPECT_EQ(doc["sheets"].toArray().size(), 2);
    // An attribute name the tool does not know counts as bad input, hence 1 although the option
    // itself is well formed.
    EXPECT_EQ(runTool({"doc", "new", path("book.xlsx"), path("x.xml"), "--attr", "COLOR=red"}).exitCode, 1);
}

TEST_F(TabulonDoc, CoordsApplyToThePrimarySheetAndTheExtraSection) {
    tabulon::TSSCoords columns;
    // Given -1, the new column ends up last: index 6 of 7 captions, which is column G.
    tabulon::TSSCoord& reserve = columns.Add(-1);
    reserve.SetCaption("Резерв");
    reserve.SetAmountField("RESERVE");
    reserve.SetFormula("=E%ROW_INDEX%*0.1");
    tabulon::TSSCoords rows;
    // Rows count from zero here, so 3 becomes row 4 and the formula is looked for in B4.
    tabulon::TSSCoord& indicator = rows.Add(3);
    indicator.SetCaption("Резерв");
    indicator.SetFormula("=1+1");
    tabulon::TStringList text;
    text.SetValue("CELL_TEMPLATES", columns.SaveToString());
    text.SetValue("EXTRASECTION_TEMPLATES", rows.SaveToString());
    const QString coords = write("coords.txt", text.CommaText().toUtf8());
    const ToolRun run = runTool({"doc", "coords", kTemplate, coords, path("out.xml")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject doc = info(path("out.xml"));
    const QJsonObject sheet = doc["sheets"].toArray().first().toObject();
    EXPECT_EQ(sheet["captions"].toArray().size(), 7);
    EXPECT_EQ(sheet["captions"].toArray()[6].toObject()["caption"].toString(), "Резерв");
    // The sixth column has no field name. Its empty place between the commas keeps RESERVE
    // seventh, in step with column G in the totals formula below.
    EXPECT_EQ(sheet["fields"].toString(), "KD,KFSR,PLAN,CORRECTION,TOTAL,,RESERVE");
    const ToolRun totals = runTool({"doc", "cells", path("out.xml"), "--sheet", "$Лист_Итоги"});
    EXPECT_TRUE(totals.out.contains("$Лист_Итоги!G1\tn\t0\t=SUM(Лист!$G$1:$G$65536)\n"))
        << totals.out.toStdString();
    const ToolRun extra = runTool({"doc", "cells", path("out.xml"), "--sheet", "$БК"});
    EXPECT_TRUE(extra.out.contains("$БК!B4\tn\t2\t=1+1\n")) << extra.out.toStdString();
}

TEST_F(TabulonDoc, BadInputAndBadUsageAreTold) {
    struct Case {
        QStringList args;
        int exitCode;
    };
    const QString notXml = write("broken.xml", "<DOCUMENT><SPREADSHEET>");
    // The asterisk is outside the Base64 alphabet, so the XML parses and the content alone is at
    // fault.
    const QString badBase64 =
        write("base64.xml", "<DOCUMENT><SPREADSHEET><![CDATA[A*B]]></SPREADSHEET></DOCUMENT>");
    // The DOM parser's cost grows with the square of the depth: this one would not end for minutes.
    const QString deep = write("deep.xml", "<DOCUMENT>" + QByteArray("<a>").repeated(150000) +
                                               QByteArray("</a>").repeated(150000) + "</DOCUMENT>");
    // The deep file has matching tags, so a syntax error cannot be what refuses it; both info and
    // render must turn it down.
    for (const Case& c : {Case{{"doc", "info", notXml}, 1}, Case{{"doc", "info", badBase64}, 1},
                          Case{{"doc", "info", deep}, 1}, Case{{"doc", "render", deep, path("deep.png")}, 1},
                          Case{{"doc", "info", path("missing.xml")}, 1}, Case{{"doc", "info"}, 2},
                          Case{{"doc", "frobnicate", kTemplate}, 2}, Case{{"doc"}, 2},
                          Case{{"doc", "cells", kTemplate, "--sheet"}, 2}}) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        // Input failures owe exactly one line on standard error, and one newline proves it. Usage
        // errors are checked by exit code alone.
        if (c.exitCode == 1) {
            EXPECT_TRUE(run.err.startsWith("tabulon: ")) << run.err.toStdString();
            EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        }
    }
}

}  // namespace
