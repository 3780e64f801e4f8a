/*
 * Checks that calls on the frame reach the sheets of the control below it: frozen columns,
 * merging, cell values and the format dialog.
 */
#include "FrameFixture.h"

#include "foundation/SSErrors.h"
#include "foundation/StringList.h"

#include <gtest/gtest.h>

using namespace tabulon;
using namespace tabulon::frame::test;

namespace {

using FrameControlOpsTest = FrameTest;

TEST_F(FrameControlOpsTest, TheFrameReachesTheControlsStructureAndCellOperations) {
    engine::Sheet& page = *control().getBookSheetByName("Лист");
    engine::Sheet& totals = *control().getTotalsSheet("Лист");
    EXPECT_EQ(frame.getFrozenColumns(), 2);
    frame.setFrozenColumns("Лист", 1);
    EXPECT_EQ(frame.getFrozenColumns("Лист"), 1);
    // Freezing columns on the sheet must carry over to its totals sheet.
    EXPECT_EQ(totals.frozenColumns(), 1);
    EXPECT_THROW(frame.setFrozenColumns("Нет", 1), TSSException);
    EXPECT_THROW(frame.mergeCells("Нет"), TSSException);

    // Rows 0 to 1 and columns 2 to 3, that is C1:D2.
    page.view().selection = {0, 2, 1, 3};
    frame.mergeCells();
    ASSERT_EQ(page.mergedAreas().size(), 1u);
    frame.unmergeCells("Лист");
    EXPECT_TRUE(page.mergedAreas().empty());

    // The value is itself a comma list, nested as one quoted item.
    EXPECT_EQ(TStringList::FromCommaText(frame.getCellsMnemonics()).Values("Лист!E1"), "Лист!C1,Лист!D1");
    frame.SetCellValue("Лист!D1", "7");
    EXPECT_DOUBLE_EQ(page.value(0, 3).number(), 7);

    bool asked = false;
    frame.SetDesignerClass([&](QWidget*, engine::Sheet& sheet, const engine::Area& area) {
        // Becomes true only if the handler gets this very sheet and area.
        asked = &sheet == &page && area == engine::Area{0, 2, 1, 3};
    });
    main().setFocus();
    main().selectArea({0, 2, 1, 3});
    QTest::keyClick(&main(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(asked);
}

}  // namespace
