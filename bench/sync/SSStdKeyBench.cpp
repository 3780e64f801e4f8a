#include "sync/SSStdKey_Object.h"

#include <benchmark/benchmark.h>

namespace tabulon {
namespace {

// 100,000 two-element keys: 1,000 codes of the first field, 100 of the second; a query with an empty
// element must still walk only the keys of its other element.
void BM_GetContainedWithOneEmptyElement(benchmark::State& state) {
    TSSStdKeyList keys(2);
    for (int i = 0; i < 100000; ++i)
        keys.Add(TSSStdKey::makeKey({QString::number(i % 1000), QString::number(i / 1000)}), nullptr);
    const QString query = TSSStdKey::makeKey({QStringLiteral("417"), QString()});
    for (auto _ : state) {
        const auto found = keys.GetContained(query);
        benchmark::DoNotOptimize(found->Count());
    }
}
BENCHMARK(BM_GetContainedWithOneEmptyElement)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tabulon
