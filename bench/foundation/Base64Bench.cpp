/*
 * Times Base64 encoding and decoding of 8 MiB of generated bytes; both report throughput in raw
 * bytes, so the two rates compare directly.
 */
#include "foundation/SSUtils.h"

#include <benchmark/benchmark.h>

using namespace tabulon;

namespace {

// A document stream of a large budget book is a few megabytes.
QByteArray documentStream(qsizetype size) {
    QByteArray data(size, Qt::Uninitialized);
    // Each byte is written here, which the uninitialized buffer needs; the shifted term varies the
    // pattern between 128-byte stretches.
    for (qsizetype i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131) ^ (i >> 7));
    return data;
}

void BM_EncodeBase64(benchmark::State& state) {
    const QByteArray data = documentStream(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(EncodeBase64(data).size());
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_EncodeBase64)->Arg(8 << 20);

void BM_DecodeBase64(benchmark::State& state) {
    const QString text = EncodeBase64(documentStream(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DecodeBase64(text).size());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeBase64)->Arg(8 << 20);

}  // namespace
