#include "sync/SSStdKey_Object.h"

#include <benchmark/benchmark.h>

namespace tabulon {
namespace {

// 100,000 two-element keys: 1,000 codes of the first field, 100 of the second; with the argument 1,
// every hundredth key leaves its first element empty (it covers every code). A query with an empty
// element must still walk only the keys of its other element.
void BM_GetContainedWithOneEmptyElement(benchmark::State& state) {
    const bool emptyElementsStored = state.range(0) != 0;
    TSSStdKeyList keys(2);
    for (int i = 0; i < 100000; ++i) {
        const QString first = emptyElementsStored && i % 100 == 0 ? QString() : QString::number(i % 1000);
        keys.Add(TSSStdKey::makeKey({first, QString::number(i / 1000)}), nullptr);
    }
    const QString query = TSSStdKey::makeKey({QStringLiteral("417"), QString()});
    qsizetype found = 0;
    for (auto _ : state) {
        const auto contained = keys.GetContained(query);
        found = contained->Count();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_GetContainedWithOneEmptyElement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tabulon
