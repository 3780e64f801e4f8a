#include "engine/Book.h"
#include "formulas/SSInplaceTextExtEdit.h"
#include "sheetview/SheetCanvas.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include "../WidgetBench.h"

using namespace tabulon;

namespace {

// A canvas editing a 2,000-character formula with 200 pairs of parentheses in the formula editor.
struct Fixture : bench::OffscreenApplication {
    Fixture() {
        canvas.createCellEditor = [this](QWidget* parent) -> sheetview::CellEditor* {
            return new TSSInplaceTextExtEdit(parent, &canvas);
        };
        canvas.showBook(&book);
        canvas.resize(1280, 300);
        canvas.show();
        QString formula = QStringLiteral("=");
        for (int i = 0; formula.size() < 2000; ++i)
            formula += QStringLiteral("SUM(A%1;(B%1+C1))+").arg(i + 1);
        formula.chop(1);
        canvas.startEditing(formula);
        editor = static_cast<TSSInplaceTextExtEdit*>(canvas.activeCellEditor());
        QApplication::processEvents();
    }
    void key(Qt::Key key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &release);
    }
    engine::Book book;
    engine::Sheet& sheet = book.addSheet(QStringLiteral("Лист"));
    sheetview::SheetCanvas canvas;
    TSSInplaceTextExtEdit* editor = nullptr;
    QImage image{1280, 30, QImage::Format_ARGB32_Premultiplied};
};

Fixture& fixture() {
    static Fixture* f = new Fixture;  // lives to the end: widgets must not outlive the application
    return *f;
}

// A caret move through the middle of the formula: the parentheses are coloured again and the
// editor is painted.
void BM_FormulaEditorCaretKey(benchmark::State& state) {
    Fixture& f = fixture();
    QTextCursor cursor = f.editor->textCursor();
    cursor.setPosition(1000);
    f.editor->setTextCursor(cursor);
    bool right = true;
    for (auto _ : state) {
        f.key(right ? Qt::Key_Right : Qt::Key_Left);
        right = !right;
        f.editor->render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_FormulaEditorCaretKey)->Unit(benchmark::kMillisecond);

// A typed character and its deletion, each with its highlighting and painting.
void BM_FormulaEditorTypedKey(benchmark::State& state) {
    Fixture& f = fixture();
    bool type = true;
    for (auto _ : state) {
        if (type)
            f.key(Qt::Key_1, QStringLiteral("1"));
        else
            f.key(Qt::Key_Backspace);
        type = !type;
        f.editor->render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_FormulaEditorTypedKey)->Unit(benchmark::kMillisecond);

}  // namespace
