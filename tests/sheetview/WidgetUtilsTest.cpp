/*
 * Checks the helpers that pause updates, give a widget the focus and trace a menu item back to its
 * context menu. The fixture nests an edit in a panel in a window and waits until the window is
 * exposed, because focus needs a window that is shown and active. The focus test then disables or
 * hides one level at a time and asks about the edit below it.
 */
#include "sheetview/WidgetUtils.h"

#include "sheetview/TestApp.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tabulon;

namespace {

class WidgetUtilsTest : public sheetview::test::WidgetTest {
protected:
    WidgetUtilsTest() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        new QVBoxLayout(panel);
        panel->layout()->addWidget(edit);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
    }

    QWidget window;
    // Members are built in the order declared, so the window must come before the children that
    // take it as parent. It also deletes them.
    QWidget* panel = new QWidget(&window);
    QLineEdit* edit = new QLineEdit(panel);
};

TEST_F(WidgetUtilsTest, UpdatesDoNotNest) {
    BeginUpdate(&window);
    BeginUpdate(&window);
    EXPECT_FALSE(edit->updatesEnabled());
    // One end is enough for two begins; a counted pair would leave the updates switched off here.
    EndUpdate(&window);
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_TRUE(edit->updatesEnabled());
    BeginUpdate(nullptr);
    EndUpdate(nullptr);
}

TEST_F(WidgetUtilsTest, FocusGoesOnlyWhereEveryParentBelowTheWindowIsShownAndEnabled) {
    EXPECT_TRUE(isControlVisible(edit));
    EXPECT_TRUE(canControlFocus(edit));
    EXPECT_TRUE(setControlFocus(edit));
    EXPECT_TRUE(edit->hasFocus());

    panel->setEnabled(false);
    EXPECT_FALSE(canControlFocus(edit));
    EXPECT_FALSE(setControlFocus(edit));
    panel->setEnabled(true);

    // The window's own state is not asked: a disabled window lets its widgets take the focus.
    window.setEnabled(false);
    EXPECT_TRUE(canControlFocus(edit));
    window.setEnabled(true);

    // Only the parent is hidden, yet the edit counts as neither visible nor focusable, while the
    // window above is unaffected.
    panel->hide();
    EXPECT_FALSE(isControlVisible(edit));
    EXPECT_FALSE(canControlFocus(edit));
    EXPECT_FALSE(setControlFocus(edit));
    EXPECT_TRUE(canControlFocus(&window));

    EXPECT_FALSE(isControlVisible(nullptr));
    EXPECT_FALSE(canControlFocus(nullptr));
    EXPECT_FALSE(setControlFocus(nullptr));
}

TEST_F(WidgetUtilsTest, AnItemFindsItsContextMenuButNotAMenuBarsMenu) {
    QMenu popup;
    QMenu* sub = popup.addMenu("Вставить");
    QAction* deep = sub->addMenu("Строку")->addAction("Выше");
    QAction* top = popup.addAction("Копировать");
    QMainWindow main;
    QAction* inMenuBar = main.menuBar()->addMenu("Файл")->addMenu("Экспорт")->addAction("XLSX");
    QAction loose("Ничья");

    EXPECT_EQ(getMainMenuByItem(deep), &popup);
    EXPECT_EQ(getMainMenuByItem(top), &popup);
    // A submenu's own action sits in the popup and so resolves to it. The popup's action sits in
    // no menu and gives null.
    EXPECT_EQ(getMainMenuByItem(sub->menuAction()), &popup);
    EXPECT_EQ(getMainMenuByItem(popup.menuAction()), nullptr);
    // Going up from this item ends at a menu bar, so there is no context menu to return.
    EXPECT_EQ(getMainMenuByItem(inMenuBar), nullptr);
    EXPECT_EQ(getMainMenuByItem(&loose), nullptr);
    EXPECT_EQ(getMainMenuByItem(nullptr), nullptr);
}

}  // namespace
