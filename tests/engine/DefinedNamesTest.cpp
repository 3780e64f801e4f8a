/*
 * Defines names over a small data column and checks how formulas resolve them by sheet, how
 * dependants are recalculated when the cells behind a name change, and how names survive row
 * inserts, undo and the book stream. A definition is itself a parsed formula, so one name may use
 * another. The last test loads a hand-written package instead, whose names come in an order that
 * the fixture avoids.
 */
#include "FormulaTestBook.h"
#include "XlsxTestSupport.h"

#include "engine/EngineError.h"
#include "engine/Recalc.h"
#include "engine/SheetStructure.h"

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// "Лист": A1:A3 = 1, 2, 3. Names: Rate (a constant), Data (A1:A3), Total (a formula over Data),
// First (A1 of the book's sheet) and a "Лист 2"-only Rate that hides the book's one there.
class DefinedNamesTest : public FormulaTestBook {
protected:
    // Data and Rate are defined before Total because parsing a formula with an unknown name
    // reports an error. The last line adds a second Rate that is seen only from the other sheet.
    DefinedNamesTest() {
        for (int r = 0; r < 3; ++r) sheet.setValue(r, 0, Value(r + 1.0));
        define("Rate", "=0,5");
        define("Data", "='Лист'!$A$1:$A$3");
        define("Total", "=SUM(Data)*Rate");
        define("First", "='Лист'!$A$1");
        define("Rate", "=10", other.id());
    }
    // Defining an existing name in the same scope replaces it. The parse result is not checked
    // here, so a formula with an error would be stored as it is.
    void define(const char* name, const char* formula, int scope = kOwnSheet) {
        book.defineName({QString::fromUtf8(name), scope, parse(QString::fromUtf8(formula)).formula});
    }
    // The formula sits in K11, outside the rows of Data, and the sheet passed in decides which
    // Rate it sees.
    Value evalOn(const Sheet& s, const QString& text) const {
        const ParseResult r = parse(text);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return Evaluator(context).evaluate(*r.formula, s.id(), {10, 10});
    }
};

TEST_F(DefinedNamesTest, NamesStandForRangesConstantsAndFormulasInTheirScope) {
    // Total is SUM(1, 2, 3) * 0.5 = 3, so total+1 gives 4. COUNT sees the three cells of Data and
    // then First, which makes 4 although A1 is counted twice.
    const std::pair<const char*, Value> cases[] = {
        {"=SUM(Data)", num(6)}, {"=Rate*4", num(2)},        {"=total+1", num(4)},  // any case
        {"=First", num(1)},     {"=INDEX(Data;2)", num(2)}, {"=COUNT(Data;First)", num(4)},
    };
    for (const auto& [formula, expected] : cases) EXPECT_EQ(evalOn(sheet, formula), expected) << formula;
    EXPECT_EQ(evalOn(other, "=Rate"), num(10));   // the sheet's own name wins
    // Rate inside Total is looked up from the sheet being evaluated: 6 * 10 = 60 here, against 6 *
    // 0.5 = 3 on the first sheet.
    EXPECT_EQ(evalOn(other, "=Total"), num(60));  // and is what the book's formula name means there
    // Function names are written in capitals, while defined names keep the spelling that was
    // typed.
    EXPECT_EQ(render(*parse("=sum(data)+RATE").formula), QString("=SUM(data)+RATE"));
}

TEST_F(DefinedNamesTest, UnknownNamesAndNamesThatReachThemselvesAreErrors) {
    const ParseResult unknown = parse("=Nothing+1");
    EXPECT_FALSE(unknown.ok());
    // A failed parse still yields a formula object, and that evaluates to the name error.
    EXPECT_EQ(Evaluator(context).evaluate(*unknown.formula, sheet.id(), {}), error(ErrorCode::Name));
    // Loop must exist before a formula can mention it, so it starts as a constant and is then
    // redefined in terms of itself.
    define("Loop", "=1");
    define("Loop", "=Loop+1");
    EXPECT_EQ(eval("=Loop"), error(ErrorCode::Ref));
    // The other sheet's Rate remains, but it does not stand in for the removed one on this sheet.
    book.removeName("Rate", kOwnSheet);
    EXPECT_EQ(eval("=Total"), error(ErrorCode::Name));
    // Refused are texts that read as a cell in either notation or as a Boolean, a leading digit, a
    // space and the empty name.
    for (const char* bad : {"A1", "R1C1", "TRUE", "1abc", "a b", ""})
        EXPECT_THROW(define(bad, "=1"), EngineError) << bad;
}

TEST_F(DefinedNamesTest, FormulasFollowWhatTheirNamesStandForAndRowOperationsShiftIt) {
    Recalc recalc(book);
    other.setFormula(0, 0, parse("=Total").formula);
    sheet.setFormula(5, 0, parse("=SUM(Data)").formula);
    recalc.recalculate();
    sheet.setValue(1, 0, Value(20.0));
    // The sum is now 1 + 20 + 3 = 24, and the other sheet's Rate of 10 makes it 240.
    EXPECT_EQ(other.value(0, 0), num(240));  // through two names
    EXPECT_EQ(sheet.value(5, 0), num(24));
    {
        UndoAction action(book.history(), "Вставка");
        // The new row goes between A1 and A2, inside Data, so the range grows by one row. The
        // empty cell adds nothing to the sum, and the formula moves from A6 to A7.
        SheetStructure::insertLines(sheet, Axis::Rows, 1);
    }
    EXPECT_EQ(render(*book.names().find(u"Data", kOwnSheet)->formula), QString("=Лист!$A$1:$A$4"));
    EXPECT_EQ(sheet.value(6, 0), num(24));
    book.history().undo();
    EXPECT_EQ(render(*book.names().find(u"Data", kOwnSheet)->formula), QString("=Лист!$A$1:$A$3"));
    EXPECT_EQ(sheet.value(5, 0), num(24));
}

TEST_F(DefinedNamesTest, TravelThroughTheBookStreamWithScopeAndHiddenFlag) {
    book.defineName({"_xlnm._FilterDatabase", sheet.id(), parse("='Лист'!$A$1:$A$3").formula, true});
    sheet.setFormula(4, 0, parse("=Total").formula);
    Book loaded;
    saveAndLoad(book, loaded);
    const DefinedNames& names = loaded.names();
    ASSERT_EQ(names.all().size(), book.names().all().size());
    for (const DefinedName& d : book.names().all()) {
        // A sheet id belongs to its book, so the scope is translated through the caption before
        // the lookup.
        const int scope =
            d.scope == kOwnSheet ? kOwnSheet : loaded.findSheet(book.sheetById(d.scope)->caption())->id();
        const DefinedName* back = names.find(d.name, scope);
        ASSERT_TRUE(back) << d.name.toStdString();
        EXPECT_EQ(back->scope, scope);
        EXPECT_EQ(back->hidden, d.hidden);
        const BookContext there(loaded);
        EXPECT_EQ(FormulaRenderer::render(*back->formula, {}, Dialect::User, there), render(*d.formula));
    }
    EXPECT_EQ(userText(loaded, *loaded.sheet(0).cell(4, 0), 4, 0), "=Total");
}

TEST(DefinedNamesForeign, NamesOfOtherProgramsLoadEvenInTheOrderTheyUseEachOther) {
    Book book;
    // Twice stands before Base in the package, so its formula has to work although Base is not yet
    // known when it is read. With A1 = 21 the cell B1 gives 42.
    BookStream::load(
        book, packageOf({{"xl/workbook.xml",
                          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets><definedNames>"
                          "<definedName name=\"Twice\">Base*2</definedName>"
                          "<definedName name=\"Base\">S!$A$1</definedName>"
                          "<definedName name=\"Gone\">S!#REF!</definedName>"
                          "<definedName name=\"Elsewhere\">[1]Other!$A$1</definedName>"
                          "<definedName name=\"bad name\">1</definedName>"
                          "</definedNames></workbook>"},
                         {"xl/worksheets/sheet1.xml",
                          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<sheetData><row r=\"1\"><c r=\"A1\"><v>21</v></c><c r=\"B1\"><f>Twice</f></c>"
                          "<c r=\"C1\"><f>Gone</f></c></row></sheetData></worksheet>"}},
                        {"S"}));
    Recalc recalc(book);
    recalc.recalculate();
    EXPECT_EQ(book.sheet(0).value(0, 1), num(42));
    EXPECT_EQ(book.sheet(0).value(0, 2), error(ErrorCode::Ref));
    EXPECT_EQ(book.names().all().size(), 4u);  // the bad name is left out, the others stay as written
    Book again;
    saveAndLoad(book, again);
    // The reference into another workbook is checked in the Ooxml dialect, to show that its text
    // survives a further save and load.
    EXPECT_EQ(FormulaRenderer::render(*again.names().find(u"Elsewhere", kOwnSheet)->formula, {},
                                      Dialect::Ooxml, BookContext(again)),
              QString("[1]Other!$A$1"));
}

}  // namespace
