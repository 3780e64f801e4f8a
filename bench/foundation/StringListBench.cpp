#include "foundation/StringList.h"

#include <benchmark/benchmark.h>

using namespace tabulon;

namespace {

// A row list of a 20,000-row document: each item a nested comma list with blanks and quotes.
QString documentRows(int rows) {
    TStringList list;
    for (int i = 0; i < rows; ++i)
        list.Add(QString("ЛИСТ 1,%1,\"\"\"%2\"\"\",SUM=%3.5").arg(i).arg(i * 7).arg(i));
    return list.CommaText();
}

void BM_ReadCommaText(benchmark::State& state) {
    const QString text = documentRows(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(TStringList::FromCommaText(text).Count());
}
BENCHMARK(BM_ReadCommaText)->Arg(20000);

void BM_WriteCommaText(benchmark::State& state) {
    const TStringList list = TStringList::FromCommaText(documentRows(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(list.CommaText().size());
}
BENCHMARK(BM_WriteCommaText)->Arg(20000);

// Building a name=value list while looking into it: the pattern of key caches and row indexes.
void BM_SetValueWhileGrowing(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TIndexStringList list;
        for (int i = 0; i < rows; ++i) {
            const QString name = QString::number(i % (rows / 2));
            list.SetValue(name, QString::number(i));
            benchmark::DoNotOptimize(list.IndexOfValue(QString::number(i / 2)));
        }
    }
}
BENCHMARK(BM_SetValueWhileGrowing)->Arg(20000);

}  // namespace
