#pragma once

class QAction;
class QMenu;
class QWidget;

namespace tabulon {

// Painting and focus helpers over widgets. A null widget or action is always allowed and does
// nothing, answering false or nullptr.

// Stops a widget and its children from repainting until EndUpdate. The calls do not nest: the
// first EndUpdate switches painting back on.
void BeginUpdate(QWidget* widget);
// Switches painting back on and repaints the widget and its children at once.
void EndUpdate(QWidget* widget);

// Whether the widget and every parent up to its window are shown.
bool isControlVisible(const QWidget* widget);
// Whether the focus may go to the widget: a window may always take it; any other widget only when
// it and all its parents are shown and it and its parents below the window are enabled.
bool canControlFocus(const QWidget* widget);
// Gives the widget the focus when canControlFocus allows it and answers whether it did.
bool setControlFocus(QWidget* widget);

// The context menu that an action belongs to, through any depth of submenus; nullptr for an action
// in no menu, or in a menu that belongs to a menu bar. An action in several menus is looked up
// through the first menu it was added to.
QMenu* getMainMenuByItem(const QAction* item);

}  // namespace tabulon
