#include "control/SpreadSheet_Control.h"
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Tokenizer.h"
#include "sheetview/CellEditor.h"

#include <QApplication>
#include <QDomDocument>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include "../WidgetBench.h"
#include "SampleControl.h"

using namespace tabulon;
using namespace tabulon::engine;

namespace {

// The sample budget document in the control, its main sheet grown to a big budget: what a frame
// shows, with the extra section, the header grid and the totals that follow the main sheet and sum
// its amount columns over all their rows.
struct Fixture : bench::OffscreenApplication {
    Fixture() {
        bench::loadSampleDocument(control);
        Sheet& sheet = *control.MainBook().activeSheet();
        {
            const UpdateBracket bracket(control.Book());
            bench::fillBudgetPage(sheet);
            Sheet& totals = *control.TotalsCanvas()->activeSheet();
            for (int c = 2; c < 5; ++c)
                cellinput::setText(totals, 0, c, QStringLiteral("=SUM(Лист!%1:%1)").arg(columnLetters(c)));
        }
        control.refreshSheetCaptions(sheet);
        control.syncScrollBars();
        control.show();
        QApplication::processEvents();
    }
    TSpreadSheetControl control;
    QImage image{1280, 800, QImage::Format_ARGB32_Premultiplied};
};

Fixture& fixture() {
    static Fixture* f = new Fixture;  // lives to the end: widgets must not outlive the application
    return *f;
}

void BM_ControlPaint(benchmark::State& state) {
    Fixture& f = fixture();
    f.control.ScrollBarVer().setValue(bench::kBudgetRows / 2);
    for (auto _ : state) {
        f.control.render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_ControlPaint)->Unit(benchmark::kMillisecond);

// A page down through the control's scroll bar: the main sheet, the totals and the header grid
// follow, and the whole control is painted again.
void BM_ControlScrollByPage(benchmark::State& state) {
    Fixture& f = fixture();
    f.control.ScrollBarVer().setValue(0);
    const int page = f.control.MainBook().currentLayout().fullyVisibleRowCount();
    int row = 0;
    for (auto _ : state) {
        row = row + page < bench::kBudgetRows ? row + page : 0;
        f.control.ScrollBarVer().setValue(row);
        f.control.render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_ControlScrollByPage)->Unit(benchmark::kMillisecond);

// Scrolling sideways moves the totals and the header grid with the main sheet.
void BM_ControlScrollSideways(benchmark::State& state) {
    Fixture& f = fixture();
    int column = 0;
    for (auto _ : state) {
        column = column == 0 ? f.control.GetColumnCount() - 1 : 0;
        f.control.ScrollBarHor().setValue(column);
        f.control.render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_ControlScrollSideways)->Unit(benchmark::kMillisecond);

void sendKey(QWidget* target, Qt::Key key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// A value typed into an amount cell and committed with Enter: one undo step, the totals
// recalculated over 100,000 rows, the whole control painted again.
void BM_ControlCommitValue(benchmark::State& state) {
    Fixture& f = fixture();
    sheetview::SheetCanvas& main = f.control.MainBook();
    const CellPos cell{bench::kBudgetRows / 2, 2};
    int value = 0;
    for (auto _ : state) {
        main.setActiveCell(cell);
        sendKey(&main, Qt::Key_1, QString::number(value++ % 10));
        sendKey(main.activeCellEditor(), Qt::Key_Return);
        f.control.render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
    // What was measured did commit and recalculate.
    const Sheet& page = *main.activeSheet();
    const Sheet& totals = *f.control.TotalsCanvas()->activeSheet();
    double sum = 0;
    page.forEachCell(Area{0, 2, kMaxRows - 1, 2}, [&](int, int, const Cell& c) { sum += c.value.number(); });
    if (page.value(cell.row, cell.col).number() != (value - 1) % 10 || totals.value(0, 2).number() != sum)
        state.SkipWithError("the typed value did not reach the cell or the totals");
}
BENCHMARK(BM_ControlCommitValue)->Unit(benchmark::kMillisecond);

}  // namespace
