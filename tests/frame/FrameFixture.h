/*
 * Gives the frame tests a visible, active window whose frame has loaded the sample budget, with
 * shortcuts to its control and main canvas and mouse clicks into cells. The parsed sample is kept,
 * so a test can load it again to start afresh.
 */
#pragma once

#include "control/SpreadSheet_Control.h"
#include "frame/SpreadSheet_Frame.h"
#include "sheetview/SheetCanvas.h"
#include "sheetview/TestApp.h"

#include <QDomDocument>
#include <QFile>
#include <QTest>

#include <ostream>
#include <stdexcept>

namespace tabulon::frame::test {

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// A frame in a window of its own, showing the sample budget document.
class FrameTest : public sheetview::test::WidgetTest {
protected:
    FrameTest() {
        QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml"));
        // A constructor cannot use ASSERT; the exception makes the test fail here.
        if (!file.open(QIODevice::ReadOnly) || !xml.setContent(&file)) throw std::runtime_error("no sample");
        frame.resize(1000, 700);
        frame.show();
        frame.activateWindow();
        frame.LoadFromXML(xml.documentElement());
        QApplication::processEvents();
    }

    TSpreadSheetControl& control() { return frame.SpreadSheetControl(); }
    sheetview::SheetCanvas& main() { return control().MainBook(); }

    // A real click into a cell of a canvas.
    static void clickCell(sheetview::SheetCanvas& canvas, int row, int col) {
        const QRect r = canvas.currentLayout().areaRect(engine::Area::cell(row, col));
        // The centre of an empty rectangle would put the click somewhere else.
        if (r.isEmpty()) throw std::runtime_error("cell not shown");
        QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, r.center());
    }

    QDomDocument xml;
    TSpreadSheetFrame frame;
};

}  // namespace tabulon::frame::test
