#pragma once

#include "control/SSControlComponent.h"

#include <QComboBox>

namespace tabulon {

// A drop-down parameter control for the host's forms; its value is the index of the chosen item as
// a decimal, -1 for none. Written, a text that is no integer or no item's index chooses none.
class TSSControlComboBox : public QComboBox, public TSSControlComponent {
    Q_OBJECT
public:
    explicit TSSControlComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    QString Get_ControlValue() const override { return QString::number(currentIndex()); }
    void Set_ControlValue(const QString& value) override;
};

}  // namespace tabulon
