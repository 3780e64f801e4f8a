/*
 * Times a merge of dataset records into an empty page through TSSSynchronizer, with row templates
 * and a live recalculator. The dataset is built once and shared by the passes, while the book, its
 * two sheets and the synchronizer are made anew with the clock paused, so each merge starts from
 * the same state.
 */
#include "sync/SSSynchronizer_Object.h"

#include "data/MemoryDataSet.h"
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Recalc.h"

#include <benchmark/benchmark.h>

namespace tabulon {
namespace {

constexpr int kRecords = 50000;

// 50,000 records of two key fields merged into a page whose templates page holds a default row
// template and one per first key code, each with formulas; a recalculator watches the book.
void BM_MergeRecordsIntoPage(benchmark::State& state) {
    TMemoryDataSet data({{"KD", TFieldType::Text},
                         {"KFSR", TFieldType::Text},
                         {"SUM", TFieldType::Float},
                         {"PLAN", TFieldType::Float}});
    // The second key field is the record number, so no two records share a key; the first runs
    // through 50 codes, 100 to 149.
    for (int i = 0; i < kRecords; ++i)
        data.AppendRecord({QString::number(100 + i % 50), QString::number(i), QString::number(i % 977),
                           QString::number(i % 13)});
    const QString fields = QStringLiteral("KD,KFSR,SUM,PLAN,TOTAL,SHARE");
    for (auto _ : state) {
        state.PauseTiming();
        engine::Book book;
        engine::Recalc recalc(book);
        engine::Sheet& page = book.addSheet(QStringLiteral("Лист"));
        engine::Sheet& templates = book.addSheet(QStringLiteral("$Лист_Шаблоны"));
        // The four blanks stand under the dataset's fields; the formulas fall under TOTAL and
        // SHARE, which the dataset lacks.
        const QStringList defaults = {"", "", "", "", "=C1+D1", "=IF(C1=0;0;D1/C1)"};
        for (int c = 0; c < defaults.size(); ++c) engine::cellinput::setText(templates, 0, c, defaults[c]);
        for (int t = 1; t <= 50; ++t) {
            // Template t carries code 99 + t, so 1 to 50 cover exactly the codes 100 to 149. Rows
            // here count from zero but formulas count from one, hence t = 1 writes "=C2*2+D2".
            engine::cellinput::setText(templates, t, 0, QString::number(99 + t));
            engine::cellinput::setText(templates, t, 4, QStringLiteral("=C%1*2+D%1").arg(t + 1));
        }
        TSSSynchronizer sync;
        state.ResumeTiming();
        sync.syncFromDataSet(&page, QStringLiteral("KD,KFSR"), fields, &templates, data);
        benchmark::DoNotOptimize(page.rowCount());
    }
}
BENCHMARK(BM_MergeRecordsIntoPage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tabulon
