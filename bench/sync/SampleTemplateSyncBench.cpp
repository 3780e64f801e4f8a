#include "data/MemoryDataSet.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/Recalc.h"
#include "sync/SSSynchronizer_Object.h"

#include <QDomDocument>
#include <QFile>

#include <benchmark/benchmark.h>

#include <memory>

namespace tabulon {
namespace {

constexpr int kRecords = 50000;

QDomDocument sampleTemplate() {
    QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-template.xml"));
    QDomDocument xml;
    if (!file.open(QIODevice::ReadOnly) || !xml.setContent(&file)) std::abort();
    return xml;
}

// The records of a budget: 50 income codes by 1,000 sections, one of them the code and section
// that a cell template of the sample covers.
std::unique_ptr<TMemoryDataSet> budgetRecords() {
    auto data =
        std::make_unique<TMemoryDataSet>(QList<TMemoryDataSet::TFieldDef>{{"KD", TFieldType::Text},
                                                                          {"KFSR", TFieldType::Text},
                                                                          {"PLAN", TFieldType::Float},
                                                                          {"CORRECTION", TFieldType::Float}});
    data->AppendRecord({"1050101101", "0300", "300", "0"});
    for (int i = 1; i < kRecords; ++i)
        data->AppendRecord({QString::number(1010201001 + i % 50),
                            QStringLiteral("%1").arg(i / 50, 4, 10, QChar(u'0')),
                            QString::number(i % 977 * 10.5), QString::number(i % 13)});
    return data;
}

// 50,000 records merged into the sample template's primary sheet (two key fields, a default row
// template and a cell template), recalculated as a host's book is.
void BM_SyncFromDataSetIntoSampleTemplate(benchmark::State& state) {
    TSSSynchronizer::Register();
    const QDomDocument xml = sampleTemplate();
    const auto data = budgetRecords();
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<TSpreadSheet>(nullptr, true);
        document->LoadFromXML(xml.documentElement());
        auto recalc = std::make_unique<engine::Recalc>(*document->Book());
        state.ResumeTiming();
        document->syncFromDataSet(*data);
        benchmark::DoNotOptimize(document->getPageByName(QStringLiteral("Лист"))->rowCount());
        state.PauseTiming();
        recalc.reset();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SyncFromDataSetIntoSampleTemplate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tabulon
