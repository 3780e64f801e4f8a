// The frame's function picker and its registry of clicked controls.

#include "frame/SpreadSheet_Frame.h"

#include "control/SpreadSheet_Control.h"
#include "formulas/SSFormulaFunctions_Form.h"
#include "foundation/SSErrors.h"
#include "sheetview/CellEditor.h"

#include <QMessageBox>
#include <QToolButton>

namespace tabulon {

void TSpreadSheetFrame::actFormulaFunctionsExecute() {
    if (!OnGetFormulaFunctions) return;
    // A slot of the button: what the host's event raises ends here, shown to the user.
    QString chosen;
    try {
        TSSFormulaFunctionsForm form(this);
        QString functions;
        OnGetFormulaFunctions(*this, functions);
        form.SetFormulaFunctions(functions);
        form.exec();
        chosen = form.ChosenFunction();
    } catch (const ESSError& e) {
        QMessageBox::warning(this, QStringLiteral("Ошибка"), e.message());
    } catch (const std::exception& e) {
        QMessageBox::warning(this, QStringLiteral("Ошибка"), QString::fromUtf8(e.what()));
    }
    insertFormulaFunction(chosen);
}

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

void TSpreadSheetFrame::resetClickedControls() {
    FClickedControls.Clear();
    FClickedControls.Add(FbtnFormulaFunctions);
}

}  // namespace tabulon
