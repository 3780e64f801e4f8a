/*
 * Checks the tool's `doc sync-from` and `doc sync-to` commands, which move data between the sample
 * document's primary sheet and a CSV file, a row-list text or an SQLite table. The same two
 * records go in through all three sources and must give identical cells, read back from the saved
 * document with `doc cells`. In the other direction the table is queried afterwards and the
 * printed values are compared. Bad input and bad usage must leave no output document.
 */
#include "sync/SSSynchronizer_Object.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ToolRun.h"

using tabulon::testing::runTool;
using tabulon::testing::ToolRun;

namespace {

const QString kDocument = QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml");

class TabulonDocSync : public tabulon::testing::ToolFolderTest {
protected:
    // The primary sheet's cells as `doc cells` lists them, without the shown values.
    QStringList cells(const QString& document) const {
        const ToolRun run = runTool({"doc", "cells", document, "--sheet", "Лист"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList lines;
        for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(u'\t');
            if (parts[0].startsWith(QStringLiteral("Лист!"))) lines << parts[0] + u' ' + parts.last();
        }
        return lines;
    }
    // The file name is fixed, so a second call within one test would run its statements on the
    // same database.
    QString database(const QStringList& statements) const {
        const QString file = path("budget.db");
        {
            // The handle and the query must be gone before removeDatabase below, or Qt warns that
            // the connection is still in use; this block ends their lives in time. The connection
            // name is then free for the next test.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tool-test"));
            db.setDatabaseName(file);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& statement : statements)
                EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tool-test"));
        return file;
    }
};

// The sources supply only columns A to D. The formulas in E come from the document's side of the
// merge, and they differ between the rows, so both must survive it. A leading apostrophe marks
// text: the key 0300 keeps its zero, while 7 is a number.
const QStringList kMergedRows = {"Лист!A1 '1050101101", "Лист!B1 '0300",       "Лист!C1 7",     "Лист!D1 1",
                                 "Лист!E1 =C1*2",       "Лист!A2 '1090000000", "Лист!B2 '0600", "Лист!C2 10",
                                 "Лист!D2 2",           "Лист!E2 =C2+D2"};

TEST_F(TabulonDocSync, SyncFromTakesCsvRowListsAndTables) {
    const QString csv =
        write("data.csv", "KD,KFSR,PLAN,CORRECTION\r\n1050101101,0300,7,1\r\n1090000000,0600,10,2\r\n");
    ToolRun run = runTool({"doc", "sync-from", kDocument, "--csv", csv, "-o", path("csv.xml")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(cells(path("csv.xml")), kMergedRows);

    // Here the lines form one comma list, so each line is quoted to stay a single item despite its
    // own commas. The first item is the header; KD and KFSR make up the key text and the other
    // fields become entries. GetAsString then gives the text that --rows expects.
    tabulon::TSSSyncRows rowList(QStringLiteral("KD,KFSR"));
    rowList.LoadFromCSV(
        QStringLiteral("\"KD,KFSR,PLAN,CORRECTION\",\"1050101101,0300,7,1\",\"1090000000,0600,10,2\""));
    const QString rows = write("rows.txt", rowList.GetAsString().toUtf8() + "\n");
    run = runTool({"doc", "sync-from", kDocument, "--rows", rows, "-o", path("rows.xml")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(cells(path("rows.xml")), kMergedRows);

    // The key columns are TEXT because a numeric column would turn '0300' into 300, which is a
    // different key.
    const QString db =
        database({"CREATE TABLE plan (KD TEXT, KFSR TEXT, PLAN REAL, CORRECTION REAL)",
                  "INSERT INTO plan VALUES ('1050101101', '0300', 7, 1), ('1090000000', '0600', 10, 2)"});
    run = runTool(
        {"doc", "sync-from", kDocument, "--sql", "sqlite:" + db, "--table", "plan", "-o", path("sql.xml")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(cells(path("sql.xml")), kMergedRows);
}

TEST_F(TabulonDocSync, SyncToWritesTheTableAndPrintsWhatTheHostIsTold) {
    // The first record matches a row of the page and gets its PLAN and CORRECTION; the second has
    // a key the page lacks. The table has no TOTAL column, so that value is printed for the host
    // instead: 23750, the sum of the 22750 and 1000 stored in the record.
    const QString db = database({"CREATE TABLE plan (KD TEXT, KFSR TEXT, PLAN REAL, CORRECTION REAL)",
                                 "INSERT INTO plan VALUES ('1060101003', '0400', 1, 1), ('9', '9', 3, 3)"});
    const ToolRun run = runTool({"doc", "sync-to", kDocument, "--sql", "sqlite:" + db, "--table", "plan"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "TOTAL=23750\nTOTAL_SUM=60860.75\nPOPULATION=12500\nCPI=1.045\n");
    QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    {
        check.setDatabaseName(db);
        ASSERT_TRUE(check.open());
        QSqlQuery q(check);
        ASSERT_TRUE(q.exec("SELECT PLAN, CORRECTION FROM plan ORDER BY rowid"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDouble(), 22750);
        EXPECT_EQ(q.value(1).toDouble(), 1000);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDouble(), 3) << "a record without a row stays";
    }
    check.close();
    // Assigning an empty handle drops the last reference to the connection, which has to happen
    // before it is removed by name.
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

TEST_F(TabulonDocSync, BadInputAndBadUsageWriteNothing) {
    const QString lacking = write("lacking.csv", "KD,PLAN\n1,2\n");
    const QString unclosed = write("unclosed.csv", "KD,KFSR\n\"1,2\n");
    const QString garbage = write("garbage.txt", "not a row list");
    const QString db = database({"CREATE TABLE plan (KD TEXT, KFSR TEXT)"});
    const QString out = path("out.xml");
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    // Code 1 means the command was understood but its input failed, 2 that the options do not fit
    // together. lacking.csv shows the order: with -o it fails with 1 over the absent key field
    // KFSR, without -o it gives 2 although the file is just as bad. SQLite by default creates a
    // missing file on opening, so the none.db case demands that the tool refuse it instead.
    for (const Case& c :
         {Case{{"sync-from", kDocument, "--csv", lacking, "-o", out}, 1, "KFSR"},
          Case{{"sync-from", kDocument, "--csv", unclosed, "-o", out}, 1, "кавычка"},
          Case{{"sync-from", kDocument, "--rows", garbage, "-o", out}, 1, "списком строк"},
          Case{{"sync-from", kDocument, "--sql", "sqlite:" + db, "--table", "nope", "-o", out}, 1, "nope"},
          Case{{"sync-from", kDocument, "--sql", "sqlite:" + path("none.db"), "--table", "plan", "-o", out},
               1,
               "none.db"},
          Case{{"sync-to", kDocument, "--sql", "mysql:x", "--table", "plan"}, 1, "mysql"},
          Case{{"sync-from", kDocument, "--csv", lacking}, 2, "Использование"},
          Case{{"sync-from", kDocument, "--csv", lacking, "--rows", garbage, "-o", out}, 2, "Использование"},
          Case{{"sync-from", kDocument, "--sql", "sqlite:" + db, "-o", out}, 2, "Использование"},
          Case{{"sync-to", kDocument, "--sql", "sqlite:" + db}, 2, "Использование"}}) {
        const ToolRun run = runTool(QStringList{"doc"} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        if (c.exitCode == 1) {
            EXPECT_TRUE(run.err.startsWith("tabulon: ")) << run.err.toStdString();
        }
        // Checked after every case because they share one output path; the trace of a wrongly
        // written file then starts at the case that wrote it.
        EXPECT_FALSE(QFile::exists(out));
    }
}

}  // namespace
