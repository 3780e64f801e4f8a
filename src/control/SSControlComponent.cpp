/*
 * Parses item indexes: " 2 " gives 2, "x" gives -1.
 */
#include "control/SSControlComponent.h"

namespace tabulon {

int TSSControlComponent::itemIndexFromText(const QString& text) {
    bool ok = false;
    const int index = text.trimmed().toInt(&ok);
    return ok ? index : -1;
}

}  // namespace tabulon
