#include "control/SpreadSheet_Control.h"
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Tokenizer.h"
#include "sheetview/CellEditor.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include "../WidgetBench.h"

using namespace tabulon;
using namespace tabulon::engine;

namespace {

// The sample document in the control, its main sheet grown to 100,000 rows and its totals summing
// every amount column over all of them.
struct Fixture : bench::OffscreenApplication {
    Fixture() {
        QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml"));
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no sample document");
        QDomDocument dom;
        dom.setContent(&file);
        control.resize(1280, 800);
        control.LoadFromXML(dom.documentElement());
        Sheet& sheet = *control.MainBook().activeSheet();
        Sheet& totals = *control.TotalsCanvas()->activeSheet();
        {
            const UpdateBracket bracket(control.Book());
            bench::fillBudgetPage(sheet);
            for (int c = 2; c < 5; ++c)
                cellinput::setText(totals, 0, c, QStringLiteral("=SUM(Лист!%1:%1)").arg(columnLetters(c)));
        }
        control.refreshSheetCaptions(sheet);
        control.syncScrollBars();
        control.show();
        QApplication::processEvents();
        control.MainBook().setActiveCell({bench::kBudgetRows / 2, 2});
    }
    void key(QWidget* target, Qt::Key key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }
    TSpreadSheetControl control;
    QImage image{1280, 800, QImage::Format_ARGB32_Premultiplied};
};

Fixture& fixture() {
    static Fixture* f = new Fixture;  // lives to the end: widgets must not outlive the application
    return *f;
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
        f.key(&main, Qt::Key_1, QString::number(value++ % 10));
        f.key(main.activeCellEditor(), Qt::Key_Return);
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
