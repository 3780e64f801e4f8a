#pragma once

#include "control/SpreadSheet_Control.h"

#include <QDomDocument>
#include <QFile>

#include <stdexcept>

namespace tabulon::control::test {

// The sample budget document, as the control tests load it.
inline QDomDocument sampleDocument() {
    QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml"));
    QDomDocument dom;
    if (!file.open(QIODevice::ReadOnly) || !dom.setContent(&file))
        throw std::runtime_error("no sample document");
    return dom;
}

}  // namespace tabulon::control::test
