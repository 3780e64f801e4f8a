#include "DemoShots.h"

#include "DemoMainWindow.h"
#include "control/SpreadSheet_Control.h"
#include "foundation/SSErrors.h"
#include "frame/SpreadSheet_Frame.h"
#include "host/DemoDocument.h"
#include "sheetview/CellEditor.h"
#include "sheetview/SheetCanvas.h"
#include "sheetview/SheetLayout.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSaveFile>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tabulon::demo {

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

// The window with the modal dialog that is open over it, as the screen shows them.
void shoot(TDemoMainWindow& window, const QString& path) {
    settle();
    QPixmap picture = window.grab();
    QWidget* top = QApplication::activeModalWidget();
    if (top && top != &window) {
        QPainter painter(&picture);
        painter.drawPixmap(window.mapFromGlobal(top->mapToGlobal(QPoint(0, 0))), top->grab());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
        throw ESSError(QStringLiteral("Не удалось записать снимок «%1»").arg(path));
}

void clickCell(sheetview::SheetCanvas& canvas, int row, int col) {
    const QRect cell = canvas.currentLayout().cellRect(row, col);
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    settle();
}

// Where the keys go: the focused widget, or the sheet while nothing has the focus.
QWidget* keyTarget(sheetview::SheetCanvas& sheet) {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : sheet.viewport();
}

// Opens a modal window with `open` and takes its picture once it shows, then closes it.
void shootModal(TDemoMainWindow& window, const QString& path, const std::function<void()>& open) {
    QTimer::singleShot(300, &window, [&window, path] {
        shoot(window, path);
        if (QWidget* top = QApplication::activeModalWidget()) top->close();
    });
    open();
    settle();
}

}  // namespace

void TakeDocumentationShots(TDemoMainWindow& window, const QString& folder) {
    const QDir out(folder);
    sheetview::SheetCanvas& sheet = window.Frame().SpreadSheetControl().MainBook();
    shoot(window, out.filePath(QStringLiteral("demo-document.png")));

    // A formula typed over a cell of the correction column is edited in the formula bar.
    clickCell(sheet, 2, 3);
    QTest::keyClicks(keyTarget(sheet), QStringLiteral("=C3*0,05+SUM(C1:C2)"));
    shoot(window, out.filePath(QStringLiteral("demo-formula.png")));
    for (sheetview::CellEditor* editor : window.Frame().FormulaBar().findChildren<sheetview::CellEditor*>())
        if (editor->isVisible()) QTest::keyClick(editor, Qt::Key_Escape);
    settle();

    clickCell(sheet, 1, 2);
    shootModal(window, out.filePath(QStringLiteral("demo-format.png")), [&sheet] {
        QTest::keyClick(sheet.viewport(), Qt::Key_1, Qt::ControlModifier);
    });

    clickCell(sheet, 4, 3);
    QTest::keyClicks(keyTarget(sheet), QStringLiteral("="));
    shootModal(window, out.filePath(QStringLiteral("demo-picker.png")),
               [&window] { window.Frame().FormulaFunctionsAction().trigger(); });
}

}  // namespace tabulon::demo
