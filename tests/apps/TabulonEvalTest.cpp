/*
 * Builds workbooks in memory, saves them to a temporary folder and compares what the eval command
 * prints for them. Formulas are stored with cached values that are wrong or empty, so a correct
 * line proves that the tool computed the value itself. The expected output fixes the line format
 * (address, type letter and value, split by tabs) and the order of the cells. Other tests cover
 * unreadable input and wrong usage.
 */
#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/BookStream.h"
#include "engine/FormulaParser.h"
#include "formulas/core/SSUserFunctionCollector.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ToolRun.h"

using namespace tabulon::engine;

using tabulon::testing::runTool;
using tabulon::testing::ToolRun;

namespace {

class TabulonEval : public ::testing::Test {
protected:
    // The local QFile is closed when this returns, so the workbook is completely on disk before a
    // tool run opens it. Saving twice under the default name replaces the first book.
    QString save(const Book& book, const QString& name = "book.xlsx") {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        BookStream::save(book, file);
        return path;
    }
    // Parses the text relative to its own cell, against the book as it stands at this call, and
    // stores the given value as the cached result.
    void setFormula(Book& book, Sheet& sheet, int row, int col, const char* text, Value stale) {
        sheet.setFormula(row, col,
                         FormulaParser::parse(text, Dialect::User, {row, col}, BookContext(book)).formula,
                         stale);
    }
    // gtest makes a new fixture object for each test, so tests share no files; the folder goes
    // away with the object.
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(TabulonEval, RecalculatesAndPrintsEveryNonEmptyCellSheetBySheetRowByRow) {
    Book book;
    Sheet& main = book.addSheet("Лист 1");
    Sheet& hidden = book.addSheet("$Поля");
    // Hidden sheets are still printed: $Поля has its line at the end of the expected output.
    book.setSheetVisible(1, false);
    main.setValue(0, 1, 0.1);
    main.setValue(0, 0, 1e20);
    // Negative zero must print as plain 0, without a sign.
    main.setValue(1, 0, -0.0);
    setFormula(book, main, 1, 2, "=1/3", Value(5.0));  // a stale cached value
    // 0.1*2+100 gives 100.2. The 100 is written to the other sheet only further down, so the value
    // has to come from the recalculation.
    setFormula(book, main, 2, 0, "=B1*2+'$Поля'!A1", Value(0.0));
    // Tab, line feed and backslash are the characters that would break the line format, so the
    // output has them escaped.
    main.setValue(2, 1, QString("таб\tстрока\nслэш\\"));
    main.setValue(3, 0, Value::boolean(false));
    setFormula(book, main, 3, 1, "=A1>0", Value::boolean(false));
    setFormula(book, main, 4, 0, "=1/0", Value(1.0));
    setFormula(book, main, 4, 1, "=НЕТ.ТАКОЙ(1)", Value(1.0));
    Style wrapped;
    wrapped.wordWrap = true;
    main.setStyle(6, 0, book.styles().intern(wrapped));  // styled, but empty
    hidden.setValue(0, 0, 100.0);

    const ToolRun run = runTool({"eval", save(book)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Error values such as #DIV/0! are ordinary results: they are printed with type e and leave
    // the exit code at 0.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Лист 1!A1\tn\t1e+20\n"
              "Лист 1!B1\tn\t0.1\n"
              "Лист 1!A2\tn\t0\n"
              "Лист 1!C2\tn\t0.3333333333333333\n"
              "Лист 1!A3\tn\t100.2\n"
              "Лист 1!B3\ts\tтаб\\tстрока\\nслэш\\\\\n"
              "Лист 1!A4\tb\tFALSE\n"
              "Лист 1!B4\tb\tTRUE\n"
              "Лист 1!A5\te\t#DIV/0!\n"
              "Лист 1!B5\te\t#NAME?\n"
              "$Поля!A1\tn\t100\n");
}

TEST_F(TabulonEval, BadInputExitsWithOneLineMessage) {
    QFile text(dir_.filePath("notes.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("это не книга");
    // Closing flushes the buffered text; without it the tool could find an empty file.
    text.close();
    for (const QString& path : {text.fileName(), dir_.filePath("missing.xlsx")}) {
        const ToolRun run = runTool({"eval", path});
        EXPECT_EQ(run.exitCode, 1) << path.toStdString();
        EXPECT_TRUE(run.err.startsWith("tabulon: ")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(TabulonEval, BadUsageExitsWithTheUsageAndHelpListsTheCommands) {
    for (const QStringList& args :
         {QStringList{}, QStringList{"eval"}, QStringList{"eval", "a", "b"}, QStringList{"frobnicate"}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("tabulon") && run.err.contains("eval BOOK.xlsx"))
            << run.err.toStdString();
    }
    // Asked for, the help goes to standard output with code 0; after wrong usage the same command
    // line is shown on standard error with code 2.
    const ToolRun help = runTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("eval BOOK.xlsx")) << help.out.toStdString();
}

TEST_F(TabulonEval, ComputesThePackageFunctions) {
    tabulon::EnsureUserFunctionsRegistered();  // so that this process can write the formulas
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    // The members add up to 3.9, which rounds to 4. Rounded one by one they would give 1+1+1=3, so
    // ROUNDFIT raises 1.4 to 2 and leaves the others at 1.
    const double members[] = {1.4, 1.3, 1.2};
    for (int r = 0; r < 3; ++r) {
        sheet.setValue(r, 0, members[r]);
        // The row index counts from zero and the address from one. The temporary string lives
        // until the call ends, so the pointer passed to setFormula stays valid.
        setFormula(book, sheet, r, 1, qPrintable(QString("=ROUNDFIT(A%1;$A$1:$A$3;3.9)").arg(r + 1)),
                   Value());
    }
    const ToolRun run = runTool({"eval", save(book)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(
        run.out,
        "Лист!A1\tn\t1.4\nЛист!B1\tn\t2\nЛист!A2\tn\t1.3\nЛист!B2\tn\t1\nЛист!A3\tn\t1.2\nЛист!B3\tn\t1\n");
}

TEST_F(TabulonEval, CellsFarApartComeRowByRowAcrossTheWholeSheet) {
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    // The cells are filled in the reverse of the printed order. Indexes count from zero, so row
    // 16384 prints as A16385, and the last cell of the sheet is XFD1048576.
    sheet.setValue(kMaxRows - 1, kMaxColumns - 1, 4.0);
    sheet.setValue(16384, 0, 3.0);
    sheet.setValue(16383, 2, 2.0);
    sheet.setValue(16383, 1, 1.0);
    const ToolRun run = runTool({"eval", save(book)});
    EXPECT_EQ(run.out, "Лист!B16384\tn\t1\nЛист!C16384\tn\t2\nЛист!A16385\tn\t3\nЛист!XFD1048576\tn\t4\n");
}
