// The frame's forwarders of the control's structure, protection and cell operations.

#include "frame/SpreadSheet_Frame.h"

#include "control/SpreadSheet_Control.h"

namespace tabulon {

// Hands each call on to FSpreadSheetControl, which has to exist already, because nothing here
// tests it. Calls that take a sheet name turn it into a sheet model with sheetByName first. Their
// shorter overloads supply getActiveSheetName() as that name, so both forms end in the same
// control call. No result is stored or altered on the way.
QString TSpreadSheetFrame::getCellsMnemonics() const {
    return FSpreadSheetControl->getCellsMnemonics();
}

void TSpreadSheetFrame::SetCellValue(const QString& Cell, const QString& Value) {
    FSpreadSheetControl->SetCellValue(Cell, Value);
}

void TSpreadSheetFrame::setFrozenColumns(const QString& SheetName, int Count) {
    FSpreadSheetControl->setFrozenColumns(sheetByName(SheetName), Count);
}

// Going through the named overload keeps the name lookup in one place; a change there covers the
// active sheet too.
void TSpreadSheetFrame::setFrozenColumns(int Count) {
    setFrozenColumns(getActiveSheetName(), Count);
}

int TSpreadSheetFrame::getFrozenColumns(const QString& SheetName) const {
    return FSpreadSheetControl->getFrozenColumns(sheetByName(SheetName));
}

int TSpreadSheetFrame::getFrozenColumns() const {
    return getFrozenColumns(getActiveSheetName());
}

void TSpreadSheetFrame::mergeCells(const QString& ASheetName) {
    FSpreadSheetControl->mergeCells(sheetByName(ASheetName));
}

void TSpreadSheetFrame::mergeCells() {
    mergeCells(getActiveSheetName());
}

void TSpreadSheetFrame::unmergeCells(const QString& ASheetName) {
    FSpreadSheetControl->unmergeCells(sheetByName(ASheetName));
}

void TSpreadSheetFrame::unmergeCells() {
    unmergeCells(getActiveSheetName());
}

void TSpreadSheetFrame::SetWordBreakInExtraSheetCells() {
    FSpreadSheetControl->SetWordBreakInExtraSheetCells();
}

void TSpreadSheetFrame::CheckColumnsVisibility() {
    FSpreadSheetControl->CheckColumnsVisibility();
}

void TSpreadSheetFrame::CheckReadOnlyCells() {
    FSpreadSheetControl->CheckReadOnlyCells();
}

const TSpreadSheetFrame::TFormatCellsDialog& TSpreadSheetFrame::DesignerClass() const {
    return FSpreadSheetControl->DesignerClass();
}

// Taken by value, so the caller's own object stays intact while this copy is moved on.
void TSpreadSheetFrame::SetDesignerClass(TFormatCellsDialog DesignerClass) {
    FSpreadSheetControl->SetDesignerClass(std::move(DesignerClass));
}

}  // namespace tabulon
