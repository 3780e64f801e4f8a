// Speed goals of formula parsing and recalculation, one core:
//   W1 full recalculation of 100,000 rows (value, =A*2, =B+A*0.5, =IF(C>100;C-100;0)) <= 60 ms;
//   W2 build and calculate a chain of 1,000,000 cells, each the previous plus one, <= 0.5 s;
//   W3 20,000 x 20 numbers with 20 column sums and 20 SUMIF: after one change <= 1 ms, full <= 20 ms;
//   parsing 1,000,000 formula texts <= 1 s.
#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/FormulaParser.h"
#include "engine/Recalc.h"
#include "engine/SheetStructure.h"
#include "engine/Tokenizer.h"

#include <benchmark/benchmark.h>

using namespace tabulon::engine;

namespace {

std::shared_ptr<const Formula> parse(const BookContext& names, const QString& text, CellPos at) {
    return FormulaParser::parse(text, Dialect::User, at, names).formula;
}

// Rows of a value and three formulas; filled down, each column shares one parsed formula.
struct W1 {
    static constexpr int kRows = 100000;
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    BookContext names{book};
    W1() {
        book.setAutoRecalc(false);
        const auto b = parse(names, "=A1*2", {0, 1});
        const auto c = parse(names, "=B1+A1*0.5", {0, 2});
        const auto d = parse(names, "=IF(C1>100;C1-100;0)", {0, 3});
        for (int r = 0; r < kRows; ++r) {
            sheet.setValue(r, 0, Value(double(r % 1000)));
            sheet.setFormula(r, 1, b);
            sheet.setFormula(r, 2, c);
            sheet.setFormula(r, 3, d);
        }
    }
};

void W1FullRecalculation(benchmark::State& state) {
    W1 w;
    Recalc recalc(w.book);
    for (auto _ : state) recalc.recalculate();
    if (w.sheet.value(999, 3).number() != 999 * 2.5 - 100) state.SkipWithError("wrong result");
    state.SetItemsProcessed(state.iterations() * W1::kRows * 3);
}
BENCHMARK(W1FullRecalculation)->Unit(benchmark::kMillisecond);

void W2BuildAndCalculateChain(benchmark::State& state) {
    constexpr int kCells = 1000000;
    for (auto _ : state) {
        Book book;
        Sheet& sheet = book.addSheet("Лист");
        BookContext names(book);
        Recalc recalc(book);
        const auto link = parse(names, "=A1+1", {1, 0});
        {
            UpdateBracket bracket(book);
            sheet.setValue(0, 0, Value(1.0));
            for (int r = 1; r < kCells; ++r) sheet.setFormula(r, 0, link);
        }
        if (sheet.value(kCells - 1, 0).number() != kCells) state.SkipWithError("wrong result");
        state.PauseTiming();  // tearing the book down is not part of the goal
        {
            Book drop;
            book.swapContent(drop);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(W2BuildAndCalculateChain)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20 columns of 20,000 numbers on "Лист"; a totals page sums each column and SUMIFs it.
struct W3 {
    static constexpr int kRows = 20000, kColumns = 20;
    Book book;
    Sheet& data = book.addSheet("Лист");
    Sheet& totals = book.addSheet("Итоги");
    BookContext names{book};
    W3() {
        UpdateBracket bracket(book);
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r) data.setValue(r, c, Value(double((r * 7 + c) % 500)));
        for (int c = 0; c < kColumns; ++c) {
            const QString column = columnLetters(c);
            const QString range = QString("Лист!$%1$1:$%1$65536").arg(column);
            totals.setFormula(0, c, parse(names, "=SUM(" + range + ")", {0, c}));
            totals.setFormula(1, c, parse(names, "=SUMIF(" + range + ";\">100\")", {1, c}));
        }
    }
};

void W3RecalculationAfterOneChange(benchmark::State& state) {
    W3 w;
    Recalc recalc(w.book);
    recalc.recalculate();
    double v = 0;
    for (auto _ : state) w.data.setValue(12345, 7, Value(v += 1));
    if (w.totals.value(0, 7).isError()) state.SkipWithError("wrong result");
}
BENCHMARK(W3RecalculationAfterOneChange)->Unit(benchmark::kMicrosecond);

void W3FullRecalculation(benchmark::State& state) {
    W3 w;
    Recalc recalc(w.book);
    for (auto _ : state) recalc.recalculate();
}
BENCHMARK(W3FullRecalculation)->Unit(benchmark::kMillisecond);

// Per-row look-ups into one key column, as budgets total by key: 20,000 rows with a SUMIF and a
// VLOOKUP each over all rows. One scan per recalculation serves all of them.
void PerRowSumIfAndLookup(benchmark::State& state) {
    constexpr int kRows = 20000;
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    BookContext names(book);
    book.setAutoRecalc(false);
    const auto sumIf = parse(names, "=SUMIF($A$1:$A$20000;A1;$B$1:$B$20000)", {0, 2});
    const auto lookup = parse(names, "=VLOOKUP(A1;$A$1:$B$20000;2;FALSE)", {0, 3});
    for (int r = 0; r < kRows; ++r) {
        sheet.setValue(r, 0, Value(QString("код %1").arg(r % 1000)));
        sheet.setValue(r, 1, Value(double(r)));
        sheet.setFormula(r, 2, sumIf);
        sheet.setFormula(r, 3, lookup);
    }
    Recalc recalc(book);
    for (auto _ : state) recalc.recalculate();
    if (sheet.value(1, 3).number() != 1) state.SkipWithError("wrong result");
    state.SetItemsProcessed(state.iterations() * kRows * 2);
}
BENCHMARK(PerRowSumIfAndLookup)->Unit(benchmark::kMillisecond);

void ParseMillionFormulas(benchmark::State& state) {
    Book book;
    book.addSheet("Лист");
    book.addSheet("Лист 2");
    BookContext names(book);
    const QString texts[] = {"=A1*2",
                             "=B1+A1*0.5",
                             "=IF(C1>100;C1-100;0)",
                             "=SUM($A$1:$A$65536)",
                             "=ROUND('Лист 2'!B7/3;2)+\"1\"&\"шт\"",
                             "=VLOOKUP(A1;Лист!$A$1:$D$500;3;FALSE)"};
    constexpr int kTexts = 1000000;
    for (auto _ : state) {
        for (int i = 0; i < kTexts; ++i) {
            const ParseResult r = FormulaParser::parse(texts[i % 6], Dialect::User, {i % 1000 + 1, 4}, names);
            benchmark::DoNotOptimize(r.formula.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(ParseMillionFormulas)->Unit(benchmark::kMillisecond);

// Inserting and removing a row in W1 with automatic recalculation: the graph is rebuilt and every
// formula recomputed (no goal; it shows what a structure change costs on a large sheet).
void W1InsertRow(benchmark::State& state) {
    W1 w;
    w.book.setAutoRecalc(true);
    Recalc recalc(w.book);
    recalc.recalculate();
    for (auto _ : state) {
        SheetStructure::insertLines(w.sheet, Axis::Rows, 500);
        SheetStructure::removeLines(w.sheet, Axis::Rows, 500);
    }
}
BENCHMARK(W1InsertRow)->Unit(benchmark::kMillisecond);

}  // namespace

// A budget sheet of 5,000 rows of kinds and amounts, and formulas that each add up the amounts of
// one kind with SUMPRODUCT and a condition over the whole range; `condition` gives the condition's
// text for a kind.
template <class Condition>
void sumProductOfOneKind(benchmark::State& state, int formulas, Condition condition) {
    constexpr int kRows = 5000;
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    BookContext names(book);
    book.setAutoRecalc(false);
    const QString kinds[] = {"Зарплата", "Аренда", "Налоги", "Связь"};
    for (int r = 0; r < kRows; ++r) {
        sheet.setValue(r, 0, Value(kinds[r % 4]));
        sheet.setValue(r, 1, Value(double(r % 100)));
    }
    for (int i = 0; i < formulas; ++i)
        sheet.setFormula(
            i, 3,
            parse(names, QString("=SUMPRODUCT((%1)*$B$1:$B$%2)").arg(condition(kinds[i % 4])).arg(kRows),
                  {i, 3}));
    Recalc recalc(book);
    for (auto _ : state) recalc.recalculate();
    if (sheet.value(0, 3).number() != 60000) state.SkipWithError("wrong result");
    state.SetItemsProcessed(state.iterations() * kRows * formulas);
}

// The element-wise arrays are built in memory the evaluator reuses, formula after formula, so
// memory does not grow with the 1,000 formulas.
void SumProductWithConditionOver5000Rows(benchmark::State& state) {
    sumProductOfOneKind(state, 1000,
                        [](const QString& kind) { return QString("$A$1:$A$5000=\"%1\"").arg(kind); });
}
BENCHMARK(SumProductWithConditionOver5000Rows)->Unit(benchmark::kMillisecond);

// 100 formulas that each compute a text function for every row of the range.
void SumProductOfAFunctionOver5000Rows(benchmark::State& state) {
    sumProductOfOneKind(state, 100, [](const QString& kind) {
        return QString("LEFT($A$1:$A$5000;1)=\"%1\"").arg(kind.left(1));
    });
}
BENCHMARK(SumProductOfAFunctionOver5000Rows)->Unit(benchmark::kMillisecond);

// Defined names cost nothing where no formula uses them: W1 with a thousand names defined.
void W1FullRecalculationWithUnusedNames(benchmark::State& state) {
    W1 w;
    for (int i = 0; i < 1000; ++i)
        w.book.defineName(
            {QString("Name%1").arg(i), kOwnSheet, parse(w.names, QString("=Лист!$A$%1").arg(i + 1), {})});
    Recalc recalc(w.book);
    for (auto _ : state) recalc.recalculate();
    state.SetItemsProcessed(state.iterations() * W1::kRows * 3);
}
BENCHMARK(W1FullRecalculationWithUnusedNames)->Unit(benchmark::kMillisecond);

// An array formula entered over 5,000 cells: its result is computed once, and each cell of the
// range takes its element of it.
void ArrayFormulaOver5000Cells(benchmark::State& state) {
    constexpr int kRows = 5000;
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    BookContext names(book);
    book.setAutoRecalc(false);
    for (int r = 0; r < kRows; ++r) {
        sheet.setValue(r, 0, Value(double(r)));
        sheet.setValue(r, 1, Value(2.0));
    }
    const auto entered = parse(names, QString("=A1:A%1*B1:B%1").arg(kRows), {0, 2})->asArrayFormula(kRows, 1);
    for (int r = 0; r < kRows; ++r) sheet.setFormula(r, 2, r == 0 ? entered : entered->arrayMember(r, 0));
    Recalc recalc(book);
    for (auto _ : state) recalc.recalculate();
    if (sheet.value(kRows - 1, 2).number() != 2.0 * (kRows - 1)) state.SkipWithError("wrong result");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ArrayFormulaOver5000Cells)->Unit(benchmark::kMillisecond);
