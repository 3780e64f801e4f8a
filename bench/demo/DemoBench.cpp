/*
 * Times the demo's main window on real work: opening the sample, syncing a large fact table into
 * it and computing its functions. One static DemoBench supplies the application, the helper
 * program's path and a temporary folder for databases, and it lasts for the whole run, so a file
 * written there by one repetition is still there for the next. Each benchmark builds a TDemoHost
 * on a database and then a window on that host; the two start-up benchmarks do this inside the
 * timed loop, the other two before it.
 */
#include "DemoMainWindow.h"
#include "../WidgetBench.h"
#include "dialogs/SSWaitingDialog_Object.h"
#include "host/DemoDocument.h"
#include "host/DemoHost.h"
#include "host/DemoSql.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The demo's goals: it starts and shows the sample within a second, brings 50,000 rows of a fact
// table into the document within 1.5 s, and computes every function of the sample within 0.5 s.
namespace tabulon::demo {
namespace {

const QString kData = QStringLiteral(TABULON_SOURCE_DIR "/samples/demo");
const QString kSample = QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml");

// The application, the waiting window's program from the build and a database made once.
struct DemoBench : bench::OffscreenApplication {
    DemoBench() {
        // applicationDirPath needs a living application; the base class has already made it by the
        // time this body runs.
        TSSWaitingDialog::SetHelperProgram(QDir(QCoreApplication::applicationDirPath()).filePath("../apps/tabulon-wait"));
        // The object is dropped at once; what stays is the database file, which later hosts open
        // by the same path.
        TDemoDatabase made(where(), kData);
    }
    QString where() const { return folder.filePath(QStringLiteral("demo.db")); }
    QTemporaryDir folder;
};

// Built on first call and not at load time, so the application is created only when main is
// already running.
DemoBench& demo() {
    static DemoBench bench;
    return bench;
}

void BM_DemoFirstStartShowsTheSample(benchmark::State& state) {
    // Called ahead of the loop so that creating the application and the shared database is not
    // counted as part of a start.
    demo();
    int run = 0;
    for (auto _ : state) {
        const QString where = demo().folder.filePath(QStringLiteral("first-%1.db").arg(run++));
        TDemoHost host(where, kData);
        TDemoMainWindow window(host);
        window.show();
        window.OpenDocument(kSample);
        // Grabbing renders the window into a pixmap, so the time includes painting the document
        // and not just loading it.
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_DemoFirstStartShowsTheSample)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DemoStartsAndShowsTheSample(benchmark::State& state) {
    for (auto _ : state) {
        TDemoHost host(demo().where(), kData);
        TDemoMainWindow window(host);
        window.show();
        window.OpenDocument(kSample);
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_DemoStartsAndShowsTheSample)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

// A fact table of 50,000 rows under the document's keys: five income codes by 10,000 sections.
void fillFactTable(const QSqlDatabase& database) {
    QSqlDatabase db = database;
    // The file outlives a repetition, so without this the second one would add another 50,000 rows
    // to the first.
    RunQuery(db, QStringLiteral("DELETE FROM F_BUDGET_PLAN"));
    db.transaction();
    // Each code gets sections "0000" to "9999", which makes 5 * 10,000 rows. Section 7, for
    // example, has the plan 1000 + 7 * 0.25 = 1001.75 and, being a multiple of 7, the correction
    // 12.5.
    const char* codes[] = {"1010201001", "1010202001", "1050101101", "1060603310", "1110501310"};
    for (const char* kd : codes)
        for (int section = 0; section < 10000; ++section)
            RunQuery(db, QStringLiteral("INSERT INTO F_BUDGET_PLAN (KD, KFSR, PLAN, CORRECTION) VALUES (?, ?, ?, ?)"),
                     {QString::fromLatin1(kd), QStringLiteral("%1").arg(section, 4, 10, QLatin1Char('0')),
                      1000.0 + section * 0.25, section % 7 == 0 ? 12.5 : 0.0});
    db.commit();
}

void BM_DemoSyncs50000FactRows(benchmark::State& state) {
    TDemoHost host(demo().folder.filePath(QStringLiteral("big.db")), kData);
    fillFactTable(host.database.database());
    TDemoMainWindow window(host);
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        // Opened anew with the clock stopped, so that the sync starts from the sample as stored
        // and not from a document already filled.
        window.OpenDocument(kSample);
        state.ResumeTiming();
        benchmark::DoNotOptimize(window.Document().SyncFromDatabase());
        // Lets the events queued by the sync, such as repaints, be handled within the measured
        // time.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DemoSyncs50000FactRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DemoCalculatesEveryFunctionOfTheSample(benchmark::State& state) {
    TDemoHost host(demo().where(), kData);
    TDemoMainWindow window(host);
    window.show();
    window.OpenDocument(kSample);
    // Done once before the loop, so the functions are computed on a document that already holds
    // the database's rows.
    window.Document().SyncFromDatabase();
    for (auto _ : state) {
        window.Document().CalculateFunctions();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DemoCalculatesEveryFunctionOfTheSample)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tabulon::demo
