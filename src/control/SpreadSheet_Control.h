#pragma once

#include "control/SSControlDocument.h"
#include "control/SpreadSheet_Canvas.h"
#include "engine/Book.h"
#include "engine/LineShift.h"
#include "engine/Recalc.h"
#include "foundation/SSHostContract.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QSplitter;
class QToolBar;
class QToolButton;

namespace tabulon {

namespace sheetview {
class CellEditor;
class HeaderGrid;
}  // namespace sheetview

class ISpreadSheetCallback;
class TNDataSet;
class TSpreadSheet;
class TSSExtraSection;
class TSSKeyFields;
class TSSPaneSplitter;
class TSSSheet;

// The narrow strip at the left edge of the extra section: a triangle that points the way the
// pane opens or closes ("3" left, "4" right, as the state's caption says); a click toggles.
class TSSExtraSectionStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 20;
    static inline const QString kCollapseCaption = QStringLiteral("3");
    static inline const QString kExpandCaption = QStringLiteral("4");

    explicit TSSExtraSectionStrip(QWidget* parent);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString FCaption = kExpandCaption;
};

// The visual core of the package: the main book with its sheets, the extra section at the left
// (collapsible to a strip), the totals of the active sheet under it, a header grid of column
// captions above the main sheet and above the extra section, and the control's own scroll bars.
// Column widths are set in the header grids; the sheets follow. The main book, the totals and the
// header grid scroll together.
class TSpreadSheetControl : public QFrame {
    Q_OBJECT
public:
    // A control made inside a form designer shows its extra section expanded.
    explicit TSpreadSheetControl(QWidget* parent = nullptr, bool designing = false);
    ~TSpreadSheetControl() override;

    engine::Book& Book() { return *FBook; }
    ControlDocument* Document() const { return FBookObject.get(); }
    // Who answers the documents' questions to the host; documents made from now on ask it.
    void SetDocumentOwner(TSpreadSheetOwner* owner) { FDocumentOwner = owner; }

    // --- loading and saving --------------------------------------------------------------------
    // A load that fails keeps the document shown before; the error passes on to the caller.
    void LoadFromXML(const QDomElement& xml);
    void LoadFromStream(QIODevice& stream);
    // Nothing happens while no document is loaded.
    void SaveToXML(QDomElement& xml, QString& messages);
    void SaveToStream(QIODevice& stream, QString& messages);

    // --- extra section -------------------------------------------------------------------------
    TExtraSectionState ExtraSectionState() const { return FExtraSectionState; }
    // The width the pane has when expanded.
    int ExtraSectionWidth() const;
    void SetExtraSectionState(TExtraSectionState state);
    void UpdateExtraSectionState();
    void ReverseExtraSectionState();
    // Shows the extra section alone; a load undoes this for its duration only.
    void setExtraSectionOnly();
    bool isExtraSectionOnly() const { return FExtraSectionOnly; }

    // --- totals pane ---------------------------------------------------------------------------
    // Sets the pane's height and snaps it to whole rows of the totals.
    void setTotalsPanelHeight(int height);
    int totalsPanelHeight() const;
    // Drops the blank rows at the end of the totals and fits the pane to the rest.
    void fitTotalsPanel();

    // --- lock ----------------------------------------------------------------------------------
    bool GetLocked() const { return FLocked; }
    void SetLocked(bool locked);

    // --- header grids --------------------------------------------------------------------------
    // Rebuilds the main header grid for the sheet model of a page of the main book.
    void syncGridCaptions(engine::Sheet& page);
    // Rebuilds a header grid for a sheet model; an unknown name gives a grid without captions.
    void syncGridCaptions(const QString& sheetName, sheetview::HeaderGrid& grid);
    void syncESGridCaptions();
    // Builds a grid of the caller's as a header grid of the named sheet.
    void FillHeaderGrid(const QString& sheetName, sheetview::HeaderGrid& grid);
    QString getColumnCaption(const QString& sheetName, int columnID) const;
    // Gives the totals the row-header width and column widths of a main page.
    void syncTotalsCaptions(engine::Sheet& page);
    // The number of sheet columns in the main header grid.
    int GetColumnCount() const;
    void refreshSheetCaptions(engine::Sheet& page);
    // Scrolls the main header grid to the columns that the page's view shows.
    void syncViewGridCaptions(const engine::Sheet* page);
    // The scroll bars' ranges and positions follow the active main sheet again (after its rows or
    // header columns changed behind the control).
    void syncScrollBars();

    // ==== rows and columns, protection, visibility, mnemonics, data helpers =====================
    // SpreadSheet_ControlStructure.cpp, SpreadSheet_ControlProtection.cpp, SpreadSheet_ControlData.cpp.
    // The operations that need the package's document (Document()->SpreadSheet()) do nothing, or
    // answer nothing, without one.

    // --- rows and columns ----------------------------------------------------------------------
    // Moves one whole column of a page from `from` to `to`, deletes it (deleteOnly) or creates an
    // empty one at `to` (isInsert). Every formula of the book keeps naming the same cells: moved
    // formulas still read what they read, and references to the moved cells follow them. Widths,
    // hidden flags and merges travel with the column. A delete shrinks the used extent, an insert
    // grows it. Lines off the sheet raise engine::EngineError and change nothing.
    static void ShiftColumn(engine::Sheet& sheet, int from, int to, bool deleteOnly, bool isInsert);
    static void ShiftRow(engine::Sheet& sheet, int from, int to, bool deleteOnly, bool isInsert);
    // Moves, inserts (old -1) or deletes (new -1) a column of a main sheet model together with its
    // page, its totals page and its templates page, as one undo step of the book that also takes
    // back the model's structures. A move onto itself and indexes below -1 do nothing; a column off
    // the sheet, deleting the only key column and putting another column before a key column (key
    // columns stand first) raise ESSError, changing nothing.
    void changeColumnID(TSSSheet& sheet, int oldColumnID, int newColumnID);
    // The same for the model named like a main page (the header grid's drags come this way).
    void changeColumnID(const QString& sheetName, int oldColumnID, int newColumnID);
    // Rows of a main sheet model and its page; the totals page, captions and properties stay. An
    // inserted row is shaded read-only where its columns are, as a load shades it.
    void changeRowID(TSSSheet& sheet, int oldRowID, int newRowID);
    // Moves or deletes (new -1) a row of the extra section; it inserts nothing.
    void changeExtraSectionRowID(int oldRowID, int newRowID);
    void insertColumn(TSSSheet& sheet, int index) { changeColumnID(sheet, -1, index); }
    void insertRow(TSSSheet& sheet, int index) { changeRowID(sheet, -1, index); }
    // The extra section's toolbar actions on the row of its active cell.
    void ExtraSectionMoveRowDownActionExecute();
    void ExtraSectionMoveRowUpActionExecute();
    void ExtraSectionMoveRowDownActionUpdate();
    void ExtraSectionMoveRowUpActionUpdate();
    QAction& ExtraSectionMoveRowDownAction() const { return *FExtraSectionMoveRowDownAction; }
    QAction& ExtraSectionMoveRowUpAction() const { return *FExtraSectionMoveRowUpAction; }
    // True past the used rows and for a row whose every cell shows nothing or a single space.
    static bool isRowBlank(const engine::Sheet& sheet, int row);
    // The default height for rows past the used ones.
    static int getRowHeight(const engine::Sheet& sheet, int row);
    // The selection of the model's page merged into one cell, or every merge it touches removed;
    // one undo step each.
    void mergeCells(TSSSheet& sheet);
    void unmergeCells(TSSSheet& sheet);

    // --- protection and visibility -------------------------------------------------------------
    // The editing rules that every canvas asks before a cell changes (typing, Delete, paste): none
    // while locked; never a read-only cell; on a main page not a key column, nor a column the
    // model marks read-only, nor (unless the sheet is custom) a cell past its rows and columns.
    void FOnEditing(engine::Sheet& sender, int col, int row, bool& allow) const;
    // The extra section: never its caption column 0 nor a row marked read-only.
    void FOnExtraSectionEditing(engine::Sheet& sender, int col, int row, bool& allow) const;
    // Marks key columns and columns or rows marked read-only as read-only cells shaded with palette
    // colour 14 (main pages, totals pages, extra section); a cell that is no longer read-only loses
    // the shade (palette 57). It never makes a read-only cell writable.
    void CheckReadOnlyCells();
    // The same for one sheet model's page and its totals page.
    void CheckReadOnlyCells(TSSSheet& model);
    // Hides the columns the models mark invisible and key columns without any value (in the page
    // and its totals page) and the extra section's rows marked invisible; shows the others.
    void CheckColumnsVisibility();
    // The extra section's captions wrap, stay read-only, and their rows grow to fit.
    void SetWordBreakInExtraSheetCells();
    // Frozen leading columns of a model's page, its totals page and the header grid; counts below
    // 0 freeze nothing. One undo step.
    void setFrozenColumns(int count);
    void setFrozenColumns(TSSSheet& sheet, int count);
    int getFrozenColumns() const;
    int getFrozenColumns(const TSSSheet& sheet) const;
    // A sheet whose functions are of no kind: its cells are free of the extent rules.
    static bool IsCustomSheet(const TSSSheet& sheet);
    // The class of the cells' format dialog (Ctrl+1 on a canvas, on the selected area); without
    // one the sheet view's own dialog opens. A locked control opens none.
    using TFormatCellsDialog =
        std::function<void(QWidget* parent, engine::Sheet& sheet, const engine::Area& area)>;
    void SetDesignerClass(TFormatCellsDialog dialog) { FDesignerClass = std::move(dialog); }
    const TFormatCellsDialog& DesignerClass() const { return FDesignerClass; }
    void FOnFormatCells(engine::Sheet& sender, const engine::Area& area);

    // --- cells and mnemonics -------------------------------------------------------------------
    // For every formula cell of the main pages, their totals pages and the extra section, an entry
    // MNEMONIC=REFERENCES: the cell as Лист!C5 and the comma list of the cells its formula reads,
    // areas cut to the referenced page's used extent.
    QString getCellsMnemonics() const;
    // A reference with its page (Лист!C5, 'Лист 2'!$B$3): the page and position, or false.
    bool getCellByMnemonic(const QString& mnemonic, engine::Sheet*& sheet, int& col, int& row) const;
    // Writes a text as if typed into the cell a mnemonic names; one that names no cell is ignored.
    void SetCellValue(const QString& mnemonic, const QString& text);

    // --- data helpers ----------------------------------------------------------------------------
    TSpreadSheet* SpreadSheet() const;
    engine::Sheet* getBookSheetByName(const QString& name) const;
    TSSSheet* getSheetByName(const QString& name, bool orTotals = false) const;
    QString getActiveSheetName() const { return activeSheetName(); }
    engine::Sheet* getActiveBookSheet() const;
    TSSSheet* getActiveSheet() const;
    TSSExtraSection* getExtraSectionSheet() const;
    TSpreadSheetExtraSection* getExtraSectionBookSheet() const { return FExtraSectionSheet.get(); }
    static QString getTotalsSheetName(const QString& sheetName);
    engine::Sheet* getTotalsSheet(const QString& sheetName) const { return totalsPageOf(sheetName); }
    engine::Sheet* getTotalsSheet() const { return totalsPageOf(activeSheetName()); }
    TSSSheet* getPrimarySheet() const;
    engine::Sheet* getPrimaryBookSheet() const;
    QString getPrimarySheetName() const;
    QString getSheetNames() const;
    // The cell's storage, nullptr where nothing was written; the page owns it.
    static const engine::Cell* getCellObject(const engine::Sheet& sheet, int col, int row) {
        return sheet.cell(row, col);
    }
    QString getKeyFieldNames() const;
    QString getKeyFieldNames(const TSSSheet& sheet) const;
    QString getKeyFields() const;
    QString getKeyFields(const TSSSheet& sheet) const;
    QString getParamFields() const;
    QString getParamFieldsNamesWithFields() const;
    void setParamFieldsNamesWithValues(const QString& params);
    QString getCaption() const;
    QString getBookName() const;
    QString getParentTemplate() const;
    QString GetFactTable() const;
    void SetFactTable(const QString& value);
    bool GetIsTemplate() const;
    void SetIsTemplate(bool value);
    bool GetIsStdTemplate() const;
    QString GetCaptionRule() const;
    void SetCaptionRule(const QString& value);
    QString GetParentTemplateID() const;
    void SetParentTemplateID(const QString& value);
    void syncToDataSet(TNDataSet& dataSet, ISpreadSheetCallback* callback);
    // After the document's own synchronisation the scroll bars and the totals widths follow.
    void syncFromDataSet(TNDataSet& dataSet);
    void syncFromDataSet(const QString& rows);
    // The document's questions to the host, passed to the document owner when there is one.
    void GetCallbackCustomValues(const QString& fieldName, QString& value);
    void GetCallbackCustomParams(const QString& params, QString& values);
    void OnParamFieldsLoaded(QString& name, QString& caption, QString& fieldName, QString& value);
    // A comma list of parameter fields, each a list of CAPTION, NAME, FIELD and VALUE: unknown
    // names are added, known ones get the value; items without NAME are skipped.
    void updateParamFields(const QString& paramFields);
    // CELL_TEMPLATES for the primary sheet, EXTRASECTION_TEMPLATES for the extra section.
    void syncCoords(const QString& coords);
    // "FUNC_NAME_" + the first n from 1 that names no main, totals or sheet function.
    QString getNewFunctionName() const;
    static QString getNewFunctionName(const TSSSheet& sheet);
    // Every function of every model counts as not calculated.
    void clearFunctionsCalcVersion();
    // ==== end of rows and columns, protection, visibility, mnemonics, data helpers ==============

    // --- cell editors and their events -----------------------------------------------------------
    // The events through which an owner (the frame) learns of the canvases' cells and editors and
    // may give every canvas's editor another parent and place. Each runs only when assigned; the
    // canvas is the one whose cell or editor it concerns.
    std::function<void(engine::Sheet& sheet, engine::CellPos activeCell)> OnActiveCellChanged;
    std::function<void(sheetview::SheetCanvas& canvas, engine::Sheet& sheet)> OnSetSelectionChanged;
    // The parent for the canvas's editor; nullptr keeps it over the cell.
    std::function<QWidget*(sheetview::SheetCanvas& canvas)> OnGetInplaceEditParent;
    // Places an editor that OnGetInplaceEditParent put elsewhere.
    std::function<void(sheetview::SheetCanvas& canvas, sheetview::CellEditor& editor)> OnSetInplaceEditBounds;
    std::function<void(sheetview::SheetCanvas& canvas)> OnBeginChangeCellEditor;
    std::function<void(sheetview::SheetCanvas& canvas)> OnEndChangeCellEditor;
    // The canvases that exist, in the order their editors are asked: the extra section, the main
    // book, the totals.
    std::vector<sheetview::SheetCanvas*> canvases() const;
    // The editor that edits a cell, else the one that shows a cell, of the first canvas in that
    // order that has one.
    sheetview::CellEditor* getActiveCellEditor() const;

    // --- editing: cell editors, reference picking, position, captions, menus --------------------
    // (SpreadSheet_ControlEditing.cpp) Every canvas edits its cells with a formula editor; while
    // a formula is edited, a click or a drag on a cell of any canvas inserts a reference to it at
    // the editor's caret (another page's with its name, the extra section's absolute, the totals'
    // with an absolute row), and when the editing ends the canvas shows the edited page again.
    //
    // Starts editing the active cell of a page shown by one of the canvases (others stop).
    void activateInplaceTextEditor(engine::Sheet& sheet);
    // Whether an editor of one of the canvases is editing a cell.
    bool IsEditorActive() const;
    // Ends every canvas's editing, keeping what was typed where it can be kept.
    void DeactivateEditor();
    void clearFocus();
    // Focuses the canvas that shows the page and selects the area there.
    void setActiveCell(engine::Sheet& sheet, const engine::Area& area);
    // The main book's page, cell and scroll, the other canvases' cells and which canvas has the
    // focus; restored afterwards (the primary sheet when the saved one is gone), with the editing
    // started again on the canvas that had the focus.
    void SaveCurrentPosition();
    void RestoreCurrentPosition();
    // Whether a registered clickable control is being pressed: a cell editor keeps editing when
    // it loses the focus to one. Answers false while unassigned.
    std::function<bool()> IsClickedControlPressed;
    // A caption of a main sheet other than the primary one is edited in place in its tab.
    void activateCaptionEditor();
    void DeactivateCaptionBarEditor();
    bool IsCaptionBarEditorActive() const;
    // Popup menus: of the main book's cells, of its page tabs, of the extra section and its
    // functions button, of the totals. The canvases created by a later load take them over.
    void SetActiveSheetPopupMenu(QMenu* menu);
    void SetCaptionsBarPopupMenu(QMenu* menu);
    void SetExtraSectionPopupMenu(QMenu* menu);
    void SetExtraSectionFunctionsMenu(QMenu* menu);
    void SetTotalsPopupMenu(QMenu* menu);
    QMenu* ActiveSheetPopupMenu() const;
    QMenu* CaptionsBarPopupMenu() const;
    QMenu* ExtraSectionPopupMenu() const;
    QMenu* ExtraSectionFunctionsMenu() const;
    QMenu* TotalsPopupMenu() const;

    // --- parts ---------------------------------------------------------------------------------
    sheetview::SheetCanvas& MainBook() const { return *FMainBook; }
    TSpreadSheetExtraSection* ExtraSectionCanvas() const { return FExtraSectionSheet.get(); }
    TSpreadSheetTotals* TotalsCanvas() const { return FTotalsSheet.get(); }
    sheetview::HeaderGrid& CaptionsGrid() const { return *FCaptionsGrid; }
    sheetview::HeaderGrid& ESCaptionsGrid() const { return *FESCaptionsGrid; }
    QScrollBar& ScrollBarHor() const { return *FScrollBarHor; }
    QScrollBar& ScrollBarVer() const { return *FScrollBarVer; }
    TSSExtraSectionStrip& ShowExtraSectionStrip() const { return *FpnlShowExtraSection; }
    QWidget& ExtraSectionPanel() const { return *FpnlExtraSection; }
    QWidget& MainPanel() const { return *FpnlMain; }
    QWidget& TotalsPanel() const { return *FpnlTotals; }
    QToolButton& ExtraSectionFunctionsButton() const { return *FbtnExtraSectionFunctions; }
    bool isSplitterShown() const;
    // The current width of the extra section pane.
    int extraSectionPaneWidth() const;

    static constexpr int kFillerColumnWidth = 5000;
    static constexpr int kRowsPerWheelNotch = 3;

protected:
    // Run around the document's own load: a new document before, the canvases after.
    virtual void BeforeLoad();
    virtual void AfterLoad();
    // The document that a load fills.
    virtual std::unique_ptr<ControlDocument> CreateDocument();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LayoutBeforeLoad;
    struct SavedPosition {
        int activeSheet = -1;
        QString activeSheetName;
        engine::CellPos topLeft;
        engine::CellPos activeCell;
        std::optional<engine::CellPos> extraSectionActiveCell;
        std::optional<engine::CellPos> totalsActiveCell;
        int totalsActiveSheet = -1;
        bool extraSectionSelected = false;
        bool mainSelected = false;
        bool totalsSelected = false;
    };
    // What a mouse press on a canvas found for the reference its release may insert.
    struct ReferencePick {
        bool editorSaved = false;
        sheetview::SheetCanvas* canvas = nullptr;
        engine::Sheet* selectedSheet = nullptr;
        QPointer<sheetview::CellEditor> activeEditor;
    };

    void CreateVisualPanels();
    void createExtraSectionPane();
    void createMainPane();
    template <class Load>
    void load(Load loadDocument);
    void attachCanvas(sheetview::SheetCanvas& canvas);
    // Editing hooks of a canvas (SpreadSheet_ControlEditing.cpp).
    void attachEditing(sheetview::SheetCanvas& canvas);
    void attachCaptionEditing();
    sheetview::SheetCanvas* editingCanvas() const;
    sheetview::SheetCanvas* canvasShowing(const engine::Sheet& sheet) const;
    void onEditingMousePress(sheetview::SheetCanvas& canvas, QPoint pos);
    void onEditingMouseRelease(sheetview::SheetCanvas& canvas, QPoint pos);
    void onCellEditorEnded(sheetview::SheetCanvas& canvas);
    QString pickedReference(const sheetview::SheetCanvas& canvas, const engine::Sheet& edited) const;
    void renameSheetModel(const QString& oldCaption, const QString& newCaption);
    void createExtraSectionCanvas();
    void createTotalsCanvas();
    void onActiveSheetChanged();
    void snapTotalsPanel();
    void removeTrailingBlankRows(engine::Sheet& totals, int keepRows);
    void onColWidthsChanged();
    void onESColWidthsChanged();
    void onResizeCol(engine::Sheet& sheet, int col, int& width);
    void onResizeRow(engine::Sheet& sheet, int row, int& height);
    void onTopLeftChanging(engine::Sheet& sheet, engine::CellPos& topLeft);
    void onTopLeftChanged(const sheetview::SheetCanvas& canvas, engine::CellPos topLeft);
    void onMouseWheel(int delta);
    bool onEndColumnDrag(int from, int to);
    void onColumnMoved(int from, int to);
    QString activeSheetName() const;
    engine::Sheet* totalsPageOf(const QString& sheetName) const;
    // Sheet widths follow a header grid's column widths.
    void applyGridWidths(const sheetview::HeaderGrid& grid, const QString& sheetName,
                         sheetview::SheetCanvas& canvas, sheetview::SheetCanvas* follower);

    // ==== rows and columns, protection, visibility (private) ====================================
    void changeLine(engine::Axis axis, const QString& sheetName, int oldID, int newID);
    void checkLineChange(engine::Axis axis, const QString& sheetName, int oldID, int newID,
                         const std::vector<engine::Sheet*>& pages) const;
    // The header grids, totals widths and scroll bars after structures changed (also by undo).
    void refreshStructures();
    // What a loaded document shows at once: the rules of the models applied to the book.
    void applyModelRules();
    void updateExtraSectionActions();
    void afterSync();
    // Loads and syncs move the selections of several canvases: the owner's last notice must name
    // the cell the user works in, the main page's.
    void announceMainActiveCell();
    int gridFrozenColumns(int sheetFrozen) const;
    engine::CellPos extraSectionActiveCell() const;
    TFormatCellsDialog FDesignerClass;
    // ==== end of rows and columns, protection, visibility (private) =============================

    // visual tree
    TSSPaneSplitter* FSplitter = nullptr;
    QWidget* FpnlExtraSection = nullptr;
    TSSExtraSectionStrip* FpnlShowExtraSection = nullptr;
    QWidget* FpnlExtraSectionGrid = nullptr;
    QWidget* FpnlExtraSectionBottom = nullptr;
    QToolBar* FpnlExtraSectionTopBar = nullptr;
    QLabel* FlblExtraSectionCaption = nullptr;
    QToolButton* FbtnExtraSectionFunctions = nullptr;
    QAction* FExtraSectionMoveRowDownAction = nullptr;
    QAction* FExtraSectionMoveRowUpAction = nullptr;
    QWidget* FpnlMain = nullptr;
    QWidget* FpnlMainGrid = nullptr;
    TSSPaneSplitter* FTotalsSplitter = nullptr;
    QWidget* FpnlTotals = nullptr;
    QScrollBar* FScrollBarHor = nullptr;
    QScrollBar* FScrollBarVer = nullptr;
    sheetview::HeaderGrid* FCaptionsGrid = nullptr;
    sheetview::HeaderGrid* FESCaptionsGrid = nullptr;

    std::unique_ptr<engine::Book> FBook;
    std::unique_ptr<engine::Recalc> FRecalc;
    sheetview::SheetCanvas* FMainBook = nullptr;
    // The canvases go before the book's pages do: they are destroyed first.
    std::unique_ptr<TSpreadSheetExtraSection> FExtraSectionSheet;
    std::unique_ptr<TSpreadSheetTotals> FTotalsSheet;
    std::unique_ptr<ControlDocument> FBookObject;
    TSpreadSheetOwner* FDocumentOwner = nullptr;

    TExtraSectionState FExtraSectionState = TExtraSectionState::essHidden;
    int FExtraSectionWidth = 0;
    int FWheelRemainder = 0;
    bool FExtraSectionOnly = false;
    bool FLocked = false;
    bool FSyncGridCaptionsFlag = false;

    // editing
    ReferencePick FPick;
    SavedPosition FSaved;
    QPointer<QMenu> FActiveSheetPopupMenu;
    QPointer<QMenu> FCaptionsBarPopupMenu;
    QPointer<QMenu> FExtraSectionPopupMenu;
    QPointer<QMenu> FExtraSectionFunctionsMenu;
    QPointer<QMenu> FTotalsPopupMenu;
};

}  // namespace tabulon
