#include "formulas/core/SSUserFunctionCollector.h"

#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Recalc.h"

#include <benchmark/benchmark.h>

using namespace tabulon;
using namespace tabulon::engine;

// ROUNDFIT in every cell of a 10,000-row column over the same range and total, recalculated after
// one member changes. Goal: <= 100 ms, so no cell may sort the whole range again.
static void BM_RoundFitColumnAfterOneChange(benchmark::State& state) {
    EnsureUserFunctionsRegistered();
    constexpr int kRows = 10000;
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    Recalc recalc(book);
    book.setAutoRecalc(false);
    for (int r = 0; r < kRows; ++r) {
        sheet.setValue(r, 0, 1.0 + (r % 97) / 100.0);
        cellinput::setText(sheet, r, 1, QString("=ROUNDFIT(A%1;$A$1:$A$%2;15000.5)").arg(r + 1).arg(kRows));
    }
    recalc.recalculate();
    book.setAutoRecalc(true);
    double v = 1.0;
    for (auto _ : state) {
        v += 0.37;
        sheet.setValue(kRows / 2, 0, v);  // recalculates the column
        benchmark::DoNotOptimize(sheet.value(0, 1));
    }
}
BENCHMARK(BM_RoundFitColumnAfterOneChange)->Unit(benchmark::kMillisecond);
