#pragma once

#include "control/SSControlComponent.h"

#include <QCheckBox>

namespace tabulon {

// A yes-or-no parameter control for the host's forms; its value is "1" when checked, "0" when not.
// Written, any text but "" and "0" checks it.
class TSSControlCheckBox : public QCheckBox, public TSSControlComponent {
    Q_OBJECT
public:
    explicit TSSControlCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
    explicit TSSControlCheckBox(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent) {}

    QString Get_ControlValue() const override;
    void Set_ControlValue(const QString& value) override;
};

}  // namespace tabulon
