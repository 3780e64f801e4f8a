#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/BookStream.h"
#include "engine/FormulaParser.h"

#include <benchmark/benchmark.h>

using namespace tabulon::engine;

namespace {

// W1: 100,000 rows of a value and three formulas over it, each column filled from its first cell
// (one formula object per column). Typed one by one instead, every cell has its own object, as in
// files of programs that write no shared formulas.
void fillW1(Book& book, bool typedOneByOne = false) {
    Sheet& s = book.addSheet("W1");
    const BookContext names(book);
    const char* texts[] = {"=A1*2", "=B1+A1*0.5", "=IF(C1>100;C1-100;0)"};
    std::shared_ptr<const Formula> formulas[3];
    for (int r = 0; r < 100000; ++r) {
        if (r == 0 || typedOneByOne)
            for (int i = 0; i < 3; ++i)
                formulas[i] = FormulaParser::parse(texts[i], Dialect::User, {0, i + 1}, names).formula;
        const double a = r * 1.25;
        const double b = a * 2, c = b + a * 0.5;
        s.setValue(r, 0, a);
        s.setFormula(r, 1, formulas[0], b);
        s.setFormula(r, 2, formulas[1], c);
        s.setFormula(r, 3, formulas[2], c > 100 ? c - 100 : 0.0);
    }
}

QByteArray w1File(bool typedOneByOne) {
    Book book;
    fillW1(book, typedOneByOne);
    return BookStream::save(book);
}

void BM_SaveW1(benchmark::State& state) {
    Book book;
    fillW1(book);
    for (auto _ : state) {
        QByteArray data = BookStream::save(book);
        benchmark::DoNotOptimize(data.data());
        state.counters["bytes"] = static_cast<double>(data.size());
    }
}
BENCHMARK(BM_SaveW1)->Unit(benchmark::kMillisecond);

void BM_LoadW1(benchmark::State& state) {
    static const QByteArray data = w1File(false);
    for (auto _ : state) {
        Book book;
        BookStream::load(book, data);
        benchmark::DoNotOptimize(book.sheet(0).usedCellCount());
    }
}
BENCHMARK(BM_LoadW1)->Unit(benchmark::kMillisecond);

// The same book with 300,000 formulas written one by one: every text is parsed.
void BM_LoadW1WithoutSharedFormulas(benchmark::State& state) {
    static const QByteArray data = w1File(true);
    for (auto _ : state) {
        Book book;
        BookStream::load(book, data);
        benchmark::DoNotOptimize(book.sheet(0).usedCellCount());
    }
}
BENCHMARK(BM_LoadW1WithoutSharedFormulas)->Unit(benchmark::kMillisecond);

void BM_LoadNumbers20000x20(benchmark::State& state) {
    static const QByteArray data = [] {
        Book book;
        Sheet& s = book.addSheet("Числа");
        for (int r = 0; r < 20000; ++r)
            for (int c = 0; c < 20; ++c) s.setValue(r, c, r * 20.0 + c + 0.37);
        return BookStream::save(book);
    }();
    for (auto _ : state) {
        Book book;
        BookStream::load(book, data);
        benchmark::DoNotOptimize(book.sheet(0).usedCellCount());
    }
}
BENCHMARK(BM_LoadNumbers20000x20)->Unit(benchmark::kMillisecond);

// Cells far apart: one in every column at row 1,000,000 and one in every block of rows of A, with
// a formula beside each in B.
QByteArray cellsFarApartFile() {
    Book book;
    Sheet& s = book.addSheet("Редко");
    const BookContext names(book);
    const auto formula = FormulaParser::parse("=A1+1", Dialect::User, {0, 1}, names).formula;
    for (int col = 0; col < kMaxColumns; ++col) s.setValue(999999, col, double(col));
    for (int row = 0; row < kMaxRows; row += Sheet::kBlockRows) {
        s.setValue(row, 0, double(row));
        s.setFormula(row, 1, formula, double(row + 1));
    }
    return BookStream::save(book);
}

void BM_LoadAndSaveCellsFarApart(benchmark::State& state) {
    static const QByteArray data = cellsFarApartFile();
    for (auto _ : state) {
        Book book;
        BookStream::load(book, data);
        QByteArray saved = BookStream::save(book);
        benchmark::DoNotOptimize(saved.data());
    }
}
BENCHMARK(BM_LoadAndSaveCellsFarApart)->Unit(benchmark::kMillisecond);

}  // namespace
