/*
 * Keeps a list of guarded widget pointers and one pressed flag, fed by an event filter on the
 * application. A focus loss caused by the mouse, or a left press, goes to PressControl, which
 * climbs the widget's parents to find a registered one and sets the flag; a mouse release drops
 * it. The handler answers false, so events go on to their widgets.
 */
#include "control/SSClickedControls.h"

#include "sheetview/EntryGuard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace tabulon {

TClickedControls::TClickedControls(QObject* parent) : QObject(parent) {
    if (qApp) qApp->installEventFilter(this);
}

TClickedControls::~TClickedControls() {
    // The application object may be gone by now, and qApp is then null.
    if (qApp) qApp->removeEventFilter(this);
}

int TClickedControls::indexOf(const QWidget* control) const {
    const auto found = std::find(FControls.begin(), FControls.end(), control);
    return found == FControls.end() ? -1 : static_cast<int>(found - FControls.begin());
}

int TClickedControls::Add(QWidget* control) {
    // Refusing a second entry also keeps the destroyed signal from being connected twice.
    if (!control || Contains(control)) return -1;
    FControls.emplace_back(control);
    connect(control, &QObject::destroyed, this, &TClickedControls::forget);
    return Count() - 1;
}

int TClickedControls::Remove(QWidget* control) {
    const int index = control ? indexOf(control) : -1;
    if (index < 0) return -1;
    // Without this, adding the widget again later would leave two connections.
    disconnect(control, &QObject::destroyed, this, &TClickedControls::forget);
    FControls.erase(FControls.begin() + index);
    return index;
}

void TClickedControls::Clear() {
    for (const QPointer<QWidget>& control : FControls) {
        // A guard whose widget is gone is null and has no connection left to undo.
        if (control) disconnect(control, &QObject::destroyed, this, &TClickedControls::forget);
    }
    FControls.clear();
}

void TClickedControls::forget(QObject* destroyed) {
    // A widget being destroyed may already have cleared its guards, so null entries go too.
    std::erase_if(FControls, [destroyed](const QPointer<QWidget>& control) {
        return control.isNull() || static_cast<QObject*>(control.data()) == destroyed;
    });
}

bool TClickedControls::isInRegistered(const QWidget* widget) const {
    for (; widget; widget = widget->parentWidget()) {
        if (Contains(widget)) return true;
    }
    return false;
}

bool TClickedControls::PressControl(const QWidget* pressed) {
    if (FControlPressed || !isInRegistered(pressed)) return false;
    FControlPressed = true;
    return true;
}

bool TClickedControls::eventFilter(QObject* watched, QEvent* event) {
    return sheetview::guardEntry(this, [&] {
        switch (event->type()) {
            case QEvent::FocusOut:
                // Qt moves the focus before it delivers the press that moved it; the widget taking the
                // focus is already the application's focus widget.
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason &&
                    (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
                    // The focus widget may be null; the climb in isInRegistered then ends at once
                    // with false.
                    PressControl(QApplication::focusWidget());
                }
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // The application filter also sees events of objects that are not widgets, such as
                // windows, so the type is tested before the cast.
                if (watched->isWidgetType() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                    PressControl(static_cast<QWidget*>(watched));
                break;
            case QEvent::MouseButtonRelease:
                FControlPressed = false;
                break;
            default:
                break;
        }
        return false;
    });
}

}  // namespace tabulon
