#include "foundation/SSHostContract.h"

namespace tabulon {

// Out of line, so that each interface has one home for its type information across libraries.
IClientObject::~IClientObject() = default;
ISpreadSheetCallback::~ISpreadSheetCallback() = default;
ISpreadSheetComponent::~ISpreadSheetComponent() = default;
ISpreadSheetOwner::~ISpreadSheetOwner() = default;
ISpreadSheet::~ISpreadSheet() = default;
IGoalSeek::~IGoalSeek() = default;
ISpreadSheetAddFunc::~ISpreadSheetAddFunc() = default;

}  // namespace tabulon
