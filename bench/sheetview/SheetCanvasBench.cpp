/*
 * Times painting a sheet canvas into an image, once at a fixed position and once after each jump
 * of a page. Both benchmarks share one lazily built fixture, so the book is filled and the canvas
 * shown only once. Scroll position carries over between them, which is why each sets its own
 * before its loop.
 */
#include "engine/Book.h"
#include "sheetview/SheetCanvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "../WidgetBench.h"

using namespace tabulon::engine;
using namespace tabulon::sheetview;
namespace bench = tabulon::bench;

namespace {

// A budget-like page: a caption column, a few styled columns and numbers everywhere else.
struct Fixture : bench::OffscreenApplication {
    Fixture() {
        Sheet& sheet = book.addSheet("Бюджет");
        Style money;
        money.numberFormat = "#,##0.00";
        Style bold;
        bold.font.bold = true;
        bold.fill = {FillPattern::Solid, Color::indexed(33), {}};
        const auto moneyStyle = book.styles().intern(money);
        const auto boldStyle = book.styles().intern(bold);
        UpdateBracket bracket(book);
        bench::fillBudgetPage(sheet);
        for (int r = 0; r < bench::kBudgetRows; ++r) {
            sheet.setStyle(r, 2, moneyStyle);
            if (r % 10 == 0) sheet.setStyle(r, 1, boldStyle);
        }
        sheet.setFrozenColumns(1);
        sheet.setColumnWidth(0, 160);
        canvas.resize(1280, 800);
        canvas.setScrollBarsShown(false, false);
        canvas.setCaptionBarShown(false);
        canvas.showBook(&book);
        canvas.show();
        // Handles the events that showing the canvas queued, so they don't fall into the first
        // measured paint.
        QApplication::processEvents();
    }
    Book book;
    // Base classes are constructed before members, so the application is there when this widget is
    // made.
    SheetCanvas canvas;
    QImage image{1280, 800, QImage::Format_ARGB32_Premultiplied};
};

Fixture& fixture() {
    static Fixture* f = new Fixture;  // lives to the end: widgets must not outlive the application
    return *f;
}

void BM_PaintViewport(benchmark::State& state) {
    Fixture& f = fixture();
    // Set once outside the loop: each iteration repaints the same view.
    f.canvas.setTopLeft({50000, 0});
    for (auto _ : state) {
        f.canvas.viewport()->render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_PaintViewport)->Unit(benchmark::kMillisecond);

void BM_ScrollByPage(benchmark::State& state) {
    Fixture& f = fixture();
    f.canvas.setTopLeft({0, 0});
    const int page = f.canvas.currentLayout().fullyVisibleRowCount();
    int row = 0;
    for (auto _ : state) {
        // Goes back to the top when the next page would start at or past the last row; with 40
        // rows a page the first paint starts at row 40, not 0.
        row = row + page < bench::kBudgetRows ? row + page : 0;
        f.canvas.setTopLeft({row, 0});
        f.canvas.viewport()->render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_ScrollByPage)->Unit(benchmark::kMillisecond);

}  // namespace
