/*
 * Opens the sample document in the demo's main window and checks what a user would see: the status
 * bar sum, the menus, and the effect of the template menu's row items. The window works through
 * its own host on the fixture's database address. Actions go in through the canvas selection and
 * the menu, and results are read from the labels and from the engine's sheet.
 */
#include "DemoHostFixture.h"

#include "DemoMainWindow.h"
#include "control/SpreadSheet_Control.h"
#include "engine/Sheet.h"
#include "frame/SpreadSheet_Frame.h"
#include "host/DemoHost.h"
#include "sheetview/SheetCanvas.h"
#include "sheetview/TestApp.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace tabulon::demo::testing {
namespace {

using DemoWindowTest = DemoHost;

// Gathers the text of the labels found in the status bar, so a test need not know which label
// shows the sum.
QStringList statusTexts(const TDemoMainWindow& window) {
    QStringList texts;
    for (const QLabel* label : window.statusBar()->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST_P(DemoWindowTest, TheStatusBarShowsTheSumOfTheSelectedNumbers) {
    sheetview::test::ensureApp();
    TDemoHost host(where, SourceDataFolder());
    TDemoMainWindow window(host);
    window.show();
    ASSERT_TRUE(window.OpenDocument(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml")));
    sheetview::SheetCanvas& sheet = window.Frame().SpreadSheetControl().MainBook();
    // Plan and correction of the first two rows: 15 400,50 + 120 + 9 800 − 250, and a key text.
    ASSERT_TRUE(sheet.selectArea(engine::Area{0, 1, 1, 3}));
    // Lets pending events run before the labels are read.
    QApplication::processEvents();
    // The sum is 25070.50, shown with a no-break space between thousands and a decimal comma.
    EXPECT_TRUE(statusTexts(window).contains(QString::fromUtf8("Сумма: 25\u00a0070,50")))
        << statusTexts(window).join('|').toStdString();

    // Every menu of the host's operations is there.
    QStringList menus;
    for (const QAction* action : window.menuBar()->actions()) menus << action->text();
    EXPECT_EQ(menus, QStringList(
                         {"&Файл", "&Данные", "&Правка", "Фор&мат", "Фу&нкции", "&Шаблон", "&Вид", "&Окна"}));
}

// The template menu's row items reach the control: a row moves down and back, then goes, each one
// undo step.
TEST_P(DemoWindowTest, TemplateRowsMoveAndGoThroughTheMenu) {
    sheetview::test::ensureApp();
    TDemoHost host(where, SourceDataFolder());
    TDemoMainWindow window(host);
    window.show();
    ASSERT_TRUE(window.OpenDocument(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml")));
    sheetview::SheetCanvas& sheet = window.Frame().SpreadSheetControl().MainBook();
    // A reference to the live sheet, so `amount` reads the present state on each call, while
    // `first` and `second` are copies taken before any change.
    const engine::Sheet& page = *sheet.activeSheet();
    const auto amount = [&](int row) { return page.value(row, 2); };
    const engine::Value first = amount(0), second = amount(1);
    const int rows = page.rowCount();
    // Searches the top-level menus, without their submenus, for the exact text including the
    // ampersand. A missing item is reported as a failure instead of being passed over.
    const auto trigger = [&](const char* text) {
        for (QAction* menu : window.menuBar()->actions())
            if (menu->menu())
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == QString::fromUtf8(text)) return action->trigger();
        ADD_FAILURE() << "no menu item " << text;
    };
    // The menu item works on the selected row. The two amounts differ, 15400.50 and 9800, so a
    // swap can be seen.
    ASSERT_TRUE(sheet.selectArea(engine::Area::cell(0, 2)));
    trigger("Строку н&иже");
    EXPECT_EQ(amount(1), first);
    EXPECT_EQ(amount(0), second);
    // A single undo has to restore the order, which shows that the move was one step.
    window.Frame().SpreadSheetControl().Book().history().undo();
    EXPECT_EQ(amount(0), first);
    // Selects the first row again, so that the deletion does not depend on where the move and undo
    // left the selection.
    ASSERT_TRUE(sheet.selectArea(engine::Area::cell(0, 2)));
    trigger("&Удалить строку");
    EXPECT_EQ(page.rowCount(), rows - 1);
    // The second row has moved up into the deleted one's place.
    EXPECT_EQ(amount(0), second);
}

// Runs on SQLite only, unlike the suites that use the macro for both backends.
INSTANTIATE_TEST_SUITE_P(SQLite, DemoWindowTest, ::testing::Values(Backend::SQLite), BackendName);

}  // namespace
}  // namespace tabulon::demo::testing
