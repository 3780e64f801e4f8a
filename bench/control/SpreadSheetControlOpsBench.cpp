#include "control/SpreadSheet_Control.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/CellInput.h"
#include "engine/FormulaParser.h"

#include <QApplication>
#include <QDomDocument>

#include <benchmark/benchmark.h>

#include "../WidgetBench.h"
#include "SampleControl.h"

using namespace tabulon;
using namespace tabulon::engine;

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 30;

// The sample budget document in the control, its main sheet grown to 20,000 rows of 30 columns:
// two key columns, amounts, a total per row (E = C + D), two read-only columns and a hidden one;
// its totals page sums every amount column, and the other main page and the extra section read the
// main sheet.
struct Fixture : bench::OffscreenApplication {
    Fixture() {
        bench::loadSampleDocument(control);
        TSSSheet& model = *control.getSheetByName(QStringLiteral("Лист"));
        Sheet& sheet = *model.Sheet();
        Sheet& totals = *control.getTotalsSheet(QStringLiteral("Лист"));
        {
            const UpdateBracket bracket(control.Book());
            const BookContext names(control.Book());
            const auto total = FormulaParser::parse("=C1+D1", Dialect::User, {0, 4}, names).formula;
            for (int row = 0; row < kRows; ++row) {
                cellinput::setText(sheet, row, 0, QStringLiteral("'1%1").arg(row, 9, 10, QChar(u'0')));
                cellinput::setText(sheet, row, 1, QStringLiteral("'0%100").arg(row % 5 + 1));
                for (int col = 2; col < kColumns; ++col)
                    if (col != 4) sheet.setValue(row, col, (row * 31 + col * 7) % 100000 / 100.0);
                sheet.setFormula(row, 4, total);
            }
            for (int col = model.Captions().Count(); col < kColumns; ++col) {
                TSSCaption& caption = model.Captions().Add();
                caption.SetColumnID(col);
                caption.SetCaption(QStringLiteral("Сумма %1").arg(col));
            }
            model.getProperties().SetReadOnly(12, true);
            for (int col = 2; col < kColumns; ++col) {
                const QString letters = getColumnLetters(col);
                cellinput::setText(totals, 0, col, "=SUM(Лист!$" + letters + "$1:$" + letters + "$65536)");
            }
        }
        control.refreshSheetCaptions(sheet);
        control.show();
        QApplication::processEvents();
    }
    static QString getColumnLetters(int col) {
        QString letters;
        for (++col; col > 0; col = (col - 1) / 26) letters.prepend(QChar(u'A' + (col - 1) % 26));
        return letters;
    }
    TSpreadSheetControl control;
};

Fixture& fixture() {
    static Fixture* f = new Fixture;  // lives to the end: widgets must not outlive the application
    return *f;
}

void BM_CheckReadOnlyCells(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.control.CheckReadOnlyCells();
}
BENCHMARK(BM_CheckReadOnlyCells)->Unit(benchmark::kMillisecond);

// The first pass, which shades and locks the 60,000 cells of the key and read-only columns.
void BM_CheckReadOnlyCellsFirstPass(benchmark::State& state) {
    Fixture& f = fixture();
    Sheet& sheet = *f.control.getBookSheetByName(QStringLiteral("Лист"));
    for (auto _ : state) {
        state.PauseTiming();
        {
            const UpdateBracket bracket(f.control.Book());
            for (int col : {0, 1, 4, 12})
                for (int row = 0; row < kRows; ++row) sheet.setStyle(row, col, 0);
        }
        state.ResumeTiming();
        f.control.CheckReadOnlyCells();
    }
}
BENCHMARK(BM_CheckReadOnlyCellsFirstPass)->Unit(benchmark::kMillisecond);

void BM_CheckColumnsVisibility(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.control.CheckColumnsVisibility();
}
BENCHMARK(BM_CheckColumnsVisibility)->Unit(benchmark::kMillisecond);

// A column moved over seven others and back, with its totals column, every formula of the book
// adjusted and recalculated, and the header grid rebuilt.
void BM_MoveColumn(benchmark::State& state) {
    Fixture& f = fixture();
    TSSSheet& model = *f.control.getSheetByName(QStringLiteral("Лист"));
    bool back = false;
    for (auto _ : state) {
        if (back)
            f.control.changeColumnID(model, 3, 10);
        else
            f.control.changeColumnID(model, 10, 3);
        back = !back;
    }
}
BENCHMARK(BM_MoveColumn)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

}  // namespace
