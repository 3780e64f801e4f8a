/*
 * Skips equal text, because setText would move the cursor and clear undo.
 */
#include "control/SSControlEdit.h"

namespace tabulon {

void TSSControlEdit::Set_ControlValue(const QString& value) {
    if (text() != value) setText(value);
}

}  // namespace tabulon
