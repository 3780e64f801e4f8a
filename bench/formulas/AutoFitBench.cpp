#include "formulas/core/SSUserFunctionCollector.h"

#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Recalc.h"

#include <benchmark/benchmark.h>

using namespace tabulon;
using namespace tabulon::engine;

// Nine AUTOFIT cells that vary the same cell, each against its own threshold on a chain of
// formulas over it, recalculated in full. Goal: <= 50 ms: a what-if computes only what its
// condition depends on, and an AUTOFIT met inside another's what-if keeps its value.
static void BM_NineAutoFitsOverOneCell(benchmark::State& state) {
    EnsureUserFunctionsRegistered();
    Book book;
    Sheet& sheet = book.addSheet("Лист");
    Recalc recalc(book);
    book.setAutoRecalc(false);
    sheet.setValue(0, 0, 1.0);                  // A1: the varied cell
    cellinput::setText(sheet, 0, 1, "=A1*3");   // B1
    cellinput::setText(sheet, 0, 2, "=B1+A1");  // C1
    for (int i = 0; i < 9; ++i)
        cellinput::setText(sheet, i, 3,
                           i == 0 ? QString("=AUTOFIT(A1;0;1;1000;C1>200)")
                                  : QString("=AUTOFIT(A1;0;1;1000;C1+D%1>%2)").arg(i).arg(200 * (i + 1)));
    for (auto _ : state) {
        recalc.recalculate();
        benchmark::DoNotOptimize(sheet.value(8, 3));
    }
}
BENCHMARK(BM_NineAutoFitsOverOneCell)->Unit(benchmark::kMillisecond);
