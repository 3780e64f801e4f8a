/*
 * Parses formula texts into token lists and renders them back, in the user dialect (leading "=",
 * semicolons) and in the .xlsx one (no "=", commas). The cases share the fixture's two-page book,
 * against which sheet names are resolved, and parse for row 0, column 0 unless a position is
 * given. Refused text still yields a formula object, which is invalid and carries the typed text,
 * so rendering works either way. The last test glues random pieces together and checks parsing,
 * rendering and evaluation in one loop.
 */
#include "FormulaTestBook.h"

#include "engine/Tokenizer.h"

#include <random>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

class FormulaParserTest : public FormulaTestBook {};

// Texts that render back unchanged in the user dialect, and their .xlsx form.
TEST_F(FormulaParserTest, RoundTripsInBothDialects) {
    const struct {
        const char* user;
        const char* ooxml;
    } cases[] = {
        {"=1+2*3", "1+2*3"},
        {"=(1+2)*3", "(1+2)*3"},
        {"=-A1^2", "-A1^2"},
        {"=A1%", "A1%"},
        {"=$A$1+A$1+$A1", "$A$1+A$1+$A1"},
        {"=SUM(A1:B5;C3)", "SUM(A1:B5,C3)"},
        {"=SUM(Лист!$A$1:$A$65536)", "SUM(Лист!$A$1:$A$65536)"},
        {"='Лист 2'!A1&\"x\"\"y\"", "'Лист 2'!A1&\"x\"\"y\""},
        {"=IF(A1>=2;\"да\";FALSE)", "IF(A1>=2,\"да\",FALSE)"},
        {"=IF(A1;;0)", "IF(A1,,0)"},
        {"=PI()", "PI()"},
        {"=A1<>B1", "A1<>B1"},
        {"=#N/A", "#N/A"},
        {"=0.5+1E+20+1.5E-07", "0.5+1E+20+1.5E-07"},
        {"=XFD1048576", "XFD1048576"},
        {"=LOG10(100)", "LOG10(100)"},
        {"=SUM(A:A;$B:C;Лист!2:$3)", "SUM(A:A,$B:C,Лист!2:$3)"},
        {"=1:1", "1:1"},
    };
    for (const auto& c : cases) {
        const ParseResult user = parse(QString::fromUtf8(c.user));
        ASSERT_TRUE(user.ok()) << c.user << ": " << user.error.toStdString();
        EXPECT_EQ(render(*user.formula), QString::fromUtf8(c.user));
        EXPECT_EQ(render(*user.formula, {}, Dialect::Ooxml), QString::fromUtf8(c.ooxml));
        // The file form is parsed on its own rather than derived from the first formula, so a
        // separator misread in one dialect only shows up: "SUM(A1:B5,C3)" has to come back as
        // "=SUM(A1:B5;C3)".
        const ParseResult ooxml = parse(QString::fromUtf8(c.ooxml), {}, Dialect::Ooxml);
        ASSERT_TRUE(ooxml.ok()) << c.ooxml << ": " << ooxml.error.toStdString();
        EXPECT_EQ(render(*ooxml.formula), QString::fromUtf8(c.user));
    }
}

// Input is looser than output. Since ";" separates arguments, the comma in "1,5" can be a decimal
// sign, and it is shown as a dot. Sheet names match regardless of case and take the book's
// spelling.
TEST_F(FormulaParserTest, NormalisesWhatUsersMayType) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"= sum( a1:b2 ) ", "=SUM(A1:B2)"},
        {"=1,5*2", "=1.5*2"},
        {"=лист!a1", "=Лист!A1"},
        {"=true", "=TRUE"},
        {"=#div/0!", "=#DIV/0!"},
        {"=.5", "=0.5"},
        // Ranges that lost a corner, as other programs write them, are #REF! as a whole.
        {"=SUM(#REF!:B4)", "=SUM(#REF!)"},
        {"=SUM(B4:#REF!;#REF!:#REF!)", "=SUM(#REF!;#REF!)"},
        {"=Лист!#REF!+1", "=#REF!+1"},
    };
    for (const auto& c : cases) {
        const ParseResult r = parse(QString::fromUtf8(c.typed));
        ASSERT_TRUE(r.ok()) << c.typed << ": " << r.error.toStdString();
        EXPECT_EQ(render(*r.formula), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST_F(FormulaParserTest, RelativeReferencesAreOffsetsFromTheFormulaCell) {
    // Typed in C3 (row 2, col 2): A1 is two rows up and two columns left.
    const ParseResult r = parse("=A1+$B$2+C$1", {2, 2});
    ASSERT_TRUE(r.ok());
    // Operands come before their operator in the list: index 2 is the first plus, which is why C$1
    // sits at index 3.
    const auto& t = r.formula->tokens();
    EXPECT_EQ(t[0].first, (RefPart{-2, -2, false, false}));
    EXPECT_EQ(t[1].first, (RefPart{1, 1, true, true}));
    // A mixed reference: row 0 is absolute, while column 0 is an offset from column 2. The third
    // field flags the row and the fourth the column.
    EXPECT_EQ(t[3].first, (RefPart{0, 0, true, false}));
    // The same object shows shifted references elsewhere: the form at row 0 moves rows up.
    EXPECT_EQ(render(*r.formula, {3, 2}), "=A2+$B$2+C$1");
    // Column 5 less 2 is column 3, so A1 shows as D1. C$1 follows the cell to F but keeps its row.
    EXPECT_EQ(render(*r.formula, {2, 5}), "=D1+$B$2+F$1");
    // Row 0 less 2 lies above the sheet, so this reference alone becomes #REF! and the others
    // still show.
    EXPECT_EQ(render(*r.formula, {0, 2}), "=#REF!+$B$2+C$1");
}

TEST_F(FormulaParserTest, ReferencesToOtherSheetsFollowRenamesAndRemoval) {
    const ParseResult r = parse("='Лист 2'!B2+1");
    ASSERT_TRUE(r.ok());
    // The formula is not parsed again after this, so it must refer to the page by something other
    // than its name. The new name has no space and therefore loses the quotes.
    book.renameSheet(1, "Итоги");
    EXPECT_EQ(render(*r.formula), "=Итоги!B2+1");
    book.removeSheet(1);
    EXPECT_EQ(render(*r.formula), "=#REF!+1");
}

TEST_F(FormulaParserTest, MalformedTextIsKeptVerbatimWithAReason) {
    // Several texts sit just past a limit: XFE is one column after XFD, row 1048577 one after the
    // last, and row 0 does not exist. ROUND(1) and PI(1) have wrong argument counts, and "Нет" is
    // no page of the book.
    const char* bad[] = {"=",          "=1+",       "=(1",     "=1)",  "=SUM(1;",   "=\"abc",    "=FOO(1)",
                         "=A1B",       "=ABC",      "=Нет!A1", "=1 2", "=SUM(;;",   "=ROUND(1)", "=XFE1",
                         "=A0",        "=A1048577", "=1;2",    "=@",   "='Лист 2'", "=#ОШИБКА",  "=1e",
                         "=SUM(1)(2)", "=()",       "=+",      "=A1:", "=PI(1)"};
    for (const char* text : bad) {
        const ParseResult r = parse(QString::fromUtf8(text));
        EXPECT_FALSE(r.ok()) << text;
        EXPECT_FALSE(r.error.isEmpty()) << text;
        ASSERT_TRUE(r.formula) << text;
        EXPECT_FALSE(r.formula->isValid());
        EXPECT_EQ(render(*r.formula), QString::fromUtf8(text));
        // Skipping one byte drops the "=", which the file dialect does not write.
        EXPECT_EQ(render(*r.formula, {}, Dialect::Ooxml), QString::fromUtf8(text + 1));
    }
}

TEST_F(FormulaParserTest, HugeAndDeeplyNestedTextsEndInBoundedStack) {
    QString nested = "=" + QString(10000, u'(') + "1" + QString(10000, u')');
    ParseResult r = parse(nested);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(render(*r.formula), nested);

    QString functions = "=";
    for (int i = 0; i < 10000; ++i) functions += "ABS(";
    functions += "-1" + QString(10000, u')');
    ASSERT_TRUE(parse(functions).ok());

    QString unbalanced = "=" + QString(100000, u'(') + "1";
    EXPECT_FALSE(parse(unbalanced).ok());

    // Starts at 2 characters and grows by 2, so it ends at exactly 1000000 characters with 499999
    // additions.
    QString longSum = "=1";
    while (longSum.size() < 1000000) longSum += "+1";
    r = parse(longSum);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(render(*r.formula).size(), longSum.size());

    // The odd count matters: the first quote opens a text and the other 999998 pair up as 499999
    // escaped quotes, so the text never closes.
    const QString garbage = "=" + QString(999999, u'"');
    EXPECT_FALSE(parse(garbage).ok());
}

TEST_F(FormulaParserTest, ErrorPositionPointsAtTheOffendingPart) {
    // Positions count from 0 with the "=" included, so FOO starts at 3. An unclosed call is
    // reported at its function name, not at the end of the text.
    EXPECT_EQ(parse("=1+FOO(2)").errorPosition, 3);
    EXPECT_EQ(parse("=SUM(1;2").errorPosition, 1);
}

TEST(ColumnLetters, RoundTripAtTheEdges) {
    const struct {
        int col;
        // The pairs 25/26 and 701/702 are where a letter is added. XFD is (24*26+6)*26+4-1 =
        // 16383, the last column.
        const char* letters;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto& c : cases) {
        EXPECT_EQ(columnLetters(c.col), c.letters);
        EXPECT_EQ(columnFromLetters(QString(c.letters)), c.col);
    }
    EXPECT_EQ(columnFromLetters(u"XFE"), -1);
    EXPECT_EQ(columnFromLetters(u"AAAA"), -1);
}

TEST(SheetNameQuoting, QuotesAllButPlainWords) {
    EXPECT_EQ(FormulaRenderer::validSheetName("Лист1"), "Лист1");
    EXPECT_EQ(FormulaRenderer::validSheetName("Лист_2"), "Лист_2");
    EXPECT_EQ(FormulaRenderer::validSheetName("Лист 2"), "'Лист 2'");
    EXPECT_EQ(FormulaRenderer::validSheetName("1кв"), "'1кв'");
    EXPECT_EQ(FormulaRenderer::validSheetName("$БК"), "'$БК'");
    // An apostrophe inside a quoted name is doubled, or it would end the name early.
    EXPECT_EQ(FormulaRenderer::validSheetName("O'Neil"), "'O''Neil'");
}

}  // namespace

namespace {

// Texts glued from formula pieces at random (a fixed seed): every one ends as a formula; a valid
// one renders to a text that parses back to itself in both dialects and evaluates; an invalid one
// keeps its text.
TEST_F(FormulaParserTest, AnyTextEndsAsAFormulaThatRoundTrips) {
    const char* pieces[] = {
        "A1",     "$B$2",  "A1:B3", "'Лист 2'!C3", "SUM(",    "IF(",   "ROUND(", "(",   ")",
        ";",      ",",     "+",     "-",           "*",       "/",     "^",      "%",   "&",
        "=",      "<",     ">",     "<>",          "\"",      "\"x\"", "1",      "2.5", "1e5",
        "TRUE",   "#N/A",  " ",     "ABC",         "$",       "!",     ":",      "'",   "LOG10(",
        "INDEX(", "REPT(", "TEXT(", "TODAY()",     "CHOOSE(", "MID(",  "XFD1",   "0",   "\"\"\"\""};
    std::mt19937 random(20241222);
    // The upper bound of the distribution is inclusive, hence the size less one.
    std::uniform_int_distribution<int> length(1, 12), pick(0, std::size(pieces) - 1);
    Evaluator evaluator(context);
    int valid = 0;
    for (int i = 0; i < 50000; ++i) {
        QString text = "=";
        for (int n = length(random); n > 0; --n) text += QString::fromUtf8(pieces[pick(random)]);
        // References are kept as offsets from this cell, so the renders and parses below must use
        // the same position. With another one, A1, held as -3 rows and -3 columns, would show as a
        // different cell.
        const ParseResult r = parse(text, {3, 3});
        ASSERT_TRUE(r.formula);
        const QString shown = render(*r.formula, {3, 3});
        if (!r.ok()) {
            EXPECT_EQ(shown, text);
            continue;
        }
        ++valid;
        const ParseResult again = parse(shown, {3, 3});
        ASSERT_TRUE(again.ok()) << text.toStdString() << " -> " << shown.toStdString();
        // Compared with the rendered text, not the typed one, because rendering may drop blanks or
        // respell parts. What counts is that a second pass changes nothing.
        EXPECT_EQ(render(*again.formula, {3, 3}), shown);
        const ParseResult stored = parse(render(*r.formula, {3, 3}, Dialect::Ooxml), {3, 3}, Dialect::Ooxml);
        ASSERT_TRUE(stored.ok()) << shown.toStdString();
        EXPECT_EQ(render(*stored.formula, {3, 3}), shown);
        // The result is ignored; evaluation only has to come back, whatever the pieces add up to.
        evaluator.evaluate(*r.formula, sheet.id(), {3, 3});
    }
    // Guards the test itself: a parser that refused everything would pass the loop through the
    // invalid branch alone.
    EXPECT_GT(valid, 1000);
}

}  // namespace
