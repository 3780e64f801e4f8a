#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

namespace tabulon {

// The widgets whose press must not end the editing of a cell (the formula bar's function button,
// the sheet canvases, a host's parameter controls), and whether one of them is being pressed.
//
// A cell editor ends its editing when it loses the focus, unless IsControlPressed() answers true.
// A left-button press on a registered widget, or on any widget inside one, sets the pressed flag
// before the editor hears that the focus moved: the registry watches the whole application's
// events, and Qt tells the old focus widget before it delivers the press. Any mouse release clears
// the flag before the widget under the mouse handles it, so a button's own click handling runs
// with the flag cleared, and a press whose release lands elsewhere (a popup) cannot leave the flag
// set.
//
// Lifetimes: the registry and the widgets may go in any order. A widget destroyed while registered
// leaves the registry at once; the registry never owns a widget. Make the registry in the user
// interface thread while the application object exists.
class TClickedControls : public QObject {
    Q_OBJECT
public:
    explicit TClickedControls(QObject* parent = nullptr);
    ~TClickedControls() override;

    // Answers the new entry's index; -1 for a null widget or one already registered.
    int Add(QWidget* control);
    // Answers the index the widget had; -1 when it was not registered.
    int Remove(QWidget* control);
    void Clear();
    int Count() const { return static_cast<int>(FControls.size()); }
    bool Contains(const QWidget* control) const { return indexOf(control) >= 0; }

    // A left-button press on this widget: sets the pressed flag when the widget is registered or
    // lies inside a registered one. Answers whether it set the flag; false when it was set already.
    bool PressControl(const QWidget* pressed);
    bool IsControlPressed() const { return FControlPressed; }
    void ResetControlPressed() { FControlPressed = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(const QWidget* control) const;
    bool isInRegistered(const QWidget* widget) const;
    void forget(QObject* destroyed);

    std::vector<QPointer<QWidget>> FControls;
    bool FControlPressed = false;
};

}  // namespace tabulon
