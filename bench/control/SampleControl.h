#pragma once

#include "control/SpreadSheet_Control.h"

#include <QDomDocument>
#include <QFile>

#include <stdexcept>

namespace tabulon::bench {

// The sample budget document in a control of the size a frame on a desktop gives it.
inline void loadSampleDocument(TSpreadSheetControl& control) {
    const QString sample = QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml");
    QFile file(sample);
    QDomDocument dom;
    if (!file.open(QIODevice::ReadOnly) || !dom.setContent(&file))
        throw std::runtime_error("no sample document at " + sample.toStdString());
    control.resize(1280, 800);
    control.LoadFromXML(dom.documentElement());
}

}  // namespace tabulon::bench
