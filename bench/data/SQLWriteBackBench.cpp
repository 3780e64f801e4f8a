/*
 * Measures writing a large page back into a database table. The document is loaded from the
 * template, filled from an in-memory data set and recalculated once; a pristine SQLite file with
 * the same keys is also made once. Each iteration works on a new copy of that file, and the clock
 * runs for the sync and ApplyUpdates but not for copying, connecting or closing.
 */
#include "data/MemoryDataSet.h"
#include "data/SQLDataSet.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/Recalc.h"
#include "sync/SSSynchronizer_Object.h"

#include <QDomDocument>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace tabulon {
namespace {

constexpr int kRows = 50000;

// The code and the section together are unique for each i, which lets a page row match one record:
// i = 51 gives 1010201002 and "0001", with a correction of 51 % 13 = 12. For 50,000 rows the
// sections run from "0000" to "0999".
QStringList budgetRecord(int i, double plan) {
    return {QString::number(1010201001 + i % 50), QStringLiteral("%1").arg(i / 50, 4, 10, QChar(u'0')),
            QString::number(plan), QString::number(i % 13)};
}

// The sample template's primary sheet with 50,000 rows.
std::unique_ptr<TSpreadSheet> documentWithRows() {
    QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-template.xml"));
    QDomDocument xml;
    if (!file.open(QIODevice::ReadOnly) || !xml.setContent(&file)) std::abort();
    auto document = std::make_unique<TSpreadSheet>(nullptr, true);
    document->LoadFromXML(xml.documentElement());
    TMemoryDataSet data({{"KD", TFieldType::Text},
                         {"KFSR", TFieldType::Text},
                         {"PLAN", TFieldType::Float},
                         {"CORRECTION", TFieldType::Float}});
    // Plans run from 0 to 976 * 10.5 = 10248, while the table starts with 1 in every record.
    for (int i = 0; i < kRows; ++i) data.AppendRecord(budgetRecord(i, i % 977 * 10.5));
    document->syncFromDataSet(data);
    engine::Recalc(*document->Book()).recalculate();
    return document;
}

// A table with the same records and other plans, so that every record takes the page's values.
void createTable(const QString& path) {
    {
        // The inner block ends the life of the query and the database handle before
        // removeDatabase, which Qt requires: a connection still in use cannot be removed properly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        if (!db.open()) std::abort();
        QSqlQuery q(db);
        q.exec(
            QStringLiteral("CREATE TABLE plan (KD TEXT, KFSR TEXT, PLAN REAL, CORRECTION REAL, TOTAL REAL)"));
        // One transaction for all the inserts; without it SQLite would commit each of the 50,000
        // on its own and the setup would take far longer.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO plan VALUES (?, ?, ?, ?, NULL)"));
        for (int i = 0; i < kRows; ++i) {
            const QStringList record = budgetRecord(i, 1);
            for (int c = 0; c < record.size(); ++c) q.bindValue(c, record[c]);
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

// A 50,000-row page written back into the matching records of an SQLite table.
void BM_SyncToSQLiteTable(benchmark::State& state) {
    TSSSynchronizer::Register();
    const auto document = documentWithRows();
    QTemporaryDir dir;
    const QString pristine = dir.filePath(QStringLiteral("pristine.db"));
    createTable(pristine);
    const QString path = dir.filePath(QStringLiteral("budget.db"));
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite, so the file of the previous iteration must go first;
        // otherwise the sync would meet a table that already holds the page's values.
        QFile::remove(path);
        QFile::copy(pristine, path);
        auto connection = std::make_unique<TSQLConnection>(QStringLiteral("sqlite:") + path);
        auto table = std::make_unique<TSQLDataSet>(connection->database(), QStringLiteral("plan"));
        state.ResumeTiming();
        document->syncToDataSet(*table, nullptr);
        table->ApplyUpdates();
        state.PauseTiming();
        // The data set works on the connection's database, so it goes first. Both are closed by
        // hand while the clock is stopped, as the end of the scope comes after timing resumes.
        table.reset();
        connection.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SyncToSQLiteTable)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tabulon
