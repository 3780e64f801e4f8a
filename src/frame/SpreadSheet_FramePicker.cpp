// The frame's function picker and its registry of clicked controls.

#include "frame/SpreadSheet_Frame.h"

#include "control/SpreadSheet_Control.h"
#include "formulas/SSFormulaFunctions_Form.h"
#include "sheetview/CellEditor.h"
#include "sheetview/EntryGuard.h"

#include <QToolButton>

namespace tabulon {

// chosen is assigned as the last step inside the guard, so when the event or the form throws
// first, it stays empty and the insertion below still runs with an empty name.
void TSpreadSheetFrame::actFormulaFunctionsExecute() {
    if (!OnGetFormulaFunctions) return;
    // What the host's event raises ends here, reported; the editor gets the focus back either way.
    QString chosen;
    sheetview::guardEntry(this, [&] {
        TSSFormulaFunctionsForm form(this);
        QString functions;
        OnGetFormulaFunctions(*this, functions);
        form.SetFormulaFunctions(functions);
        form.exec();
        chosen = form.ChosenFunction();
    });
    insertFormulaFunction(chosen);
}

// Without an active cell editor the choice is dropped. The tabulon:: qualifier is needed because
// this method's own name hides the free function it calls.
void TSpreadSheetFrame::insertFormulaFunction(const QString& FuncName) {
    if (sheetview::CellEditor* editor = FSpreadSheetControl->getActiveCellEditor())
        tabulon::insertFormulaFunction(*editor, FuncName);
}

int TSpreadSheetFrame::RegisterClickedControl(QWidget* AControl) {
    return FClickedControls.Add(AControl);
}

int TSpreadSheetFrame::UnregisterClickedControl(QWidget* AControl) {
    return FClickedControls.Remove(AControl);
}

void TSpreadSheetFrame::ClearClickedControls() {
    FClickedControls.Clear();
}

bool TSpreadSheetFrame::IsClickedControlPressed() const {
    return FClickedControls.IsControlPressed();
}

// Clears before adding, so the picker button ends up as the sole entry; ClearClickedControls()
// leaves out even that one.
void TSpreadSheetFrame::resetClickedControls() {
    FClickedControls.Clear();
    FClickedControls.Add(FbtnFormulaFunctions);
}

}  // namespace tabulon
