#pragma once

#include <QString>

namespace tabulon {

// The interfaces through which the host and the package reach each other without knowing each
// other's classes. An object offers an interface by deriving from it; the other side asks with
// dynamic_cast, and a null answer means the object does not offer it.

// How a function parameter supplied by a parameter control is to be taken; the package only stores
// it and hands it on.
enum class TFunctionParamType { fptAuto = 0, fptKeyVar = 1, fptDocConst = 2, fptConst = 3 };

// Whether a document's extra section pane is shown.
enum class TExtraSectionState { essVisible = 0, essHidden = 1 };

// A host document object; the package only asks it for ISpreadSheetCallback.
class IClientObject {
public:
    virtual ~IClientObject();
};

// Offered by host document objects.
class ISpreadSheetCallback {
public:
    virtual ~ISpreadSheetCallback();
    // Takes the document's parameter fields and answers them with their values.
    virtual QString GetParamValues(const QString& paramFields) = 0;
    // Receives a value that has no field in the host's dataset; the same name may come more than once,
    // the last call carrying the final value.
    virtual void SetCustomValue(const QString& fieldName, const QString& value) = 0;
};

// Offered by the package's parameter controls on the host's forms.
class ISpreadSheetComponent {
public:
    virtual ~ISpreadSheetComponent();
    virtual QString Get_FunctionParam() const = 0;
    virtual void Set_FunctionParam(const QString& functionParam) = 0;
    virtual TFunctionParamType Get_FunctionParamType() const = 0;
    virtual void Set_FunctionParamType(TFunctionParamType type) = 0;
    virtual QString Get_ControlValue() const = 0;
    virtual void Set_ControlValue(const QString& value) = 0;
};

// Declared for the host's own classes, which define their operations; the package neither calls
// nor implements them.
class ISpreadSheetOwner {
public:
    virtual ~ISpreadSheetOwner();
};

class ISpreadSheet {
public:
    virtual ~ISpreadSheet();
};

class IGoalSeek {
public:
    virtual ~IGoalSeek();
};

class ISpreadSheetAddFunc {
public:
    virtual ~ISpreadSheetAddFunc();
};

}  // namespace tabulon
