#pragma once

#include "foundation/SSHostContract.h"

#include <QString>

namespace tabulon {

// What the six parameter controls share of ISpreadSheetComponent: the function parameter they
// supply and its kind, which the package only stores for the host. Each control adds how its value
// reads and writes as text; a write that would not change the value does nothing, so the control
// fires no change signal for it.
class TSSControlComponent : public ISpreadSheetComponent {
public:
    QString Get_FunctionParam() const override { return FFunctionParam; }
    void Set_FunctionParam(const QString& functionParam) override { FFunctionParam = functionParam; }
    TFunctionParamType Get_FunctionParamType() const override { return FFunctionParamType; }
    void Set_FunctionParamType(TFunctionParamType type) override { FFunctionParamType = type; }

protected:
    // An item index written as text: the integer, or -1 (no item) for a text that is not one.
    static int itemIndexFromText(const QString& text);

private:
    TFunctionParamType FFunctionParamType = TFunctionParamType::fptAuto;
    QString FFunctionParam;
};

}  // namespace tabulon
