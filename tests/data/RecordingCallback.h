#pragma once

#include "foundation/SSHostContract.h"

#include <QStringList>

namespace tabulon::testing {

// A host document that remembers every value it is told, as NAME=value in call order.
class RecordingCallback : public ISpreadSheetCallback {
public:
    QString GetParamValues(const QString&) override { return {}; }
    void SetCustomValue(const QString& fieldName, const QString& value) override {
        received << fieldName + u'=' + value;
    }
    QStringList received;
};

}  // namespace tabulon::testing
