#include "sheetview/WidgetUtils.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QWidget>

namespace tabulon {

namespace {

// The first menu that holds the action, or nullptr.
QMenu* menuHolding(const QAction* action) {
    for (QObject* holder : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(holder)) return menu;
    }
    return nullptr;
}

bool inMenuBar(const QAction* action) {
    for (QObject* holder : action->associatedObjects()) {
        if (qobject_cast<QMenuBar*>(holder)) return true;
    }
    return false;
}

}  // namespace

void BeginUpdate(QWidget* widget) {
    if (widget) widget->setUpdatesEnabled(false);
}

void EndUpdate(QWidget* widget) {
    if (!widget) return;
    widget->setUpdatesEnabled(true);
    widget->repaint();
}

bool isControlVisible(const QWidget* widget) {
    // A widget is visible in Qt exactly when it and all its parents are shown.
    return widget && widget->isVisible();
}

bool canControlFocus(const QWidget* widget) {
    if (!widget) return false;
    if (widget->isWindow()) return true;
    return isControlVisible(widget) && widget->isEnabledTo(widget->window());
}

bool setControlFocus(QWidget* widget) {
    if (!canControlFocus(widget)) return false;
    widget->setFocus(Qt::OtherFocusReason);
    return true;
}

QMenu* getMainMenuByItem(const QAction* item) {
    if (!item) return nullptr;
    QMenu* menu = menuHolding(item);
    if (!menu) return nullptr;
    // A menu may be its own submenu somewhere up the chain; such a chain has no root.
    QSet<const QMenu*> seen{menu};
    while (QMenu* outer = menuHolding(menu->menuAction())) {
        if (seen.contains(outer)) return nullptr;
        seen.insert(outer);
        menu = outer;
    }
    return inMenuBar(menu->menuAction()) ? nullptr : menu;
}

}  // namespace tabulon
