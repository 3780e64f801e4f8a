#pragma once

#include "control/SSControlComponent.h"

#include <QLineEdit>

namespace tabulon {

// A text parameter control for the host's forms; its value is its text.
class TSSControlEdit : public QLineEdit, public TSSControlComponent {
    Q_OBJECT
public:
    explicit TSSControlEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

    QString Get_ControlValue() const override { return text(); }
    void Set_ControlValue(const QString& value) override;
};

}  // namespace tabulon
