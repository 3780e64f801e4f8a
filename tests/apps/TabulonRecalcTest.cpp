/*
 * Checks that the recalc command writes a copy of a workbook with fresh values, and that a failed
 * run does not touch an existing target. Both tests start from the same small book, whose cached
 * values are wrong on purpose. Success is read back twice, through the engine and through the eval
 * command; failure is judged by comparing the target's bytes.
 */
#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/BookStream.h"
#include "engine/FormulaParser.h"

#include <QFile>

#include <gtest/gtest.h>

#include "ToolRun.h"

using namespace tabulon::engine;

using tabulon::testing::runTool;
using tabulon::testing::ToolFolderTest;
using tabulon::testing::ToolRun;

namespace {

class TabulonRecalc : public ToolFolderTest {
protected:
    // A book whose formulas carry stale cached values.
    QString staleBook() {
        Book book;
        Sheet& sheet = book.addSheet("Лист");
        sheet.setValue(0, 0, 20.0);
        // Row index r is also the one-based number of the row above, so A2 is =A1*2, A3 is =A2*2
        // and A4 is =A3*2. The cached -1 can never result from doubling 20.
        for (int r = 1; r < 4; ++r)
            sheet.setFormula(
                r, 0,
                FormulaParser::parse(QString("=A%1*2").arg(r), Dialect::User, {r, 0}, BookContext(book))
                    .formula,
                Value(-1.0));
        return write("in.xlsx", BookStream::save(book));
    }
    // A file that cannot be opened reads as empty, so a missing file fails the comparison.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(TabulonRecalc, SavesTheBookWithRecomputedValuesAndItsFormulas) {
    const QString out = path("out.xlsx");
    const ToolRun run = runTool({"recalc", staleBook(), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    Book book;
    BookStream::load(book, read(out));
    const Sheet& sheet = book.sheet(0);
    // Each value depends on the one above: 20, 40, 80, 160. Computing a cell before its precedent
    // would leave a wrong number here.
    EXPECT_EQ(sheet.value(1, 0), Value(40.0));
    EXPECT_EQ(sheet.value(2, 0), Value(80.0));
    EXPECT_EQ(sheet.value(3, 0), Value(160.0));
    // The formula must survive beside its new value, not be replaced by it.
    ASSERT_TRUE(sheet.cell(3, 0)->hasFormula());
    // The stored values are the new ones: evaluating the saved book again changes nothing.
    const ToolRun eval = runTool({"eval", out});
    EXPECT_EQ(eval.out, "Лист!A1\tn\t20\nЛист!A2\tn\t40\nЛист!A3\tn\t80\nЛист!A4\tn\t160\n");
}

TEST_F(TabulonRecalc, FailuresLeaveTheTargetAsItWas) {
    const QString in = staleBook();
    const QString target = write("target.xlsx", "старое содержимое");
    const QString notABook = write("notes.xlsx", "это не книга");
    struct Case {
        QStringList args;
        int exitCode;
    };
    // The first three cases fail while working on files and give 1; the last two have too few or
    // too many arguments and give 2.
    const Case cases[] = {
        {{"recalc", notABook, target}, 1},
        {{"recalc", path("missing.xlsx"), target}, 1},
        {{"recalc", in, path("no-such-folder/out.xlsx")}, 1},
        {{"recalc", in}, 2},
        {{"recalc", in, target, "extra"}, 2},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(c.exitCode == 2 ? run.err.contains("recalc IN.xlsx OUT.xlsx")
                                    : run.err.startsWith("tabulon: "))
            << run.err.toStdString();
        // Checked after each case, so the message names the command that changed the file.
        EXPECT_EQ(read(target), "старое содержимое") << c.args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("no-such-folder/out.xlsx")));
}
