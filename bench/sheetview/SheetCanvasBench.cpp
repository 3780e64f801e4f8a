#include "engine/Book.h"
#include "sheetview/SheetCanvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace tabulon::engine;
using namespace tabulon::sheetview;

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 30;

// The application comes first: the widgets of the fixture need it.
struct Application {
    Application() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_sheetview";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    std::unique_ptr<QApplication> app;
};

// A budget-like page: a caption column, a few styled columns and numbers everywhere else.
struct Fixture : Application {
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
        for (int r = 0; r < kRows; ++r) {
            sheet.setValue(r, 0, QStringLiteral("Статья расходов %1").arg(r));
            for (int c = 1; c < kColumns; ++c) sheet.setValue(r, c, (r * 31 + c * 7) % 100000 / 100.0);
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
        QApplication::processEvents();
    }
    Book book;
    SheetCanvas canvas;
    QImage image{1280, 800, QImage::Format_ARGB32_Premultiplied};
};

Fixture& fixture() {
    static Fixture* f = new Fixture;  // lives to the end: widgets must not outlive the application
    return *f;
}

void BM_PaintViewport(benchmark::State& state) {
    Fixture& f = fixture();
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
        row = row + page < kRows ? row + page : 0;
        f.canvas.setTopLeft({row, 0});
        f.canvas.viewport()->render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_ScrollByPage)->Unit(benchmark::kMillisecond);

}  // namespace
