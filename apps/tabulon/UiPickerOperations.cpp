#include "UiOperations.h"

#include "frame/SpreadSheet_Frame.h"

namespace tabulon::app {

// The function picker and the registry of clicked controls. Registering takes a widget of the
// host's, which a script has none of; the registry's state is what a script can see and reset.
std::vector<UiOperation> framePickerOperations() {
    using Frame = TSpreadSheetFrame;
    using Args = UiArguments;
    return {
        {"insertFormulaFunction", 1,
         procedure([](Frame& f, const Args& a) { f.insertFormulaFunction(a.text(0)); })},
        {"IsClickedControlPressed", 0,
         [](Frame& f, const Args&) { return answer(f.IsClickedControlPressed()); }},
        {"ClearClickedControls", 0, procedure([](Frame& f, const Args&) { f.ClearClickedControls(); })},
    };
}

}  // namespace tabulon::app
