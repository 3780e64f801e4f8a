// The frame's host functions, template authoring, cell parameters and drill-down: the positions
// come from the active sheet and the canvases' selections, the work from the document's units.

#include "frame/SpreadSheet_Frame.h"

#include "control/SpreadSheet_Control.h"
#include "dialogs/SSWaitingDialog_Object.h"
#include "dialogs/SpreadSheetDesigner_Form.h"
#include "document/SSCellMarks.h"
#include "document/SSCellParams.h"
#include "document/SSDrillDown.h"
#include "document/SSTemplateAuthoring.h"
#include "engine/Book.h"
#include "engine/Sheet.h"
#include "foundation/SSErrors.h"
#include "sheetview/SheetCanvas.h"

#include <QDialog>

namespace tabulon {

using engine::Area;
using engine::CellPos;
using engine::Sheet;
using sheetview::SheetCanvas;

namespace {

// What a canvas shows of a page: its live selection while the page is its active one, else the
// view state the page keeps.
Area selectionOf(const SheetCanvas* canvas, const Sheet& page) {
    // Comparing the canvas's active page with the given one keeps the selection of another sheet
    // from being reported for this page. A null canvas falls back to the page's view state as
    // well.
    return canvas && canvas->activeSheet() == &page ? canvas->selection() : page.view().selection;
}

CellPos activeCellOf(const SheetCanvas* canvas, const Sheet& page) {
    // Makes the same choice as selectionOf. The function getters below use the resulting col and
    // row directly as column and row ids.
    return canvas && canvas->activeSheet() == &page ? canvas->activeCell() : page.view().activeCell;
}

int cellCount(const Area& area) {
    // The invalid area is caught first, so it counts as 0 cells and no product of odd bounds is
    // taken. Two rows by three columns give 6.
    return area.isValid() ? area.rowCount() * area.columnCount() : 0;
}

// The editor shows the active cell anew, with the protection it has now.
void reopenEditor(SheetCanvas* canvas) {
    // An edit in progress is left alone, since closing the editor at this point would interrupt
    // it.
    if (!canvas || canvas->isEditing()) return;
    canvas->closeEditor();
    canvas->openEditor();
}

}  // namespace

// --- helpers -------------------------------------------------------------------------------------

TSSHostFunctions TSpreadSheetFrame::hostFunctions() const {
    // The object is built anew for each call on the document loaded at that moment, so the frame
    // keeps no reference to an earlier document. Callers need no null check, because a missing
    // document ends in the exception.
    TSpreadSheet* doc = FSpreadSheetControl->SpreadSheet();
    if (!doc) throw TSSException(TErrorType::etError, 0, QStringLiteral("Документ не загружен"));
    TSSHostFunctions functions(*doc);
    // Const queries build this object too, yet the handler is given a non-const frame, hence the
    // cast. The lambda below keeps this raw pointer, so the returned object must not outlive the
    // frame.
    auto* self = const_cast<TSpreadSheetFrame*>(this);
    // OnFastCalculate is read when a calculation runs, not when the lambda is attached, so a
    // handler assigned in between still takes effect.
    functions.SetOnFastCalculate(
        [self](const QString& func, const QString& rows, const QString& params, QString& resultData) {
            // Without a host handler resultData stays as it was passed in, and no waiting window
            // is opened.
            if (!self->OnFastCalculate) return;
            // The host computes over every key row it is sent: that may take long.
            const TSSWaitingScope wait(QStringLiteral("Идет расчёт функций..."));
            self->OnFastCalculate(*self, func, rows, params, resultData);
        });
    return functions;
}

// The overloads without a sheet argument mostly start here. activeBookSheet resolves the same name
// to the page, so operations that need both the model and the page get a matching pair.
TSSSheet& TSpreadSheetFrame::activeModel() const {
    return sheetByName(getActiveSheetName());
}

Sheet& TSpreadSheetFrame::activeBookSheet() const {
    return bookSheetByName(getActiveSheetName());
}

// May be null, so each caller has to test the pointer before using the page.
Sheet* TSpreadSheetFrame::activeTotalsPage() const {
    return FSpreadSheetControl->getTotalsSheet();
}

Area TSpreadSheetFrame::totalsSelection() const {
    const Sheet* page = activeTotalsPage();
    // Without a totals page the last row and column (-1) lie before the first (0), which describes
    // an area with no cells.
    return page ? selectionOf(FSpreadSheetControl->TotalsCanvas(), *page) : Area{0, 0, -1, -1};
}

CellPos TSpreadSheetFrame::totalsActiveCell() const {
    const Sheet* page = activeTotalsPage();
    return page ? activeCellOf(FSpreadSheetControl->TotalsCanvas(), *page) : CellPos{};
}

// Runs modally and returns true only when the user accepts. ShowMainSheetProperties relies on this
// to leave the totals untouched after a cancel.
bool TSpreadSheetFrame::showFormatDialog(Sheet& page, const Area& area) {
    TSpreadSheetDesignerForm dialog(page, area, this);
    return dialog.exec() == QDialog::Accepted;
}

// --- main and extra-section functions ------------------------------------------------------------

int TSpreadSheetFrame::addMainFunction(TSSSheet& Sheet, int ColumnID, const QString& AsString) {
    // The overloads by active sheet and by sheet name only resolve the model and then end here.
    return hostFunctions().addMainFunction(Sheet, ColumnID, AsString);
}

int TSpreadSheetFrame::addMainFunction(int ColumnID, const QString& AsString) {
    return addMainFunction(activeModel(), ColumnID, AsString);
}

int TSpreadSheetFrame::addMainFunction(const QString& SheetName, int ColumnID, const QString& AsString) {
    return addMainFunction(sheetByName(SheetName), ColumnID, AsString);
}

void TSpreadSheetFrame::deleteMainFunction(TSSSheet& Sheet, const TSSFunction& Func) {
    hostFunctions().deleteMainFunction(Sheet, Func);
}

void TSpreadSheetFrame::deleteMainFunction(const TSSFunction& Func) {
    deleteMainFunction(activeModel(), Func);
}

TSSFunction* TSpreadSheetFrame::getMainFunction(TSSSheet& Sheet, int ColumnID) const {
    return Sheet.Functions().GetByColumnID(ColumnID);
}

TSSFunction* TSpreadSheetFrame::getMainFunction(TSSSheet& Sheet) const {
    // A model without a page has no active cell to take the column from, so the answer is null.
    // For a page that the main canvas is not showing, the column comes from the page's stored
    // active cell.
    const tabulon::engine::Sheet* page = Sheet.Sheet();
    return page ? getMainFunction(Sheet, activeCellOf(&FSpreadSheetControl->MainBook(), *page).col) : nullptr;
}

TSSFunction* TSpreadSheetFrame::getMainFunction() const {
    return getMainFunction(activeModel());
}

// Returns the function's saved text rather than a pointer, and an empty string when the name is
// not found.
QString TSpreadSheetFrame::getFunctionByName(TSSSheet& Sheet, const QString& Name) const {
    const TSSFunction* func = Sheet.Functions().getByName(Name);
    return func ? func->SaveToString() : QString();
}

QString TSpreadSheetFrame::getFunctionByName(const QString& Name) const {
    return getFunctionByName(activeModel(), Name);
}

// The extra section belongs to the document and not to a sheet, so no sheet model is passed.
int TSpreadSheetFrame::addExtraSectionFunction(int RowID, const QString& AsString) {
    return hostFunctions().addExtraSectionFunction(RowID, AsString);
}

void TSpreadSheetFrame::deleteExtraSectionFunction(const TSSFunction& Func) {
    hostFunctions().deleteExtraSectionFunction(Func);
}

// A missing document gives null here, whereas the add and delete calls throw through
// hostFunctions().
TSSFunction* TSpreadSheetFrame::getExtraSectionFunction(int RowID) const {
    TSpreadSheet* doc = FSpreadSheetControl->SpreadSheet();
    return doc ? doc->ExtraSection().Functions().GetByRowID(RowID) : nullptr;
}

// A negative active row means there is nothing to look up, so null is returned before the
// functions are searched.
TSSFunction* TSpreadSheetFrame::getExtraSectionFunction() const {
    const int row = getExtraSectionActiveRow();
    return row < 0 ? nullptr : getExtraSectionFunction(row);
}

// --- totals functions ----------------------------------------------------------------------------

int TSpreadSheetFrame::addTotalsFunction(const QString& AsString, bool TotalsToRow) {
    const int columns = FSpreadSheetControl->GetColumnCount();
    const int row = totalsActiveCell().row;
    // Area takes first row, first column, last row, last column, with both ends included. With the
    // active cell in row 2 and 5 columns, TotalsToRow gives {2, 0, 2, 4}; otherwise the selection
    // is used as it stands.
    const Area area = TotalsToRow ? Area{row, 0, row, columns - 1} : totalsSelection();
    return hostFunctions().addTotalsFunction(activeModel(), area, columns, AsString);
}

// The result is -1 whatever was deleted, so it tells the caller nothing about the outcome.
int TSpreadSheetFrame::deleteTotalsFunction() {
    hostFunctions().deleteTotalsFunctions(activeModel(), totalsSelection());
    return -1;
}

TSSFunction* TSpreadSheetFrame::getTotalsFunction(TSSSheet& Sheet, int ColumnID, int RowID) const {
    return Sheet.TotalsFunctions().Get(ColumnID, RowID);
}

// The page is found through the given sheet's own totals name, so this also works for a sheet that
// is not active; activeCellOf then uses the page's stored cell. A document must be loaded.
TSSFunction* TSpreadSheetFrame::getTotalsFunction(TSSSheet& Sheet) const {
    const tabulon::engine::Sheet* page =
        FSpreadSheetControl->SpreadSheet()->getPageByName(Sheet.getTotalsSheetName());
    if (!page) return nullptr;
    const CellPos cell = activeCellOf(FSpreadSheetControl->TotalsCanvas(), *page);
    return getTotalsFunction(Sheet, cell.col, cell.row);
}

TSSFunction* TSpreadSheetFrame::getTotalsFunction() const {
    return getTotalsFunction(activeModel());
}

bool TSpreadSheetFrame::hasTotalsFunctionsInSelection() const {
    return hostFunctions().hasTotalsFunctions(activeModel(), totalsSelection());
}

// Tests the whole row of the active cell, from column 0 to the last column, however little of it
// is selected.
bool TSpreadSheetFrame::hasTotalsFunctionsInRow() const {
    const int row = totalsActiveCell().row;
    return hostFunctions().hasTotalsFunctions(activeModel(),
                                              Area{row, 0, row, FSpreadSheetControl->GetColumnCount() - 1});
}

bool TSpreadSheetFrame::IsTotalsMultiselected() const {
    return cellCount(totalsSelection()) >= 2;
}

// The column test is given the column count as its limit; the row test below takes only the row
// index.
bool TSpreadSheetFrame::CheckAddFunctionToTotalsBoundsX(int columnIndex) const {
    return hostFunctions().canAddTotalsFunctionAtColumn(activeModel(), columnIndex,
                                                        FSpreadSheetControl->GetColumnCount());
}

bool TSpreadSheetFrame::CheckAddFunctionToTotalsBoundsY(int rowIndex) const {
    return hostFunctions().canAddTotalsFunctionAtRow(activeModel(), rowIndex);
}

bool TSpreadSheetFrame::CheckAddFunctionToTotalsSelection() const {
    return hostFunctions().canAddTotalsFunction(activeModel(), totalsSelection(),
                                                FSpreadSheetControl->GetColumnCount());
}

// Builds the same row area and column count as addTotalsFunction does with TotalsToRow set, so the
// answer applies to exactly what that call would pass on. Keep the two in step.
bool TSpreadSheetFrame::CheckAddFunctionToCurrentTotalsRow() const {
    const int row = totalsActiveCell().row;
    const int columns = FSpreadSheetControl->GetColumnCount();
    return hostFunctions().canAddTotalsFunction(activeModel(), Area{row, 0, row, columns - 1}, columns);
}

// --- sheet functions -----------------------------------------------------------------------------

int TSpreadSheetFrame::addSheetFunction(TSSSheet& ASheet, Sheet& ABookSheet, int x, int y,
                                        const QString& AsString) {
    // Here x is the column and y the row. A key cell is refused with -1 before the host functions
    // are asked.
    if (!CheckAddFunctionToSheetBoundsXY(x, y)) return -1;
    return hostFunctions().addSheetFunction(ASheet, ABookSheet, x, y, AsString);
}

// Passes the whole selection of the main canvas in one call, while the overload with AIndex works
// on a single cell of it.
int TSpreadSheetFrame::addSheetFunction(const QString& AsString) {
    return hostFunctions().addSheetFunctions(activeModel(), activeBookSheet(),
                                             FSpreadSheetControl->MainBook().selection(), AsString);
}

// The chosen cell goes through the single-cell overload, so a key cell yields -1 here too.
int TSpreadSheetFrame::addSheetFunction(const QString& AsString, int AIndex) {
    const CellPos cell =
        TSSHostFunctions::sheetFunctionCell(FSpreadSheetControl->MainBook().selection(), AIndex);
    return addSheetFunction(activeModel(), activeBookSheet(), cell.col, cell.row, AsString);
}

// As with deleteTotalsFunction, the result is a fixed -1 and not a count.
int TSpreadSheetFrame::deleteSheetFunction() {
    hostFunctions().deleteSheetFunctions(activeModel(), activeBookSheet(),
                                         FSpreadSheetControl->MainBook().selection());
    return -1;
}

TSSFunction* TSpreadSheetFrame::getSheetFunction(TSSSheet& Sheet, int ColumnID, int RowID) const {
    return Sheet.SheetFunctions().Get(ColumnID, RowID);
}

TSSFunction* TSpreadSheetFrame::getSheetFunction(TSSSheet& Sheet) const {
    const tabulon::engine::Sheet* page = Sheet.Sheet();
    // Without a page there is neither a live nor a stored active cell to read.
    if (!page) return nullptr;
    const CellPos cell = activeCellOf(&FSpreadSheetControl->MainBook(), *page);
    return getSheetFunction(Sheet, cell.col, cell.row);
}

TSSFunction* TSpreadSheetFrame::getSheetFunction() const {
    return getSheetFunction(activeModel());
}

bool TSpreadSheetFrame::hasSheetFunctionsInSelection() const {
    return hostFunctions().hasSheetFunctions(activeModel(), FSpreadSheetControl->MainBook().selection());
}

// The bounds meant here are the key cells: any other cell passes, and the indexes are not compared
// with the sheet's size.
bool TSpreadSheetFrame::CheckAddFunctionToSheetBoundsXY(int columnIndex, int rowIndex) const {
    return !IsKeyCell(columnIndex, rowIndex);
}

// One selected cell is enough, unlike IsTotalsMultiselected, which needs two.
bool TSpreadSheetFrame::CheckAddFunctionToSheetSelection() const {
    return cellCount(FSpreadSheetControl->MainBook().selection()) > 0;
}

// --- records, sums, calculation ------------------------------------------------------------------

int TSpreadSheetFrame::getColorByFunc(const TSSFunction& Func) {
    // A static call, so it builds no host functions object and does not throw when no document is
    // loaded.
    return TSSHostFunctions::getColorByFunc(Func);
}

// The last flag has no name and does not affect the result. The caller owns the returned function.
std::unique_ptr<TSSFunction> TSpreadSheetFrame::createFunctionByFuncName(const QString& FuncName,
                                                                         bool ExtraSection, bool) const {
    return hostFunctions().createFunctionByFuncName(FuncName, ExtraSection,
                                                    FSpreadSheetControl->getActiveSheet());
}

void TSpreadSheetFrame::clearFunctionsCalcVersion() {
    FSpreadSheetControl->clearFunctionsCalcVersion();
}

QString TSpreadSheetFrame::getTotalsSumFormula(const QString& SheetName, int AColumnID) {
    return TSSHostFunctions::getTotalsSumFormula(SheetName, AColumnID);
}

void TSpreadSheetFrame::setTotalsSumFormulaToSelection() {
    TSSSheet& sheet = activeModel();
    // The flag is true for ordinary sheets and false for custom ones, as it negates IsCustomSheet.
    hostFunctions().setTotalsSumFormulas(sheet, totalsSelection(), !TSpreadSheetControl::IsCustomSheet(sheet),
                                         FSpreadSheetControl->GetColumnCount());
}

// Adds or removes no rows; it only fits the panel to the row count after a change of ACount. With
// 3 rows and ACount 2 the heights of rows 0 to 4 are summed, with ACount -1 those of rows 0 and 1.
// If the new count is zero or less, the loop does not run and the height is 0.
void TSpreadSheetFrame::changeTotalsRows(int ACount) {
    const Sheet* page = activeTotalsPage();
    if (ACount == 0 || !page) return;
    int height = 0;
    for (int row = 0; row < page->rowCount() + ACount; ++row)
        height += TSpreadSheetControl::getRowHeight(*page, row);
    FSpreadSheetControl->setTotalsPanelHeight(height);
}

// The two flags select the kind of function: both false for a main function, only ATotalsFunction
// for totals, only ASheetFunction for a sheet function. The short forms below set at most one of
// them.
void TSpreadSheetFrame::fastCalculate(TSSSheet& Sheet, const QString& ColumnID, const QString& RowID,
                                      TSSFunction& Func, bool ATotalsFunction, bool ASheetFunction) {
    hostFunctions().fastCalculate(Sheet, ColumnID, RowID, Func, ATotalsFunction, ASheetFunction);
}

void TSpreadSheetFrame::fastCalculate(const QString& ColumnID, const QString& RowID, TSSFunction& Func) {
    fastCalculate(activeModel(), ColumnID, RowID, Func, false, false);
}

void TSpreadSheetFrame::fastCalculateSheet(const QString& ColumnID, const QString& RowID, TSSFunction& Func) {
    fastCalculate(activeModel(), ColumnID, RowID, Func, false, true);
}

void TSpreadSheetFrame::fastCalculateTotals(const QString& ColumnID, const QString& RowID,
                                            TSSFunction& Func) {
    fastCalculate(activeModel(), ColumnID, RowID, Func, true, false);
}

void TSpreadSheetFrame::fastCalculateExtraSection(const QString& ColumnID, const QString& RowID,
                                                  TSSFunction& Func) {
    hostFunctions().fastCalculateExtraSection(ColumnID, RowID, Func);
}

void TSpreadSheetFrame::calculateAllFunctions() {
    // One window for all the host's calculations.
    const TSSWaitingScope wait(QStringLiteral("Идет расчёт функций..."));
    // Each call of the host handler opens its own TSSWaitingScope inside the outer one, which
    // lasts until calculateAll has returned.
    hostFunctions().calculateAll();
}

// --- template authoring --------------------------------------------------------------------------

int TSpreadSheetFrame::addMainColumn(const QString& ColumnName, const QString& SheetName) {
    TSSSheet& sheet = sheetByName(SheetName);
    Sheet& page = bookSheetByName(SheetName);
    // Read before the column is added, because the old count is the new column's index: with
    // columns 0 to 4 present, the count of 5 becomes the id that is passed on and returned.
    const int column = FSpreadSheetControl->GetColumnCount();
    // The tabulon:: prefix is required, since inside a method the plain name would find the
    // members called addMainColumn and not the free function. The same holds for the other
    // prefixed calls below.
    tabulon::addMainColumn(*FSpreadSheetControl->SpreadSheet(), sheet, column, ColumnName);
    // The free function receives the model but not the page, so the page's captions are brought up
    // to date separately, after the model has changed.
    FSpreadSheetControl->refreshSheetCaptions(page);
    return column;
}

int TSpreadSheetFrame::addMainColumn(const QString& ColumnName) {
    return addMainColumn(ColumnName, getActiveSheetName());
}

void TSpreadSheetFrame::insertMainColumn(int colIndex, const QString& SheetName) {
    FSpreadSheetControl->insertColumn(sheetByName(SheetName), colIndex);
}

void TSpreadSheetFrame::insertMainColumn(int colIndex) {
    insertMainColumn(colIndex, getActiveSheetName());
}

// Each shorter form fills in one argument: first the active column, then the active sheet's name.
// The row versions below work the same way.
void TSpreadSheetFrame::insertMainColumn() {
    insertMainColumn(getMainActiveCol());
}

void TSpreadSheetFrame::insertMainRow(int rowIndex, const QString& SheetName) {
    FSpreadSheetControl->insertRow(sheetByName(SheetName), rowIndex);
}

void TSpreadSheetFrame::insertMainRow(int rowIndex) {
    insertMainRow(rowIndex, getActiveSheetName());
}

void TSpreadSheetFrame::insertMainRow() {
    insertMainRow(FSpreadSheetControl->MainBook().activeCell().row);
}

// A new id of -1 stands for deletion in changeColumnID.
void TSpreadSheetFrame::deleteMainColumn(TSSSheet& Sheet, int ColumnID) {
    FSpreadSheetControl->changeColumnID(Sheet, ColumnID, -1);
}

void TSpreadSheetFrame::deleteMainColumn(int ColumnID) {
    deleteMainColumn(activeModel(), ColumnID);
}

// Shares its control call with deleteMainColumn, so a new position of -1 would delete the column
// instead of moving it.
void TSpreadSheetFrame::changeColumnPosition(TSSSheet& Sheet, int oldColumnPosition, int newColumnPosition) {
    FSpreadSheetControl->changeColumnID(Sheet, oldColumnPosition, newColumnPosition);
}

void TSpreadSheetFrame::changeColumnPosition(int oldColumnPosition, int newColumnPosition) {
    changeColumnPosition(activeModel(), oldColumnPosition, newColumnPosition);
}

void TSpreadSheetFrame::editMainColumn(int ColumnID, const QString& ColumnName, const QString& SheetName) {
    // Only an existing caption is renamed; a column without one does not get one here. The refresh
    // runs in both cases.
    if (TSSCaption* caption = sheetByName(SheetName).Captions().GetByColumnID(ColumnID))
        caption->SetCaption(ColumnName);
    FSpreadSheetControl->refreshSheetCaptions(bookSheetByName(SheetName));
}

void TSpreadSheetFrame::editMainColumn(int ColumnID, const QString& ColumnName) {
    editMainColumn(ColumnID, ColumnName, getActiveSheetName());
}

// Stores the flag in the sheet's properties. With AutoCheck false the visibility check is left to
// the caller, who can set several columns and then call CheckColumnsVisibility once.
void TSpreadSheetFrame::setColumnVisible(const QString& SheetName, int Column, bool Visible, bool AutoCheck) {
    sheetByName(SheetName).getProperties().SetVisible(Column, Visible);
    if (AutoCheck) FSpreadSheetControl->CheckColumnsVisibility();
}

void TSpreadSheetFrame::setColumnVisible(int Column, bool Visible, bool AutoCheck) {
    setColumnVisible(getActiveSheetName(), Column, Visible, AutoCheck);
}

bool TSpreadSheetFrame::IsReadOnlyColumn(int Column) const {
    // Key columns are read-only whatever the properties say; the properties are consulted only for
    // the others.
    return IsKeyColumn(Column) || activeModel().getProperties().IsReadOnly(Column);
}

bool TSpreadSheetFrame::IsReadOnlyColumn() const {
    return IsReadOnlyColumn(getMainActiveCol());
}

void TSpreadSheetFrame::SetReadOnlyColumn(int Column, bool AReadOnly) {
    tabulon::SetReadOnlyColumn(activeModel(), activeBookSheet(), Column, AReadOnly);
    // Has to follow the change, as the editor takes up the protection in force when it opens.
    reopenEditor(&FSpreadSheetControl->MainBook());
}

void TSpreadSheetFrame::SetReadOnlyColumn(bool AReadOnly) {
    SetReadOnlyColumn(getMainActiveCol(), AReadOnly);
}

void TSpreadSheetFrame::expandFormula(const QString& SheetName, int Row, int Column) {
    // Without a document, or without a page for the name, nothing happens and no error is raised.
    if (Sheet* page = FSpreadSheetControl->SpreadSheet()
                          ? FSpreadSheetControl->SpreadSheet()->getPageByName(SheetName)
                          : nullptr)
        tabulon::expandFormula(*page, Row, Column);
}

// The cell is the main canvas's active one, whichever sheet the name refers to.
void TSpreadSheetFrame::expandFormula(const QString& SheetName) {
    const CellPos cell = FSpreadSheetControl->MainBook().activeCell();
    expandFormula(SheetName, cell.row, cell.col);
}

void TSpreadSheetFrame::expandFormula(int Row, int Column) {
    expandFormula(getActiveSheetName(), Row, Column);
}

void TSpreadSheetFrame::expandFormula() {
    expandFormula(getActiveSheetName());
}

void TSpreadSheetFrame::ShowMainSheetProperties(int PropType) {
    Sheet* page = FSpreadSheetControl->getActiveBookSheet();
    if (!page) return;
    SheetCanvas& canvas = FSpreadSheetControl->MainBook();
    // Any type but 2 formats just the selection and leaves the totals page as it is.
    if (PropType != 2) {
        showFormatDialog(*page, canvas.selection());
        return;
    }
    const int column = canvas.activeCell().col;
    // Type 2 formats the active column over all rows: 10 rows give rows 0 to 9. The max keeps the
    // last row at 0 on a page without rows, where rowCount() - 1 would be -1. A cancelled dialog
    // ends the method before the totals are touched.
    if (!showFormatDialog(*page, Area{0, column, std::max(page->rowCount() - 1, 0), column})) return;
    Sheet* totals = activeTotalsPage();
    if (!totals) return;
    // Row 0 stands for the whole column, which the dialog has just covered. A cell that does not
    // exist is read as style 0.
    const engine::Cell* source = page->cell(0, column);
    // Taken as a full style and not as an id, because ids belong to a book's own style table and
    // the totals page is addressed through its own book.
    const engine::Style sourceStyle = page->book().styles().at(source ? source->style : 0);
    const TSSSheet& sheet = activeModel();
    // The bracket lives until the method returns, so it encloses the changes to all totals rows.
    const engine::UpdateBracket bracket(totals->book());
    for (int row = 0; row < totals->rowCount(); ++row) {
        engine::Style style = sourceStyle;
        // Function cells stay marked.
        if (sheet.TotalsFunctions().Get(column, row)) {
            // Only the fill is kept from the totals cell; everything else still comes from the
            // column's style.
            const engine::Cell* own = totals->cell(row, column);
            style.fill = totals->book().styles().at(own ? own->style : 0).fill;
        }
        // setStyle needs an id, so the finished style is first interned in the table of the book
        // that holds the totals page.
        totals->setStyle(row, column, totals->book().styles().intern(style));
    }
}

int TSpreadSheetFrame::addExtraSectionItem(const QString& ItemName) {
    Sheet& page = bookSheetByName(kExtraSectionPageName);
    const int row = tabulon::addExtraSectionItem(page, getColumnsCount(kExtraSectionPageName), ItemName);
    // The canvas may be absent; the item is added all the same and only the redraw is skipped.
    if (SheetCanvas* canvas = extraSectionCanvas()) canvas->refresh();
    return row;
}

// The item's name is the value in column 0 of its row. An empty name is stored as an empty Value
// and not as a text of zero length.
void TSpreadSheetFrame::editExtraSectionItem(int RowID, const QString& ItemName) {
    bookSheetByName(kExtraSectionPageName)
        .setValue(RowID, 0, ItemName.isEmpty() ? engine::Value() : engine::Value(ItemName));
}

// As with columns, an id of -1 deletes. The row count is read after the deletion: removing row 4
// of 5 leaves 3 as the last index, so the active cell moves to row 3, while removing row 2 leaves
// it where it is. RowID > 0 prevents a move to row -1.
void TSpreadSheetFrame::deleteExtraSectionItem(int RowID) {
    FSpreadSheetControl->changeExtraSectionRowID(RowID, -1);
    SheetCanvas* canvas = extraSectionCanvas();
    if (!canvas || !canvas->activeSheet()) return;
    // The selection stays inside the section.
    if (RowID > canvas->activeSheet()->rowCount() - 1 && RowID > 0)
        canvas->setActiveCell({RowID - 1, canvas->activeCell().col});
}

// Protection goes by row here, whereas a main sheet protects by column. Column 0, which holds the
// item names, is read-only in every row.
bool TSpreadSheetFrame::IsExtraSectionReadOnly(int Column, int Row) const {
    return Column == 0 ||
           (FSpreadSheetControl->SpreadSheet() &&
            FSpreadSheetControl->SpreadSheet()->ExtraSection().getProperties().IsReadOnly(Row));
}

bool TSpreadSheetFrame::IsExtraSectionReadOnly() const {
    return IsExtraSectionReadOnly(getExtraSectionActiveCol(), getExtraSectionActiveRow());
}

// The column argument is ignored because the flag applies to the whole row. A document must be
// loaded.
void TSpreadSheetFrame::SetExtraSectionReadOnly(int, int Row, bool AReadOnly) {
    tabulon::SetExtraSectionReadOnly(FSpreadSheetControl->SpreadSheet()->ExtraSection(),
                                     bookSheetByName(kExtraSectionPageName), Row, AReadOnly);
    reopenEditor(extraSectionCanvas());
}

void TSpreadSheetFrame::SetExtraSectionReadOnly(bool AReadOnly) {
    SetExtraSectionReadOnly(getExtraSectionActiveCol(), getExtraSectionActiveRow(), AReadOnly);
}

void TSpreadSheetFrame::ShowESProperties(int PropType) {
    SheetCanvas* canvas = extraSectionCanvas();
    Sheet* page = canvas ? canvas->activeSheet() : nullptr;
    if (!page) return;
    const int column = canvas->activeCell().col;
    // Type 2 takes the whole active column, with the same guard for a page without rows as on the
    // main sheet. The dialog's result is not needed, since nothing further depends on it.
    showFormatDialog(*page, PropType == 2 ? Area{0, column, std::max(page->rowCount() - 1, 0), column}
                                          : canvas->selection());
}

QString TSpreadSheetFrame::getNewSheetName(const QString& ASheetName) const {
    return FSpreadSheetControl->SpreadSheet()
               ? tabulon::getNewSheetName(FSpreadSheetControl->SpreadSheet()->Sheets(), ASheetName)
               : QString();
}

bool TSpreadSheetFrame::IsCustomSheet(const QString& ASheetName) const {
    return TSpreadSheetControl::IsCustomSheet(sheetByName(ASheetName));
}

bool TSpreadSheetFrame::IsCustomSheet() const {
    return IsCustomSheet(getActiveSheetName());
}

void TSpreadSheetFrame::SaveAsTemplate(QDomElement& XML, const QString& AName, QString& Messages) {
    // The element is filled first and then marked as a template. Without a document the marking is
    // skipped, and only SaveToXML is given Messages to write to.
    SaveToXML(XML, Messages);
    if (TSpreadSheet* doc = FSpreadSheetControl->SpreadSheet()) setTemplateAttributes(XML, *doc, AName);
}

// --- cell parameters -----------------------------------------------------------------------------

QString TSpreadSheetFrame::GetFormatParamsByCell(const Sheet& ABookSheet, int ACol, int ARow) const {
    // The active sheet's model is passed along whichever page is asked about, so the two need not
    // belong together.
    return tabulon::GetFormatParamsByCell(ABookSheet, ACol, ARow, FSpreadSheetControl->getActiveSheet());
}

QString TSpreadSheetFrame::getCellParams(const QString& SheetName, int colIndex, int rowIndex) const {
    return GetFormatParamsByCell(bookSheetByName(SheetName), colIndex, rowIndex);
}

QString TSpreadSheetFrame::getCellParams(int colIndex, int rowIndex) const {
    return getCellParams(getActiveSheetName(), colIndex, rowIndex);
}

// Takes the name of the main sheet and translates it to that of its totals page. The parameters
// are read from row 0, and the text argument is ignored.
QString TSpreadSheetFrame::getTotalsParams(const QString& SheetName, int colIndex, const QString&) const {
    return GetFormatParamsByCell(bookSheetByName(GetTotalsSheetName(SheetName)), colIndex, 0);
}

QString TSpreadSheetFrame::getTotalsParams(int colIndex, const QString& value) const {
    return getTotalsParams(getActiveSheetName(), colIndex, value);
}

QString TSpreadSheetFrame::getTotalsValue(const QString& SheetName, int colIndex, int rowIndex) const {
    return getCellValueText(bookSheetByName(GetTotalsSheetName(SheetName)), colIndex, rowIndex);
}

QString TSpreadSheetFrame::getTotalsValue(int colIndex, int rowIndex) const {
    return getTotalsValue(getActiveSheetName(), colIndex, rowIndex);
}

QString TSpreadSheetFrame::getColorIndex(int Index) {
    return tabulon::getColorIndex(Index);
}

// The cell must resolve to a page and lie below that page's counts: with 5 columns, column 4
// passes and column 5 fails. The counts are looked up by the page's caption because those helpers
// take a sheet name.
bool TSpreadSheetFrame::ValidateCell(const QString& Cell) const {
    Sheet* page = nullptr;
    int col = 0, row = 0;
    if (!FSpreadSheetControl->getCellByMnemonic(Cell, page, col, row) || !page) return false;
    return col < getColumnsCount(page->caption()) && row < getRowsCount(page->caption());
}

// A mnemonic that cannot be resolved counts as a key cell, as does any cell while no document is
// loaded. Callers therefore cannot take a true result as proof that the cell exists.
bool TSpreadSheetFrame::IsKeyCell(const QString& Cell) const {
    Sheet* page = nullptr;
    int col = 0, row = 0;
    if (!FSpreadSheetControl->SpreadSheet() || !FSpreadSheetControl->getCellByMnemonic(Cell, page, col, row))
        return true;
    return tabulon::IsKeyCell(FSpreadSheetControl->SpreadSheet()->Sheets(), page, col);
}

// Uses the same cautious default as IsKeyCell, but passes the row as well, where the key test
// needs only the column.
bool TSpreadSheetFrame::IsReadOnlyCell(const QString& Cell) const {
    Sheet* page = nullptr;
    int col = 0, row = 0;
    if (!FSpreadSheetControl->SpreadSheet() || !FSpreadSheetControl->getCellByMnemonic(Cell, page, col, row))
        return true;
    return tabulon::IsReadOnlyCell(FSpreadSheetControl->SpreadSheet()->Sheets(), page, col, row);
}

// --- drill-down ----------------------------------------------------------------------------------

QString TSpreadSheetFrame::getClientObjectByFuncName(const QString& FuncName) const {
    // This lookup and the next read the same catalogue through FHostServices and differ only in
    // the field they ask for.
    return getFunctionCatalogueField(FHostServices, FuncName, kClientObjectField);
}

QString TSpreadSheetFrame::getDrillDownClientObject(const QString& FuncName) const {
    return getFunctionCatalogueField(FHostServices, FuncName, kDrillDownClientObjectField);
}

QString TSpreadSheetFrame::getDrillDownKeyFields(bool IsSingleRow) const {
    const TSSSheet* sheet = FSpreadSheetControl->getActiveSheet();
    const Sheet* page = FSpreadSheetControl->getActiveBookSheet();
    if (!sheet || !page) return {};
    // A single row is passed as its index, taken from the active cell; otherwise the empty
    // optional says that no one row is meant. Row 0 is a valid index, so it could not serve as
    // that marker.
    const std::optional<int> row =
        IsSingleRow ? std::optional<int>(activeCellOf(&FSpreadSheetControl->MainBook(), *page).row)
                    : std::nullopt;
    return tabulon::getDrillDownKeyFields(*sheet, *page, row);
}

void TSpreadSheetFrame::syncParamFields(IClientObject* FDocumentObj) {
    // Does nothing while no document is loaded; the client object is handed on unchecked, null
    // included.
    if (TSpreadSheet* doc = FSpreadSheetControl->SpreadSheet()) tabulon::syncParamFields(*doc, FDocumentObj);
}

}  // namespace tabulon
