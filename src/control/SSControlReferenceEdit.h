#pragma once

#include "control/SSControlComponent.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace tabulon {

// A reference-book field parameter control for the host's forms: a line that shows the chosen
// record and a button beside it with which the host lets the user choose one. The value is the
// record's key as text; the line shows what ValueText makes of it (the key itself while the host
// assigns nothing).
class TSSControlReferenceEdit : public QWidget, public TSSControlComponent {
    Q_OBJECT
public:
    explicit TSSControlReferenceEdit(QWidget* parent = nullptr);

    const QString& Value() const { return FValue; }
    // valueChanged fires only when the value differs.
    void SetValue(const QString& value);

    QString Get_ControlValue() const override { return FValue; }
    void Set_ControlValue(const QString& value) override { SetValue(value); }

    // How the line shows a value, such as the name the host's reference book has for the key.
    std::function<QString(const QString& value)> ValueText;

    QLineEdit& Line() const { return *FLine; }
    QToolButton& ReferenceButton() const { return *FButton; }

signals:
    void valueChanged(const QString& value);
    // The user asks to choose a record; the host shows its reference book and sets the value.
    void referenceRequested();

private:
    QLineEdit* FLine;
    QToolButton* FButton;
    QString FValue;
};

}  // namespace tabulon
