/*
 * Times reading a list of 2,000 coordinates from its string form; the string is made once by
 * SaveToString, and each iteration loads it into an empty TSSCoords.
 */
#include "document/SSCoord_Object.h"

#include <benchmark/benchmark.h>

using namespace tabulon;

namespace {

// The coordinates a host sends for a wide template.
void BM_CoordsLoad(benchmark::State& state) {
    TSSCoords coords;
    for (int column = 0; column < state.range(0); ++column) {
        TSSCoord& coord = coords.Add(column, QStringLiteral("Графа %1").arg(column), "SUMMA", "SUMMA_DB");
        // Column 0 gets =A1*2 and is read-only, column 1 gets =A2*2 and is not.
        coord.SetFormula(QStringLiteral("=A%1*2").arg(column + 1));
        coord.SetReadOnly(column % 2 == 0);
    }
    const QString text = coords.SaveToString();
    for (auto _ : state) {
        TSSCoords loaded;
        loaded.LoadFromString(text);
        benchmark::DoNotOptimize(loaded.Count());
    }
}
BENCHMARK(BM_CoordsLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
