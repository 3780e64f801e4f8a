#pragma once

#include "control/SSClickedControls.h"
#include "document/SSHostFunctions.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Area.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QDomElement;
class QFrame;
class QIODevice;
class QMenu;
class QTextEdit;
class QToolButton;

namespace tabulon {

namespace sheetview {
class CellEditor;
class HeaderGrid;
class SheetCanvas;
}  // namespace sheetview
namespace engine {
class Sheet;
}

class IClientObject;
class ISpreadSheetCallback;
class THostServices;
class TNDataSet;
class TSSFunction;
class TSSSheet;
class TSpreadSheetControl;

// The component that a host places on its forms: the spreadsheet control under a strip that holds
// a read-only caption of the document and the formula bar. Every cell of every canvas is edited in
// the formula bar: the bar always shows the selected cell, and the user's first change there (or a
// key typed over the sheet) starts its editing. The button at the bar's left opens the function
// picker while a formula is being edited.
//
// The frame keeps no document state of its own: its host API passes on to the control and the
// document. Operations that take a sheet name have an overload without it for the active main
// sheet; a name that names no sheet raises TSSException. Everything runs in the UI thread.
//
// The class is written in several source files, one per topic; each topic keeps its declarations
// in its own section below. SpreadSheet_Frame.cpp holds the layout, the formula bar, the events,
// loading and saving, and the document, sheet, column, active-cell and lock operations.
class TSpreadSheetFrame : public QWidget {
    Q_OBJECT
public:
    explicit TSpreadSheetFrame(QWidget* parent = nullptr);
    ~TSpreadSheetFrame() override;

    TSpreadSheetControl& SpreadSheetControl() const { return *FSpreadSheetControl; }

    // --- layout --------------------------------------------------------------------------------
    static constexpr int kEditorLeft = 37;
    static constexpr int kEditorTop = 8;
    static constexpr int kEditorRightMargin = 8;
    static constexpr int kEditorHeight = 24;
    static constexpr int kEditorMaxLength = 2048;
    static constexpr int kFormulaBarHeight = 39;
    QWidget& CaptionStrip() const { return *FpnlSSTop; }
    QTextEdit& CaptionEdit() const { return *FedtCaption; }
    QFrame& FormulaBar() const { return *FpnlFormula; }
    // What the bar shows until the first cell editor is placed there.
    QTextEdit& FormulaColorEdit() const { return *FedtFormulaColor; }
    QToolButton& FormulaFunctionsButton() const { return *FbtnFormulaFunctions; }
    QAction& FormulaFunctionsAction() const { return *FactFormulaFunctions; }

    // --- events: each fires only when assigned, with the frame as sender -----------------------
    using TFastCalculateEvent =
        std::function<void(TSpreadSheetFrame& Sender, const QString& FuncAsString, const QString& Rows,
                           const QString& Params, QString& ResultData)>;
    using TCallbackGetCustomValue =
        std::function<void(TSpreadSheetFrame& Sender, const QString& FieldName, QString& Value)>;
    using TActiveCellChanged = std::function<void(TSpreadSheetFrame& Sender, const QString& SheetName,
                                                  const QString& CellLink, QPoint ActiveCell)>;
    using TParamFieldsLoaded =
        std::function<void(TSpreadSheetFrame& Sender, QString& AParamName, QString& AParamCaption,
                           QString& AParamFieldName, QString& AParamValue)>;
    using TGetFormulaFunctionsEvent = std::function<void(TSpreadSheetFrame& Sender, QString& ResultData)>;
    using TBeginChangeCellEditor = std::function<void(TSpreadSheetFrame& Sender)>;
    using TEndChangeCellEditor = std::function<void(TSpreadSheetFrame& Sender)>;

    TFastCalculateEvent OnFastCalculate;
    TCallbackGetCustomValue OnCallbackGetCustomValue;
    TActiveCellChanged OnActiveCellChanged;
    TCallbackGetCustomValue OnCallbackGetCustomParams;
    TParamFieldsLoaded OnParamFieldsLoaded;
    TGetFormulaFunctionsEvent OnGetFormulaFunctions;
    TBeginChangeCellEditor OnBeginChangeCellEditor;
    TEndChangeCellEditor OnEndChangeCellEditor;

    // Fire the events above; an unassigned one leaves the values as they are.
    void GetCallbackCustomValues(const QString& FieldName, QString& Value);
    void GetCallbackCustomParams(const QString& Params, QString& Values);
    void ParamFieldsLoaded(QString& AParamName, QString& AParamCaption, QString& AParamFieldName,
                           QString& AParamValue);

    // The host's services that turn parameter values into captions; the host keeps them alive.
    void SetHostServices(THostServices* services) { FHostServices = services; }

    // --- flags and document properties ---------------------------------------------------------
    // Plain flags that the host keeps on the frame; the package never reads them.
    bool AdminMode() const { return FAdminMode; }
    void SetAdminMode(bool value) { FAdminMode = value; }
    bool TemplateMode() const { return FTemplateMode; }
    void SetTemplateMode(bool value) { FTemplateMode = value; }
    bool SimpleOpenMode() const { return FSimpleOpenMode; }
    void SetSimpleOpenMode(bool value) { FSimpleOpenMode = value; }
    // The document's texts; empty, and writes ignored, while no document is loaded.
    QString FactTable() const;
    void SetFactTable(const QString& value);
    QString ParentTemplateID() const;
    void SetParentTemplateID(const QString& value);
    QString CaptionRule() const;
    void SetCaptionRule(const QString& value);
    QString Caption() const;
    bool IsTemplate() const;
    void SetIsTemplate(bool value);

    // --- document, loading and saving ----------------------------------------------------------
    // Loads with the control disabled and enables it again (as it was) also when the load fails;
    // the error passes on. A failed load keeps the document shown before. The caption edit then
    // shows the document's caption and the bar the active cell.
    void LoadFromXML(const QDomElement& XML);
    void SaveToXML(QDomElement& XML, QString& Messages);
    void SaveToStream(QIODevice& AStream, QString& Messages);
    QString getBookName() const;
    QString getParentTemplate() const;
    QString getParamFields() const;
    // Items of NAME=, CAPTION=, FIELD=, VALUE= pairs: a new NAME adds a parameter field, a known one
    // takes the VALUE; the caption edit then shows the new caption. An empty text changes nothing.
    void updateParamFields(const QString& AParamFields);
    // The host's coordinates (CELL_TEMPLATES for the primary sheet, EXTRASECTION_TEMPLATES for the
    // extra section); an empty text changes nothing.
    void syncCoords(const QString& strCoords);
    void syncFromDataSet(TNDataSet& DataSet);
    // A row-list text; an empty text changes nothing.
    void syncFromDataSet(const QString& DataSet);
    void syncToDataSet(TNDataSet& DataSet, ISpreadSheetCallback* Document);
    // The host's own text under the sheet's setting "SOLVER".
    QString getSolverSettings(const QString& SheetName) const;
    QString getSolverSettings() const;
    void setSolverSettings(const QString& SheetName, const QString& ASettings);
    void setSolverSettings(const QString& ASettings);
    // Always true: the frame does not track changes.
    bool IsChanged() const { return true; }
    void Init() {}

    // --- sheets and their names ----------------------------------------------------------------
    QString getActiveSheetName() const;
    QString getPrimarySheetName() const;
    QString getSheetNames() const;
    QString getExtraSectionSheetName() const;
    QString getActiveTotalSheetName() const;
    QString GetTotalsSheetName(const QString& SheetName) const;

    // --- columns and rows ----------------------------------------------------------------------
    // A sheet model of that name (also by its totals page name) that is not a custom sheet counts
    // its model columns; any other name counts the book page's columns.
    int getColumnsCount(const QString& SheetName) const;
    int getColumnsCount() const;
    int getRowsCount(const QString& SheetName) const;
    int getRowsCount() const;
    bool getColumnVisible(const QString& SheetName, int Column) const;
    bool getColumnVisible(int Column) const;
    // The caption of the column's caption record; empty when it has none.
    QString getColumnName(const QString& SheetName, int Column) const;
    QString getColumnName(int Column) const;
    // The display name of the caption record at that position (the records have none of their own:
    // it is their type name); empty past the last record.
    QString getHeaderText(const QString& SheetName, int colIndex) const;
    QString getHeaderText(int colIndex) const;
    // NAME=value entries in column order: key columns under their key field's caption, others
    // under their index; the value is the column's caption, or its letters when it has no caption
    // record. A column whose caption is empty is left out.
    QString getColumns(const QString& ASheetName, bool AVisibleOnly, bool AKeyColumns,
                       bool AMainColumns) const;
    QString getColumns(bool AVisibleOnly, bool AKeyColumns, bool AMainColumns) const;
    QString getKeyColumns(const QString& ASheetName, bool AVisibleOnly) const;
    QString getKeyColumns(bool AVisibleOnly) const;
    QString getMainColumns(const QString& ASheetName, bool AVisibleOnly) const;
    QString getMainColumns(bool AVisibleOnly) const;
    QString getKeyFields(const QString& ASheetName) const;
    QString getKeyFields() const;
    QString getKeyFieldNames(const QString& ASheetName) const;
    QString getKeyFieldNames() const;
    // Whether the active sheet has a key field in the column (the active one when left out).
    bool IsKeyColumn(int Column) const;
    bool IsKeyColumn() const;
    // Fills a grid of the host's as a header grid of the sheet.
    void FillHeaderGrid(const QString& SheetName, sheetview::HeaderGrid& Grid);
    // Whether the active main page has no rows.
    bool IsEmpty() const;
    static bool IsFormula(const QString& Value) { return Value.startsWith(QLatin1Char('=')); }

    // --- active cell ---------------------------------------------------------------------------
    // Column and row of the active cells; -1 for the extra section while it has no canvas.
    int getMainActiveCol() const;
    int getExtraSectionActiveCol() const;
    int getExtraSectionActiveRow() const;
    // "Sheet!A1" of the main book's active cell, with the sheet name as formulas write it.
    QString GetMainCellBySelection() const;
    // The widget that shows the active main page.
    QWidget* getActiveBookSheetOwner() const;
    // Whether the spreadsheet control is a parent of the widget at any depth (the widget itself
    // does not count).
    bool IsParentedByMainSheet(const QWidget* AControl) const;
    // Focuses the canvas that shows the page of that caption and selects the cells of Cell there
    // (left and right are columns, top and bottom rows, from 0). Raises when no page has the caption.
    void setActiveCell(const QString& SheetName, const QRect& Cell);
    // The position (pages, cells, scroll, focused canvas) around an operation of the host's.
    void SaveCurrentPosition();
    void RestoreCurrentPosition();
    void clearFocus();
    void DeactivateEditor();
    bool IsEditorActive() const;
    // The caption editor of the main sheets' tabs.
    void activateCaptionEditor();
    void DeactivateCaptionBarEditor();
    bool IsCaptionBarEditorActive() const;

    // --- popup menus: the host's, shown where the control shows them ---------------------------
    QMenu* ActiveSheetPopupMenu() const;
    void SetActiveSheetPopupMenu(QMenu* menu);
    QMenu* CaptionsBarPopupMenu() const;
    void SetCaptionsBarPopupMenu(QMenu* menu);
    QMenu* ExtraSectionPopupMenu() const;
    void SetExtraSectionPopupMenu(QMenu* menu);
    QMenu* ExtraSectionFunctionsMenu() const;
    void SetExtraSectionFunctionsMenu(QMenu* menu);
    QMenu* TotalsPopupMenu() const;
    void SetTotalsPopupMenu(QMenu* menu);

    // --- layout and state of the control -------------------------------------------------------
    // Shows the extra section alone when the active main page is empty.
    void CheckExtraSectionOnly();
    void LockSpreadSheet();
    void UnLockSpreadSheet();
    bool IsLockedSpreadSheet() const;

    // --- function picker and clicked controls (SpreadSheet_FramePicker.cpp) ---------------------
    // The picker button opens the function picker with the list that OnGetFormulaFunctions
    // answers and puts the chosen function into the formula being edited.
    //
    // Puts NAME() in place of the selected text of the active cell editor (at its caret when
    // nothing is selected), with the caret between the parentheses; an empty name inserts nothing.
    // In either case the editor then has the focus. Nothing happens without an active editor.
    void insertFormulaFunction(const QString& FuncName);
    // Widgets whose press keeps a formula's editing going, such as the host's parameter controls
    // (a widget inside a registered one counts as registered). Each answers the entry's index, or -1
    // for a null widget, one registered already or, on unregistering, one not registered. Every load
    // starts the registry anew with the picker button: a host registers its widgets again after each
    // LoadFromXML. A registered widget may be destroyed at any time. (The sheets need no entry: the
    // formula editor keeps editing by itself when a sheet takes the focus to pick a cell.)
    int RegisterClickedControl(QWidget* AControl);
    int UnregisterClickedControl(QWidget* AControl);
    void ClearClickedControls();
    // Whether a registered widget is being pressed: the cell editors keep editing when they lose the
    // focus meanwhile.
    bool IsClickedControlPressed() const;
    // --- end of function picker and clicked controls -------------------------------------------

    // --- host functions, template authoring, cell parameters, drill-down
    //     (SpreadSheet_FrameFunctions.cpp) ------------------------------------------------------
    // Functions that the host computes: main (column) functions of a sheet, totals functions on its
    // totals page, sheet functions in its cells and the extra section's row functions. Each add
    // computes the new record through OnFastCalculate at once; what the calculation raises (an
    // answer whose ROWS hold no CDATA: EInterfaceError; an identifier or an extra-section line name
    // that is no number: EConversionError) passes on, with nothing written. Overloads without a
    // sheet act on the active sheet, those without a position on the current cell of the relevant
    // canvas; a sheet name that names no sheet raises TSSException.
    int addMainFunction(TSSSheet& Sheet, int ColumnID, const QString& AsString);
    int addMainFunction(int ColumnID, const QString& AsString);
    int addMainFunction(const QString& SheetName, int ColumnID, const QString& AsString);
    void deleteMainFunction(TSSSheet& Sheet, const TSSFunction& Func);
    void deleteMainFunction(const TSSFunction& Func);
    TSSFunction* getMainFunction(TSSSheet& Sheet, int ColumnID) const;
    TSSFunction* getMainFunction(TSSSheet& Sheet) const;
    TSSFunction* getMainFunction() const;
    // The text form of the first main function of that name; empty when none.
    QString getFunctionByName(TSSSheet& Sheet, const QString& Name) const;
    QString getFunctionByName(const QString& Name) const;
    int addExtraSectionFunction(int RowID, const QString& AsString);
    void deleteExtraSectionFunction(const TSSFunction& Func);
    TSSFunction* getExtraSectionFunction(int RowID) const;
    TSSFunction* getExtraSectionFunction() const;
    // Into every cell of the totals selection (or, with TotalsToRow, of the current totals row) that
    // passes the bounds checks; the last record's index, -1 when none was added.
    int addTotalsFunction(const QString& AsString, bool TotalsToRow);
    // Deletes the totals functions of the selection, emptying their cells; answers -1.
    int deleteTotalsFunction();
    TSSFunction* getTotalsFunction(TSSSheet& Sheet, int ColumnID, int RowID) const;
    TSSFunction* getTotalsFunction(TSSSheet& Sheet) const;
    TSSFunction* getTotalsFunction() const;
    bool hasTotalsFunctionsInSelection() const;
    bool hasTotalsFunctionsInRow() const;
    bool IsTotalsMultiselected() const;
    int addSheetFunction(TSSSheet& ASheet, engine::Sheet& ABookSheet, int x, int y, const QString& AsString);
    // One per cell of the selection; answers the last cell's result.
    int addSheetFunction(const QString& AsString);
    // The AIndex-th cell down a single cell or a column, along a row, along a square's diagonal.
    int addSheetFunction(const QString& AsString, int AIndex);
    int deleteSheetFunction();
    TSSFunction* getSheetFunction(TSSSheet& Sheet, int ColumnID, int RowID) const;
    TSSFunction* getSheetFunction(TSSSheet& Sheet) const;
    TSSFunction* getSheetFunction() const;
    bool hasSheetFunctionsInSelection() const;
    bool CheckAddFunctionToTotalsBoundsX(int columnIndex) const;
    bool CheckAddFunctionToTotalsBoundsY(int rowIndex) const;
    bool CheckAddFunctionToTotalsSelection() const;
    bool CheckAddFunctionToCurrentTotalsRow() const;
    bool CheckAddFunctionToSheetBoundsXY(int columnIndex, int rowIndex) const;
    bool CheckAddFunctionToSheetSelection() const;
    static int getColorByFunc(const TSSFunction& Func);
    // A record in no collection, which the caller owns.
    std::unique_ptr<TSSFunction> createFunctionByFuncName(const QString& FuncName, bool ExtraSection,
                                                          bool Totals) const;
    void clearFunctionsCalcVersion();
    static QString getTotalsSumFormula(const QString& SheetName, int AColumnID);
    void setTotalsSumFormulaToSelection();
    // Grows (or shrinks) the totals pane by ACount rows.
    void changeTotalsRows(int ACount);
    void fastCalculate(TSSSheet& Sheet, const QString& ColumnID, const QString& RowID, TSSFunction& Func,
                       bool ATotalsFunction, bool ASheetFunction);
    void fastCalculate(const QString& ColumnID, const QString& RowID, TSSFunction& Func);
    void fastCalculateSheet(const QString& ColumnID, const QString& RowID, TSSFunction& Func);
    void fastCalculateTotals(const QString& ColumnID, const QString& RowID, TSSFunction& Func);
    void fastCalculateExtraSection(const QString& ColumnID, const QString& RowID, TSSFunction& Func);
    // Every function of the document, as `tabulon doc calc` computes them.
    void calculateAllFunctions();

    // Template authoring. Columns and rows without a position are the current ones of the active
    // main page (of the extra-section canvas for its items).
    int addMainColumn(const QString& ColumnName, const QString& SheetName);
    int addMainColumn(const QString& ColumnName);
    void insertMainColumn(int colIndex, const QString& SheetName);
    void insertMainColumn(int colIndex);
    void insertMainColumn();
    void insertMainRow(int rowIndex, const QString& SheetName);
    void insertMainRow(int rowIndex);
    void insertMainRow();
    void deleteMainColumn(TSSSheet& Sheet, int ColumnID);
    void deleteMainColumn(int ColumnID);
    void changeColumnPosition(TSSSheet& Sheet, int oldColumnPosition, int newColumnPosition);
    void changeColumnPosition(int oldColumnPosition, int newColumnPosition);
    void editMainColumn(int ColumnID, const QString& ColumnName, const QString& SheetName);
    void editMainColumn(int ColumnID, const QString& ColumnName);
    void setColumnVisible(const QString& SheetName, int Column, bool Visible, bool AutoCheck);
    void setColumnVisible(int Column, bool Visible, bool AutoCheck);
    bool IsReadOnlyColumn(int Column) const;
    bool IsReadOnlyColumn() const;
    void SetReadOnlyColumn(int Column, bool AReadOnly);
    void SetReadOnlyColumn(bool AReadOnly);
    // A name that names no page does nothing.
    void expandFormula(const QString& SheetName, int Row, int Column);
    void expandFormula(const QString& SheetName);
    void expandFormula(int Row, int Column);
    void expandFormula();
    // The format dialog for the selection, or with PropType 2 for the whole current column, whose
    // style the column's totals cells then take (totals function cells keep their background).
    void ShowMainSheetProperties(int PropType);
    int addExtraSectionItem(const QString& ItemName);
    void editExtraSectionItem(int RowID, const QString& ItemName);
    void deleteExtraSectionItem(int RowID);
    bool IsExtraSectionReadOnly(int Column, int Row) const;
    bool IsExtraSectionReadOnly() const;
    void SetExtraSectionReadOnly(int Column, int Row, bool AReadOnly);
    void SetExtraSectionReadOnly(bool AReadOnly);
    void ShowESProperties(int PropType);
    QString getNewSheetName(const QString& ASheetName) const;
    bool IsCustomSheet(const QString& ASheetName) const;
    bool IsCustomSheet() const;
    // Saves as SaveToXML does, then makes the element a template's: NAME, no VERSION, ISTEMPLATE 1,
    // PARENTTEMPLATE the parent template or the document's own name.
    void SaveAsTemplate(QDomElement& XML, const QString& AName, QString& Messages);

    // Cell parameters: the comma list of a cell's value, formula, format and look (see
    // document/SSCellParams.h); references are "Sheet!A1" mnemonics.
    QString GetFormatParamsByCell(const engine::Sheet& ABookSheet, int ACol, int ARow) const;
    QString getCellParams(const QString& SheetName, int colIndex, int rowIndex) const;
    QString getCellParams(int colIndex, int rowIndex) const;
    // Row 0 (the column sums) of the sheet's totals page; `value` is not used.
    QString getTotalsParams(const QString& SheetName, int colIndex, const QString& value) const;
    QString getTotalsParams(int colIndex, const QString& value) const;
    QString getTotalsValue(const QString& SheetName, int colIndex, int rowIndex) const;
    QString getTotalsValue(int colIndex, int rowIndex) const;
    static QString getColorIndex(int Index);
    bool ValidateCell(const QString& Cell) const;
    bool IsKeyCell(const QString& Cell) const;
    bool IsKeyCell(int, int) const { return false; }
    bool IsReadOnlyCell(const QString& Cell) const;

    // Drill-down: the client objects of a function in the host's catalogue, the key values of the
    // active sheet (all rows or the current one) and parameter values from a host object.
    QString getClientObjectByFuncName(const QString& FuncName) const;
    QString getDrillDownClientObject(const QString& FuncName) const;
    QString getDrillDownKeyFields(bool IsSingleRow) const;
    void syncParamFields(IClientObject* FDocumentObj);
    // --- end of host functions, template authoring, cell parameters, drill-down -----------------
    // --- structure, protection and cell operations (SpreadSheet_FrameControlOps.cpp) -----------
    // The control's operations of the same names; a sheet name that names no sheet raises
    // TSSException.
    //
    // For every formula cell an entry MNEMONIC=the cells it reads (Лист!E1=Лист!C1,Лист!D1).
    QString getCellsMnemonics() const;
    // Writes a text as if typed into the cell a reference names (Лист!C5); one that names no cell
    // changes nothing.
    void SetCellValue(const QString& Cell, const QString& Value);
    // Frozen leading columns of the sheet, its totals and the header grid; below 0 freezes none.
    void setFrozenColumns(const QString& SheetName, int Count);
    void setFrozenColumns(int Count);
    int getFrozenColumns(const QString& SheetName) const;
    int getFrozenColumns() const;
    // The sheet's selection merged into one cell, or the merges it touches removed.
    void mergeCells(const QString& ASheetName);
    void mergeCells();
    void unmergeCells(const QString& ASheetName);
    void unmergeCells();
    void SetWordBreakInExtraSheetCells();
    void CheckColumnsVisibility();
    void CheckReadOnlyCells();
    // The class of the cells' format dialog; without one the sheet view's own dialog opens.
    using TFormatCellsDialog =
        std::function<void(QWidget* parent, engine::Sheet& sheet, const engine::Area& area)>;
    const TFormatCellsDialog& DesignerClass() const;
    void SetDesignerClass(TFormatCellsDialog DesignerClass);
    // --- end of structure, protection and cell operations ---------------------------------------

    // (Further topics add their sections here, with their own source files
    // SpreadSheet_Frame<Topic>.cpp.)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The function picker; enabled by actFormulaFunctionsUpdate.
    void actFormulaFunctionsExecute();

private:
    // The document's questions go to the host through the frame's events.
    class DocumentOwner : public TSpreadSheetOwner {
    public:
        explicit DocumentOwner(TSpreadSheetFrame& frame) : frame(frame) {}
        void GetCallbackCustomValues(const QString& fieldName, QString& value) override {
            frame.GetCallbackCustomValues(fieldName, value);
        }
        void GetCallbackCustomParams(const QString& params, QString& values) override {
            frame.GetCallbackCustomParams(params, values);
        }
        void OnParamFieldsLoaded(QString& name, QString& caption, QString& fieldName,
                                 QString& value) override {
            frame.ParamFieldsLoaded(name, caption, fieldName, value);
        }
        THostServices* HostServices() override { return frame.FHostServices; }

    private:
        TSpreadSheetFrame& frame;
    };

    void CreateLayout();
    void edtCaptionChange();
    void actFormulaFunctionsUpdate();
    // Handlers of the control's events.
    void SpreadSheetControlActiveCellChanged(engine::Sheet& sheet, engine::CellPos activeCell);
    void SpreadSheetControlSetSelectionChanged(sheetview::SheetCanvas& canvas);
    void SpreadSheetControlSetInplaceEditBounds(sheetview::CellEditor& editor);
    void SpreadSheetControlBeginChangeCellEditor();
    void SpreadSheetControlEndChangeCellEditor(sheetview::SheetCanvas& canvas);
    void showOnly(sheetview::SheetCanvas& canvas);
    // --- function picker and clicked controls (SpreadSheet_FramePicker.cpp) ---------------------
    // A load starts the registry anew with the picker button.
    void resetClickedControls();
    // --- end of function picker and clicked controls -------------------------------------------

    // --- host functions, template authoring, cell parameters, drill-down -------------------------
    // The document's host functions, answered through OnFastCalculate.
    TSSHostFunctions hostFunctions() const;
    TSSSheet& activeModel() const;
    engine::Sheet& activeBookSheet() const;
    engine::Sheet* activeTotalsPage() const;
    // The selection and the current cell of the totals page of the active sheet.
    engine::Area totalsSelection() const;
    engine::CellPos totalsActiveCell() const;
    // The format dialog for an area; answers whether the user applied it.
    bool showFormatDialog(engine::Sheet& page, const engine::Area& area);
    // --- end of host functions, template authoring, cell parameters, drill-down -----------------

    // The sheet model of that name (also by totals page name when asked); raises when none.
    TSSSheet& sheetByName(const QString& name, bool orTotals = false) const;
    TSSSheet* findSheet(const QString& name, bool orTotals = false) const;
    // The book page of that caption; raises when none.
    engine::Sheet& bookSheetByName(const QString& name) const;
    sheetview::SheetCanvas* extraSectionCanvas() const;

    TSpreadSheetControl* FSpreadSheetControl = nullptr;
    QWidget* FpnlSSTop = nullptr;
    QTextEdit* FedtCaption = nullptr;
    QFrame* FpnlFormula = nullptr;
    QTextEdit* FedtFormulaColor = nullptr;
    QToolButton* FbtnFormulaFunctions = nullptr;
    QAction* FactFormulaFunctions = nullptr;
    TClickedControls FClickedControls;
    THostServices* FHostServices = nullptr;
    DocumentOwner FDocumentOwner{*this};

    bool FTemplateMode = false;
    bool FAdminMode = false;
    bool FSimpleOpenMode = false;
};

}  // namespace tabulon
