/*
 * Presses Ctrl+1 on a sheet and works the modal format dialog from a timer, then checks the cell
 * formats and the undo history. The timer has to be set before the key press, because the dialog
 * runs its own event loop and the key press returns only after it has closed. The same keys are
 * then tried on a locked control.
 */
#include "dialogs/SpreadSheetDesigner_Form.h"
#include "frame/FrameFixture.h"

#include <QRadioButton>
#include <QTimer>

namespace tabulon::frame::test {
namespace {

TEST_F(FrameTest, CtrlOneOpensThePackagesFormatDialogOnTheSelectionAsOneUndoStep) {
    clickCell(main(), 1, 2);
    engine::Sheet& sheet = *main().activeSheet();
    main().selectArea({1, 2, 3, 2});
    // A position without a cell object counts as having style 0.
    const auto formatOf = [&](int row) {
        return sheet.book().styles().at(sheet.cell(row, 2) ? sheet.cell(row, 2)->style : 0).numberFormat;
    };
    const QString before = formatOf(2);

    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TSpreadSheetDesignerForm*>(QApplication::activeModalWidget());
        if (!form) return;
        opened = true;
        EXPECT_EQ(form->area(), (engine::Area{1, 2, 3, 2}));
        // Percent with one decimal gives the format "0.0%" expected below.
        form->findChild<QRadioButton*>("rbPercent")->click();
        form->setPrecision(TSpreadSheetDesignerForm::ftPercent, 1);
        form->accept();
    });
    main().setFocus();
    QTest::keyClick(&main(), Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(opened);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(formatOf(row), "0.0%");

    // One undo takes back the formatting; row 2 stands for the range.
    sheet.book().history().undo();
    EXPECT_EQ(formatOf(2), before);

    // A locked control has no format dialog.
    control().SetLocked(true);
    opened = false;
    // Closes whatever modal window appears, so a dialog opened by mistake fails the test instead
    // of blocking it.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    QTest::keyClick(&main(), Qt::Key_1, Qt::ControlModifier);
    // Without a dialog no inner event loop has run, so the timer has to be given its turn here,
    // while `opened` still exists.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace tabulon::frame::test
