/*
 * Turns the checked state into text and back, skipping setChecked when the state is already right.
 */
#include "control/SSControlCheckBox.h"

#include "foundation/SSUtils.h"

namespace tabulon {

QString TSSControlCheckBox::Get_ControlValue() const {
    return SSBoolToStr(isChecked());
}

void TSSControlCheckBox::Set_ControlValue(const QString& value) {
    const bool checked = SSStrToBool(value);
    if (isChecked() != checked) setChecked(checked);
}

}  // namespace tabulon
