/*
 * Selects an item by its index as text; with three items, "3" selects none.
 */
#include "control/SSControlComboBox.h"

namespace tabulon {

void TSSControlComboBox::Set_ControlValue(const QString& value) {
    int index = itemIndexFromText(value);
    if (index < 0 || index >= count()) index = -1;
    if (currentIndex() != index) setCurrentIndex(index);
}

}  // namespace tabulon
