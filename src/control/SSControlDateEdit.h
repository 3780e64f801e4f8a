#pragma once

#include "control/SSControlComponent.h"

#include <QDateEdit>

namespace tabulon {

// A date parameter control for the host's forms, with a calendar to pick from; its value is the
// date as the control shows it, in the Russian short form (25.12.2026). Written, it takes that form,
// also without leading zeros (1.3.2015), or year-month-day (2026-12-25); any other text raises
// EConversionError and changes nothing.
class TSSControlDateEdit : public QDateEdit, public TSSControlComponent {
    Q_OBJECT
public:
    explicit TSSControlDateEdit(QWidget* parent = nullptr);

    QString Get_ControlValue() const override { return text(); }
    void Set_ControlValue(const QString& value) override;
};

}  // namespace tabulon
