#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/FormulaParser.h"
#include "engine/Recalc.h"
#include "engine/SheetStructure.h"

#include <benchmark/benchmark.h>

using namespace tabulon::engine;

namespace {

constexpr int kRows = 100000;

// W1: a value and three formulas per row, each column's formula one shared object, kept up to date
// by the recalculator.
struct W1 {
    Book book;
    Sheet& sheet = book.addSheet("W1");
    Recalc recalc{book};

    W1() {
        BookContext names(book);
        book.beginUpdate();
        const char* texts[] = {"=A1*2", "=B1+A1*0.5", "=IF(C1>100;C1-100;0)"};
        std::shared_ptr<const Formula> formulas[3];
        for (int i = 0; i < 3; ++i)
            formulas[i] = FormulaParser::parse(texts[i], Dialect::User, {0, i + 1}, names).formula;
        for (int row = 0; row < kRows; ++row) {
            sheet.setValue(row, 0, double(row % 500));
            for (int i = 0; i < 3; ++i) sheet.setFormula(row, i + 1, formulas[i]);
        }
        book.endUpdate();
    }
};

void InsertRowAtTop(benchmark::State& state) {
    W1 w1;
    for (auto _ : state) SheetStructure::insertLines(w1.sheet, Axis::Rows, 0);
}
BENCHMARK(InsertRowAtTop)->Unit(benchmark::kMillisecond);

void MoveColumn(benchmark::State& state) {
    W1 w1;
    bool back = false;
    for (auto _ : state) {
        SheetStructure::moveLines(w1.sheet, Axis::Columns, back ? 3 : 1, back ? 1 : 3);
        back = !back;
    }
}
BENCHMARK(MoveColumn)->Unit(benchmark::kMillisecond);

// A row inserted and removed above one cell in every column at row 1,000,000: a shift costs what
// the cells cost, not what the columns span.
void InsertRowAboveFarCells(benchmark::State& state) {
    Book book;
    Sheet& sheet = book.addSheet("Редко");
    for (int col = 0; col < kMaxColumns; ++col) sheet.setValue(999999, col, double(col));
    for (auto _ : state) {
        SheetStructure::insertLines(sheet, Axis::Rows, 0);
        SheetStructure::removeLines(sheet, Axis::Rows, 0);
    }
}
BENCHMARK(InsertRowAboveFarCells)->Unit(benchmark::kMillisecond);

}  // namespace
