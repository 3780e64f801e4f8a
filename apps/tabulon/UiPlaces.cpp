/*
 * Translates the place names of a script into a widget and a point inside it. resolvePlace() tries
 * the forms in turn: a cell with "!", a tab, a grid column, a row or column header, and last the
 * two fixed names. The first form that matches either returns a place or raises, with no fallback
 * to a later one. Cells and headers take their geometry from the canvas's current layout, and
 * nearly every result passes through centreOf(), which refuses what cannot be seen.
 */
#include "UiPlayer.h"

#include "control/SpreadSheet_Control.h"
#include "foundation/SSUtils.h"
#include "frame/SpreadSheet_Frame.h"
#include "sheetview/CellEditor.h"
#include "sheetview/HeaderGrid.h"
#include "sheetview/PageCaptionBar.h"
#include "sheetview/SheetCanvas.h"

#include <QRegularExpression>
#include <QToolButton>

namespace tabulon::app {

using sheetview::SheetCanvas;

namespace {

UiScriptError noPlace(const QString& place, const QString& why) {
    return {QStringLiteral("место «%1» не найдено: %2").arg(place, why)};
}

// The extra and totals canvases come as pointers that may be null, so an absent canvas and an
// unknown name end in the same error. The null test has to precede the visibility test, which
// dereferences the pointer.
SheetCanvas& canvasNamed(TSpreadSheetFrame& frame, const QString& name, const QString& place) {
    TSpreadSheetControl& control = frame.SpreadSheetControl();
    SheetCanvas* canvas = nullptr;
    if (name == QLatin1String("main")) canvas = &control.MainBook();
    if (name == QLatin1String("extra")) canvas = control.ExtraSectionCanvas();
    if (name == QLatin1String("totals")) canvas = control.TotalsCanvas();
    if (!canvas) throw noPlace(place, QStringLiteral("нет области «%1»").arg(name));
    if (!canvas->isVisible() || !canvas->activeSheet())
        throw noPlace(place, QStringLiteral("область не показана"));
    return *canvas;
}

sheetview::HeaderGrid& gridNamed(TSpreadSheetFrame& frame, const QString& name, const QString& place) {
    TSpreadSheetControl& control = frame.SpreadSheetControl();
    if (name == QLatin1String("main")) return control.CaptionsGrid();
    if (name == QLatin1String("extra")) return control.ESCaptionsGrid();
    throw noPlace(place, QStringLiteral("нет сетки «%1»").arg(name));
}

// Aims at the middle of the visible part, not of the whole rectangle: in a widget 100 wide, a
// rectangle covering x 80 to 119 is cut to 80 to 99 and gives x 89. The point is in the widget's
// own coordinates.
UiPlace centreOf(QWidget& widget, const QRect& rect, const QString& place) {
    if (rect.isEmpty() || !widget.isVisible() || !widget.rect().intersects(rect))
        throw noPlace(place, QStringLiteral("не видно"));
    return {&widget, rect.intersected(widget.rect()).center()};
}

UiPlace wholeWidget(QWidget& widget, const QString& place) {
    return centreOf(widget, widget.rect(), place);
}

}  // namespace

UiCellPlace resolveCellPlace(TSpreadSheetFrame& frame, const QString& place) {
    static const QRegularExpression form(
        QStringLiteral("^(main|extra|totals)!([A-Za-z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch m = form.match(place);
    if (!m.hasMatch()) throw noPlace(place, QStringLiteral("ожидается main!A1, extra!A1 или totals!A1"));
    SheetCanvas& canvas = canvasNamed(frame, m.captured(1), place);
    // Rows and columns count from 0 here, so main!A5 gives row 4. The pattern rules out row 0 and
    // limits the digits to seven, so toInt() cannot overflow.
    return {&canvas, m.captured(3).toInt() - 1, getColumnNumberByLetter(m.captured(2).toUpper()) - 1};
}

UiPlace resolvePlace(TSpreadSheetFrame& frame, const QString& place) {
    TSpreadSheetControl& control = frame.SpreadSheetControl();
    if (place.contains(QLatin1Char('!'))) {
        const UiCellPlace cell = resolveCellPlace(frame, place);
        return centreOf(*cell.canvas->viewport(), cell.canvas->currentLayout().cellRect(cell.row, cell.col),
                        place);
    }
    if (place.startsWith(QLatin1String("tab:"))) {
        sheetview::PageCaptionBar& bar = *control.MainBook().captionBar();
        const QString name = place.mid(4);
        for (int i = 0; i < bar.count(); ++i)
            if (bar.tabText(i) == name) return centreOf(bar, bar.tabRect(i), place);
        throw noPlace(place, QStringLiteral("нет такой вкладки"));
    }
    const QStringList parts = place.split(QLatin1Char(':'));
    if (parts.size() == 3 && parts[0] == QLatin1String("grid")) {
        sheetview::HeaderGrid& grid = gridNamed(frame, parts[1], place);
        bool ok = false;
        const int column = parts[2].toInt(&ok);
        // Grid columns are written from 0, unlike header rows, which are written from 1.
        if (!ok || column < 0 || column >= grid.columnCount())
            throw noPlace(place, QStringLiteral("нет такого столбца"));
        return centreOf(grid, grid.columnRect(column), place);
    }
    if (parts.size() == 3 && parts[0] == QLatin1String("header")) {
        SheetCanvas& canvas = canvasNamed(frame, parts[1], place);
        // Kept in a local so that the spans below are read while their layout still exists.
        const sheetview::SheetLayout layout = canvas.currentLayout();
        bool isRow = false;
        // A word that is no number gives -1 with isRow false and goes on to the letter test. "0"
        // also gives -1, fails both tests and reaches the final error.
        const int row = parts[2].toInt(&isRow) - 1;
        static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{1,3}$"));
        if (isRow && row >= 0) {
            const sheetview::LineSpan* span = layout.row(row);
            if (!span) throw noPlace(place, QStringLiteral("строка не видна"));
            return centreOf(*canvas.viewport(), QRect(0, span->start, layout.rowHeaderWidth(), span->size),
                            place);
        }
        if (letters.match(parts[2]).hasMatch()) {
            const sheetview::LineSpan* span = layout.column(getColumnNumberByLetter(parts[2].toUpper()) - 1);
            if (!span) throw noPlace(place, QStringLiteral("столбец не виден"));
            return centreOf(*canvas.viewport(),
                            QRect(span->start, 0, span->size, layout.columnHeaderHeight()), place);
        }
        throw noPlace(place, QStringLiteral("ожидается буква столбца или номер строки"));
    }
    if (place == QLatin1String("button:functions")) return wholeWidget(frame.FormulaFunctionsButton(), place);
    if (place == QLatin1String("strip")) return wholeWidget(control.ShowExtraSectionStrip(), place);
    throw noPlace(place, QStringLiteral("неизвестное место"));
}

}  // namespace tabulon::app
