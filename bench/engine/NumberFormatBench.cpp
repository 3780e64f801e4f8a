#include "engine/FormatLocale.h"
#include "engine/NumberFormat.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace tabulon::engine;

namespace {

// Goal: 1,000,000 numbers formatted with "#,##0.00" in the display locale take at most 0.5 s on one
// core, looking the format up by its code for every number as a cell's display does.
void formatMillionAmounts(benchmark::State& state) {
    constexpr int kCount = 1'000'000;
    std::vector<double> amounts;
    amounts.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        amounts.push_back(static_cast<double>(i * 7919LL % 100'000'000) / 100.0 - 250'000.0);
    const QString code = QStringLiteral("#,##0.00");
    for (auto _ : state) {
        qsizetype characters = 0;
        for (double amount : amounts)
            characters += NumberFormat::cached(code)->format(Value(amount), FormatLocale::display()).size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(formatMillionAmounts)->Unit(benchmark::kMillisecond);

// The same million numbers under General, which most cells of a budget carry.
void formatMillionGeneral(benchmark::State& state) {
    constexpr int kCount = 1'000'000;
    const NumberFormat& general = NumberFormat::general();
    for (auto _ : state) {
        qsizetype characters = 0;
        for (int i = 0; i < kCount; ++i)
            characters += general.format(Value(i / 3.0), FormatLocale::display()).size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(formatMillionGeneral)->Unit(benchmark::kMillisecond);

}  // namespace
