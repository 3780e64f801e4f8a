/*
 * Times saving and loading of the spreadsheet's service structures on large sheets. The benchmarks
 * that load build their page once, before the timed loop, so filling cells costs nothing in the
 * result, and they read it into a new list on each pass. The save benchmark instead fills one list
 * and writes it to the same page over and over. The row count, or the column range for captions,
 * comes from the argument given at registration.
 */
#include "engine/Book.h"
#include "engine/Sheet.h"
#include "structures/SSCaption_Object.h"
#include "structures/SSCellTemplate_Object.h"
#include "structures/SSFunction_Object.h"
#include "structures/SSPageCells.h"

#include <benchmark/benchmark.h>

using namespace tabulon;

namespace {

// Functions of a 20,000-row custom sheet, one per row in its second column.
void fillPlainFunctions(TSSFunctions& functions, int rows) {
    for (int row = 0; row < rows; ++row) {
        TSSFunction& function = functions.Add();
        function.SetColumnID("1");
        function.SetRowID(QString::number(row));
        function.SetName(QStringLiteral("Функция %1").arg(row));
        // Row 5 gives PERIOD=2024,"KD=5 0": the second item has a space in it, so it is quoted to
        // stay one item.
        function.SetFuncParams(QStringLiteral("PERIOD=2024,\"KD=%1 0\"").arg(row));
    }
}

void BM_PlainFunctionsSave(benchmark::State& state) {
    engine::Book book;
    engine::Sheet& page = book.addSheet("$Лист_Функции");
    TSSPlainFunctions functions;
    fillPlainFunctions(functions, static_cast<int>(state.range(0)));
    // Only the first pass writes to an empty page; later passes write over the cells of the one
    // before.
    for (auto _ : state) functions.SaveToSheet(page);
}
BENCHMARK(BM_PlainFunctionsSave)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PlainFunctionsLoad(benchmark::State& state) {
    engine::Book book;
    engine::Sheet& page = book.addSheet("$Лист_Функции");
    TSSPlainFunctions functions;
    fillPlainFunctions(functions, static_cast<int>(state.range(0)));
    functions.SaveToSheet(page);
    for (auto _ : state) {
        // The list is built inside the loop so that each load starts from an empty one.
        TSSPlainFunctions loaded;
        loaded.LoadFromSheet(page);
        benchmark::DoNotOptimize(loaded.Count());
    }
}
BENCHMARK(BM_PlainFunctionsLoad)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_RowFunctionsLoad(benchmark::State& state) {
    engine::Book book;
    engine::Sheet& page = book.addSheet("$Лист_Параметры");
    SetCellText(page, 0, 4, "ROW FUNCTIONS");
    // SetCellText takes the column before the row, so these texts go down column 0 from row 5,
    // right under the heading in row 4.
    for (int row = 0; row < state.range(0); ++row)
        SetCellText(page, 0, 5 + row, QStringLiteral("NAME=R%1,ID=7,CALC_VERSION=2").arg(row));
    for (auto _ : state) {
        TSSFunctions functions(nullptr, TSSFunctionsType::ftByRow);
        functions.LoadFromSheet(page);
        benchmark::DoNotOptimize(functions.Count());
    }
}
BENCHMARK(BM_RowFunctionsLoad)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_CellTemplatesLoad(benchmark::State& state) {
    engine::Book book;
    engine::Sheet& page = book.addSheet("$Лист_Шаблоны");
    for (int row = 0; row < state.range(0); ++row) {
        // Codes repeat after 97 rows: row 97 is "КД 0" again, so many templates share a code.
        SetCellText(page, 0, row, QStringLiteral("КД %1").arg(row % 97));
        // setValue takes the row first, the reverse of SetCellText above and below it.
        page.setValue(row, 1, static_cast<double>(row));
        SetCellText(page, 5, row, "=A1*2");
    }
    for (auto _ : state) {
        TSSCellTemplates templates;
        templates.LoadFromSheet(&page, 2);
        benchmark::DoNotOptimize(templates.Count());
    }
}
BENCHMARK(BM_CellTemplatesLoad)->Arg(20000)->Unit(benchmark::kMillisecond);

// A sparse parameters page: captions far to the right, so the empty tail is long.
void BM_CaptionsLoad(benchmark::State& state) {
    engine::Book book;
    engine::Sheet& page = book.addSheet("$Лист_Параметры");
    // With the argument 2000 this writes 200 captions, in columns 0, 10 and so on up to 1990.
    for (int col = 0; col < state.range(0); col += 10)
        SetCellText(page, col, 0, QStringLiteral("Графа %1").arg(col));
    page.setExtent(20000, 16000);
    for (auto _ : state) {
        TSSCaptions captions;
        captions.LoadFromSheet(page);
        benchmark::DoNotOptimize(captions.Count());
    }
}
BENCHMARK(BM_CaptionsLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
